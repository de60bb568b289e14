#include "datafile/edit/Shashu.h"
#include "datafile/edit/EditFields.h"
#include "datafile/DataFileContext.h"
#include "datafile/ReferDialog.h"
#include "platform/Platform.h"

#include "shell/Messages.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace mv::datafile {

std::optional<qint64> form_Shashu::readRecordId(const QString& text)
{
    QString half;
    half.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            half += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            half += u' ';
        else
            half += c;
    }
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)\\s*$"));
    const auto match = number.match(half);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double read = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return std::nullopt;
    // Halves go to the even neighbour, as Check_Numeric rounds.
    double rounded = std::floor(read);
    const double rest = read - rounded;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    // Whole numbers a double holds exactly; no counter comes near.
    constexpr double limit = 9007199254740992.0; // 2^53
    if (rounded < -limit || rounded > limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

form_Shashu::form_Shashu(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("車種"), QStringLiteral("車種情報"), /*print*/ false, /*escCancels*/ true},
                 parent)
{
    setObjectName(QStringLiteral("form_Shashu"));
    addSource(dat_Maker_Qry);
    buildLayout();

    bindId(txt_Shashu_ID);
    bindText(txt_Shashu_Name, QStringLiteral("車種_名前"));
    bindText(txt_Shashu_Grade, QStringLiteral("車種_グレード"));
    bindText(txt_Shashu_Katashiki, QStringLiteral("車種_型式"));
    // The link is stored as the number it was checked as ("０２" and "2.0" are maker 2).
    bindValue(
        QStringLiteral("車種_メーカー_ＩＤ"), [this](const QVariant& v) { txt_Maker_ID->setText(shell::Null_To_Str(v)); },
        [this]() -> QVariant {
            const auto id = readRecordId(txt_Maker_ID->text());
            return id ? QVariant(*id) : QVariant(txt_Maker_ID->text());
        });
    bindText(txt_Shashu_Memo, QStringLiteral("車種_メモ"), 255);

    const std::pair<QWidget*, int> modes[] = {
        {txt_Shashu_Name, kFullKatakana}, {txt_Shashu_Grade, kFullKatakana}, {txt_Shashu_Katashiki, kFullAlnum},
        {txt_Maker_Name, kHiragana},      {txt_Maker_ID, kHalfAlnum},        {txt_Shashu_Memo, kHiragana},
    };
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_Shashu::~form_Shashu() = default;

void form_Shashu::buildLayout()
{
    // Header panel: the type, and the maker it belongs to.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(header);
    txt_Shashu_ID = textBox(QStringLiteral("txt_Shashu_ID"), 0);
    txt_Shashu_ID->setFixedWidth(90);
    txt_Shashu_Name = textBox(QStringLiteral("txt_Shashu_Name"), 50);
    txt_Shashu_Grade = textBox(QStringLiteral("txt_Shashu_Grade"), 100);
    txt_Shashu_Katashiki = textBox(QStringLiteral("txt_Shashu_Katashiki"), 50);
    txt_Maker_Name = textBox(QStringLiteral("txt_Maker_Name"), 0);
    lockField(txt_Maker_Name);
    txt_Maker_ID = textBox(QStringLiteral("txt_Maker_ID"), kIdDigits);
    txt_Maker_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Maker_ID->setFixedWidth(90);
    cmd_Maker_Refer = smallButton(QStringLiteral("cmd_Maker_Refer"), QStringLiteral("選択"));
    connect(cmd_Maker_Refer, &QPushButton::clicked, this, &form_Shashu::cmd_Maker_Refer_Click);

    grid->addWidget(caption(QStringLiteral("lbl_Shashu_ID"), QStringLiteral("車種ＩＤ")), 0, 0);
    grid->addWidget(txt_Shashu_ID, 0, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("lbl_Shashu_Name"), QStringLiteral("車種")), 1, 0);
    grid->addWidget(txt_Shashu_Name, 1, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("lbl_Shashu_Grade"), QStringLiteral("グレード")), 2, 0);
    grid->addWidget(txt_Shashu_Grade, 2, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("lbl_Shashu_Katashiki"), QStringLiteral("型式")), 3, 0);
    grid->addWidget(txt_Shashu_Katashiki, 3, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("lbl_Maker_Name"), QStringLiteral("メーカー")), 4, 0);
    grid->addWidget(txt_Maker_Name, 4, 1);
    grid->addWidget(caption(QStringLiteral("lbl_Maker_ID"), QStringLiteral("メーカーＩＤ")), 4, 2);
    grid->addWidget(txt_Maker_ID, 4, 3);
    grid->addWidget(cmd_Maker_Refer, 4, 4);
    grid->setColumnMinimumWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("グレード")) + 12);
    grid->setColumnStretch(1, 1);
    txt_Shashu_Name->setMinimumWidth(320);

    auto* memoFrame = new QGroupBox(QStringLiteral("メモ"));
    memoFrame->setObjectName(QStringLiteral("fra_Memo"));
    auto* memo = new QVBoxLayout(memoFrame);
    txt_Shashu_Memo = new QPlainTextEdit;
    txt_Shashu_Memo->setObjectName(QStringLiteral("txt_Shashu_Memo"));
    txt_Shashu_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_Shashu_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Shashu_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Shashu_Memo->setTabChangesFocus(true);
    txt_Shashu_Memo->setMinimumHeight(fontMetrics().height() * 7);
    memo->addWidget(txt_Shashu_Memo);
    memo->addWidget(datesRow());

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(memoFrame);
    body->setMinimumWidth(560);
    setBody(body);
}

std::optional<bool> form_Shashu::findMaker(const QString& iID)
{
    if (iID.isEmpty())
        return false;
    dat_Maker_Qry.setSource(QStringLiteral("SELECT *  FROM T_メーカー WHERE (T_メーカー.メーカー_ＩＤ  = ?);"),
                            {idValue(iID)});
    bool found = false;
    const bool ran = runStep([&] {
        dat_Maker_Qry.refresh();
        found = !dat_Maker_Qry.isEmpty();
        txt_Maker_Name->setText(found ? shell::Null_To_Str(dat_Maker_Qry.value(QStringLiteral("メーカー_名前")))
                                      : QString());
    });
    return ran ? std::optional<bool>(found) : std::nullopt;
}

void form_Shashu::cmd_Maker_Refer_Click()
{
    // The maker is picked from the makers' list; its name follows at once.
    txt_Maker_ID->setReadOnly(true);
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(QStringLiteral("メーカー"), dbName());
    platform::runModal(dialog);
    if (dialog.iRef_Action == -1) {
        txt_Maker_ID->setText(QString::number(dialog.iRef_Object1));
        Query_Maker_Table(txt_Maker_ID->text());
    }
    txt_Maker_ID->setReadOnly(false);
}

std::int16_t form_Shashu::Query_Maker_Table(const QString& iID)
{
    return findMaker(iID).value_or(false) ? -1 : 0;
}

void form_Shashu::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    txt_Maker_ID->setText(QStringLiteral("1")); // the placeholder: no maker
}

void form_Shashu::showRecord()
{
    Query_Maker_Table(txt_Maker_ID->text());
    EditWindow::showRecord();
    m_makerIdShown = txt_Maker_ID->text();
}

bool form_Shashu::Check_Input_Data()
{
    if (txt_Shashu_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("車種"), this);
        txt_Shashu_Name->setFocus();
        return false;
    }
    // A new type's link counts as changed.
    if (mode() == AddMode || txt_Maker_ID->text() != m_makerIdShown) {
        const auto id = readRecordId(txt_Maker_ID->text());
        if (!id) {
            shell::xMsg_Input_Error(QStringLiteral("メーカーＩＤ"), this);
            txt_Maker_ID->setFocus();
            return false;
        }
        const auto found = findMaker(QString::number(*id));
        if (!found)
            return false; // the look-up itself failed and has said so
        if (!*found) {
            shell::xMsg_Data_Not_Found(QStringLiteral("メーカーＩＤ"), this);
            txt_Maker_ID->setFocus();
            return false;
        }
    }
    sDataName = txt_Shashu_Name->text();
    sDataNext = txt_Shashu_Grade->text();
    return true;
}

} // namespace mv::datafile
