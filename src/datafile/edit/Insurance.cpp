#include "datafile/edit/Insurance.h"

#include "datafile/DataFileContext.h"
#include "datafile/DataDocPanel.h"
#include "datafile/ReferDialog.h"
#include "datafile/Twips.h"
#include "datafile/edit/EditFields.h"
#include "datafile/edit/InsOrderDialog.h"
#include "datafile/edit/RefInsSpec.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "db/Dates.h"
#include "platform/Platform.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

const QString kHint = QStringLiteral("[追加]をクリックすると、保険明細に損保種目を追加します");

// A linked ID as it is stored: the whole number it reads as, or the text as typed (the
// check refuses that before a save).
QVariant linkValue(const QLineEdit* field)
{
    const auto id = form_Shashu::readRecordId(field->text());
    return id ? QVariant(*id) : QVariant(field->text());
}

QPlainTextEdit* memoBox(const QString& name)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

struct DateSpec {
    const char* name;
    const char16_t* label;
    const char16_t* column;
};
constexpr DateSpec kDates[2] = {
    {"txt_Insurance_Start_Date", u"保証開始日", u"保険_保証開始日"},
    {"txt_Insurance_End_Date", u"保証終了日", u"保険_保証終了日"},
};

} // namespace

form_Insurance::form_Insurance(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("保険"), QStringLiteral("保険情報"), /*print*/ true, /*escCancels*/ false},
                 parent)
{
    setObjectName(QStringLiteral("form_Insurance"));
    addSource(dat_InsKind_Qry);
    addSource(dat_Kokyaku_Qry);
    addSource(dat_Sharyou_Qry);
    buildLayout();
    pasteAction()->setText(QStringLiteral("貼り付け(&V)"));

    bindId(txt_Insurance_ID);
    bindText(txt_Insurance_No, QStringLiteral("保険_証券番号"));
    bindValue(
        QStringLiteral("保険_保険種類_ＩＤ"), [this](const QVariant& v) { txt_InsKind_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_InsKind_ID); });
    bindValue(
        QStringLiteral("保険_契約者_ＩＤ"), [this](const QVariant& v) { txt_Kokyaku_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_Kokyaku_ID); });
    bindValue(
        QStringLiteral("保険_車両_ＩＤ"), [this](const QVariant& v) { txt_Sharyou_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_Sharyou_ID); });
    for (int i = 0; i < 2; ++i)
        bindDate(m_dates[std::size_t(i)], QString::fromUtf16(kDates[i].column));
    bindText(txt_Insurance_Bikou, QStringLiteral("保険_備考"), 255);
    bindText(txt_Insurance_Shiharai, QStringLiteral("保険_支払方法"));
    bindText(txt_Insurance_Memo, QStringLiteral("保険_メモ"), 255);

    const std::pair<QWidget*, int> modes[] = {
        {txt_Insurance_No, kHiragana},       {txt_InsKind_ID, kHalfAlnum},        {m_dates[0], kHalfAlnum},
        {m_dates[1], kHalfAlnum},            {txt_Insurance_Bikou, kHiragana},    {txt_Sharyou_ID, kHalfAlnum},
        {txt_Kokyaku_ID, kHalfAlnum},        {txt_Insurance_Shiharai, kHiragana}, {txt_Insurance_Memo, kHiragana},
    };
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_Insurance::~form_Insurance() = default;

// ---- layout -----------------------------------------------------------------------------------------

void form_Insurance::buildLayout()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    txt_Insurance_ID = textBox(QStringLiteral("txt_Insurance_ID"), 0);
    txt_Insurance_ID->setFixedWidth(90);
    txt_Insurance_No = textBox(QStringLiteral("txt_Insurance_No"), 50);
    txt_Insurance_No->setMinimumWidth(320);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Insurance_ID"), QStringLiteral("保険ＩＤ")), 0, 0);
    headerGrid->addWidget(txt_Insurance_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Insurance_No"), QStringLiteral("証券番号")), 1, 0);
    headerGrid->addWidget(txt_Insurance_No, 1, 1);
    headerGrid->setColumnStretch(2, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildContractPage(), QStringLiteral("契約内容１"));
    m_tabs->addTab(buildLinesPage(), QStringLiteral("契約内容２"));
    m_tabs->addTab(buildMemoPage(), QStringLiteral("メモ"));
    m_tabs->addTab(documentsPage(), QStringLiteral("ドキュメント"));

    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("保険種類ＩＤ")) + 12;
    headerGrid->setColumnMinimumWidth(0, labelWidth);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs);
    body->setMinimumWidth(700);
    setBody(body);
}

QWidget* form_Insurance::buildContractPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QGridLayout;
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("保険種類ＩＤ")) + 12;
    form->setColumnMinimumWidth(0, labelWidth);

    txt_InsKind_Name = textBox(QStringLiteral("txt_InsKind_Name"), 0);
    lockField(txt_InsKind_Name);
    txt_InsKind_ID = textBox(QStringLiteral("txt_InsKind_ID"), kIdDigits);
    txt_InsKind_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_InsKind_ID->setFixedWidth(90);
    cmd_InsKind_Refer = smallButton(QStringLiteral("cmd_InsKind_Refer"), QStringLiteral("選択"));
    connect(cmd_InsKind_Refer, &QPushButton::clicked, this, &form_Insurance::cmd_InsKind_Refer_Click);
    form->addWidget(caption(QStringLiteral("lbl_InsKind_Name"), QStringLiteral("保険種類")), 0, 0);
    form->addWidget(txt_InsKind_Name, 0, 1);
    auto* kindId = new QHBoxLayout;
    kindId->addWidget(caption(QStringLiteral("lbl_InsKind_ID"), QStringLiteral("保険種類ＩＤ")));
    kindId->addWidget(txt_InsKind_ID);
    kindId->addWidget(cmd_InsKind_Refer);
    form->addLayout(kindId, 0, 2);

    const bool calendar = bool(context().calendarPicker);
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16;
    const int eraWidth = fontMetrics().horizontalAdvance(QStringLiteral("平成00年00月00日")) + 16;
    for (int i = 0; i < 2; ++i) {
        const QString name = QString::fromLatin1(kDates[i].name);
        QLineEdit* date = textBox(name, 10);
        date->setFixedWidth(dateWidth);
        QLineEdit* era = textBox(name + u'1', 0);
        lockField(era);
        era->setFixedWidth(eraWidth);
        QPushButton* pick = smallButton(QStringLiteral("cmd_Date(%1)").arg(i), QStringLiteral("Ｃ"));
        pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("Ｃ")) + 20);
        pick->setEnabled(calendar);
        connect(pick, &QPushButton::clicked, this, [this, i] { cmd_Date_Click(i); });
        // A typed date shows its era form once the field is left.
        connect(date, &QLineEdit::editingFinished, this, [this, i] { showDate(i); });
        m_dates[std::size_t(i)] = date;
        m_eraDates[std::size_t(i)] = era;
        cmd_Date[std::size_t(i)] = pick;
        auto* row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(era);
        row->addWidget(pick);
        row->addStretch();
        form->addWidget(caption(QStringLiteral("lbl_") + name.mid(4), QString::fromUtf16(kDates[i].label)), 1 + i, 0);
        form->addLayout(row, 1 + i, 1, 1, 2);
    }
    txt_Insurance_Bikou = memoBox(QStringLiteral("txt_Insurance_Bikou"));
    txt_Insurance_Bikou->setFixedHeight(txt_Insurance_Bikou->fontMetrics().lineSpacing() * 2 + 12);
    form->addWidget(caption(QStringLiteral("lbl_Insurance_Bikou"), QStringLiteral("備考")), 3, 0, Qt::AlignTop);
    form->addWidget(txt_Insurance_Bikou, 3, 1, 1, 2);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);

    // 契約車両: the vehicle, shown from its row, linked by its ID.
    auto* vehicle = new QGroupBox(QStringLiteral("契約車両"));
    vehicle->setObjectName(QStringLiteral("fra_Sharyou"));
    auto* vgrid = new QGridLayout(vehicle);
    vgrid->setColumnMinimumWidth(0, labelWidth);
    auto locked = [](const QString& name) {
        QLineEdit* field = textBox(name, 0);
        lockField(field);
        return field;
    };
    txt_Sharyou_No = locked(QStringLiteral("txt_Sharyou_No"));
    txt_Shashu_Name = locked(QStringLiteral("txt_Shashu_Name"));
    Text1 = locked(QStringLiteral("Text1"));
    txt_Shonenn_Date = locked(QStringLiteral("txt_Shonenn_Date"));
    txt_Shonenn_Date1 = locked(QStringLiteral("txt_Shonenn_Date1"));
    txt_Shakenn_Purge_Date = locked(QStringLiteral("txt_Shakenn_Purge_Date"));
    txt_Shakenn_Purge_Date1 = locked(QStringLiteral("txt_Shakenn_Purge_Date1"));
    for (QLineEdit* d : {txt_Shonenn_Date, txt_Shakenn_Purge_Date})
        d->setFixedWidth(dateWidth);
    for (QLineEdit* d : {txt_Shonenn_Date1, txt_Shakenn_Purge_Date1})
        d->setFixedWidth(eraWidth);
    txt_Sharyou_ID = textBox(QStringLiteral("txt_Sharyou_ID"), kIdDigits);
    txt_Sharyou_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Sharyou_ID->setFixedWidth(90);
    txt_Sharyou_Kokyaku_ID = textBox(QStringLiteral("txt_Sharyou_Kokyaku_ID"), 0);
    txt_Sharyou_Kokyaku_ID->setVisible(false);
    cmd_Sharyou_Refer = smallButton(QStringLiteral("cmd_Sharyou_Refer"), QStringLiteral("選択"));
    connect(cmd_Sharyou_Refer, &QPushButton::clicked, this, &form_Insurance::cmd_Sharyou_Refer_Click);

    vgrid->addWidget(caption(QStringLiteral("lbl_Sharyou_No"), QStringLiteral("車両番号")), 0, 0);
    vgrid->addWidget(txt_Sharyou_No, 0, 1);
    auto* vehicleId = new QHBoxLayout;
    vehicleId->addWidget(caption(QStringLiteral("lbl_Sharyou_ID"), QStringLiteral("車両ＩＤ")));
    vehicleId->addWidget(txt_Sharyou_ID);
    vehicleId->addWidget(cmd_Sharyou_Refer);
    vgrid->addLayout(vehicleId, 0, 2, 1, 2);
    vgrid->addWidget(caption(QStringLiteral("lbl_Shashu_Name"), QStringLiteral("車種")), 1, 0);
    vgrid->addWidget(txt_Shashu_Name, 1, 1);
    vgrid->addWidget(caption(QStringLiteral("lbl_Gurade"), QStringLiteral("グレード")), 1, 2);
    vgrid->addWidget(Text1, 1, 3);
    auto dateRow = [](QLineEdit* date, QLineEdit* era) {
        auto* row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(era);
        row->addStretch();
        return row;
    };
    vgrid->addWidget(caption(QStringLiteral("lbl_Shonenn_Date"), QStringLiteral("初年度登録日")), 2, 0);
    vgrid->addLayout(dateRow(txt_Shonenn_Date, txt_Shonenn_Date1), 2, 1);
    vgrid->addWidget(caption(QStringLiteral("lbl_Shakenn_Purge_Date"), QStringLiteral("車検満了日")), 2, 2);
    vgrid->addLayout(dateRow(txt_Shakenn_Purge_Date, txt_Shakenn_Purge_Date1), 2, 3);
    vgrid->addWidget(txt_Sharyou_Kokyaku_ID, 3, 0);
    vgrid->setColumnStretch(1, 1);
    vgrid->setColumnStretch(3, 1);
    layout->addWidget(vehicle);

    // 契約者: the policyholder.
    auto* holder = new QGroupBox(QStringLiteral("契約者"));
    holder->setObjectName(QStringLiteral("fra_Kokyaku"));
    auto* hrow = new QHBoxLayout(holder);
    txt_Kokyaku_Name = locked(QStringLiteral("txt_Kokyaku_Name"));
    txt_Kokyaku_ID = textBox(QStringLiteral("txt_Kokyaku_ID"), kIdDigits);
    txt_Kokyaku_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Kokyaku_ID->setFixedWidth(90);
    cmd_Kokyaku_Refer = smallButton(QStringLiteral("cmd_Kokyaku_Refer"), QStringLiteral("選択"));
    cmdOwner = smallButton(QStringLiteral("cmdOwner"), QStringLiteral("車両の持主"));
    connect(cmd_Kokyaku_Refer, &QPushButton::clicked, this, &form_Insurance::cmd_Kokyaku_Refer_Click);
    connect(cmdOwner, &QPushButton::clicked, this, &form_Insurance::cmdOwner_Click);
    hrow->addWidget(txt_Kokyaku_Name, 1);
    hrow->addSpacing(12);
    hrow->addWidget(caption(QStringLiteral("lbl_Kokyaku_ID"), QStringLiteral("顧客ＩＤ")));
    hrow->addWidget(txt_Kokyaku_ID);
    hrow->addWidget(cmd_Kokyaku_Refer);
    hrow->addWidget(cmdOwner);
    layout->addWidget(holder);
    layout->addStretch();

    setTabOrder(txt_InsKind_ID, cmd_InsKind_Refer);
    setTabOrder(cmd_InsKind_Refer, m_dates[0]);
    setTabOrder(m_dates[0], cmd_Date[0]);
    setTabOrder(cmd_Date[0], m_dates[1]);
    setTabOrder(m_dates[1], cmd_Date[1]);
    setTabOrder(cmd_Date[1], txt_Insurance_Bikou);
    setTabOrder(txt_Insurance_Bikou, txt_Sharyou_ID);
    setTabOrder(txt_Sharyou_ID, cmd_Sharyou_Refer);
    setTabOrder(cmd_Sharyou_Refer, txt_Kokyaku_ID);
    setTabOrder(txt_Kokyaku_ID, cmd_Kokyaku_Refer);
    setTabOrder(cmd_Kokyaku_Refer, cmdOwner);
    return page;
}

QWidget* form_Insurance::buildLinesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* frame = new QGroupBox(QStringLiteral("保険明細"));
    frame->setObjectName(QStringLiteral("fra_InsOrder"));
    auto* grid = new QGridLayout(frame);
    ListView1 = new QTreeWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setHeaderLabels(
        {QStringLiteral("損保種目"), QStringLiteral("契約内容"), QStringLiteral("保険料"), QStringLiteral("メモ")});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    const int widths[] = {2000, 2000, 1000, 2000};
    int total = 24;
    for (int i = 0; i < 4; ++i) {
        ListView1->setColumnWidth(i, twipsX(*ListView1, widths[i]));
        total += ListView1->columnWidth(i);
    }
    ListView1->setMinimumSize(total, ListView1->fontMetrics().height() * 8);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &form_Insurance::cmd_Edit_Collection_Click);

    cmd_Add_Collection = smallButton(QStringLiteral("cmd_Add_Collection"), QStringLiteral("追加"));
    cmd_Edit_Collection = smallButton(QStringLiteral("cmd_Edit_Collection"), QStringLiteral("変更"));
    cmd_Delete_Collection = smallButton(QStringLiteral("cmd_Delete_Collection"), QStringLiteral("削除"));
    connect(cmd_Add_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Add_Collection_Click);
    connect(cmd_Edit_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Edit_Collection_Click);
    connect(cmd_Delete_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Delete_Collection_Click);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmd_Add_Collection, cmd_Edit_Collection, cmd_Delete_Collection}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* hint = shell::descriptionBox(QStringLiteral("txt_Comment"), 1);
    hint->setPlainText(kHint);
    grid->addWidget(ListView1, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(hint, 1, 0, 1, 2);
    layout->addWidget(frame, 1);

    auto* form = new QGridLayout;
    txt_Insurance_Shiharai = textBox(QStringLiteral("txt_Insurance_Shiharai"), 50);
    txt_Insurance_Goukei = textBox(QStringLiteral("txt_Insurance_Goukei"), 0);
    lockField(txt_Insurance_Goukei);
    txt_Insurance_Goukei->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Insurance_Goukei->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("￥000,000,000,000")) + 16);
    form->addWidget(caption(QStringLiteral("lbl_Insurance_Shiharai"), QStringLiteral("支払方法")), 0, 0);
    form->addWidget(txt_Insurance_Shiharai, 0, 1);
    form->addWidget(caption(QStringLiteral("lbl_Insurance_Goukei"), QStringLiteral("保険料合計")), 0, 2);
    form->addWidget(txt_Insurance_Goukei, 0, 3);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);

    setTabOrder(ListView1, cmd_Add_Collection);
    setTabOrder(cmd_Add_Collection, cmd_Edit_Collection);
    setTabOrder(cmd_Edit_Collection, cmd_Delete_Collection);
    setTabOrder(cmd_Delete_Collection, txt_Insurance_Shiharai);
    return page;
}

QWidget* form_Insurance::buildMemoPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    txt_Insurance_Memo = memoBox(QStringLiteral("txt_Insurance_Memo"));
    layout->addWidget(txt_Insurance_Memo, 1);
    layout->addWidget(datesRow());
    return page;
}

// ---- links ----------------------------------------------------------------------------------------

std::optional<bool> form_Insurance::lookUp(db::RecordSource& source, const QString& sql, const QString& sID)
{
    const auto id = form_Shashu::readRecordId(sID);
    if (!id)
        return false;
    source.setSource(sql, {*id});
    bool found = false;
    if (!runStep([&] {
            source.refresh();
            found = !source.isEmpty();
        }))
        return std::nullopt;
    return found;
}

bool form_Insurance::Query_InsKind_Table(const QString& sID)
{
    const bool found = lookUp(dat_InsKind_Qry,
                              QStringLiteral("SELECT *  FROM T_保険種類 WHERE (T_保険種類.保険種類_ＩＤ  = ?);"), sID)
                           .value_or(false);
    txt_InsKind_Name->setText(found ? shell::Null_To_Str(dat_InsKind_Qry.value(u"保険種類_名前")) : QString());
    return found;
}

bool form_Insurance::Query_Kokyaku_Table(const QString& sID)
{
    const bool found =
        lookUp(dat_Kokyaku_Qry, QStringLiteral("SELECT *  FROM T_顧客 WHERE (T_顧客.顧客_ＩＤ  = ?);"), sID)
            .value_or(false);
    txt_Kokyaku_Name->setText(found ? shell::Null_To_Str(dat_Kokyaku_Qry.value(u"顧客_名前")) : QString());
    return found;
}

bool form_Insurance::Query_Sharyou_Table(const QString& sID)
{
    const bool found =
        lookUp(dat_Sharyou_Qry, QStringLiteral("SELECT *  FROM Q_車両_抽出 WHERE (Q_車両_抽出.車両_ＩＤ  = ?);"), sID)
            .value_or(false);
    auto text = [&](const char16_t* column) {
        return found ? shell::Null_To_Str(dat_Sharyou_Qry.value(QString::fromUtf16(column))) : QString();
    };
    txt_Sharyou_No->setText(text(u"車両_車両番号"));
    txt_Shashu_Name->setText(text(u"車種_名前"));
    Text1->setText(text(u"車種_グレード"));
    txt_Sharyou_Kokyaku_ID->setText(text(u"車両_顧客_ＩＤ"));
    const std::pair<QLineEdit*, QLineEdit*> dates[] = {{txt_Shonenn_Date, txt_Shonenn_Date1},
                                                       {txt_Shakenn_Purge_Date, txt_Shakenn_Purge_Date1}};
    const QString stored[] = {text(u"車両_初年度登録日"), text(u"車両_車検満了日")};
    for (int i = 0; i < 2; ++i) {
        QString date, era;
        shell::Check_Date(db::dates::displayFromStorage(stored[i]), date, era);
        dates[i].first->setText(date);
        dates[i].second->setText(era);
    }
    return found;
}

bool form_Insurance::Find_InsKind_Check(const QString& sID)
{
    const auto id = form_Shashu::readRecordId(sID);
    if (!id)
        return false;
    bool found = false;
    runStep([&] {
        found = db::Database::open(dbName()).exists(
            QStringLiteral("SELECT *  FROM T_保険種類 WHERE (T_保険種類.保険種類_ＩＤ  = ?);"), {*id});
    });
    return found;
}

QString form_Insurance::Get_InsSpec(const QString& sID)
{
    const auto id = form_Shashu::readRecordId(sID);
    if (!id)
        return {};
    QString name;
    runStep([&] {
        if (const auto row = db::Database::open(dbName()).firstRow(
                QStringLiteral("SELECT 損保種目_内容 FROM T_損保種目 WHERE (T_損保種目.損保種目_ＩＤ  = ?);"), {*id}))
            name = shell::Null_To_Str(row->value(0));
    });
    return name;
}

// ---- the record -----------------------------------------------------------------------------------

QString form_Insurance::nameColumn() const
{
    return QStringLiteral("保険_証券番号");
}

void form_Insurance::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // The placeholders: no kind, holder or vehicle yet.
    for (QLineEdit* field : {txt_InsKind_ID, txt_Kokyaku_ID, txt_Sharyou_ID, txt_Sharyou_Kokyaku_ID})
        field->setText(QStringLiteral("1"));
}

void form_Insurance::showRecord()
{
    Query_InsKind_Table(txt_InsKind_ID->text());
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
    Query_Sharyou_Table(txt_Sharyou_ID->text());
    loadLines();
    for (int i = 0; i < 2; ++i)
        showDate(i);
    EditWindow::showRecord();

    m_kindShown = txt_InsKind_ID->text();
    m_holderShown = txt_Kokyaku_ID->text();
    m_vehicleShown = txt_Sharyou_ID->text();
    for (int i = 0; i < 2; ++i)
        m_datesShown[std::size_t(i)] = m_dates[std::size_t(i)]->text();
}

void form_Insurance::showDate(int index)
{
    QLineEdit* field = m_dates[std::size_t(index)];
    QString date, era;
    if (shell::Check_Date(field->text(), date, era) == 1) {
        field->setText(date);
        m_eraDates[std::size_t(index)]->setText(era);
    } else {
        // An unreadable date stays as typed for the check at OK to name.
        m_eraDates[std::size_t(index)]->clear();
    }
}

void form_Insurance::loadLines()
{
    m_lines.clear();
    // A new policy has no lines; its reserved ID names none yet.
    const auto policy = form_Shashu::readRecordId(sDataID);
    if (policy && mode() != AddMode)
        runStep([&] { m_lines.load(dat_Edit.database(), *policy); });
    refreshList();
}

void form_Insurance::refreshList(const QString& select)
{
    ListView1->clear();
    for (const InsOrder& line : m_lines.active()) {
        auto* item = new QTreeWidgetItem(ListView1, {line.InsSpec_Name, line.Name, form_Sharyou::formatPrice(line.Price),
                                                     shell::Remove_NewLine(line.Memo)});
        item->setData(0, Qt::UserRole, line.Key);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (line.Key == select) {
            ListView1->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    txt_Insurance_Goukei->setText(form_Sharyou::formatPrice(m_lines.total()));
}

QString form_Insurance::selectedKey() const
{
    const auto selected = ListView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

// The list windows' answers when there is nothing to act on.
bool form_Insurance::checkSelection(const QString& action)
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

// ---- lines ----------------------------------------------------------------------------------------

void form_Insurance::cmd_Add_Collection_Click()
{
    if (!Find_InsKind_Check(txt_InsKind_ID->text())) {
        shell::Show_Message(QStringLiteral("保険種類ＩＤに誤りがあるため追加できません。\r\n正しい保険種類ＩＤを設定してください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    const qint64 kind = *form_Shashu::readRecordId(txt_InsKind_ID->text());
    const qint64 policy = form_Shashu::readRecordId(sDataID).value_or(0);
    if (!m_lines.hasActive()) {
        std::vector<InsCategory> categories;
        if (!runStep([&] { categories = categoriesOfKind(dat_Edit.database(), kind); }))
            return;
        if (!categories.empty()) {
            m_lines.addAll(policy, categories);
            refreshList();
            return;
        }
    }
    form_Ref_InsSpec picker(this);
    if (!picker.Window_Refresh(QString::number(kind), dbName()))
        return;
    platform::runModal(picker);
    if (picker.iRef_Action != -1)
        return;
    QString key;
    if (m_lines.add(policy, picker.iRef_Object1, picker.iRef_InsSpec_Name, &key) == InsOrders::AddResult::Duplicate) {
        shell::Show_Message(QStringLiteral("選択した損保種目は既に登録されています。"), shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    refreshList(key);
}

void form_Insurance::cmd_Edit_Collection_Click()
{
    if (!checkSelection(QStringLiteral("編集")))
        return;
    const QString key = selectedKey();
    const InsOrder* line = m_lines.find(key);
    if (!line)
        return;
    form_InsOrder editor(this);
    editor.Window_Reflesh(line->InsSpec_Name);
    editor.txt_InsOrder_Name->setPlainText(line->Name);
    editor.txt_InsOrder_Price->setText(QString::number(line->Price));
    editor.txt_InsOrder_Memo->setPlainText(line->Memo);
    platform::runModal(editor);
    if (editor.iRef_Action != -1)
        return;
    m_lines.change(key, memoToStored(editor.txt_InsOrder_Name->toPlainText()),
                   premiumValue(editor.txt_InsOrder_Price->text()), memoToStored(editor.txt_InsOrder_Memo->toPlainText()));
    refreshList(key);
}

void form_Insurance::cmd_Delete_Collection_Click()
{
    if (!checkSelection(QStringLiteral("削除")))
        return;
    const QString key = selectedKey();
    const QString name = ListView1->selectedItems().first()->text(0);
    const auto answer = shell::Show_Message(QStringLiteral("保険明細＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this);
    if (answer != shell::Answer::Yes)
        return;
    m_lines.remove(key);
    refreshList();
}

void form_Insurance::saveAttached()
{
    // The policy row has just been saved in the same transaction: a refused line undoes it.
    m_lines.writeBack(dat_Edit.database(), idValue(sDataID).toLongLong(), platform::clock().today());
}

void form_Insurance::deleteAttached(const QVariant& id)
{
    InsOrders::deleteAll(dat_Edit.database(), id.toLongLong());
}

// ---- selection, owner and dates -------------------------------------------------------------------

void form_Insurance::cmd_InsKind_Refer_Click()
{
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(QStringLiteral("保険種類"), dbName());
    platform::runModal(dialog);
    if (dialog.iRef_Action != -1)
        return;
    txt_InsKind_ID->setText(QString::number(dialog.iRef_Object1));
    Query_InsKind_Table(txt_InsKind_ID->text());
}

void form_Insurance::cmd_Kokyaku_Refer_Click()
{
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(QStringLiteral("顧客"), dbName());
    platform::runModal(dialog);
    if (dialog.iRef_Action != -1)
        return;
    txt_Kokyaku_ID->setText(QString::number(dialog.iRef_Object1));
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
}

void form_Insurance::cmd_Sharyou_Refer_Click()
{
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(QStringLiteral("車両"), dbName());
    platform::runModal(dialog);
    if (dialog.iRef_Action != -1)
        return;
    txt_Sharyou_ID->setText(QString::number(dialog.iRef_Object1));
    Query_Sharyou_Table(txt_Sharyou_ID->text());
    // A policy without a holder yet takes the vehicle's owner.
    if (form_Shashu::readRecordId(txt_Kokyaku_ID->text()) == 1) {
        txt_Kokyaku_ID->setText(txt_Sharyou_Kokyaku_ID->text());
        Query_Kokyaku_Table(txt_Kokyaku_ID->text());
    }
}

void form_Insurance::cmdOwner_Click()
{
    txt_Kokyaku_ID->setText(txt_Sharyou_Kokyaku_ID->text());
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
}

void form_Insurance::cmd_Date_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    QDate picked;
    if (context().Open_Calender_Modal(platform::clock().today(), picked) != 0 || !picked.isValid())
        return;
    m_dates[std::size_t(index)]->setText(db::dates::toDisplay(picked));
    m_eraDates[std::size_t(index)]->setText(db::dates::toEra(picked));
}

// ---- the check ------------------------------------------------------------------------------------

void form_Insurance::focusField(QWidget* field)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i)->isAncestorOf(field))
            m_tabs->setCurrentIndex(i);
    }
    field->setFocus();
}

bool form_Insurance::checkLink(QLineEdit* field, const QString& shown, const QString& subject,
                               bool (form_Insurance::*find)(const QString&))
{
    if (mode() != AddMode && field->text() == shown)
        return true;
    const auto id = form_Shashu::readRecordId(field->text());
    if (!id) {
        shell::xMsg_Input_Error(subject, this);
        focusField(field);
        return false;
    }
    if (!(this->*find)(QString::number(*id))) {
        shell::xMsg_Data_Not_Found(subject, this);
        focusField(field);
        return false;
    }
    return true;
}

bool form_Insurance::Check_Input_Data()
{
    if (txt_Insurance_No->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("証券番号"), this);
        focusField(txt_Insurance_No);
        return false;
    }
    if (!checkLink(txt_InsKind_ID, m_kindShown, QStringLiteral("保険種類ＩＤ"), &form_Insurance::Query_InsKind_Table)
        || !checkLink(txt_Kokyaku_ID, m_holderShown, QStringLiteral("顧客ＩＤ"), &form_Insurance::Query_Kokyaku_Table)
        || !checkLink(txt_Sharyou_ID, m_vehicleShown, QStringLiteral("車両ＩＤ"), &form_Insurance::Query_Sharyou_Table))
        return false;
    // The dates are checked like every other date, rather than left to the engine.
    for (int i = 0; i < 2; ++i) {
        QLineEdit* field = m_dates[std::size_t(i)];
        QString date, era;
        if (shell::Check_Date(field->text(), date, era) != 1) {
            shell::xMsg_Input_Error(QString::fromUtf16(kDates[i].label), this);
            focusField(field);
            return false;
        }
    }
    sDataName = txt_Insurance_No->text();
    sDataNext = txt_InsKind_Name->text();
    return true;
}

} // namespace mv::datafile
