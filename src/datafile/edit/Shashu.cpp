/*
 * Edits one vehicle-type row and keeps the maker's name in step with the maker ID typed or picked
 * for it. typeFields describes every box, and its `.into` entries hand this window pointers to the
 * maker boxes and button. A typed ID (followLink) and a pick from the selection dialog (refer)
 * both end in findMaker, which queries dat_Maker_Qry and fills or empties the name. showRecord
 * remembers the ID it showed, so Check_Input_Data re-checks the link only when the user changed
 * it.
 */
#include "datafile/edit/Shashu.h"

#include "shell/Messages.h"
#include "shell/core/Utilities.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

// Area number given to the memo field through `.area`, apart from the header fields, which are
// placed by row.
enum Area { kMemoFrame = 1 };

} // namespace

// The pointers named in `.into` are null until buildWindow has built the boxes, so the constructor
// connects the button and the link only after that call.
FieldTable form_Shashu::typeFields()
{
    return {
        {.name = u"txt_Shashu_ID"_s, .caption = u"車種ＩＤ"_s, .column = u"車種_ＩＤ"_s, .kind = FieldKind::Counter,
         .row = 0, .width = FieldWidth::Id},
        {.name = u"txt_Shashu_Name"_s, .caption = u"車種"_s, .column = u"車種_名前"_s, .maxLength = 50,
         .ime = kFullKatakana, .row = 1, .span = 4, .width = FieldWidth::Name, .into = {.box = &txt_Shashu_Name}},
        {.name = u"txt_Shashu_Grade"_s, .caption = u"グレード"_s, .column = u"車種_グレード"_s, .maxLength = 100,
         .ime = kFullKatakana, .row = 2, .span = 4, .into = {.box = &txt_Shashu_Grade}},
        {.name = u"txt_Shashu_Katashiki"_s, .caption = u"型式"_s, .column = u"車種_型式"_s, .maxLength = 50,
         .ime = kFullAlnum, .row = 3, .span = 4},
        {.name = u"txt_Maker_Name"_s, .caption = u"メーカー"_s, .ime = kHiragana, .kind = FieldKind::Locked,
         .row = 4, .into = {.box = &txt_Maker_Name}},
        {.name = u"txt_Maker_ID"_s, .caption = u"メーカーＩＤ"_s, .column = u"車種_メーカー_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .row = 4, .pair = 1,
         .width = FieldWidth::Id, .button = u"cmd_Maker_Refer"_s,
         .into = {.box = &txt_Maker_ID, .button = &cmd_Maker_Refer}},
        {.name = u"txt_Shashu_Memo"_s, .column = u"車種_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoFrame},
    };
}

form_Shashu::form_Shashu(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::VehicleType, u"車種情報"_s, /*print*/ false, /*escCancels*/ true}, parent)
{
    setObjectName(u"form_Shashu"_s);
    addSource(dat_Maker_Qry);
    // Header panel: the type, and the maker it belongs to; the memo below.
    buildWindow(typeFields(), 1, {}, 560);

    connect(cmd_Maker_Refer, &QPushButton::clicked, this,
            &form_Shashu::cmd_Maker_Refer_Click);
    // Each change of the typed ID runs findMaker, so the shown name follows the ID while the user
    // types.
    followLink(txt_Maker_ID, [this](const QString& id) { findMaker(id); });

    // Called last, once the button and the ID link are connected.
    Form_Load();
}

form_Shashu::~form_Shashu() = default;

// An empty ID clears the name and answers false without a query. Otherwise the ID is bound as a
// parameter. When runStep reports a failure, the answer is nothing, and callers must tell that
// apart from "not found".
std::optional<bool> form_Shashu::findMaker(const QString& iID)
{
    if (iID.isEmpty()) {
        txt_Maker_Name->clear(); // names nothing
        return false;
    }
    dat_Maker_Qry.setSource(QStringLiteral("SELECT *  FROM T_メーカー WHERE (T_メーカー.メーカー_ＩＤ  = ?);"),
                            {idValue(iID)});
    bool found = false;
    const bool ran = runStep([&] {
        dat_Maker_Qry.refresh();
        found = !dat_Maker_Qry.isEmpty();
        // A missing maker empties the name, so the name of the previous maker never stays beside a
        // new ID.
        txt_Maker_Name->setText(found ? shell::Null_To_Str(dat_Maker_Qry.value(QStringLiteral("メーカー_名前")))
                                      : QString());
    });
    return ran ? std::optional<bool>(found) : std::nullopt;
}

void form_Shashu::cmd_Maker_Refer_Click()
{
    // The maker is picked from the makers' list; its name follows at once.
    refer(txt_Maker_ID, u"メーカー"_s, [this](const QString& id) { Query_Maker_Table(id); });
}

std::int16_t form_Shashu::Query_Maker_Table(const QString& iID)
{
    if (iID.isEmpty())
        return 0; // does nothing for an empty ID
    // A failed lookup counts as not found here, so both answer 0; only a found maker gives -1.
    return findMaker(iID).value_or(false) ? -1 : 0;
}

void form_Shashu::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // The base reset runs first; the ID is then set to "1", so a new row starts linked to that ID
    // rather than empty.
    txt_Maker_ID->setText(QStringLiteral("1")); // the placeholder: no maker
}

void form_Shashu::showRecord()
{
    Query_Maker_Table(txt_Maker_ID->text());
    EditWindow::showRecord();
    // Taken after the base has shown the record, so this is the ID that checkLink compares with
    // the ID in the box when the user saves.
    m_makerIdShown = txt_Maker_ID->text();
}

bool form_Shashu::Check_Input_Data()
{
    if (txt_Shashu_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("車種"), this);
        txt_Shashu_Name->setFocus();
        return false;
    }
    // The link is looked up again only when the ID differs from m_makerIdShown; a failed or empty
    // lookup stops the save.
    if (!checkLink(txt_Maker_ID, m_makerIdShown, u"メーカーＩＤ"_s, [this](const QString& id) { return findMaker(id); }))
        return false;
    // The name and grade are handed to the base only after every check has passed.
    sDataName = txt_Shashu_Name->text();
    sDataNext = txt_Shashu_Grade->text();
    return true;
}

} // namespace mv::datafile
