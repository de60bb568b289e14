/*
 * Edits one insurance kind: its name, its insurer (a partner found by ID) and its cover
 * categories, which are kept in m_categories. The field table and the hand-built 情報 page are laid
 * out together by buildWindow. The categories are registered as child rows, so the base window
 * writes them back with the kind row. showRecord loads the insurer's name and the categories, then
 * remembers the insurer ID on screen; Check_Input_Data compares against it to decide whether the
 * link must be checked again. The list buttons and a double-click change only the categories held
 * in memory.
 */
#include "datafile/edit/InsKind.h"

#include "datafile/ReferDialog.h"
#include "platform/Twips.h"
#include "datafile/EditField.h"
#include "datafile/edit/InsSpecDialog.h"
#include "datafile/edit/Shashu.h"
#include "platform/core/Platform.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"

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

using namespace Qt::StringLiterals;

namespace {

// The areas number the two tab pages from 1 in the order given to buildWindow, then the extra
// grids passed to it; kInsurer is the insurer grid built in buildLayout.
enum Area { kInfoPage = 1, kMemoPage, kInsurer };

} // namespace

// The kind's fields: the header, the insurer on the page "情報", the memo.
FieldTable form_InsKind::kindFields()
{
    // Only the insurer ID is a stored column of the insurer pair; the name beside it is Locked and
    // filled by Query_InsCompany_Table. Fields with an `.into` target give the window its pointers
    // to them, and only once buildWindow has run.
    return {
        {.name = u"txt_InsKind_ID"_s, .caption = u"保険種類ＩＤ"_s, .column = u"保険種類_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id},
        {.name = u"txt_InsKind_Name"_s, .caption = u"保険種類"_s, .column = u"保険種類_名前"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name, .into = {.box = &txt_InsKind_Name}},
        {.name = u"txt_InsCompany_Name"_s, .caption = u"損保会社"_s, .ime = kHiragana, .kind = FieldKind::Locked,
         .area = kInsurer, .row = 0, .into = {.box = &txt_InsCompany_Name}},
        {.name = u"txt_InsCompany_ID"_s, .caption = u"会社ＩＤ"_s, .column = u"保険種類_損保会社_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kInsurer, .row = 0, .pair = 1,
         .width = FieldWidth::Id, .button = u"cmd_InsCompany_Refer"_s,
         .into = {.box = &txt_InsCompany_ID, .button = &cmd_InsCompany_Refer}},
        {.name = u"txt_InsKind_Memo"_s, .column = u"保険種類_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoPage},
    };
}

// The order matters: the insurer query is registered, then the category rows, then the layout. The
// followLink and connect calls come after buildLayout, and Form_Load comes last.
form_InsKind::form_InsKind(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::InsuranceKind, u"保険種類情報"_s, /*print*/ false, /*escCancels*/ false}, parent)
{
    setObjectName(u"form_InsKind"_s);
    addSource(dat_InsCompany_Qry);
    // After the kind row, in its transaction: a refused category undoes the kind too, and
    // the refusal is about a category (one a policy line uses).
    addChildRows({.subject = u"損保種目"_s,
                  .rows = u"SELECT * FROM T_損保種目 WHERE 損保種目_保険種類_ＩＤ = ? ORDER BY 損保種目_ＩＤ"_s,
                  .write = [this](const db::Database& database,
                                  qint64 kindId) { m_categories.writeBack(database, kindId); },
                  .remove = &InsSpecs::deleteAll});
    // txt_InsCompany_ID and cmd_InsCompany_Refer stay nullptr until buildWindow, inside
    // buildLayout, fills them through the field table. Moving the calls below above this line
    // would hand them null pointers.
    buildLayout();

    // The insurer's name follows the ID through the same lookup used by the reference button and
    // the check at OK.
    followLink(txt_InsCompany_ID, [this](const QString& id) { Query_InsCompany_Table(id); });
    connect(cmd_InsCompany_Refer, &QPushButton::clicked, this,
            &form_InsKind::cmd_InsCompany_Refer_Click);

    Form_Load();
}

form_InsKind::~form_InsKind() = default;

// The 情報 page is assembled by hand: an empty grid for the insurer row goes first, and buildWindow
// fills it from the kInsurer fields. The category frame, with its list and buttons, sits below it.
void form_InsKind::buildLayout()
{
    // 情報: the insurer above the categories.
    auto* infoPage = new QWidget;
    auto* info = new QVBoxLayout(infoPage);
    auto* insurer = new QGridLayout;
    info->addLayout(insurer);

    auto* frame = new QGroupBox(u"損保種目"_s);
    frame->setObjectName(u"fra_InsSpec"_s);
    auto* frameLayout = new QHBoxLayout(frame);
    ListView1 = shell::detailsList(u"ListView1"_s, {u"損保種目"_s, u"メモ"_s});
    // Column widths are given in twips and converted to pixels for the list's screen.
    ListView1->setColumnWidth(0, platform::twipsX(*ListView1, 2000));
    ListView1->header()->setStretchLastSection(true); // the memo takes the rest of the width
    // The list is at least 6000 twips wide and ten text lines tall.
    ListView1->setMinimumSize(platform::twipsX(*ListView1, 6000), ListView1->fontMetrics().height() * 10);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &form_InsKind::cmd_Edit_Lvw_Click);
    cmd_Add_Lvw = shell::plainButton(u"cmd_Add_Lvw"_s, u"追加"_s);
    cmd_Edit_Lvw = shell::plainButton(u"cmd_Edit_Lvw"_s, u"変更"_s);
    cmd_Delete_Lvw = shell::plainButton(u"cmd_Delete_Lvw"_s, u"削除"_s);
    connect(cmd_Add_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Add_Lvw_Click);
    connect(cmd_Edit_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Edit_Lvw_Click);
    connect(cmd_Delete_Lvw, &QPushButton::clicked, this, &form_InsKind::cmd_Delete_Lvw_Click);
    auto* buttons = new QVBoxLayout;
    // The categories come after the insurer above them.
    addTabStop(ListView1, kInsurer, 1);
    int row = 2;
    for (QPushButton* b : {cmd_Add_Lvw, cmd_Edit_Lvw, cmd_Delete_Lvw}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
        addTabStop(b, kInsurer, row++);
    }
    buttons->addStretch();
    frameLayout->addWidget(ListView1, 1);
    frameLayout->addLayout(buttons);
    info->addWidget(frame, 1);

    // Only 情報 is a prepared page; the memo page is passed as nullptr and built from the kMemoPage
    // field. The insurer grid is handed over as the extra area matching kInsurer.
    buildWindow(kindFields(), 2, {{u"情報"_s, infoPage}, {u"メモ"_s, nullptr}}, 560, {insurer});
    // Column 1 of the insurer grid takes the spare width; this runs after buildWindow has filled
    // the grid.
    insurer->setColumnStretch(1, 1);
}

// Returns true only when the text reads as an ID and the query returns a row. For text such as
// "abc" no query runs and false is returned. If runStep does not run the refresh through, `found`
// stays false as well.
bool form_InsKind::Query_InsCompany_Table(const QString& iID)
{
    const auto id = readRecordId(iID);
    bool found = false;
    if (id) {
        dat_InsCompany_Qry.setSource(QStringLiteral("SELECT *  FROM T_取引先 WHERE (T_取引先.取引先_ＩＤ  = ?);"), {*id});
        runStep([&] {
            dat_InsCompany_Qry.refresh();
            found = !dat_InsCompany_Qry.isEmpty();
        });
    }
    // The name is cleared on every miss, so a name from an earlier ID never stays beside a changed
    // one.
    txt_InsCompany_Name->setText(found ? shell::Null_To_Str(dat_InsCompany_Qry.value(u"取引先_名前")) : QString());
    return found;
}

void form_InsKind::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // A new kind starts with insurer ID "1" already in its field.
    txt_InsCompany_ID->setText(QStringLiteral("1"));
}

// The categories are cleared first, so in Add mode, or when the kind ID is unreadable, the list
// comes up empty rather than showing the previous record's rows. In Add mode nothing is read even
// if sDataID holds a number.
void form_InsKind::showRecord()
{
    Query_InsCompany_Table(txt_InsCompany_ID->text());
    m_categories.clear();
    const auto kind = readRecordId(sDataID);
    if (kind && mode() != AddMode)
        runStep([&] { m_categories.load(dat_Edit.database(), *kind); });
    refreshList();
    EditWindow::showRecord();
    // This is taken after the base showRecord, so it holds the ID as displayed. Check_Input_Data
    // skips the insurer check while the field still equals it.
    m_companyShown = txt_InsCompany_ID->text();
}

// Rebuilds the whole list from the categories that m_categories.active() returns. Each row carries
// its key in Qt::UserRole for shell::selectedKey, the memo is shown with its line breaks removed,
// and the row whose key equals `select` is made current and selected.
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

// The category is added only when iRef_Action is -1, the value the dialog's confirm() gives for a
// valid OK. Any other way out leaves the list unchanged.
void form_InsKind::cmd_Add_Lvw_Click()
{
    form_InsSpec editor(this);
    editor.Window_Reflesh();
    platform::runModal(editor);
    if (editor.iRef_Action != -1)
        return;
    // Before any ID is readable the category gets kind ID 0. The returned key selects the new row
    // after the refresh.
    const QString key = m_categories.add(readRecordId(sDataID).value_or(0),
                                         memoToStored(editor.txt_InsSpec_Name->toPlainText()),
                                         memoToStored(editor.txt_InsSpec_Memo->toPlainText()));
    refreshList(key);
}

// This is reached both from the button and from a double-click. It does nothing when no row is
// selected or the key is no longer held.
void form_InsKind::cmd_Edit_Lvw_Click()
{
    if (!checkListSelection(ListView1, QStringLiteral("編集")))
        return;
    const QString key = shell::selectedKey(ListView1);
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

// The category is named in the question. On Yes only the held list changes; the file is written
// when the kind is saved.
void form_InsKind::cmd_Delete_Lvw_Click()
{
    if (!checkListSelection(ListView1, QStringLiteral("削除")))
        return;
    const QString key = shell::selectedKey(ListView1);
    const QString name = ListView1->selectedItems().first()->text(0);
    const auto answer = shell::Show_Message(QStringLiteral("損保種目＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this);
    if (answer != shell::Answer::Yes)
        return;
    m_categories.remove(key);
    refreshList();
}

// refer fills txt_InsCompany_ID from the chosen partner and then runs the same lookup as a typed
// ID.
void form_InsKind::cmd_InsCompany_Refer_Click()
{
    // Picked among the insurers; an ID typed by hand may name a partner of any category.
    refer(txt_InsCompany_ID, u"損保会社"_s, [this](const QString& id) { Query_InsCompany_Table(id); });
}

// The name must not be empty. The insurer is checked in Add mode, or when its ID differs from
// m_companyShown: the ID must parse and the partner must exist. For example, an unchanged "12" in
// Change mode skips both checks. sDataName and sDataNext are set only when every check passes.
bool form_InsKind::Check_Input_Data()
{
    if (txt_InsKind_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("保険種類"), this);
        focusField(txt_InsKind_Name);
        return false;
    }
    if (mode() == AddMode || txt_InsCompany_ID->text() != m_companyShown) {
        const auto id = readRecordId(txt_InsCompany_ID->text());
        if (!id) {
            shell::xMsg_Input_Error(QStringLiteral("損保会社ＩＤ"), this);
            focusField(txt_InsCompany_ID);
            return false;
        }
        // The lookup is given the parsed number, not the raw text, and it also refreshes the
        // insurer's name shown for it.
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
