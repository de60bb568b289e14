/*
 * Runs the search and narrowing dialog for a data kind and turns the chosen item and the typed
 * condition into a db::Condition for the window that owns the dialog. Set_Query_Items and
 * Set_Select_Items fill a QueryItems table from the family's search or narrowing rows.
 * Initialize_Proc shows one radio button per item, and opt_Item_Click enables the condition boxes
 * that item needs. Check_Condition validates the input and builds m_condition and m_description;
 * the buttons hand these to the owner through the callbacks made by ownerOf, after ownerGone
 * confirms the owner still exists. Closing only hides the dialog, which is kept for reuse, except
 * for refer-dialog searches, which run a modal instance on the stack.
 */
#include "datafile/QryDialog.h"

#include "calendar/CalendarDialog.h"
#include "datafile/DataFileContext.h"
#include "datafile/ListWindow.h"
#include "datafile/ReferDialog.h"
#include "platform/Twips.h"
#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"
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

constexpr int kBoxLength = 255;

// The table's items, with the kind's ID in place of "%1" (the partner category).
QueryItems itemsOf(const QList<SearchItem>& rows, const QString& kindId, QueryItems items = {})
{
    for (const SearchItem& row : rows) {
        // count is the index of the last filled row and is raised before each write. Stopping when
        // count + 1 reaches kMax keeps every index below kMax, the number of radio buttons, and
        // any further rows are dropped.
        if (items.count + 1 >= QueryItems::kMax)
            break;
        const int i = ++items.count;
        // The row text is copied before replace, so the family's table is left unchanged. With an
        // empty kindId, "%1" is simply removed.
        items.Caption[i] = QString(row.caption).replace(QStringLiteral("%1"), kindId);
        items.Field[i] = row.field;
        items.Kind[i] = std::int16_t(row.kind);
        items.IMEMode[i] = row.imeMode;
        items.Comment[i] = QString(row.comment).replace(QStringLiteral("%1"), kindId);
        items.MaxLength[i] = row.maxLength;
    }
    return items;
}

} // namespace

QueryItems Set_Query_Items(Family p, const QString& k)
{
    return itemsOf(familyInfo(p).searchItems, k);
}

QueryItems Set_Select_Items(Family p)
{
    const FamilyInfo& family = familyInfo(p);
    // A family without narrowing rows gets the default-constructed table rather than one holding
    // only the show-all row.
    if (family.narrowingItems.isEmpty())
        return {};
    const SearchItem showAll{QStringLiteral("全データを表示"), QString(), SearchItem::Kind::ShowAll,
                             std::int16_t(shell::ime::HalfAlnum), QString()};
    // The show-all row always sits at index 0, which cmd_Clear_Click selects by default. Narrowing
    // captions take no kind ID.
    return itemsOf(QList<SearchItem>{showAll} + family.narrowingItems, QString());
}

form_Qry_Dialog::form_Qry_Dialog(const DataFileContext& context, QWidget* parent)
    // A tool window: no task-bar entry of its own.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setObjectName(QStringLiteral("form_Qry_Dialog"));

    m_frame1 = new QGroupBox(QStringLiteral("検索対象"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QGridLayout(m_frame1);
    for (int i = 0; i < QueryItems::kMax; ++i) {
        auto* opt = new QRadioButton(m_frame1);
        opt->setObjectName(QStringLiteral("opt_Item(%1)").arg(i));
        opt->hide();
        // The options fill five rows per column: item 7 lands in row 2, column 1.
        options->addWidget(opt, i % 5, i / 5);
        // i is captured by value, so each button reports its own index.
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
        // Longer than any searched column: a longer paste keeps its first characters and
        // is then refused by the column's own length.
        b->setMaxLength(kBoxLength);
        return b;
    };
    m_lblCharactor = makeLabel(QStringLiteral("lbl_Charactor"), QStringLiteral("文字列："));
    m_txtCharactor = makeBox(QStringLiteral("txt_Cond_Charactor"));
    m_lblDate = makeLabel(QStringLiteral("lbl_Date"), QStringLiteral("日付："));
    m_txtDate1 = makeBox(QStringLiteral("txt_Cond_Date1"));
    m_txtDate2 = makeBox(QStringLiteral("txt_Cond_Date2"));
    for (int i = 0; i < 2; ++i) {
        // Each Ｃ button opens the calendar for date box i: 0 is the start date, 1 is the end date.
        QPushButton* b = shell::plainButton(QStringLiteral("cmd_Date(%1)").arg(i), QStringLiteral("Ｃ"));
        b->setFixedWidth(platform::twipsX(*this, 300));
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
        QPushButton* b = shell::plainButton(name, text);
        b->setFixedWidth(platform::twipsX(*this, 1200));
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
    // The dialog has a fixed size of 6600 x 6000 twips.
    setFixedSize(platform::windowTwips(*this, 6600, 6000));

    // Tab in reading order: the items, the buttons beside them, then the condition.
    // The items are one stop, at the chosen one (opt_Item_Click); arrows move among them.
    std::vector<QWidget*> order(m_options.begin(), m_options.end());
    order.insert(order.end(), {m_findStart, m_findNext, m_cancel, m_clear, m_txtCharactor, m_txtDate1, m_cmdDate[0],
                               m_txtDate2, m_cmdDate[1]});
    shell::tabOrder(order);

    // The first placement is 300 twips from the top and right of the screen; Initialize_Proc moves
    // a narrowing dialog further in.
    placeFromTopRight(300, 300);
}

form_Qry_Dialog::~form_Qry_Dialog() = default;

void form_Qry_Dialog::placeFromTopRight(int twipsFromTop, int twipsFromRight)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the dialog keeps its current position.
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // right() is the last pixel, hence the + 1, so the frame's right edge ends twipsFromRight
    // short of the screen edge. At 1440 twips per inch on a 96-DPI, 1920-pixel screen, 300 twips
    // is 20 pixels, and a 500-pixel frame lands at x = 1920 - 20 - 500 = 1400.
    move(area.right() + 1 - platform::twipsToPixels(twipsFromRight, logicalDpiX()) - frameGeometry().width(),
         area.top() + platform::twipsToPixels(twipsFromTop, logicalDpiY()));
}

template <typename Window>
form_Qry_Dialog::Owner form_Qry_Dialog::ownerOf(Window& window)
{
    // The guard turns both callbacks into no-ops once the owner is destroyed. The tag is read now
    // and later used by ownerGone.
    QPointer<Window> alive(&window);
    return {&window, window.property(shell::kTagProperty).toString(),
            [alive](std::int16_t a, const db::Condition& c) {
                if (alive)
                    alive->Find_Proc(a, c);
            },
            [alive](std::int16_t a, const db::Condition& c, const QString& t) {
                if (alive)
                    alive->Select_Proc(a, c, t);
            }};
}

void form_Qry_Dialog::Open_Dialog(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                                  std::int16_t iAction, form_List_Window& oForm)
{
    open(sObjID, sObjParent, sObjClass, iAction, ownerOf(oForm));
    // A list-window search stays above other windows until hideDialog clears the flag.
    shell::Set_TopMost(this);
    m_topMost = true;
}

void form_Qry_Dialog::Open_Dialog_Modul(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                                        std::int16_t iAction, form_Refer_Dialog& oForm)
{
    // A refer-dialog owner gets no top-most setting; Run_Refer_Search runs this instance modally.
    open(sObjID, sObjParent, sObjClass, iAction, ownerOf(oForm));
}

void form_Qry_Dialog::open(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                           std::int16_t iAction, Owner owner)
{
    m_id = sObjID;
    m_parent = sObjParent;
    m_class = sObjClass;
    m_action = iAction;
    // The owner is replaced on every open, so a reused instance answers whichever window opened it
    // last.
    m_owner = std::move(owner);
    Initialize_Proc();
}

void form_Qry_Dialog::Initialize_Proc()
{
    // An instance is re-used for the other action too: start from the search layout.
    m_findStart->setText(QStringLiteral("検索開始"));
    m_findNext->setVisible(true);
    // Action 1 is a search; any other value gives the narrowing layout.
    if (m_action == 1) {
        setWindowTitle(m_id + QStringLiteral("の検索"));
        shell::Set_Window_Tag(this, QStringLiteral("Qry_Dialog"));
        m_items = Set_Query_Items(m_parent, m_id);
    } else {
        placeFromTopRight(600, 600);
        setWindowTitle(m_id + QStringLiteral("の絞り込み"));
        // Open_List_Narrowing finds an existing narrowing dialog by this tag.
        shell::Set_Window_Tag(this, QStringLiteral("Sel_Dialog"));
        m_findStart->setText(QStringLiteral("ＯＫ"));
        m_findNext->setVisible(false);
        m_items = Set_Select_Items(m_parent);
    }
    // Hiding every button first removes any left over from a longer earlier table; then indices 0
    // to count are shown.
    for (QRadioButton* opt : m_options)
        opt->hide();
    for (int i = 0; i <= m_items.count; ++i) {
        m_options[i]->setText(m_items.Caption[i]);
        m_options[i]->show();
    }
    // Reopening clears the boxes and selects the first item again.
    cmd_Clear_Click();
}

void form_Qry_Dialog::cmd_Clear_Click()
{
    m_txtCharactor->clear();
    m_txtDate1->clear();
    m_txtDate2->clear();
    // Nothing is selected when the table holds no item.
    if (m_items.count >= 0) {
        m_options[0]->setChecked(true);
        opt_Item_Click(0);
    }
}

void form_Qry_Dialog::opt_Item_Click(int index)
{
    // Indices outside the shown items are ignored, so m_item always names a shown item.
    if (index < 0 || index > m_items.count)
        return;
    m_item = index;
    m_options[index]->setChecked(true);
    // Only the chosen button takes Tab focus, which makes the whole group one tab stop.
    for (int i = 0; i < QueryItems::kMax; ++i)
        m_options[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
    auto enable = [](QLineEdit* box, bool on) {
        box->setEnabled(on);
        // Each box is disabled and also made read-only whenever its item does not use it.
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
    // The show-all item needs no input, so every box is turned off.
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
    // The box is written only when the calendar returns 0 with a valid date; otherwise it keeps
    // its text.
    if (calendar::Open_Calender_Modal(platform::clock().today(), chosen) == 0 && chosen.isValid())
        (index == 0 ? m_txtDate1 : m_txtDate2)->setText(db::dates::toDisplay(chosen));
}

std::int16_t form_Qry_Dialog::Check_Condition()
{
    // With no valid item chosen there is nothing to build, and the result is 0.
    if (m_item < 0 || m_item > m_items.count)
        return 0;
    const QString& caption = m_items.Caption[m_item];
    const QString& field = m_items.Field[m_item];
    switch (m_items.Kind[m_item]) {
    case QueryItems::Text: {
        const QString text = m_txtCharactor->text();
        // The description is set before the empty check, so a refused input still leaves it
        // updated.
        m_description = caption + u'=' + text;
        if (text.isEmpty()) {
            shell::xMsg_Not_Specified(caption, this);
            return 0;
        }
        // More than the column holds matches nothing (and a huge pattern is more than the
        // engine takes): the input is wrong, as for a bad date.
        if (const int limit = m_items.MaxLength[m_item]; limit > 0 && text.size() - text.count(u'*') > limit) {
            shell::xMsg_Input_Error(caption, this);
            m_txtCharactor->setFocus(Qt::OtherFocusReason);
            return 0;
        }
        // The typed text travels as a bound pattern: quotes and the like match themselves.
        // Full-width and half-width forms match each other, as they sort together.
        m_condition = db::Condition::likeAnyWidth(field, text);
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
        // d1 receives the date text that is later parsed in yyyy/M/d form. A 0 result or empty
        // text counts as an input error.
        if (shell::Check_Date(first, d1, era) == 0 || d1.isEmpty()) {
            shell::xMsg_Input_Error(caption + QStringLiteral("の前の日付"), this);
            m_txtDate1->setFocus(Qt::OtherFocusReason);
            return 0;
        }
        // An empty second box gives a one-day range, from d1 to d1.
        QString d2 = d1;
        if (!second.isEmpty()) {
            if (shell::Check_Date(second, d2, era) == 0 || d2.isEmpty()) {
                shell::xMsg_Input_Error(caption + QStringLiteral("の後の日付"), this);
                m_txtDate2->setFocus(Qt::OtherFocusReason);
                return 0;
            }
            // The description gains から and the end date only when both dates are given.
            m_description = caption + u'=' + first + QStringLiteral("から") + second;
        }
        const QString form = QStringLiteral("yyyy/M/d");
        m_condition = db::Condition::dateBetween(field, QDate::fromString(d1, form), QDate::fromString(d2, form));
        return 1;
    }
    case QueryItems::ShowAll:
        // An empty condition lets the owner show every record.
        m_condition = db::Condition();
        m_description = kAllData;
        return 1;
    default:
        return 0;
    }
}

bool form_Qry_Dialog::ownerGone() const
{
    if (!m_owner.window)
        return true;
    // An owner that was opened without a tag is judged only by its pointer.
    return !m_owner.tag.isEmpty() && shell::Is_Window_Open(m_owner.tag) == 0;
}

void form_Qry_Dialog::hideDialog()
{
    // Top-most is cleared only when Open_Dialog set it.
    if (m_topMost) {
        shell::Set_NoTopMost(this);
        m_topMost = false;
    }
    hide();
}

void form_Qry_Dialog::cmd_Find_Start_Click()
{
    // If the owner is gone, the button just hides the dialog.
    if (ownerGone()) {
        hideDialog();
        return;
    }
    if (m_action == 1) {
        // A search leaves the dialog open, so 次を検索 can follow with action 2.
        if (Check_Condition() == 1)
            m_owner.find(1, m_condition);
        return;
    }
    if (Check_Condition() == 0)
        return;
    // Narrowing passes the description along with the condition and hides the dialog only after a
    // valid condition is built.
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
    // The guard returns to null if the dialog is deleted, so Open_List_Search then builds a new
    // one.
    static QPointer<form_Qry_Dialog> instance;
    return instance;
}

} // namespace

void Open_List_Search(form_List_Window& list)
{
    QPointer<form_Qry_Dialog>& dialog = searchInstance();
    if (!dialog)
        dialog = new form_Qry_Dialog(list.context());
    dialog->show();
    dialog->Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 1, list);
}

void Open_List_Narrowing(form_List_Window& list)
{
    // Any open window tagged Sel_Dialog is reused; a new dialog is built only when none is open.
    auto* dialog = qobject_cast<form_Qry_Dialog*>(shell::Get_Window(QStringLiteral("Sel_Dialog")));
    if (!dialog)
        dialog = new form_Qry_Dialog(list.context());
    dialog->show();
    dialog->Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 2, list);
}

void Run_Refer_Search(form_Refer_Dialog& owner, std::int16_t action)
{
    // This instance lives on the stack, parented to the refer dialog, and is destroyed when
    // runModal returns.
    form_Qry_Dialog dialog(owner.context(), &owner);
    dialog.Open_Dialog_Modul(owner.kindId(), owner.kindParent(), owner.kindClass(), action, owner);
    platform::runModal(dialog);
}

} // namespace mv::datafile
