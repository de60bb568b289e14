#include "datafile/edit/Company.h"
#include "datafile/DataDocPanel.h"

#include "shell/Messages.h"

#include <QLabel>
#include <QLineEdit>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

enum Area { kInfoPage = 1, kMemoPage };

} // namespace

// The partner's fields in reading order: the header, the page "情報" (the address
// block with the two contacts before the mail address), the memo page.
FieldTable form_Company::partnerFields()
{
    // The two header labels read the data kind's name once it is known.
    FieldTable f = {
        {.name = u"txt_Company_ID"_s, .caption = u"取引先ＩＤ"_s, .column = u"取引先_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id, .into = {.label = &lbl_Company_ID}},
        {.name = u"txt_Company_Class"_s, .column = u"取引先_区分"_s, .kind = FieldKind::Hidden,
         .into = {.box = &txt_Company_Class}},
        {.name = u"txt_Company_Name"_s, .caption = u"取引先"_s, .column = u"取引先_名前"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name,
         .into = {.label = &lbl_Company_Name, .box = &txt_Company_Name}},
        {.name = u"txt_Company_Furigana"_s, .caption = u"ﾌﾘｶﾞﾅ"_s, .column = u"取引先_名前_フリガナ"_s,
         .maxLength = 50, .ime = kHalfKatakana, .row = 2, .width = FieldWidth::Name,
         .into = {.box = &txt_Company_Furigana}},
    };
    for (Field& address : addressBlock(u"Company"_s, Family::Partner, kInfoPage, 0, 8))
        f.push_back(std::move(address));
    f.insert(f.end(), {
        {.name = u"txt_Company_Tantou_1"_s, .caption = u"担当者１"_s, .column = u"取引先_担当１"_s,
         .maxLength = 50, .ime = kHiragana, .area = kInfoPage, .row = 6, .span = 3},
        {.name = u"txt_Company_Tantou_2"_s, .caption = u"担当者２"_s, .column = u"取引先_担当２"_s,
         .maxLength = 50, .ime = kHiragana, .area = kInfoPage, .row = 7, .span = 3},
        {.name = u"txt_Company_Memo"_s, .column = u"取引先_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoPage},
    });
    return f;
}

form_Company::form_Company(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Partner, u"取引先情報"_s, /*print*/ true, /*escCancels*/ true}, parent)
{
    setObjectName(u"form_Company"_s);

    buildWindow(partnerFields(), 2, {{u"情報"_s, nullptr}, {u"メモ"_s, nullptr}, {u"ドキュメント"_s, static_cast<QWidget*>(documentsPage())}}, 640);

    Form_Load();
}

form_Company::~form_Company() = default;

void form_Company::objectInformationSet()
{
    lbl_Company_ID->setText(objID() + QStringLiteral("ＩＤ"));
    lbl_Company_Name->setText(objID());
    alignLabels();
}

std::pair<QString, QVariantList> form_Company::recordStatement(const QVariant& id) const
{
    // A partner is opened only through its own category.
    return {QStringLiteral("SELECT * FROM T_取引先  WHERE ((T_取引先.取引先_区分 =  ? ) AND (T_取引先.取引先_ＩＤ = ?)) ;"),
            {objClass(), id}};
}

void form_Company::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // A partner added from a category's list belongs to that category, for good.
    txt_Company_Class->setText(objClass());
}

bool form_Company::Check_Input_Data()
{
    if (txt_Company_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(objID(), this);
        txt_Company_Name->setFocus();
        return false;
    }
    sDataName = txt_Company_Name->text();
    sDataNext = txt_Company_Furigana->text();
    return true;
}

} // namespace mv::datafile
