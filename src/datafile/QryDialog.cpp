#include "datafile/QryDialog.h"

#include "datafile/CalendarLink.h"
#include "datafile/ListWindow.h"
#include "datafile/ReferDialog.h"
#include "datafile/Twips.h"
#include "db/Dates.h"
#include "platform/Platform.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mv::datafile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kFourDigitYear = QStringLiteral("・年号は４桁(1997)でも指定できます。");

QString wildcardHelp(const QString& what, const QString& example)
{
    return what + QStringLiteral("の一部分だけ検索する場合は文字列中に*｢ｱｽﾀﾘｽｸ｣を指定します。") + kCrLf + example;
}

struct ItemAdder {
    QueryItems& items;
    void text(const QString& caption, const QString& field, std::int16_t ime, const QString& comment)
    {
        add(caption, field, QueryItems::Text, ime, comment);
    }
    void date(const QString& caption, const QString& field, const QString& prompt, const QString& example)
    {
        add(caption, field, QueryItems::DateRange, shell::ime::HalfAlnum, prompt + kCrLf + example + kCrLf + kFourDigitYear);
    }
    void add(const QString& caption, const QString& field, std::int16_t kind, std::int16_t ime, const QString& comment)
    {
        const int i = ++items.count;
        items.Caption[i] = caption;
        items.Field[i] = field;
        items.Kind[i] = kind;
        items.IMEMode[i] = ime;
        items.Comment[i] = comment;
    }
};

// Items shared by several families.
void addCarName(ItemAdder& a)
{
    a.text(QStringLiteral("車種"), QStringLiteral("車種_名前"), 5,
           QStringLiteral("車種名を入力してください。") + kCrLf
               + wildcardHelp(QStringLiteral("車種名"), QStringLiteral("例： グ*  ･･･グではじまる車種の検索")));
}

void addCarGrade(ItemAdder& a)
{
    a.text(QStringLiteral("グレード"), QStringLiteral("車種_グレード"), 5,
           QStringLiteral("車種のグレードを入力してください。") + kCrLf
               + wildcardHelp(QStringLiteral("グレード"), QStringLiteral("例： ス*  ･･･スではじまる車種の検索")));
}

void addVehicleDates(ItemAdder& a)
{
    const QString range = QStringLiteral("例： 97/1/1 97/1/31 ･･･1997年1月1日から1997年1月31日までに");
    a.date(QStringLiteral("初年度登録日"), QStringLiteral("車両_初年度登録日"),
           QStringLiteral("車両の初年度登録日の検索範囲を日付で入力してください。"),
           range + QStringLiteral("登録した車両を検索します。"));
    a.date(QStringLiteral("車検日"), QStringLiteral("車両_車検日"), QStringLiteral("車検日の検索範囲を日付で入力してください。"),
           range + QStringLiteral("車検を受ける車両を検索します。"));
    a.date(QStringLiteral("車検満了日"), QStringLiteral("車両_車検満了日"),
           QStringLiteral("車検満了日の検索範囲を日付で入力してください。"),
           range + QStringLiteral("車検が満了（きれる）る車両を検索します。"));
    a.date(QStringLiteral("定期点検日"), QStringLiteral("車両_点検日"),
           QStringLiteral("定期点検日の検索範囲を日付で入力してください。"),
           range + QStringLiteral("定期点検を受ける車両を検索します。"));
    a.date(QStringLiteral("定期点検満了日"), QStringLiteral("車両_点検満了日"),
           QStringLiteral("定期点検の満了日の検索範囲を日付で入力してください。"),
           range + QStringLiteral("定期点検が満了（きれる）する車両を検索します。"));
}

void addInsuranceKind(ItemAdder& a)
{
    a.text(QStringLiteral("保険種類"), QStringLiteral("保険種類_名前"), 5,
           QStringLiteral("保険種類を入力してください。") + kCrLf
               + wildcardHelp(QStringLiteral("保険種類"), QStringLiteral("例： 自動車*  ･･･自動車ではじまる保険種類の検索")));
}

void addInsuranceDates(ItemAdder& a)
{
    const QString range = QStringLiteral("例： 97/1/1 97/1/31 ･･･1997年1月1日から1997年1月31日までに");
    a.date(QStringLiteral("保証開始日"), QStringLiteral("保険_保証開始日"),
           QStringLiteral("保険の保証開始日を日付で入力してください。"), range + QStringLiteral("保証が開始する保険を検索します。"));
    a.date(QStringLiteral("保証終了日"), QStringLiteral("保険_保証終了日"),
           QStringLiteral("保険の保証終了日を日付で入力してください。"), range + QStringLiteral("保証が終了する保険を検索します。"));
}

void addId(ItemAdder& a, const QString& caption, const QString& field, const QString& comment)
{
    a.text(caption, field, shell::ime::HalfAlnum, comment);
}

void addPersonName(ItemAdder& a, const QString& caption, const QString& field, const QString& prompt,
                   const QString& example)
{
    a.text(caption, field, 4, prompt + kCrLf + wildcardHelp(QStringLiteral("氏名"), example));
}

void addReading(ItemAdder& a, const QString& field, const QString& prompt)
{
    a.text(QStringLiteral("フリガナ"), field, 6,
           prompt + kCrLf + wildcardHelp(QStringLiteral("フリガナ"), QStringLiteral("例： ｶ*  ･･･ｶではじまる氏名の検索")));
}

} // namespace

QueryItems Set_Query_Items(const QString& p, const QString& k)
{
    QueryItems items;
    ItemAdder a{items};
    if (p == u"顧客") {
        addId(a, QStringLiteral("顧客ＩＤ"), QStringLiteral("顧客_ＩＤ"), QStringLiteral("顧客ＩＤを入力してください。"));
        addPersonName(a, QStringLiteral("氏名"), QStringLiteral("顧客_名前"), QStringLiteral("顧客の氏名を入力してください。"),
                      QStringLiteral("例： 桂*  ･･･桂ではじまる氏名の検索"));
        addReading(a, QStringLiteral("顧客_名前_フリガナ"), QStringLiteral("顧客氏名のフリガナを入力してください。"));
    } else if (p == u"車両") {
        addId(a, QStringLiteral("車両ＩＤ"), QStringLiteral("車両_ＩＤ"), QStringLiteral("車両ＩＤを入力してください。"));
        a.text(QStringLiteral("車両番号"), QStringLiteral("車両_車両番号"), 4,
               QStringLiteral("車両の車両番号を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("車両番号"),
                                  QStringLiteral("例： 横浜５７*  ･･･横浜５７ではじまる車両番号の検索")));
        addCarName(a);
        addCarGrade(a);
        addPersonName(a, QStringLiteral("顧客名"), QStringLiteral("顧客_名前"),
                      QStringLiteral("車両を所有する顧客の氏名を入力してください。"),
                      QStringLiteral("例： 桂*  ･･･桂ではじまる顧客氏名の検索"));
        addVehicleDates(a);
    } else if (p == u"車種") {
        addId(a, QStringLiteral("車種ＩＤ"), QStringLiteral("車種_ＩＤ"), QStringLiteral("車種ＩＤを入力してください。"));
        addCarName(a);
        addCarGrade(a);
        a.text(QStringLiteral("型式"), QStringLiteral("車種_型式"), 7,
               QStringLiteral("車種の型式を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("型式"), QStringLiteral("例： Ｙ３２*  ･･･Ｙ３２ではじまる車種の検索")));
    } else if (p == u"メーカー") {
        addId(a, QStringLiteral("メーカーＩＤ"), QStringLiteral("メーカー_ＩＤ"), QStringLiteral("メーカーＩＤを入力してください。"));
        a.text(QStringLiteral("メーカー"), QStringLiteral("メーカー_名前"), 5,
               QStringLiteral("メーカー名を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("メーカー"), QStringLiteral("例： ニ*  ･･･ニではじまる車種の検索")));
    } else if (p == u"保険") {
        addId(a, QStringLiteral("保険ＩＤ"), QStringLiteral("保険_ＩＤ"), QStringLiteral("保険ＩＤを入力してください。"));
        a.text(QStringLiteral("証券番号"), QStringLiteral("保険_証券番号"), 4,
               QStringLiteral("保険の証券番号を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("証券番号"), QStringLiteral("例： ＡＢＣ*  ･･･ＡＢＣではじまる証券番号の検索")));
        addInsuranceKind(a);
        addPersonName(a, QStringLiteral("契約顧客"), QStringLiteral("顧客_名前"),
                      QStringLiteral("保険の契約顧客の氏名を入力してください。"),
                      QStringLiteral("例： 桂*  ･･･桂ではじまる顧客氏名の検索"));
        a.text(QStringLiteral("契約車両"), QStringLiteral("車両_車両番号"), 4,
               QStringLiteral("保険の契約車両の車両番号を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("車両番号"),
                                  QStringLiteral("例： 久留米５７*  ･･･久留米５７ではじまる車両番号の検索")));
        addInsuranceDates(a);
    } else if (p == u"保険種類") {
        addId(a, QStringLiteral("保険種類ＩＤ"), QStringLiteral("保険種類_ＩＤ"), QStringLiteral("保険種類ＩＤを入力してください。"));
        addInsuranceKind(a);
    } else if (p == u"取引先") {
        addId(a, k + QStringLiteral("ＩＤ"), QStringLiteral("取引先_ＩＤ"), k + QStringLiteral("ＩＤを入力してください。"));
        a.text(k + QStringLiteral("名"), QStringLiteral("取引先_名前"), 4,
               k + QStringLiteral("の名称を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("名称"), QStringLiteral("例： 自動車*  ･･･自動車ではじまる名称の検索")));
        a.text(QStringLiteral("フリガナ"), QStringLiteral("取引先_名前_フリガナ"), 6,
               k + QStringLiteral("のフリガナを入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("フリガナ"),
                                  QStringLiteral("例： ｼﾞﾄﾞｳｼｬ*  ･･･ｼﾞﾄﾞｳｼｬではじまる顧客氏名の検索")));
    } else if (p == u"従業員") {
        addId(a, QStringLiteral("従業員ＩＤ"), QStringLiteral("従業員_ＩＤ"), QStringLiteral("従業員ＩＤを入力してください。"));
        addPersonName(a, QStringLiteral("氏名"), QStringLiteral("従業員_名前"), QStringLiteral("従業員の氏名を入力してください。"),
                      QStringLiteral("例： 桂*  ･･･桂ではじまる氏名の検索"));
        addReading(a, QStringLiteral("従業員_名前_フリガナ"), QStringLiteral("従業員氏名のフリガナを入力してください。"));
    } else if (p == u"作業") {
        addId(a, QStringLiteral("テンプレートＩＤ"), QStringLiteral("ＩＤ"), QStringLiteral("作業テンプレートのＩＤを入力してください。"));
        a.text(QStringLiteral("作業名"), QStringLiteral("内容"), 5,
               QStringLiteral("作業テンプレートの作業名を入力してください。") + kCrLf
                   + wildcardHelp(QStringLiteral("作業名"), QStringLiteral("例： 修理*  ･･･修理ではじまる作業テンプレートの検索")));
    }
    return items;
}

QueryItems Set_Select_Items(const QString& p)
{
    QueryItems items;
    if (p != u"車両" && p != u"保険")
        return items;
    ItemAdder a{items};
    a.add(QStringLiteral("全データを表示"), QString(), QueryItems::ShowAll, shell::ime::HalfAlnum, QString());
    if (p == u"車両") {
        addCarName(a);
        addVehicleDates(a);
    } else {
        addInsuranceKind(a);
        addInsuranceDates(a);
    }
    return items;
}

form_Qry_Dialog::form_Qry_Dialog(QWidget* parent)
    // A tool window: no task-bar entry of its own.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Qry_Dialog"));

    m_frame1 = new QGroupBox(QStringLiteral("検索対象"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QGridLayout(m_frame1);
    for (int i = 0; i < QueryItems::kMax; ++i) {
        auto* opt = new QRadioButton(m_frame1);
        opt->setObjectName(QStringLiteral("opt_Item_%1").arg(i));
        opt->hide();
        options->addWidget(opt, i % 5, i / 5);
        connect(opt, &QRadioButton::clicked, this, [this, i] { opt_Item_Click(i); });
        m_options[i] = opt;
    }

    m_frame2 = new QGroupBox(QStringLiteral("条件"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto makeLabel = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, m_frame2);
        l->setObjectName(name);
        return l;
    };
    auto makeBox = [this](const QString& name) {
        auto* b = new QLineEdit(m_frame2);
        b->setObjectName(name);
        return b;
    };
    m_lblCharactor = makeLabel(QStringLiteral("lbl_Charactor"), QStringLiteral("文字列："));
    m_txtCharactor = makeBox(QStringLiteral("txt_Cond_Charactor"));
    m_lblDate = makeLabel(QStringLiteral("lbl_Date"), QStringLiteral("日付："));
    m_txtDate1 = makeBox(QStringLiteral("txt_Cond_Date1"));
    m_txtDate2 = makeBox(QStringLiteral("txt_Cond_Date2"));
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QStringLiteral("Ｃ"), m_frame2);
        b->setObjectName(QStringLiteral("cmd_Date_%1").arg(i));
        b->setAutoDefault(false);
        b->setFixedWidth(twipsX(*this, 300));
        b->setEnabled(bool(calendarPicker()));
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Date_Click(i); });
        m_cmdDate[i] = b;
    }
    auto* cond = new QGridLayout(m_frame2);
    cond->addWidget(m_lblCharactor, 0, 0);
    cond->addWidget(m_txtCharactor, 0, 1, 1, 5);
    cond->addWidget(m_lblDate, 1, 0);
    cond->addWidget(m_txtDate1, 1, 1);
    cond->addWidget(m_cmdDate[0], 1, 2);
    cond->addWidget(makeLabel(QStringLiteral("Label3"), QStringLiteral("日 から")), 1, 3);
    cond->addWidget(m_txtDate2, 1, 4);
    cond->addWidget(m_cmdDate[1], 1, 5);
    cond->addWidget(makeLabel(QStringLiteral("Label4"), QStringLiteral("まで")), 1, 6);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFixedWidth(twipsX(*this, 1200));
        return b;
    };
    m_findStart = makeButton(QStringLiteral("cmd_Find_Start"), QStringLiteral("検索開始"));
    m_findNext = makeButton(QStringLiteral("cmd_Find_Next"), QStringLiteral("次を検索"));
    m_cancel = makeButton(QStringLiteral("cmd_Cancel"), QStringLiteral("キャンセル"));
    m_clear = makeButton(QStringLiteral("cmd_Clear"), QStringLiteral("クリアｰ"));
    connect(m_findStart, &QPushButton::clicked, this, &form_Qry_Dialog::cmd_Find_Start_Click);
    connect(m_findNext, &QPushButton::clicked, this, &form_Qry_Dialog::cmd_Find_Next_Click);
    connect(m_cancel, &QPushButton::clicked, this, &form_Qry_Dialog::cmd_Cancel_Click);
    connect(m_clear, &QPushButton::clicked, this, &form_Qry_Dialog::cmd_Clear_Click);

    auto* frame3 = new QGroupBox(QStringLiteral("説明"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    m_comment = new QPlainTextEdit(frame3);
    m_comment->setObjectName(QStringLiteral("txt_Comment"));
    m_comment->setReadOnly(true);
    m_comment->setFocusPolicy(Qt::ClickFocus);
    auto* f3 = new QVBoxLayout(frame3);
    f3->addWidget(m_comment);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_findStart, m_findNext, m_cancel, m_clear})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(m_frame1, 1);
    top->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(m_frame2);
    layout->addWidget(frame3);
    setFixedSize(twipsX(*this, 6600), twipsY(*this, 6000));

    placeFromTopRight(300, 300);
}

form_Qry_Dialog::~form_Qry_Dialog() = default;

void form_Qry_Dialog::placeFromTopRight(int twipsFromTop, int twipsFromRight)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.right() + 1 - twipsX(*this, twipsFromRight) - frameGeometry().width(),
         area.top() + twipsY(*this, twipsFromTop));
}

void form_Qry_Dialog::Open_Dialog(const QString& sObjID, const QString& sObjParent, const QString& sObjClass,
                                  std::int16_t iAction, form_List_Window& oForm)
{
    QPointer<form_List_Window> list(&oForm);
    Owner owner{&oForm, oForm.property(shell::kTagProperty).toString(),
                [list](std::int16_t a, const db::Condition& c) {
                    if (list)
                        list->Find_Proc(a, c);
                },
                [list](std::int16_t a, const db::Condition& c, const QString& t) {
                    if (list)
                        list->Select_Proc(a, c, t);
                }};
    open(sObjID, sObjParent, sObjClass, iAction, std::move(owner));
    shell::Set_TopMost(this);
    m_topMost = true;
}

void form_Qry_Dialog::Open_Dialog_Modul(const QString& sObjID, const QString& sObjParent, const QString& sObjClass,
                                        std::int16_t iAction, form_Refer_Dialog& oForm)
{
    QPointer<form_Refer_Dialog> refer(&oForm);
    Owner owner{&oForm, oForm.property(shell::kTagProperty).toString(),
                [refer](std::int16_t a, const db::Condition& c) {
                    if (refer)
                        refer->Find_Proc(a, c);
                },
                [refer](std::int16_t a, const db::Condition& c, const QString& t) {
                    if (refer)
                        refer->Select_Proc(a, c, t);
                }};
    open(sObjID, sObjParent, sObjClass, iAction, std::move(owner));
}

void form_Qry_Dialog::open(const QString& sObjID, const QString& sObjParent, const QString& sObjClass,
                           std::int16_t iAction, Owner owner)
{
    m_id = sObjID;
    m_parent = sObjParent;
    m_class = sObjClass;
    m_action = iAction;
    m_owner = std::move(owner);
    Initialize_Proc();
}

void form_Qry_Dialog::Initialize_Proc()
{
    // An instance is re-used for the other action too: start from the search layout.
    m_findStart->setText(QStringLiteral("検索開始"));
    m_findNext->setVisible(true);
    if (m_action == 1) {
        setWindowTitle(m_id + QStringLiteral("の検索"));
        shell::Set_Window_Tag(this, QStringLiteral("Qry_Dialog"));
        m_items = Set_Query_Items(m_parent, m_id);
    } else {
        placeFromTopRight(600, 600);
        setWindowTitle(m_id + QStringLiteral("の絞り込み"));
        shell::Set_Window_Tag(this, QStringLiteral("Sel_Dialog"));
        m_findStart->setText(QStringLiteral("ＯＫ"));
        m_findNext->setVisible(false);
        m_items = Set_Select_Items(m_parent);
    }
    for (QRadioButton* opt : m_options)
        opt->hide();
    for (int i = 0; i <= m_items.count; ++i) {
        m_options[i]->setText(m_items.Caption[i]);
        m_options[i]->show();
    }
    cmd_Clear_Click();
}

void form_Qry_Dialog::cmd_Clear_Click()
{
    m_txtCharactor->clear();
    m_txtDate1->clear();
    m_txtDate2->clear();
    if (m_items.count >= 0) {
        m_options[0]->setChecked(true);
        opt_Item_Click(0);
    }
}

void form_Qry_Dialog::opt_Item_Click(int index)
{
    if (index < 0 || index > m_items.count)
        return;
    m_item = index;
    m_options[index]->setChecked(true);
    auto enable = [](QLineEdit* box, bool on) {
        box->setEnabled(on);
        box->setReadOnly(!on);
    };
    switch (m_items.Kind[index]) {
    case QueryItems::Text:
        enable(m_txtCharactor, true);
        enable(m_txtDate1, false);
        enable(m_txtDate2, false);
        m_lblDate->clear();
        m_lblCharactor->setText(m_items.Caption[index]);
        m_comment->setPlainText(m_items.Comment[index]);
        shell::Apply_IME_Modes({{m_txtCharactor, m_items.IMEMode[index]}});
        m_txtCharactor->setFocus(Qt::OtherFocusReason);
        break;
    case QueryItems::DateRange:
        enable(m_txtCharactor, false);
        enable(m_txtDate1, true);
        enable(m_txtDate2, true);
        m_lblCharactor->clear();
        m_lblDate->setText(m_items.Caption[index]);
        m_comment->setPlainText(m_items.Comment[index]);
        shell::Apply_IME_Modes({{m_txtDate1, m_items.IMEMode[index]}, {m_txtDate2, m_items.IMEMode[index]}});
        m_txtDate1->setFocus(Qt::OtherFocusReason);
        break;
    default:
        m_lblCharactor->clear();
        m_lblDate->clear();
        enable(m_txtCharactor, false);
        enable(m_txtDate1, false);
        enable(m_txtDate2, false);
        break;
    }
}

void form_Qry_Dialog::cmd_Date_Click(int index)
{
    QDate chosen;
    if (Open_Calender_Modal(platform::clock().today(), chosen) == 0 && chosen.isValid())
        (index == 0 ? m_txtDate1 : m_txtDate2)->setText(db::dates::toDisplay(chosen));
}

std::int16_t form_Qry_Dialog::Check_Condition()
{
    if (m_item < 0 || m_item > m_items.count)
        return 0;
    const QString& caption = m_items.Caption[m_item];
    const QString& field = m_items.Field[m_item];
    switch (m_items.Kind[m_item]) {
    case QueryItems::Text: {
        const QString text = m_txtCharactor->text();
        m_description = caption + u'=' + text;
        if (text.isEmpty()) {
            shell::xMsg_Not_Specified(caption, this);
            return 0;
        }
        // The typed text travels as a bound pattern: quotes and the like match themselves.
        m_condition = db::Condition::like(field, text);
        return 1;
    }
    case QueryItems::DateRange: {
        const QString first = m_txtDate1->text();
        const QString second = m_txtDate2->text();
        m_description = caption + u'=' + first;
        QString d1;
        QString era;
        if (first.isEmpty()) {
            shell::xMsg_Not_Specified(caption + QStringLiteral("の前の日付"), this);
            m_txtDate1->setFocus(Qt::OtherFocusReason);
            return 0;
        }
        if (shell::Check_Date(first, d1, era) == 0 || d1.isEmpty()) {
            shell::xMsg_Input_Error(caption + QStringLiteral("の前の日付"), this);
            m_txtDate1->setFocus(Qt::OtherFocusReason);
            return 0;
        }
        QString d2 = d1;
        if (!second.isEmpty()) {
            if (shell::Check_Date(second, d2, era) == 0 || d2.isEmpty()) {
                shell::xMsg_Input_Error(caption + QStringLiteral("の後の日付"), this);
                m_txtDate2->setFocus(Qt::OtherFocusReason);
                return 0;
            }
            m_description = caption + u'=' + first + QStringLiteral("から") + second;
        }
        const QString form = QStringLiteral("yyyy/M/d");
        m_condition = db::Condition::dateBetween(field, QDate::fromString(d1, form), QDate::fromString(d2, form));
        return 1;
    }
    case QueryItems::ShowAll:
        m_condition = db::Condition();
        m_description = QStringLiteral("全てのデータを表示");
        return 1;
    default:
        return 0;
    }
}

bool form_Qry_Dialog::ownerGone() const
{
    if (!m_owner.window)
        return true;
    return !m_owner.tag.isEmpty() && shell::Is_Window_Open(m_owner.tag) == 0;
}

void form_Qry_Dialog::hideDialog()
{
    if (m_topMost) {
        shell::Set_NoTopMost(this);
        m_topMost = false;
    }
    hide();
}

void form_Qry_Dialog::cmd_Find_Start_Click()
{
    if (ownerGone()) {
        hideDialog();
        return;
    }
    if (m_action == 1) {
        if (Check_Condition() == 1)
            m_owner.find(1, m_condition);
        return;
    }
    if (Check_Condition() == 0)
        return;
    m_owner.select(1, m_condition, m_description);
    hideDialog();
}

void form_Qry_Dialog::cmd_Find_Next_Click()
{
    if (ownerGone()) {
        hideDialog();
        return;
    }
    if (Check_Condition() == 1)
        m_owner.find(2, m_condition);
}

void form_Qry_Dialog::cmd_Cancel_Click()
{
    hideDialog();
}

void form_Qry_Dialog::reject()
{
    // キャンセル answers Esc.
    cmd_Cancel_Click();
}

void form_Qry_Dialog::closeEvent(QCloseEvent* event)
{
    // Closed from the system: only hidden, kept for the next use.
    event->ignore();
    hideDialog();
}

namespace {

// The list windows' search dialog: one for the whole run, hidden between uses.
QPointer<form_Qry_Dialog>& searchInstance()
{
    static QPointer<form_Qry_Dialog> instance;
    return instance;
}

} // namespace

void Open_List_Search(form_List_Window& list)
{
    QPointer<form_Qry_Dialog>& dialog = searchInstance();
    if (!dialog)
        dialog = new form_Qry_Dialog();
    dialog->show();
    dialog->Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 1, list);
}

void Open_List_Narrowing(form_List_Window& list)
{
    auto* dialog = qobject_cast<form_Qry_Dialog*>(shell::Get_Window(QStringLiteral("Sel_Dialog")));
    if (!dialog)
        dialog = new form_Qry_Dialog();
    dialog->show();
    dialog->Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 2, list);
}

void Run_Refer_Search(form_Refer_Dialog& owner, std::int16_t action)
{
    form_Qry_Dialog dialog(&owner);
    dialog.Open_Dialog_Modul(owner.kindId(), owner.kindParent(), owner.kindClass(), action, owner);
    platform::runModal(dialog);
}

} // namespace mv::datafile
