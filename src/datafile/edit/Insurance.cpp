/*
 * Edits one insurance policy: its number, kind, holder, vehicle, two dates, payment and its lines,
 * which are kept in m_lines and written after the policy row in the same transaction. Three lookup
 * sources fill the kind's name, the holder's name and the vehicle's details beside their IDs.
 * findKind, findHolder and findVehicle tell found, not found, or failed (nullopt). showRecord
 * reads the links and the lines, then remembers the IDs and dates shown, so Check_Input_Data
 * re-checks only links that changed. Adding lines needs a valid kind: with no active line, the
 * first add takes every category of the kind at once.
 */
#include "datafile/edit/Insurance.h"

#include "datafile/DataFileContext.h"
#include "datafile/DataDocPanel.h"
#include "datafile/ReferDialog.h"
#include "platform/Twips.h"
#include "datafile/EditField.h"
#include "datafile/edit/InsOrderDialog.h"
#include "datafile/edit/RefInsSpec.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"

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

using namespace Qt::StringLiterals;

namespace {

// This text stays in the read-only box under the lines list.
const QString kHint = QStringLiteral("[追加]をクリックすると、保険明細に損保種目を追加します");

// The window's areas: the three pages of fields (the document page is its own), then
// the frames of the contract page and the grid under the lines.
enum Area { kContractPage = 1, kLinesPage, kMemoPage, kDocumentsPage, kVehicleFrame, kHolderFrame, kPayment };

// Index 0 is the start date and 1 the end date. The same index selects m_dates, m_eraDates and the
// label named by the date check at OK.
constexpr DateSpec kDates[2] = {
    {u"txt_Insurance_Start_Date", u"保証開始日", u"保険_保証開始日"},
    {u"txt_Insurance_End_Date", u"保証終了日", u"保険_保証終了日"},
};

} // namespace

// The policy's fields in reading order: the header, the contract page (kind, dates,
// note), the vehicle and the holder frames, the payment under the lines, the memo.
FieldTable form_Insurance::policyFields()
{
    // Of the kind pair only the ID is stored; the name is Locked and written by findKind.
    FieldTable f = {
        {.name = u"txt_Insurance_ID"_s, .caption = u"保険ＩＤ"_s, .column = u"保険_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id},
        {.name = u"txt_Insurance_No"_s, .caption = u"証券番号"_s, .column = u"保険_証券番号"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name, .into = {.box = &txt_Insurance_No}},
        {.name = u"txt_InsKind_Name"_s, .caption = u"保険種類"_s, .kind = FieldKind::Locked,
         .area = kContractPage, .row = 0, .into = {.box = &txt_InsKind_Name}},
        {.name = u"txt_InsKind_ID"_s, .caption = u"保険種類ＩＤ"_s, .column = u"保険_保険種類_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kContractPage, .row = 0,
         .pair = 1, .width = FieldWidth::Id, .button = u"cmd_InsKind_Refer"_s,
         .into = {.box = &txt_InsKind_ID, .button = &cmd_InsKind_Refer}},
    };
    // The two dates take rows 1 and 2 of the contract page. Each one's text box and era box land
    // in m_dates[i] and m_eraDates[i].
    for (int i = 0; i < 2; ++i)
        f.push_back(dateField(kDates[i], i, kContractPage, 1 + i,
                              {.box = &m_dates[std::size_t(i)], .era = &m_eraDates[std::size_t(i)]}));
    // Of the vehicle frame only the ID has a column; the rest is filled by findVehicle. The hidden
    // txt_Sharyou_Kokyaku_ID has no column either: it keeps the vehicle's owner ID for
    // vehicleChosen and cmdOwner_Click. The total has no column and is recomputed in refreshList.
    f.insert(f.end(), {
        {.name = u"txt_Insurance_Bikou"_s, .caption = u"備考"_s, .column = u"保険_備考"_s, .maxLength = 255,
         .ime = kHiragana, .kind = FieldKind::Note, .area = kContractPage, .row = 3, .span = -1},
        // 契約車両: the vehicle, shown from its row, linked by its ID.
        {.name = u"txt_Sharyou_No"_s, .caption = u"車両番号"_s, .kind = FieldKind::Locked,
         .area = kVehicleFrame, .row = 0, .into = {.box = &txt_Sharyou_No}},
        {.name = u"txt_Sharyou_ID"_s, .caption = u"車両ＩＤ"_s, .column = u"保険_車両_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kVehicleFrame, .row = 0,
         .pair = 1, .width = FieldWidth::Id, .button = u"cmd_Sharyou_Refer"_s,
         .into = {.box = &txt_Sharyou_ID, .button = &cmd_Sharyou_Refer}},
        {.name = u"txt_Shashu_Name"_s, .caption = u"車種"_s, .kind = FieldKind::Locked, .area = kVehicleFrame,
         .row = 1, .into = {.box = &txt_Shashu_Name}},
        {.name = u"Text1"_s, .caption = u"グレード"_s, .kind = FieldKind::Locked, .area = kVehicleFrame,
         .row = 1, .pair = 1, .span = 2, .into = {.box = &Text1}},
        {.name = u"txt_Shonenn_Date"_s, .caption = u"初年度登録日"_s, .kind = FieldKind::ShownDate,
         .area = kVehicleFrame, .row = 2, .into = {.box = &txt_Shonenn_Date, .era = &txt_Shonenn_Date1}},
        {.name = u"txt_Shakenn_Purge_Date"_s, .caption = u"車検満了日"_s, .kind = FieldKind::ShownDate,
         .area = kVehicleFrame, .row = 2, .pair = 1, .span = 2,
         .into = {.box = &txt_Shakenn_Purge_Date, .era = &txt_Shakenn_Purge_Date1}},
        {.name = u"txt_Sharyou_Kokyaku_ID"_s, .kind = FieldKind::Hidden, .area = kVehicleFrame,
         .into = {.box = &txt_Sharyou_Kokyaku_ID}},
        // 契約者: the holder's name beside the ID that makes the link.
        {.name = u"txt_Kokyaku_Name"_s, .kind = FieldKind::Locked, .area = kHolderFrame,
         .into = {.box = &txt_Kokyaku_Name}},
        {.name = u"txt_Kokyaku_ID"_s, .caption = u"顧客ＩＤ"_s, .column = u"保険_契約者_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kHolderFrame, .pair = 1,
         .width = FieldWidth::Id, .button = u"cmd_Kokyaku_Refer"_s,
         .into = {.box = &txt_Kokyaku_ID, .button = &cmd_Kokyaku_Refer}},
        {.name = u"txt_Insurance_Shiharai"_s, .caption = u"支払方法"_s, .column = u"保険_支払方法"_s,
         .maxLength = 50, .ime = kHiragana, .area = kPayment, .row = 0},
        {.name = u"txt_Insurance_Goukei"_s, .caption = u"保険料合計"_s, .kind = FieldKind::Locked,
         .area = kPayment, .row = 0, .pair = 1, .width = FieldWidth::Money, .into = {.box = &txt_Insurance_Goukei}},
        {.name = u"txt_Insurance_Memo"_s, .column = u"保険_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoPage},
    });
    return f;
}

// The three lookup sources are registered before the layout. The line rows come next: each write
// passes today's date from the platform clock, and deleteAll removes the lines when the policy
// goes.
form_Insurance::form_Insurance(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Insurance, u"保険情報"_s, /*print*/ true, /*escCancels*/ false}, parent)
{
    setObjectName(u"form_Insurance"_s);
    addSource(dat_InsKind_Qry);
    addSource(dat_Kokyaku_Qry);
    addSource(dat_Sharyou_Qry);
    // Written after the policy row in its transaction: a refused line undoes the policy.
    addChildRows({.rows = u"SELECT * FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"_s,
                  .write = [this](const db::Database& database,
                                  qint64 policyId) { m_lines.writeBack(database, policyId, platform::clock().today()); },
                  .remove = &InsOrders::deleteAll});
    // buildLayout sets the field and button pointers through the field table, so the connect and
    // followLink calls below must stay after it.
    buildLayout();
    pasteAction()->setText(u"貼り付け(&V)"_s);

    txt_Insurance_Goukei->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(cmd_InsKind_Refer, &QPushButton::clicked, this,
            &form_Insurance::cmd_InsKind_Refer_Click);
    connect(cmd_Sharyou_Refer, &QPushButton::clicked, this,
            &form_Insurance::cmd_Sharyou_Refer_Click);
    connect(cmd_Kokyaku_Refer, &QPushButton::clicked, this,
            &form_Insurance::cmd_Kokyaku_Refer_Click);
    followLink(txt_InsKind_ID, [this](const QString& id) { Query_InsKind_Table(id); });
    followLink(txt_Kokyaku_ID, [this](const QString& id) { Query_Kokyaku_Table(id); });
    // A vehicle ID goes through vehicleChosen rather than the bare lookup, so a typed ID can also
    // fill an empty holder.
    followLink(txt_Sharyou_ID, [this](const QString& id) { vehicleChosen(id); });

    Form_Load();
}

form_Insurance::~form_Insurance() = default;

// ---- layout -----------------------------------------------------------------------------------------

void form_Insurance::buildLayout()
{
    // frame() hands back each frame's grid through its last argument. These grids are passed to
    // buildWindow as the kVehicleFrame and kHolderFrame areas.
    QGridLayout* vehicle = nullptr;
    QGridLayout* holder = nullptr;
    QGroupBox* vehicleFrame = frame(u"fra_Sharyou"_s, u"契約車両"_s, vehicle);
    QGroupBox* holderFrame = frame(u"fra_Kokyaku"_s, u"契約者"_s, holder);

    // 契約内容２: the lines with their buttons and hint, the payment and the total below.
    auto* linesPage = new QWidget;
    auto* lines = new QVBoxLayout(linesPage);
    auto* linesFrame = new QGroupBox(u"保険明細"_s);
    linesFrame->setObjectName(u"fra_InsOrder"_s);
    auto* linesGrid = new QGridLayout(linesFrame);
    ListView1 = shell::detailsList(u"ListView1"_s, {u"損保種目"_s, u"契約内容"_s, u"保険料"_s, u"メモ"_s});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Widths are given in twips and converted per column. The total, starting from 24 extra
    // pixels, sets the list's minimum width. At 15 twips a pixel, that is 133 + 133 + 67 + 133 +
    // 24 = 490.
    const int widths[] = {2000, 2000, 1000, 2000};
    int total = 24;
    for (int i = 0; i < 4; ++i) {
        ListView1->setColumnWidth(i, platform::twipsX(*ListView1, widths[i]));
        total += ListView1->columnWidth(i);
    }
    ListView1->setMinimumSize(total, ListView1->fontMetrics().height() * 8);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &form_Insurance::cmd_Edit_Collection_Click);
    cmd_Add_Collection = shell::plainButton(u"cmd_Add_Collection"_s, u"追加"_s);
    cmd_Edit_Collection = shell::plainButton(u"cmd_Edit_Collection"_s, u"変更"_s);
    cmd_Delete_Collection = shell::plainButton(u"cmd_Delete_Collection"_s, u"削除"_s);
    connect(cmd_Add_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Add_Collection_Click);
    connect(cmd_Edit_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Edit_Collection_Click);
    connect(cmd_Delete_Collection, &QPushButton::clicked, this, &form_Insurance::cmd_Delete_Collection_Click);
    auto* buttons = new QVBoxLayout;
    // On the lines page the list comes first in the tab order, then the three buttons at 1, 2 and
    // 3.
    addTabStop(ListView1, kLinesPage, 0);
    int row = 1;
    for (QPushButton* b : {cmd_Add_Collection, cmd_Edit_Collection, cmd_Delete_Collection}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
        addTabStop(b, kLinesPage, row++);
    }
    buttons->addStretch();
    auto* hint = shell::descriptionBox(u"txt_Comment"_s, 1);
    hint->setPlainText(kHint);
    linesGrid->addWidget(ListView1, 0, 0);
    linesGrid->addLayout(buttons, 0, 1);
    linesGrid->addWidget(hint, 1, 0, 1, 2);
    lines->addWidget(linesFrame, 1);
    auto* payment = new QGridLayout;
    lines->addLayout(payment);

    const auto areas = buildWindow(policyFields(), 2,
                                   {{u"契約内容１"_s, nullptr},
                                    {u"契約内容２"_s, linesPage},
                                    {u"メモ"_s, nullptr},
                                    {u"ドキュメント"_s, static_cast<QWidget*>(documentsPage())}},
                                   700, {vehicle, holder, payment});
    // The frames sit under the contract page's fields, the kind's ID keeps its width.
    QGridLayout* contract = areas[kContractPage];
    // rowCount gives the first row past the fields buildWindow placed, so the two frames go below
    // them across every column. The row after the frames stretches, keeping them at the top.
    const int frameRow = contract->rowCount();
    contract->addWidget(vehicleFrame, frameRow, 0, 1, -1);
    contract->addWidget(holderFrame, frameRow + 1, 0, 1, -1);
    contract->setRowStretch(frameRow + 2, 1);
    contract->setColumnStretch(1, 1);
    for (QGridLayout* grid : {vehicle, holder, payment})
        grid->setColumnStretch(1, 1);
    // In the vehicle grid the boxes of both pairs (columns 1 and 3) share the spare width.
    vehicle->setColumnStretch(3, 1);

    // 車両の持主 closes the holder's row.
    cmdOwner = shell::plainButton(u"cmdOwner"_s, u"車両の持主"_s);
    connect(cmdOwner, &QPushButton::clicked, this, &form_Insurance::cmdOwner_Click);
    // The button closes row 0 of the holder grid, after the ID pair.
    holder->addWidget(cmdOwner, 0, 5);
    addTabStop(cmdOwner, kHolderFrame, 0, 2);
}

// ---- links ----------------------------------------------------------------------------------------

std::optional<bool> form_Insurance::lookUp(db::RecordSource& source, const QString& sql, const QString& sID)
{
    // lookUp has three outcomes. It returns false without a query when the text is not an ID, such
    // as "abc". It returns nullopt when runStep reports the refresh failed. Otherwise it returns
    // whether a row came back.
    const auto id = readRecordId(sID);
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

std::optional<bool> form_Insurance::findKind(const QString& sID)
{
    const auto found =
        lookUp(dat_InsKind_Qry, QStringLiteral("SELECT *  FROM T_保険種類 WHERE (T_保険種類.保険種類_ＩＤ  = ?);"), sID);
    // A failed lookup and a missing kind both clear the name; only a found row fills it.
    txt_InsKind_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_InsKind_Qry.value(u"保険種類_名前"))
                                                    : QString());
    return found;
}

bool form_Insurance::Query_InsKind_Table(const QString& sID)
{
    // The Query_* wrappers fold a failed lookup into false, for callers that only need yes or no.
    return findKind(sID).value_or(false);
}

std::optional<bool> form_Insurance::findHolder(const QString& sID)
{
    const auto found =
        lookUp(dat_Kokyaku_Qry, QStringLiteral("SELECT *  FROM T_顧客 WHERE (T_顧客.顧客_ＩＤ  = ?);"), sID);
    txt_Kokyaku_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_Kokyaku_Qry.value(u"顧客_名前"))
                                                    : QString());
    return found;
}

bool form_Insurance::Query_Kokyaku_Table(const QString& sID)
{
    return findHolder(sID).value_or(false);
}

bool form_Insurance::Query_Sharyou_Table(const QString& sID)
{
    return findVehicle(sID).value_or(false);
}

std::optional<bool> form_Insurance::findVehicle(const QString& sID)
{
    const auto looked =
        lookUp(dat_Sharyou_Qry, QStringLiteral("SELECT *  FROM Q_車両_抽出 WHERE (Q_車両_抽出.車両_ＩＤ  = ?);"), sID);
    // On a miss every vehicle field is set to empty text, so nothing of an earlier vehicle stays,
    // the hidden owner ID included.
    const bool found = looked.value_or(false);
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
    // Each stored date is turned into display form, then split by Check_Date into the date and its
    // era. Its result is not tested here, so an unreadable stored date still shows what Check_Date
    // wrote back.
    for (int i = 0; i < 2; ++i) {
        QString date, era;
        shell::Check_Date(db::dates::displayFromStorage(stored[i]), date, era);
        dates[i].first->setText(date);
        dates[i].second->setText(era);
    }
    return looked;
}

bool form_Insurance::Find_InsKind_Check(const QString& sID)
{
    // This only asks whether the kind exists, through its own opened database. It touches neither
    // dat_InsKind_Qry nor the shown name. An unreadable ID or a failed step gives false.
    const auto id = readRecordId(sID);
    if (!id)
        return false;
    bool found = false;
    runStep([&] {
        found = dbName().open().exists(
            QStringLiteral("SELECT *  FROM T_保険種類 WHERE (T_保険種類.保険種類_ＩＤ  = ?);"), {*id});
    });
    return found;
}

QString form_Insurance::Get_InsSpec(const QString& sID)
{
    // The result is the category's 損保種目_内容. It is empty when the ID is unreadable, no row matches
    // or the step fails; loadLines uses it to name each line's category.
    const auto id = readRecordId(sID);
    if (!id)
        return {};
    QString name;
    runStep([&] {
        if (const auto row = dbName().open().firstRow(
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
    // The base reset runs first; the link IDs are then all set to "1". vehicleChosen tests for 1
    // as the holder not yet chosen.
    EditWindow::Set_Initial_Mode();
    // The placeholders: no kind, holder or vehicle yet.
    for (QLineEdit* field : {txt_InsKind_ID, txt_Kokyaku_ID, txt_Sharyou_ID, txt_Sharyou_Kokyaku_ID})
        field->setText(QStringLiteral("1"));
}

void form_Insurance::showRecord()
{
    // The links are looked up and the lines loaded before the base showRecord. The shown values
    // are taken only after it, so they match what is on screen when Check_Input_Data compares.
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
    // A result of 1 is treated as a readable date: the field gets the date as Check_Date writes
    // it, and the era box gets its era.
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
    // The lines are cleared first, so in Add mode, or with an unreadable ID, the list and total
    // come up empty.
    m_lines.clear();
    // A new policy has no lines; its reserved ID names none yet.
    const auto policy = readRecordId(sDataID);
    if (policy && mode() != AddMode)
        runStep([&] {
            // Each line's category name is looked up by its ID through Get_InsSpec.
            m_lines.load(dat_Edit.database(), *policy, [this](qint64 id) { return Get_InsSpec(QString::number(id)); });
        });
    refreshList();
}

void form_Insurance::refreshList(const QString& select)
{
    ListView1->clear();
    for (const InsOrder& line : m_lines.active()) {
        // An empty premium stays empty in the list; the total counts it as 0.
        const QString premium = line.Price ? form_Sharyou::formatPrice(*line.Price) : QString();
        auto* item = new QTreeWidgetItem(ListView1, {line.InsSpec_Name, line.Name, premium,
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

// ---- lines ----------------------------------------------------------------------------------------

void form_Insurance::cmd_Add_Collection_Click()
{
    // The kind is checked against the file, not only the shown name. Because the check succeeded,
    // the ID text parses, and the dereference below relies on that.
    if (!Find_InsKind_Check(txt_InsKind_ID->text())) {
        shell::Show_Message(QStringLiteral("保険種類ＩＤに誤りがあるため追加できません。\r\n正しい保険種類ＩＤを設定してください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    const qint64 kind = *readRecordId(txt_InsKind_ID->text());
    // A policy whose ID is not readable yet passes 0 for its lines.
    const qint64 policy = readRecordId(sDataID).value_or(0);
    // With no active line the kind's categories are added all at once. A failed read returns with
    // nothing added. A kind without categories falls through to the picker, as every later add
    // does.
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
    // When Window_Refresh returns false the picker is not shown.
    if (!picker.Window_Refresh(QString::number(kind), dbName()))
        return;
    platform::runModal(picker);
    if (picker.iRef_Action != -1)
        return;
    QString key;
    // A category the policy already has is refused with a message. Otherwise `key` names the new
    // line, which is then selected.
    if (m_lines.add(policy, picker.iRef_Object1, picker.iRef_InsSpec_Name, &key) == InsOrders::AddResult::Duplicate) {
        shell::Show_Message(QStringLiteral("選択した損保種目は既に登録されています。"), shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    refreshList(key);
}

void form_Insurance::cmd_Edit_Collection_Click()
{
    if (!checkListSelection(ListView1, QStringLiteral("編集")))
        return;
    const QString key = shell::selectedKey(ListView1);
    const InsOrder* line = m_lines.find(key);
    if (!line)
        return;
    form_InsOrder editor(this);
    // Window_Reflesh sets the defaults and the hint for this category first, and the line's own
    // values then overwrite them. A line with no premium shows an empty box, not "0".
    editor.Window_Reflesh(line->InsSpec_Name);
    editor.txt_InsOrder_Name->setPlainText(line->Name);
    editor.txt_InsOrder_Price->setText(line->Price ? QString::number(*line->Price) : QString());
    editor.txt_InsOrder_Memo->setPlainText(line->Memo);
    platform::runModal(editor);
    if (editor.iRef_Action != -1)
        return;
    // The texts pass through memoToStored and the premium through premiumValue. The list and total
    // are rebuilt with the changed line selected.
    m_lines.change(key, memoToStored(editor.txt_InsOrder_Name->toPlainText()),
                   premiumValue(editor.txt_InsOrder_Price->text()), memoToStored(editor.txt_InsOrder_Memo->toPlainText()));
    refreshList(key);
}

void form_Insurance::cmd_Delete_Collection_Click()
{
    if (!checkListSelection(ListView1, QStringLiteral("削除")))
        return;
    const QString key = shell::selectedKey(ListView1);
    const QString name = ListView1->selectedItems().first()->text(0);
    const auto answer = shell::Show_Message(QStringLiteral("保険明細＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this);
    if (answer != shell::Answer::Yes)
        return;
    // Only the held lines change; the total is recomputed by refreshList, and the file is written
    // when the policy is saved.
    m_lines.remove(key);
    refreshList();
}

// ---- selection, owner and dates -------------------------------------------------------------------

void form_Insurance::cmd_InsKind_Refer_Click()
{
    refer(txt_InsKind_ID, u"保険種類"_s, [this](const QString& id) { Query_InsKind_Table(id); });
}

void form_Insurance::cmd_Kokyaku_Refer_Click()
{
    refer(txt_Kokyaku_ID, u"顧客"_s, [this](const QString& id) { Query_Kokyaku_Table(id); });
}

void form_Insurance::cmd_Sharyou_Refer_Click()
{
    refer(txt_Sharyou_ID, u"車両"_s, [this](const QString& id) { vehicleChosen(id); });
}

// The holder is replaced only while its ID reads as 1, the value Set_Initial_Mode puts there. With
// holder "1" and a vehicle owned by 57, the holder becomes 57 and its name is looked up. With
// holder "12" the holder is left alone.
void form_Insurance::vehicleChosen(const QString& id)
{
    // Also for an ID typed by hand, so that 車両の持主 has the owner to take.
    if (!Query_Sharyou_Table(id))
        return;
    // A policy without a holder yet takes the vehicle's owner.
    if (readRecordId(txt_Kokyaku_ID->text()) == 1) {
        txt_Kokyaku_ID->setText(txt_Sharyou_Kokyaku_ID->text());
        Query_Kokyaku_Table(txt_Kokyaku_ID->text());
    }
}

void form_Insurance::cmdOwner_Click()
{
    // This overwrites any holder. After a failed vehicle lookup the hidden owner ID is empty, so
    // the holder ID and its name are cleared.
    txt_Kokyaku_ID->setText(txt_Sharyou_Kokyaku_ID->text());
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
}

// ---- the check ------------------------------------------------------------------------------------

bool form_Insurance::Check_Input_Data()
{
    // The policy number must not be empty. The three links are then checked in order and the first
    // failure stops the check. For each link, checkLink gets the field, the ID shown when the
    // record was loaded, the label for its message and the finder to run.
    if (txt_Insurance_No->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("証券番号"), this);
        focusField(txt_Insurance_No);
        return false;
    }
    if (!checkLink(txt_InsKind_ID, m_kindShown, u"保険種類ＩＤ"_s, [this](const QString& id) { return findKind(id); })
        || !checkLink(txt_Kokyaku_ID, m_holderShown, u"顧客ＩＤ"_s, [this](const QString& id) { return findHolder(id); })
        || !checkLink(txt_Sharyou_ID, m_vehicleShown, u"車両ＩＤ"_s,
                      [this](const QString& id) { return findVehicle(id); }))
        return false;
    // The dates are checked like every other date, rather than left to the engine.
    for (int i = 0; i < 2; ++i) {
        // Both dates are checked every time, changed or not. An unreadable date names its own
        // label and takes the focus.
        QLineEdit* field = m_dates[std::size_t(i)];
        QString date, era;
        if (shell::Check_Date(field->text(), date, era) != 1) {
            shell::xMsg_Input_Error(QString::fromUtf16(kDates[i].label), this);
            focusField(field);
            return false;
        }
    }
    // The number and the kind's name are handed on only once every check has passed.
    sDataName = txt_Insurance_No->text();
    sDataNext = txt_InsKind_Name->text();
    return true;
}

} // namespace mv::datafile
