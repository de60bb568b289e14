/*
 * Builds the maker window from a three-field table and checks it before a save. The table holds a
 * counter ID, a required name and a memo in area 1. The constructor hands the table to buildWindow
 * and then calls Form_Load. Check_Input_Data refuses an empty name: it reports the name as
 * unspecified and puts focus back on it. Otherwise it sets sDataName to the name and clears
 * sDataNext.
 */
#include "datafile/edit/Maker.h"

#include "shell/Messages.h"

#include <QLabel>
#include <QLineEdit>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

enum Area { kMemoFrame = 1 };

} // namespace

FieldTable form_Maker::makerFields()
{
    // Only the name entry carries an address in .into, so txt_Maker_Name is the one box this class
    // reads back.
    return {
        {.name = u"txt_Maker_ID"_s, .caption = u"メーカーＩＤ"_s, .column = u"メーカー_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id},
        {.name = u"txt_Maker_Name"_s, .caption = u"メーカー"_s, .column = u"メーカー_名前"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name, .into = {.box = &txt_Maker_Name}},
        {.name = u"txt_Maker_Memo"_s, .column = u"メーカー_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoFrame},
    };
}

form_Maker::form_Maker(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Maker, u"メーカー情報"_s, /*print*/ false, /*escCancels*/ true}, parent)
{
    setObjectName(u"form_Maker"_s);
    buildWindow(makerFields(), 2, {}, 520);

    Form_Load();
}

form_Maker::~form_Maker() = default;

bool form_Maker::Check_Input_Data()
{
    if (txt_Maker_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("メーカー"), this);
        txt_Maker_Name->setFocus();
        return false;
    }
    // sDataNext is emptied because a maker has no second descriptive value.
    sDataName = txt_Maker_Name->text();
    sDataNext = QString();
    return true;
}

} // namespace mv::datafile
