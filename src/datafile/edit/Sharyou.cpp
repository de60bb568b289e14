#include "datafile/edit/Sharyou.h"
#include "datafile/edit/EditFields.h"
#include "datafile/DataDocPanel.h"
#include "datafile/Twips.h"

#include "datafile/DataFileContext.h"
#include "datafile/ReferDialog.h"
#include "datafile/Registry.h"
#include "datafile/edit/Shashu.h"
#include "db/Dates.h"
#include "db/JapaneseCollation.h"
#include "platform/Platform.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace mv::datafile {

namespace {

const QString kDealer = QStringLiteral("ディーラー");

const QList<db::ColumnSpec>& insuranceColumns()
{
    static const QList<db::ColumnSpec> columns = {
        {QStringLiteral("保険ＩＤ"), QStringLiteral("保険_ＩＤ"), 800, false},
        {QStringLiteral("証券番号"), QStringLiteral("保険_証券番号"), 1800, false},
        {QStringLiteral("保険種類"), QStringLiteral("保険種類_名前"), 1800, false},
        {QStringLiteral("保証開始日"), QStringLiteral("保険_保証開始日"), 1200, true},
        {QStringLiteral("保証終了日"), QStringLiteral("保険_保証終了日"), 1200, true},
        {QStringLiteral("契約者ＩＤ"), QStringLiteral("保険_契約者_ＩＤ"), 1100, false},
        {QStringLiteral("支払方法"), QStringLiteral("保険_支払方法"), 1200, false},
        {QStringLiteral("備考"), QStringLiteral("保険_備考"), 2000, false},
        {QStringLiteral("メモ"), QStringLiteral("保険_メモ"), 3000, false},
    };
    return columns;
}

// The five dates: field name, label, column.
struct DateSpec {
    const char* name;
    const char16_t* label;
    const char16_t* column;
};
constexpr DateSpec kDates[form_Sharyou::DateCount] = {
    {"txt_Shonenn_Date", u"初年度登録日", u"車両_初年度登録日"},
    {"txt_Shakenn_Date", u"車検日", u"車両_車検日"},
    {"txt_Shakenn_Purge", u"車検満了日", u"車両_車検満了日"},
    {"txt_Tenkenn_Date", u"定期点検日", u"車両_点検日"},
    {"txt_Tenkenn_Purge", u"点検満了日", u"車両_点検満了日"},
};

// A linked ID as it is stored: the whole number it was checked as ("０２" and "2.0" are
// record 2); text that is no number is kept as typed (the check refuses it before a save).
QVariant linkValue(const QLineEdit* field)
{
    const auto id = form_Shashu::readRecordId(field->text());
    return id ? QVariant(*id) : QVariant(field->text());
}

// When the category "ディーラー" has gone from the registry, the dealer is picked among
// all partners: the dialog opened on the missing kind lists nothing of its own.
void listAllPartners(form_Refer_Dialog& dialog)
{
    dialog.model().setColumns(listColumns(Family::Partner, QStringLiteral("取引先")));
    db::RecordSource& data = dialog.dataSource();
    const ListStatement all = listStatement(queries::partner, Family::Partner, QString());
    data.setSource(all.sql, all.values);
    try {
        data.refresh();
    } catch (const db::Exception& e) {
        shell::Report_DB_Error(e.error(), kDealer, &dialog);
    }
}

} // namespace

form_Sharyou::form_Sharyou(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("車両"), QStringLiteral("車両情報"), /*print*/ true, /*escCancels*/ true},
                 parent)
{
    setObjectName(QStringLiteral("form_Sharyou"));
    addSource(dat_Kokyaku_Qry);
    addSource(dat_Shashu_Qry);
    addSource(dat_Company_Qry);
    addSource(dat_Insurance_Qry);
    buildLayout();

    bindId(txt_Sharyou_ID);
    bindText(txt_Sharyou_No, QStringLiteral("車両_車両番号"));
    bindText(txt_Class, QStringLiteral("車両_区分"));
    bindValue(
        QStringLiteral("車両_車種_ＩＤ"), [this](const QVariant& v) { txt_Shashu_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_Shashu_ID); });
    bindValue(
        QStringLiteral("車両_顧客_ＩＤ"), [this](const QVariant& v) { txt_Kokyaku_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_Kokyaku_ID); });
    bindValue(
        QStringLiteral("車両_ディーラー_ＩＤ"),
        [this](const QVariant& v) { txt_Company_ID->setText(shell::Null_To_Str(v)); },
        [this] { return linkValue(txt_Company_ID); });
    bindText(txt_Shatai_No, QStringLiteral("車両_車体番号"));
    bindText(txt_Haikiryou, QStringLiteral("車両_排気量"));
    bindText(txt_Shiyou, QStringLiteral("車両_仕様"));
    for (int i = 0; i < DateCount; ++i)
        bindDate(m_dates[std::size_t(i)], QString::fromUtf16(kDates[i].column));
    bindText(txt_Bikou, QStringLiteral("車両_備考"));
    // The price is kept in whole yen; the window shows it as currency.
    bindValue(
        QStringLiteral("車両_車両_価格"),
        [this](const QVariant& v) { txt_Sharyou_Price->setText(shell::Null_To_Str(v)); },
        [this]() -> QVariant {
            if (txt_Sharyou_Price->text().trimmed().isEmpty())
                return {};
            const auto yen = readPrice(txt_Sharyou_Price->text());
            return yen ? QVariant(*yen) : QVariant();
        });
    bindText(txt_Sharyou_Memo, QStringLiteral("車両_メモ"), 255);

    std::vector<std::pair<QWidget*, int>> modes = {
        {txt_Sharyou_No, kHiragana},    {txt_Shashu_Name, kFullKatakana}, {txt_Shashu_ID, kHalfAlnum},
        {txt_Gurade, kFullKatakana},    {txt_Maker_Name, kHiragana},      {txt_Katashiki, kFullAlnum},
        {txt_Shatai_No, kFullAlnum},    {txt_Haikiryou, kHalfAlnum},      {txt_Shiyou, kFullKatakana},
        {txt_Bikou, kHiragana},         {txt_Kokyaku_Name, kHiragana},    {txt_Kokyaku_ID, kHalfAlnum},
        {txt_Company_Name, kHiragana},  {txt_Company_ID, kHalfAlnum},     {txt_Sharyou_Price, kHalfAlnum},
        {txt_Sharyou_Memo, kHiragana},
    };
    for (QLineEdit* date : m_dates)
        modes.emplace_back(date, kHalfAlnum);
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_Sharyou::~form_Sharyou() = default;

void form_Sharyou::fillLists()
{
    // 顧客所有 and 在庫, with the same texts as their tags.
    const QString classes[] = {QStringLiteral("顧客所有"), QStringLiteral("在庫")};
    for (std::size_t i = 0; i < opt_CLass.size(); ++i) {
        opt_CLass[i]->setText(classes[i]);
        opt_CLass[i]->setProperty("Tag", classes[i]);
    }
}

// ---- layout -------------------------------------------------------------------------------------

void form_Sharyou::buildLayout()
{
    // Header panel: the vehicle's number and class.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    txt_Sharyou_ID = textBox(QStringLiteral("txt_Sharyou_ID"), 0);
    txt_Sharyou_ID->setFixedWidth(90);
    txt_Sharyou_No = textBox(QStringLiteral("txt_Sharyou_No"), 40);
    txt_Sharyou_No->setMinimumWidth(320);

    auto* classFrame = new QGroupBox(QStringLiteral("区分"));
    classFrame->setObjectName(QStringLiteral("fra_Class"));
    auto* classRow = new QHBoxLayout(classFrame);
    for (std::size_t i = 0; i < opt_CLass.size(); ++i) {
        opt_CLass[i] = new QRadioButton;
        opt_CLass[i]->setObjectName(QStringLiteral("opt_CLass(%1)").arg(i));
        QRadioButton* option = opt_CLass[i];
        // The class is what the user clicked; it never follows from the owner.
        connect(option, &QRadioButton::clicked, this, [this, option] {
            txt_Class->setText(option->property("Tag").toString());
        });
        classRow->addWidget(option);
    }
    classRow->addStretch();
    txt_Class = textBox(QStringLiteral("txt_Class"), 0);
    txt_Class->setVisible(false);

    headerGrid->addWidget(caption(QStringLiteral("lbl_Sharyou_ID"), QStringLiteral("車両ＩＤ")), 0, 0);
    headerGrid->addWidget(txt_Sharyou_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Sharyou_No"), QStringLiteral("車両番号")), 1, 0);
    headerGrid->addWidget(txt_Sharyou_No, 1, 1);
    headerGrid->addWidget(classFrame, 0, 2, 2, 1);
    headerGrid->addWidget(txt_Class, 2, 0);
    headerGrid->setColumnStretch(1, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildVehiclePage(), QStringLiteral("車両"));
    m_tabs->addTab(buildLinksPage(), QStringLiteral("顧客･ﾃﾞｨｰﾗｰ･保険"));
    m_tabs->addTab(buildPricePage(), QStringLiteral("価格･メモ"));
    m_tabs->addTab(documentsPage(), QStringLiteral("ドキュメント"));

    // One label column down the header and the tabs.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("初年度登録日")) + 12;
    headerGrid->setColumnMinimumWidth(0, labelWidth);
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto* grid = qobject_cast<QGridLayout*>(m_tabs->widget(i)->layout()))
            grid->setColumnMinimumWidth(0, labelWidth);
    }

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs);
    body->setMinimumWidth(640);
    setBody(body);
}

QWidget* form_Sharyou::buildVehiclePage()
{
    auto* page = new QWidget;
    auto* form = new QGridLayout(page);
    txt_Shashu_Name = textBox(QStringLiteral("txt_Shashu_Name"), 0);
    lockField(txt_Shashu_Name);
    txt_Shashu_ID = textBox(QStringLiteral("txt_Shashu_ID"), kIdDigits);
    txt_Shashu_ID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Shashu_ID->setFixedWidth(90);
    cmd_Shashu_Refer = smallButton(QStringLiteral("cmd_Shashu_Refer"), QStringLiteral("選択"));
    connect(cmd_Shashu_Refer, &QPushButton::clicked, this, &form_Sharyou::cmd_Shashu_Refer_Click);
    txt_Gurade = textBox(QStringLiteral("txt_Gurade"), 50);
    lockField(txt_Gurade);
    txt_Maker_Name = textBox(QStringLiteral("txt_Maker_Name"), 0);
    lockField(txt_Maker_Name);
    txt_Katashiki = textBox(QStringLiteral("txt_Katashiki"), 0);
    lockField(txt_Katashiki);
    txt_Shatai_No = textBox(QStringLiteral("txt_Shatai_No"), 40);
    txt_Haikiryou = textBox(QStringLiteral("txt_Haikiryou"), 5);
    txt_Haikiryou->setFixedWidth(90);
    txt_Shiyou = textBox(QStringLiteral("txt_Shiyou"), 50);
    txt_Bikou = textBox(QStringLiteral("txt_Bikou"), 50);

    form->addWidget(caption(QStringLiteral("lbl_Shashu_Name"), QStringLiteral("車種")), 0, 0);
    form->addWidget(txt_Shashu_Name, 0, 1);
    auto* typeId = new QHBoxLayout;
    typeId->addWidget(caption(QStringLiteral("lbl_Shashu_ID"), QStringLiteral("車種ＩＤ")));
    typeId->addWidget(txt_Shashu_ID);
    typeId->addWidget(cmd_Shashu_Refer);
    form->addLayout(typeId, 0, 2);
    form->addWidget(caption(QStringLiteral("lbl_Gurade"), QStringLiteral("グレード")), 1, 0);
    form->addWidget(txt_Gurade, 1, 1, 1, 2);
    form->addWidget(caption(QStringLiteral("lbl_Maker_Name"), QStringLiteral("メーカー")), 2, 0);
    form->addWidget(txt_Maker_Name, 2, 1, 1, 2);
    form->addWidget(caption(QStringLiteral("lbl_Katashiki"), QStringLiteral("型式")), 3, 0);
    form->addWidget(txt_Katashiki, 3, 1, 1, 2);
    form->addWidget(caption(QStringLiteral("lbl_Shatai_No"), QStringLiteral("車体番号")), 4, 0);
    form->addWidget(txt_Shatai_No, 4, 1, 1, 2);
    form->addWidget(caption(QStringLiteral("lbl_Haikiryou"), QStringLiteral("排気量")), 5, 0);
    form->addWidget(txt_Haikiryou, 5, 1, Qt::AlignLeft);
    form->addWidget(caption(QStringLiteral("lbl_Shiyou"), QStringLiteral("仕様")), 6, 0);
    form->addWidget(txt_Shiyou, 6, 1, 1, 2);

    const bool calendar = bool(context().calendarPicker);
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16;
    const int eraWidth = fontMetrics().horizontalAdvance(QStringLiteral("平成00年00月00日")) + 16;
    for (int i = 0; i < DateCount; ++i) {
        const QString name = QString::fromLatin1(kDates[i].name);
        QLineEdit* date = textBox(name, 10);
        date->setFixedWidth(dateWidth);
        QLineEdit* era = textBox(name + u'1', 0);
        lockField(era);
        era->setFixedWidth(eraWidth);
        QPushButton* pick = smallButton(QStringLiteral("cmd_Date(%1)").arg(i), QStringLiteral("Ｃ"));
        pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("Ｃ")) + 20);
        // The picker belongs to the work schedule; without it the button has nothing to open.
        pick->setEnabled(calendar);
        connect(pick, &QPushButton::clicked, this, [this, i] { cmd_Date_Click(i); });
        m_dates[std::size_t(i)] = date;
        m_eraDates[std::size_t(i)] = era;
        cmd_Date[std::size_t(i)] = pick;

        auto* row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(era);
        row->addWidget(pick);
        row->addStretch();
        form->addWidget(caption(QStringLiteral("lbl_") + name.mid(4), QString::fromUtf16(kDates[i].label)), 7 + i, 0);
        form->addLayout(row, 7 + i, 1, 1, 2);
    }
    form->addWidget(caption(QStringLiteral("lbl_Bikou"), QStringLiteral("備考")), 7 + DateCount, 0);
    form->addWidget(txt_Bikou, 7 + DateCount, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setRowStretch(8 + DateCount, 1);
    return page;
}

QWidget* form_Sharyou::buildLinksPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    // Owner and dealer: the linked name, locked, beside the ID that makes the link.
    auto linkFrame = [this](const QString& frameName, const QString& title, QLineEdit*& name, const QString& nameField,
                            QLineEdit*& id, const QString& idField, const QString& idLabelName, const QString& idLabel,
                            QPushButton*& refer, const QString& referName) {
        auto* frame = new QGroupBox(title);
        frame->setObjectName(frameName);
        auto* row = new QHBoxLayout(frame);
        name = textBox(nameField, 0);
        lockField(name);
        id = textBox(idField, kIdDigits);
        id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        id->setFixedWidth(90);
        refer = smallButton(referName, QStringLiteral("選択"));
        row->addWidget(name, 1);
        row->addSpacing(12);
        row->addWidget(caption(idLabelName, idLabel));
        row->addWidget(id);
        row->addWidget(refer);
        return frame;
    };
    layout->addWidget(linkFrame(QStringLiteral("fra_Kokyaku"), QStringLiteral("顧客"), txt_Kokyaku_Name,
                                QStringLiteral("txt_Kokyaku_Name"), txt_Kokyaku_ID, QStringLiteral("txt_Kokyaku_ID"),
                                QStringLiteral("lbl_Kokyaku_ID"), QStringLiteral("顧客ＩＤ"), cmd_Kokyaku_Refer,
                                QStringLiteral("cmd_Kokyaku_Refer")));
    layout->addWidget(linkFrame(QStringLiteral("fra_Company"), kDealer, txt_Company_Name,
                                QStringLiteral("txt_Company_Name"), txt_Company_ID, QStringLiteral("txt_Company_ID"),
                                QStringLiteral("lbl_Company_ID"), QStringLiteral("ﾃﾞｨｰﾗｰID"), cmd_Company_Refer,
                                QStringLiteral("cmd_Company_Refer")));
    connect(cmd_Kokyaku_Refer, &QPushButton::clicked, this, &form_Sharyou::cmd_Kokyaku_Refer_Click);
    connect(cmd_Company_Refer, &QPushButton::clicked, this, &form_Sharyou::cmd_Company_Refer_Click);

    // The vehicle's policies, read-only.
    auto* insuranceFrame = new QGroupBox(QStringLiteral("保険"));
    insuranceFrame->setObjectName(QStringLiteral("fra_Insurance"));
    dbg_Insurance = new QTableView;
    dbg_Insurance->setObjectName(QStringLiteral("dbg_Insurance"));
    dbg_Insurance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg_Insurance->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_Insurance->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_Insurance->setTabKeyNavigation(false);
    dbg_Insurance->verticalHeader()->setDefaultSectionSize(dbg_Insurance->fontMetrics().height() + 6);
    dbg_Insurance->verticalHeader()->hide();
    dbg_Insurance->horizontalHeader()->setHighlightSections(false);
    dbg_Insurance->setAlternatingRowColors(true);
    dbg_Insurance->setMinimumHeight(dbg_Insurance->verticalHeader()->defaultSectionSize() * 5 + 28);
    m_insuranceModel = std::make_unique<db::RecordModel>(dat_Insurance_Qry, insuranceColumns());
    dbg_Insurance->setModel(m_insuranceModel.get());
    for (int i = 0; i < insuranceColumns().size(); ++i)
        dbg_Insurance->setColumnWidth(i, twipsX(*dbg_Insurance, insuranceColumns().at(i).widthTwips));
    (new QVBoxLayout(insuranceFrame))->addWidget(dbg_Insurance);
    layout->addWidget(insuranceFrame, 1);
    return page;
}

QWidget* form_Sharyou::buildPricePage()
{
    auto* page = new QWidget;
    auto* form = new QGridLayout(page);
    txt_Sharyou_Price = textBox(QStringLiteral("txt_Sharyou_Price"), 0);
    txt_Sharyou_Price->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("￥000,000,000,000")) + 16);
    txt_Sharyou_Memo = new QPlainTextEdit;
    txt_Sharyou_Memo->setObjectName(QStringLiteral("txt_Sharyou_Memo"));
    txt_Sharyou_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_Sharyou_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Sharyou_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Sharyou_Memo->setTabChangesFocus(true);
    form->addWidget(caption(QStringLiteral("lbl_Sharyou_Price"), QStringLiteral("価格")), 0, 0);
    form->addWidget(txt_Sharyou_Price, 0, 1, Qt::AlignLeft);
    form->addWidget(txt_Sharyou_Memo, 1, 0, 1, 2);
    form->addWidget(datesRow(), 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    form->setRowStretch(1, 1);
    return page;
}

// ---- links ----------------------------------------------------------------------------------------

std::optional<bool> form_Sharyou::lookUp(db::RecordSource& source, const QString& sql, const QString& iID)
{
    source.setSource(sql, {idValue(iID)});
    bool found = false;
    if (!runStep([&] {
            source.refresh();
            found = !source.isEmpty();
        }))
        return std::nullopt;
    return found;
}

std::optional<bool> form_Sharyou::findShashu(const QString& iID)
{
    if (iID.isEmpty())
        return false;
    const auto found = lookUp(dat_Shashu_Qry,
                              QStringLiteral("SELECT *  FROM T_メーカー INNER JOIN T_車種 ON T_メーカー.メーカー_ＩＤ "
                                             "=T_車種.車種_メーカー_ＩＤ WHERE (T_車種.車種_ＩＤ  = ?);"),
                              iID);
    const bool shown = found.value_or(false);
    auto text = [&](const char16_t* column) {
        return shown ? shell::Null_To_Str(dat_Shashu_Qry.value(QString::fromUtf16(column))) : QString();
    };
    txt_Shashu_Name->setText(text(u"車種_名前"));
    txt_Gurade->setText(text(u"車種_グレード"));
    txt_Maker_Name->setText(text(u"メーカー_名前"));
    txt_Katashiki->setText(text(u"車種_型式"));
    return found;
}

std::optional<bool> form_Sharyou::findKokyaku(const QString& iID)
{
    if (iID.isEmpty())
        return false;
    const auto found =
        lookUp(dat_Kokyaku_Qry, QStringLiteral("SELECT *  FROM  T_顧客 WHERE (T_顧客.顧客_ＩＤ  = ?);"), iID);
    txt_Kokyaku_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_Kokyaku_Qry.value(u"顧客_名前"))
                                                    : QString());
    return found;
}

std::optional<bool> form_Sharyou::findCompany(const QString& iID)
{
    if (iID.isEmpty())
        return false;
    const auto found =
        lookUp(dat_Company_Qry, QStringLiteral("SELECT *  FROM  T_取引先 WHERE (T_取引先.取引先_ＩＤ  = ?);"), iID);
    txt_Company_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_Company_Qry.value(u"取引先_名前"))
                                                    : QString());
    return found;
}

std::int16_t form_Sharyou::Query_Kokyaku_Table(const QString& iID)
{
    return findKokyaku(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Shashu_Table(const QString& iID)
{
    return findShashu(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Company_Table(const QString& iID)
{
    return findCompany(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Insurance_Table(const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    return lookUp(dat_Insurance_Qry,
                  QStringLiteral("SELECT *  FROM Q_保険_抽出 WHERE (Q_保険_抽出.保険_車両_ＩＤ  = ?);"), iID)
                   .value_or(false)
        ? -1
        : 0;
}

void form_Sharyou::refer(QLineEdit* idField, const QString& kind, Finder find)
{
    idField->setReadOnly(true);
    form_Refer_Dialog dialog(context(), this);
    dialog.Open_Dialog(kind, dbName());
    if (kind == kDealer && !cMgObjs().find(kDealer))
        listAllPartners(dialog);
    platform::runModal(dialog);
    if (dialog.iRef_Action == -1) {
        idField->setText(QString::number(dialog.iRef_Object1));
        (this->*find)(idField->text());
    }
    idField->setReadOnly(false);
}

void form_Sharyou::cmd_Kokyaku_Refer_Click()
{
    refer(txt_Kokyaku_ID, QStringLiteral("顧客"), &form_Sharyou::findKokyaku);
}

void form_Sharyou::cmd_Shashu_Refer_Click()
{
    refer(txt_Shashu_ID, QStringLiteral("車種"), &form_Sharyou::findShashu);
}

void form_Sharyou::cmd_Company_Refer_Click()
{
    // Picked among the dealers; an ID typed by hand may name a partner of any category.
    refer(txt_Company_ID, kDealer, &form_Sharyou::findCompany);
}

// ---- dates, class and price ---------------------------------------------------------------------

void form_Sharyou::cmd_Date_Click(int index)
{
    if (index < 0 || index >= DateCount)
        return;
    // The calendar opens on today, whatever the field holds.
    QDate picked;
    if (context().Open_Calender_Modal(platform::clock().today(), picked) != 0 || !picked.isValid())
        return;
    m_dates[std::size_t(index)]->setText(db::dates::toDisplay(picked));
    m_eraDates[std::size_t(index)]->setText(db::dates::toEra(picked));
}

void form_Sharyou::selectClassOption()
{
    const QString cls = txt_Class->text();
    for (QRadioButton* option : opt_CLass) {
        // Exclusive buttons cannot all be cleared; "no class" clears both.
        option->setAutoExclusive(false);
        option->setChecked(option->property("Tag").toString() == cls);
        option->setAutoExclusive(true);
    }
}

std::optional<qint64> form_Sharyou::readPrice(const QString& text)
{
    const QLocale locale;
    QString amount = text.trimmed();
    // The currency format writes a negative amount in brackets.
    bool negative = false;
    const auto opens = [](QChar c) { return c == u'(' || c == u'（'; };
    const auto closes = [](QChar c) { return c == u')' || c == u'）'; };
    if (amount.size() >= 2 && opens(amount.front()) && closes(amount.back())) {
        negative = true;
        amount = amount.mid(1, amount.size() - 2);
    }
    for (const QString& symbol : {locale.currencySymbol(), QStringLiteral("¥"), QStringLiteral("￥")}) {
        if (!symbol.isEmpty())
            amount.remove(symbol);
    }
    const QString decimal = locale.decimalPoint();
    for (const QString& separator : {locale.groupSeparator(), QStringLiteral(","), QStringLiteral("，")}) {
        if (!separator.isEmpty() && separator != decimal)
            amount.remove(separator);
    }
    if (decimal != u".")
        amount.replace(decimal, QStringLiteral("."));
    amount.remove(QChar(u' '));
    amount.remove(QChar(0x00A0));
    amount.remove(QChar(0x3000));
    if (amount.isEmpty() || (negative && (amount.front() == u'-' || amount.front() == u'+')))
        return std::nullopt;
    // The number rules of typed IDs: full-width digits, decimals rounded to whole yen.
    const auto yen = form_Shashu::readRecordId(amount);
    if (!yen)
        return std::nullopt;
    return negative ? -*yen : *yen;
}

QString form_Sharyou::formatPrice(qint64 yen)
{
    return QLocale().toCurrencyString(yen);
}

// ---- the protocol -------------------------------------------------------------------------------

QString form_Sharyou::nameColumn() const
{
    return QStringLiteral("車両_車両番号");
}

void form_Sharyou::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // The placeholders: no owner, type or dealer yet.
    txt_Shashu_ID->setText(QStringLiteral("1"));
    txt_Kokyaku_ID->setText(QStringLiteral("1"));
    txt_Company_ID->setText(QStringLiteral("1"));
    txt_Class->setText(objClass());
    selectClassOption();
}

void form_Sharyou::showRecord()
{
    Query_Shashu_Table(txt_Shashu_ID->text());
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
    Query_Company_Table(txt_Company_ID->text());
    Query_Insurance_Table(txt_Sharyou_ID->text());
    selectClassOption();
    for (int i = 0; i < DateCount; ++i) {
        QString date, era;
        shell::Check_Date(m_dates[std::size_t(i)]->text(), date, era);
        m_dates[std::size_t(i)]->setText(date);
        m_eraDates[std::size_t(i)]->setText(era);
    }
    EditWindow::showRecord();
    if (const auto yen = readPrice(txt_Sharyou_Price->text()))
        txt_Sharyou_Price->setText(formatPrice(*yen));

    m_shashuIdShown = txt_Shashu_ID->text();
    m_kokyakuIdShown = txt_Kokyaku_ID->text();
    m_companyIdShown = txt_Company_ID->text();
    for (int i = 0; i < DateCount; ++i)
        m_datesShown[std::size_t(i)] = m_dates[std::size_t(i)]->text();
}

void form_Sharyou::focusField(QWidget* field)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i)->isAncestorOf(field))
            m_tabs->setCurrentIndex(i);
    }
    field->setFocus();
}

bool form_Sharyou::checkLink(QLineEdit* idField, const QString& shown, const QString& subject, Finder find)
{
    // A new vehicle's links count as changed.
    if (mode() != AddMode && idField->text() == shown)
        return true;
    const auto id = form_Shashu::readRecordId(idField->text());
    if (!id) {
        shell::xMsg_Input_Error(subject, this);
        focusField(idField);
        return false;
    }
    const auto found = (this->*find)(QString::number(*id));
    if (!found)
        return false; // the look-up itself failed and has said so
    if (!*found) {
        shell::xMsg_Data_Not_Found(subject, this);
        focusField(idField);
        return false;
    }
    return true;
}

bool form_Sharyou::Check_Input_Data()
{
    if (txt_Sharyou_No->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("車両番号"), this);
        focusField(txt_Sharyou_No);
        return false;
    }
    if (!checkLink(txt_Shashu_ID, m_shashuIdShown, QStringLiteral("車種ＩＤ"), &form_Sharyou::findShashu)
        || !checkLink(txt_Kokyaku_ID, m_kokyakuIdShown, QStringLiteral("顧客ＩＤ"), &form_Sharyou::findKokyaku)
        || !checkLink(txt_Company_ID, m_companyIdShown, QStringLiteral("ディーラーＩＤ"), &form_Sharyou::findCompany))
        return false;
    for (int i = 0; i < DateCount; ++i) {
        QLineEdit* field = m_dates[std::size_t(i)];
        if (field->text() == m_datesShown[std::size_t(i)])
            continue;
        QString date, era;
        if (shell::Check_Date(field->text(), date, era) != 1) {
            shell::xMsg_Input_Error(QString::fromUtf16(kDates[i].label), this);
            focusField(field);
            return false;
        }
    }
    // The price is stored as a number: text that is not an amount is refused here rather
    // than reaching the file.
    if (!txt_Sharyou_Price->text().trimmed().isEmpty() && !readPrice(txt_Sharyou_Price->text())) {
        shell::xMsg_Input_Error(QStringLiteral("価格"), this);
        focusField(txt_Sharyou_Price);
        return false;
    }
    sDataName = txt_Sharyou_No->text();
    sDataNext = txt_Shashu_Name->text();
    return true;
}

} // namespace mv::datafile
