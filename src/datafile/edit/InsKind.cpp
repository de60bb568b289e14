#include "datafile/edit/InsKind.h"

#include "datafile/ReferDialog.h"
#include "datafile/Twips.h"
#include "datafile/edit/EditFields.h"
#include "datafile/edit/InsSpecDialog.h"
#include "datafile/edit/Shashu.h"
#include "platform/Platform.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::datafile {

form_InsKind::form_InsKind(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("保険種類"), QStringLiteral("保険種類情報"), /*print*/ false, /*escCancels*/ false},
                 parent)
{
    setObjectName(QStringLiteral("form_InsKind"));
    addSource(dat_InsCompany_Qry);
    buildLayout();

    bindId(txt_InsKind_ID);
    bindText(txt_InsKind_Name, QStringLiteral("保険種類_名前"));
    bindValue(
        QStringLiteral("保険種類_損保会社_ＩＤ"),
        [this](const QVariant& v) { txt_InsCompany_ID->setText(shell::Null_To_Str(v)); },
        [this]() -> QVariant {
            const auto id = form_Shashu::readRecordId(txt_InsCompany_ID->text());
            return id ? QVariant(*id) : QVariant(txt_InsCompany_ID->text());
        });
    bindText(txt_InsKind_Memo, QStringLiteral("保険種類_メモ"), 255);

    addImeField(txt_InsKind_Name, kHiragana);
    addImeField(txt_InsCompany_Name, kHiragana);
    addImeField(txt_InsCompany_ID, kHalfAlnum);
    addImeField(txt_InsKind_Memo, kHiragana);

    Form_Load();
}

form_InsKind::~form_InsKind() = default;

void form_InsKind::buildLayout()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    txt_InsKind_ID = textBox(QStringLiteral("txt_InsKind_ID"), 0);
    txt_InsKind_ID->setFixedWidth(90);
    txt_InsKind_Name = textBox(QStringLiteral("txt_InsKind_Name"), 50);
    txt_InsKind_Name->setMinimumWidth(320);
    headerGrid->addWidget(caption(QStringLiteral("lbl_InsKind_ID"), QStringLiteral("保険種類ＩＤ")), 0, 0);
    headerGrid->addWidget(txt_InsKind_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(caption(QStringLiteral("lbl_InsKind_Name"), QStringLiteral("保険種類")), 1, 0);
    headerGrid->addWidget(txt_InsKind_Name, 1, 1);
    headerGrid->setColumnStretch(2, 1);
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("保険種類ＩＤ")) + 12;
    headerGrid->setColumnMinimumWidth(0, labelWidth);

    // 情報: the insurer and the categories.
    auto* infoPage = new QWidget;
    auto* info = new QVBoxLayout(infoPage);
    auto* company = new QGridLayout;
    company->setColumnMinimumWidth(0, labelWidth);
    txt_InsCompany_Name = textBox(QStringLiteral("txt_InsCompany_Name"), 0);
    lockField(txt_InsCompany_Name);
    txt_InsCompany_ID = textBox(QStringLiteral("txt_InsCompany_ID"), kIdDigits);
    txt_InsCompany_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_InsCompany_ID->setFixedWidth(90);
    cmd_InsCompany_Refer = smallButton(QStringLiteral("cmd_InsCompany_Refer"), QStringLiteral("選択"));
    connect(cmd_InsCompany_Refer, &QPushButton::clicked, this, &form_InsKind::cmd_InsCompany_Refer_Click);
    company->addWidget(caption(QStringLiteral("lbl_InsCompany_Name"), QStringLiteral("損保会社")), 0, 0);
    company->addWidget(txt_InsCompany_Name, 0, 1);
    auto* companyId = new QHBoxLayout;
    companyId->addWidget(caption(QStringLiteral("lbl_InsCompany_ID"), QStringLiteral("会社ＩＤ")));
    companyId->addWidget(txt_InsCompany_ID);
    companyId->addWidget(cmd_InsCompany_Refer);
    company->addLayout(companyId, 0, 2);
    company->setColumnStretch(1, 1);
    info->addLayout(company);

    auto* frame = new QGroupBox(QStringLiteral("損保種目"));
    frame->setObjectName(QStringLiteral("fra_InsSpec"));
    auto* frameLayout = new QHBoxLayout(frame);
    ListView1 = new QTreeWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setHeaderLabels({QStringLiteral("損保種目"), QStringLiteral("メモ")});
    ListView1->setColumnWidth(0, twipsX(*ListView1, 2000));
    ListView1->header()->setStretchLastSection(true); // the memo takes the rest of the width
    ListView1->setMinimumSize(twipsX(*ListView1, 6000), ListView1->fontMetrics().height() * 10);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &form_InsKind::cmd_Edit_Lvw_Click);
    cmd_Add_Lvw = smallButton(QStringLiteral("cmd_Add_Lvw"), QStringLiteral("追加"));
    cmd_Edit_Lvw = smallButton(QStringLiteral("cmd_Edit_Lvw"), QStringLiteral("変更"));
    cmd_Delete_Lvw = smallButton(QStringLiteral("cmd_Delete_Lvw"), QStringLiteral("削除"));
    connect(cmd_Add_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Add_Lvw_Click);
    connect(cmd_Edit_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Edit_Lvw_Click);
    connect(cmd_Delete_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Delete_Lvw_Click);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmd_Add_Lvw, cmd_Edit_Lvw, cmd_Delete_Lvw}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    frameLayout->addWidget(ListView1, 1);
    frameLayout->addLayout(buttons);
    info->addWidget(frame, 1);

    auto* memoPage = new QWidget;
    auto* memo = new QVBoxLayout(memoPage);
    txt_InsKind_Memo = new QPlainTextEdit;
    txt_InsKind_Memo->setObjectName(QStringLiteral("txt_InsKind_Memo"));
    txt_InsKind_Memo->setTabChangesFocus(true);
    memo->addWidget(txt_InsKind_Memo, 1);
    memo->addWidget(datesRow());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(infoPage, QStringLiteral("情報"));
    m_tabs->addTab(memoPage, QStringLiteral("メモ"));

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs);
    body->setMinimumWidth(560);
    setBody(body);

    setTabOrder(txt_InsKind_Name, txt_InsCompany_ID);
    setTabOrder(txt_InsCompany_ID, cmd_InsCompany_Refer);
    setTabOrder(cmd_InsCompany_Refer, ListView1);
    setTabOrder(ListView1, cmd_Add_Lvw);
    setTabOrder(cmd_Add_Lvw, cmd_Edit_Lvw);
    setTabOrder(cmd_Edit_Lvw, cmd_Delete_Lvw);
}

bool form_InsKind::Query_InsCompany_Table(const QString& iID)
{
    const auto id = form_Shashu::readRecordId(iID);
    bool found = false;
    if (id) {
        dat_InsCompany_Qry.setSource(QStringLiteral("SELECT *  FROM T_取引先 WHERE (T_取引先.取引先_ＩＤ  = ?);"), {*id});
        runStep([&] {
            dat_InsCompany_Qry.refresh();
            found = !dat_InsCompany_Qry.isEmpty();
        });
    }
    txt_InsCompany_Name->setText(found ? shell::Null_To_Str(dat_InsCompany_Qry.value(u"取引先_名前")) : QString());
    return found;
}

void form_InsKind::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    txt_InsCompany_ID->setText(QStringLiteral("1"));
}

void form_InsKind::showRecord()
{
    Query_InsCompany_Table(txt_InsCompany_ID->text());
    m_categories.clear();
    const auto kind = form_Shashu::readRecordId(sDataID);
    if (kind && mode() != AddMode)
        runStep([&] { m_categories.load(dat_Edit.database(), *kind); });
    refreshList();
    EditWindow::showRecord();
    m_companyShown = txt_InsCompany_ID->text();
}

void form_InsKind::refreshList(const QString& select)
{
    ListView1->clear();
    for (const InsSpec& item : m_categories.active()) {
        auto* row = new QTreeWidgetItem(ListView1, {item.Name, shell::Remove_NewLine(item.Memo)});
        row->setData(0, Qt::UserRole, item.Key);
        if (item.Key == select) {
            ListView1->setCurrentItem(row);
            row->setSelected(true);
        }
    }
}

QString form_InsKind::selectedKey() const
{
    const auto selected = ListView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

bool form_InsKind::checkSelection(const QString& action)
{
    if (ListView1->topLevelItemCount() == 0) {
        shell::xMsg_No_Data(action, this);
        return false;
    }
    if (selectedKey().isEmpty()) {
        shell::xMsg_No_Row_Selected(action, this);
        return false;
    }
    return true;
}

void form_InsKind::cmd_Add_Lvw_Click()
{
    form_InsSpec editor(this);
    editor.Window_Reflesh();
    platform::runModal(editor);
    if (editor.iRef_Action != -1)
        return;
    const QString key = m_categories.add(form_Shashu::readRecordId(sDataID).value_or(0),
                                         memoToStored(editor.txt_InsSpec_Name->toPlainText()),
                                         memoToStored(editor.txt_InsSpec_Memo->toPlainText()));
    refreshList(key);
}

void form_InsKind::cmd_Edit_Lvw_Click()
{
    if (!checkSelection(QStringLiteral("編集")))
        return;
    const QString key = selectedKey();
    const InsSpec* item = m_categories.find(key);
    if (!item)
        return;
    form_InsSpec editor(this);
    editor.Window_Reflesh();
    editor.txt_InsSpec_Name->setPlainText(item->Name);
    editor.txt_InsSpec_Memo->setPlainText(item->Memo);
    platform::runModal(editor);
    if (editor.iRef_Action != -1)
        return;
    m_categories.change(key, memoToStored(editor.txt_InsSpec_Name->toPlainText()),
                        memoToStored(editor.txt_InsSpec_Memo->toPlainText()));
    refreshList(key);
}

void form_InsKind::cmd_Delete_Lvw_Click()
{
    if (!checkSelection(QStringLiteral("削除")))
        return;
    const QString key = selectedKey();
    const QString name = ListView1->selectedItems().first()->text(0);
    const auto answer = shell::Show_Message(QStringLiteral("損保種目＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this);
    if (answer != shell::Answer::Yes)
        return;
    m_categories.remove(key);
    refreshList();
}

void form_InsKind::cmd_InsCompany_Refer_Click()
{
    // Picked among the insurers; an ID typed by hand may name a partner of any category.
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(QStringLiteral("損保会社"), dbName());
    platform::runModal(dialog);
    if (dialog.iRef_Action != -1)
        return;
    txt_InsCompany_ID->setText(QString::number(dialog.iRef_Object1));
    Query_InsCompany_Table(txt_InsCompany_ID->text());
}

void form_InsKind::saveAttached()
{
    // After the kind row, in its transaction: a refused category undoes the kind too.
    m_writingCategories = true;
    m_categories.writeBack(dat_Edit.database(), idValue(sDataID).toLongLong());
    m_writingCategories = false;
}

void form_InsKind::deleteAttached(const QVariant& id)
{
    InsSpecs::deleteAll(dat_Edit.database(), id.toLongLong());
}

void form_InsKind::reportError(const db::Error& error)
{
    // A refusal while writing the categories is about a category (one a policy line uses).
    if (m_writingCategories) {
        m_writingCategories = false;
        shell::Report_DB_Error(error, QStringLiteral("損保種目"), this);
        return;
    }
    EditWindow::reportError(error);
}

void form_InsKind::focusField(QWidget* field)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i)->isAncestorOf(field))
            m_tabs->setCurrentIndex(i);
    }
    field->setFocus();
}

bool form_InsKind::Check_Input_Data()
{
    if (txt_InsKind_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("保険種類"), this);
        focusField(txt_InsKind_Name);
        return false;
    }
    if (mode() == AddMode || txt_InsCompany_ID->text() != m_companyShown) {
        const auto id = form_Shashu::readRecordId(txt_InsCompany_ID->text());
        if (!id) {
            shell::xMsg_Input_Error(QStringLiteral("損保会社ＩＤ"), this);
            focusField(txt_InsCompany_ID);
            return false;
        }
        if (!Query_InsCompany_Table(QString::number(*id))) {
            shell::xMsg_Data_Not_Found(QStringLiteral("損保会社ＩＤ"), this);
            focusField(txt_InsCompany_ID);
            return false;
        }
    }
    sDataName = txt_InsKind_Name->text();
    sDataNext = txt_InsCompany_Name->text();
    return true;
}

} // namespace mv::datafile
