/*
 * Builds the employee window from a field table. The header holds the ID, name and furigana. The
 * 情報 page holds department and position on one row, followed by the shared address block, and the
 * memo page comes last. The constructor passes the table and the two page titles to buildWindow,
 * then calls Form_Load. objectInformationSet retitles the ID and name labels with the data kind's
 * name from objID(). Check_Input_Data demands a name, then records the name and department in
 * sDataName and sDataNext.
 */
#include "datafile/edit/ServiceMan.h"

#include "shell/Messages.h"

#include <QLabel>
#include <QLineEdit>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

// The numbers match the order of the pages handed to buildWindow: 情報 first, メモ second.
enum Area { kInfoPage = 1, kMemoPage };

} // namespace

// The employee's fields in reading order: the header, the page "情報" (department and
// position, then the address block), the memo page.
FieldTable form_ServiceMan::employeeFields()
{
    // The two header labels read the data kind's name once it is known.
    FieldTable f = {
        {.name = u"txt_ServiceMan_ID"_s, .caption = u"従業員ＩＤ"_s, .column = u"従業員_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id, .into = {.label = &lbl_ServiceMan_ID}},
        {.name = u"txt_ServiceMan_Name"_s, .caption = u"従業員"_s, .column = u"従業員_名前"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name,
         .into = {.label = &lbl_ServiceMan_Name, .box = &txt_ServiceMan_Name}},
        {.name = u"txt_ServiceMan_Furigana"_s, .caption = u"ﾌﾘｶﾞﾅ"_s, .column = u"従業員_名前_フリガナ"_s,
         .maxLength = 50, .ime = kHalfKatakana, .row = 2, .width = FieldWidth::Name},
        {.name = u"txt_ServiceMan_Section"_s, .caption = u"部署"_s, .column = u"従業員_部署"_s, .maxLength = 30,
         .ime = kHiragana, .area = kInfoPage, .row = 0, .into = {.box = &txt_ServiceMan_Section}},
        {.name = u"txt_ServiceMan_Post"_s, .caption = u"役職"_s, .column = u"従業員_役職"_s, .maxLength = 20,
         .ime = kHiragana, .area = kInfoPage, .row = 0, .pair = 1},
    };
    // The address fields are appended after department and position, so they follow them in the
    // table's reading order on the same page.
    for (Field& address : addressBlock(u"ServiceMan"_s, Family::Employee, kInfoPage, 1, 7))
        f.push_back(std::move(address));
    f.push_back({.name = u"txt_ServiceMan_Memo"_s, .column = u"従業員_メモ"_s, .maxLength = 255, .ime = kHiragana,
                 .kind = FieldKind::Memo, .area = kMemoPage});
    return f;
}

form_ServiceMan::form_ServiceMan(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Employee, u"従業員情報"_s, /*print*/ true, /*escCancels*/ true}, parent)
{
    setObjectName(u"form_ServiceMan"_s);

    buildWindow(employeeFields(), 2, {{u"情報"_s, nullptr}, {u"メモ"_s, nullptr}}, 640);

    Form_Load();
}

form_ServiceMan::~form_ServiceMan() = default;

void form_ServiceMan::objectInformationSet()
{
    // If objID() returned 担当者, the labels would read 担当者ＩＤ and 担当者. alignLabels runs after both
    // texts have changed width.
    lbl_ServiceMan_ID->setText(objID() + QStringLiteral("ＩＤ"));
    lbl_ServiceMan_Name->setText(objID());
    alignLabels();
}

bool form_ServiceMan::Check_Input_Data()
{
    if (txt_ServiceMan_Name->text().isEmpty()) {
        // The message names the data kind from objID() rather than a fixed word, matching the
        // retitled label.
        shell::xMsg_Not_Specified(objID(), this);
        txt_ServiceMan_Name->setFocus();
        return false;
    }
    sDataName = txt_ServiceMan_Name->text();
    // sDataNext takes the department, which may be empty.
    sDataNext = txt_ServiceMan_Section->text();
    return true;
}

} // namespace mv::datafile
