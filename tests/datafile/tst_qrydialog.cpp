// The search and narrowing dialog: its catalogues, the conditions it builds (typed text
// bound, never spliced; dates bound as stored), the messages for missing or bad input,
// and its two owners: a list window (modeless, kept on top) and the selection dialog
// (modal).

#include "TabOrder.h"
#include "datafile/DataFileContext.h"
#include "datafile/ListWindow.h"
#include "datafile/ManageListWindow.h"
#include "datafile/QryDialog.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv::datafile;
using mv::db::Condition;

namespace {

template <typename T = QWidget>
T* child(const QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

void click(const QWidget& w, const char* name)
{
    QTest::mouseClick(child(w, name), Qt::LeftButton);
}

void choose(form_Qry_Dialog& d, int item)
{
    child<QRadioButton>(d, QStringLiteral("opt_Item(%1)").arg(item).toUtf8().constData())->click();
}

void type(const form_Qry_Dialog& d, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(d, box);
    edit->setText(text);
}

QString const kInputError = QStringLiteral("の指定に誤りがあります。\r\n正しい値を入力してください。");

} // namespace

class TestQryDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<mv::test::EngineDatabase> engine; // this run's database, once the rows are in the file
    DataFileContext context;
    QPointer<form_ManageList> frame;

    // Once init has built the engine, this goes through the engine's connection; before that, it
    // opens the file by path. Init resets the engine before running its script, so that script
    // writes to the new test's file and not through the previous test's connection.
    mv::db::Database db() const { return engine ? engine->db() : mv::db::Database::open(path); }

    // The data-file window is created on first use and reused by later calls in the same test.
    // Because frame is a QPointer, it reads null again after cleanup deletes the window, so the
    // next test builds a new one.
    form_List_Window& openList(const QString& kind)
    {
        if (!frame) {
            frame = new form_ManageList(context);
            frame->show();
        }
        return *frame->showList(kind);
    }

    // Looks up a dialog by its tag in the shell's window registry. qobject_cast yields null when
    // nothing is registered under the tag or the object is another type, which ends the loops in
    // cleanup.
    static form_Qry_Dialog* loaded(const char* tag)
    {
        return qobject_cast<form_Qry_Dialog*>(mv::shell::Get_Window(QString::fromUtf8(tag)));
    }

    // Column 1 of the list's current record. When there is no current record it returns a visible
    // placeholder, so a failed comparison still prints something readable.
    static QString currentName(form_List_Window& list)
    {
        return list.dataSource().hasCurrent() ? list.dataSource().value(1).toString() : QStringLiteral("(none)");
    }

    // Models can load rows lazily, so it fetches until nothing more is pending before counting
    // rows. The const_cast is there because fetchMore is not const.
    static QStringList column(const QAbstractItemModel& m, int c)
    {
        auto& model = const_cast<QAbstractItemModel&>(m);
        while (model.canFetchMore({}))
            model.fetchMore({});
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, c).data().toString();
        return out;
    }

    // The names of the customers a condition selects, straight from the table (ID 1 is
    // the table's placeholder row).
    QStringList customers(const Condition& c) const
    {
        QStringList out;
        // The condition's SQL is wrapped in parentheses so an OR inside it cannot widen the ID
        // filter. Its values are passed as bound parameters, and ordering by ID returns names in
        // insertion order.
        for (const auto& row : db().snapshot(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ > 1 AND (")
                                                 + c.sql() + QStringLiteral(") ORDER BY 顧客_ＩＤ"),
                                             c.values()))
            out << row.value(0).toString();
        return out;
    }

    // Returns the text only when exactly one message was shown, then clears the list so the next
    // check starts empty. Otherwise it returns a count such as "2 messages", which fails any
    // comparison with a message text and shows why.
    QString oneMessage()
    {
        if (tp->messages.shown.size() != 1)
            return QStringLiteral("%1 messages").arg(tp->messages.shown.size());
        const QString text = tp->messages.shown[0].text;
        tp->messages.clear();
        return text;
    }

private slots:
    void init()
    {
        // A new platform and a fixed clock for each test keep message capture and time readings
        // independent of earlier tests.
        tp = std::make_unique<mv::test::TestPlatform>();
        tp->clock.set(QDateTime(QDate(2026, 6, 10), QTime(9, 55)));
        engine.reset(); // the last test's database
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        // Customers by reading: 阿部 (4), 加藤 (5), 佐藤 (3), 山田 (2).
        db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES"
            "  ('山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ'), ('佐藤花子', 'ｻﾄｳﾊﾅｺ'), ('阿部一郎', 'ｱﾍﾞｲﾁﾛｳ'), ('加藤次郎', 'ｶﾄｳｼﾞﾛｳ');"
            "INSERT INTO T_メーカー (メーカー_名前) VALUES ('トヨタ');"
            "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('カローラ', 'G', 2), ('プリウス', 'S', 2);"
            "INSERT INTO T_取引先 (取引先_名前, 取引先_名前_フリガナ, 取引先_区分) VALUES ('東京トヨペット', 'ﾄｳｷｮｳ', 'ディーラー');"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ, 車両_車検満了日) VALUES"
            "  ('品川500あ1001', '在庫', 1, 2, 2, '2026-10-01'),"
            "  ('品川500あ1002', '在庫', 1, 3, 2, '2026-10-31'),"
            "  ('品川500あ1003', '在庫', 1, 3, 2, '2026-11-01'),"
            "  ('品川500あ1004', '在庫', 1, 2, 2, NULL);"));
        // The engine opens the file only after the seed rows are written. From here on, db() goes
        // through it.
        engine = std::make_unique<mv::test::EngineDatabase>(path);
        mv::shell::Default_Config();
        Make_Object_Collection();
        // Printing does nothing and beeping is silent; only search and narrowing open real
        // dialogs.
        auto none = [](form_List_Window&) {};
        // Rebuilding the context drops any callback an earlier test added, such as referSearch set
        // in selectionDialogRunsItModal.
        context = DataFileContext{};
        context.database = engine->handle();
        context.openSearch = Open_List_Search;
        context.openNarrowing = Open_List_Narrowing;
        context.openPrint = none;
        context.beep = [] {};
    }

    void cleanup()
    {
        // The dialogs stay loaded between uses; each test starts without them.
        for (const char* tag : {"Qry_Dialog", "Sel_Dialog"})
            while (form_Qry_Dialog* d = loaded(tag))
                delete d;
        // Deleting a null pointer does nothing, which covers tests that never opened a list.
        delete frame.data();
        dir.reset();
        tp.reset();
    }

    void catalogues_data()
    {
        // Each row gives the family's parent name, the kind, whether the narrowing catalogue is
        // wanted, and the captions Caption[0] to Caption[count] joined with commas.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("narrowing");
        QTest::addColumn<QString>("captions");
        QTest::newRow("customers") << "顧客" << "顧客" << false << "顧客ＩＤ,氏名,フリガナ";
        QTest::newRow("vehicles") << "車両" << "在庫車両" << false
                                  << "車両ＩＤ,車両番号,車種,グレード,顧客名,初年度登録日,車検日,車検満了日,定期点検日,定期点検満了日";
        // For partners, the captions use the category's name (ディーラー) rather than the family's
        // name.
        QTest::newRow("partners: the category's name") << "取引先" << "ディーラー" << false << "ディーラーＩＤ,ディーラー名,フリガナ";
        QTest::newRow("task templates") << "作業" << "作業テンプレート" << false << "テンプレートＩＤ,作業名";
        // An unknown parent falls back to Family::None. The expected empty string is the join of a
        // catalogue with no text in its captions.
        QTest::newRow("unknown family") << "その他" << "その他" << false << "";
        // Narrowing catalogues start with the show-everything entry at index 0, so the vehicle
        // list has 7 entries, indexes 0 to 6.
        QTest::newRow("narrowing vehicles") << "車両" << "在庫車両" << true
                                            << "全データを表示,車種,初年度登録日,車検日,車検満了日,定期点検日,定期点検満了日";
        QTest::newRow("narrowing insurance") << "保険" << "保険" << true << "全データを表示,保険種類,保証開始日,保証終了日";
        QTest::newRow("no narrowing of customers") << "顧客" << "顧客" << true << "";
    }

    void catalogues()
    {
        QFETCH(QString, parent);
        QFETCH(QString, kind);
        QFETCH(bool, narrowing);
        QFETCH(QString, captions);
        // familyOf returns an optional; an unrecognised parent name becomes Family::None instead
        // of failing.
        const Family family = familyOf(parent).value_or(Family::None);
        // The narrowing catalogue depends only on the family, while the search catalogue also
        // takes the kind.
        const QueryItems items = narrowing ? Set_Select_Items(family) : Set_Query_Items(family, kind);
        QStringList shown;
        // count is the last index, not the size, hence <=. Customers, for example, has count 2 and
        // three captions.
        for (int i = 0; i <= items.count; ++i)
            shown << items.Caption[i];
        QCOMPARE(shown.join(u','), captions);
    }

    void itemsShowTheirCaptionsAndComments()
    {
        // The vehicle search catalogue has ten items (0 to 9), so opt_Item(9) must be visible.
        // Item 0 is preselected when the dialog opens.
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d && d->isVisible() && d->isTopMost());
        QCOMPARE(d->windowTitle(), QStringLiteral("在庫車両の検索"));
        QVERIFY(child(*d, "opt_Item(9)")->isVisibleTo(d));
        QCOMPARE(child<QRadioButton>(*d, "opt_Item(0)")->isChecked(), true);

        choose(*d, 1);
        // The text is typed before switching to a date item, so that the switch below can show the
        // text is kept.
        type(*d, "txt_Cond_Charactor", QStringLiteral("品川*"));
        QCOMPARE(child<QLabel>(*d, "lbl_Charactor")->text(), QStringLiteral("車両番号"));
        QCOMPARE(child<QPlainTextEdit>(*d, "txt_Comment")->toPlainText(),
                 QStringLiteral("車両の車両番号を入力してください。\n車両番号の一部分だけ検索する場合は文字列中に*｢ｱｽﾀﾘｽｸ｣を指定します。\n"
                                "例： 横浜５７*  ･･･横浜５７ではじまる車両番号の検索"));
        // Comments are stored with CRLF line breaks; the comment box shows them as plain newlines,
        // giving the three lines above from two breaks.
        QCOMPARE(d->items().Comment[1].count(QStringLiteral("\r\n")), 2);

        // A date item after a text item: the text stays, greyed and unused.
        choose(*d, 6);
        QVERIFY(!child(*d, "txt_Cond_Charactor")->isEnabled());
        QCOMPARE(child<QLineEdit>(*d, "txt_Cond_Charactor")->text(), QStringLiteral("品川*"));
        QVERIFY(child(*d, "txt_Cond_Date1")->isEnabled());
        QVERIFY(child(*d, "txt_Cond_Date2")->isEnabled());
        QCOMPARE(child<QLabel>(*d, "lbl_Charactor")->text(), QString());
        QCOMPARE(child<QLabel>(*d, "lbl_Date")->text(), QStringLiteral("車検日"));
        QCOMPARE(d->items().Comment[6],
                 QStringLiteral("車検日の検索範囲を日付で入力してください。\r\n"
                                "例： 97/1/1 97/1/31 ･･･1997年1月1日から1997年1月31日までに車検を受ける車両を検索します。\r\n"
                                "・年号は４桁(1997)でも指定できます。"));

        type(*d, "txt_Cond_Date1", QStringLiteral("97/1/1"));
        type(*d, "txt_Cond_Date2", QStringLiteral("97/1/31"));
        // A return of 1 means the input was accepted. The description keeps the text as typed,
        // while the bound values are the two-digit year 97 read as 1997, in ISO form.
        QCOMPARE(d->Check_Condition(), std::int16_t(1));
        QCOMPARE(d->description(), QStringLiteral("車検日=97/1/1から97/1/31"));
        QCOMPARE(d->condition().values(), (QVariantList{"1997-01-01", "1997-01-31"}));

        // クリアｰ empties the boxes and goes back to the first item.
        click(*d, "cmd_Clear");
        QCOMPARE(d->chosenItem(), 0);
        QCOMPARE(child<QLineEdit>(*d, "txt_Cond_Date1")->text(), QString());
        QVERIFY(child(*d, "txt_Cond_Charactor")->isEnabled());

        // Cancel hides the dialog and drops top-most, but the instance stays registered for the
        // list's next search.
        click(*d, "cmd_Cancel");
        QVERIFY(!d->isVisible());
        QVERIFY(!d->isTopMost());
        QCOMPARE(loaded("Qry_Dialog"), d); // hidden, not released
    }

    void searchByNameFindsFirstAndNext()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d);
        choose(*d, 1);
        type(*d, "txt_Cond_Charactor", QStringLiteral("*藤*"));
        // The list is in reading order (阿部, 加藤, 佐藤, 山田), so *藤* first lands on 加藤次郎 and the next
        // match is 佐藤花子.
        click(*d, "cmd_Find_Start");
        QCOMPARE(currentName(list), QStringLiteral("加藤次郎"));
        click(*d, "cmd_Find_Next");
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
        QVERIFY(tp->messages.shown.isEmpty());
        // No third match: a message is shown, and the current record stays on the last hit.
        click(*d, "cmd_Find_Next");
        QCOMPARE(oneMessage(), QStringLiteral("データは見つかりませんでした。"));
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
        QVERIFY(d->isVisible()); // search keeps the dialog open

        // Without a wild card the whole name must match.
        type(*d, "txt_Cond_Charactor", QStringLiteral("加藤"));
        // 加藤 alone does not equal 加藤次郎, so with no wild card nothing matches.
        click(*d, "cmd_Find_Start");
        QCOMPARE(oneMessage(), QStringLiteral("データは見つかりませんでした。"));
        type(*d, "txt_Cond_Charactor", QStringLiteral("山田*"));
        click(*d, "cmd_Find_Start");
        QCOMPARE(currentName(list), QStringLiteral("山田太郎"));

        // Nothing typed.
        type(*d, "txt_Cond_Charactor", QString());
        click(*d, "cmd_Find_Start");
        // An empty box gives the not-specified message, naming the chosen item's caption.
        QCOMPARE(oneMessage(), QStringLiteral("氏名が指定されていません。"));
    }

    void idSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // With explicit IDs 10, 11, 12 and 21, "1*" takes 10, 11 and 12 but not 21. ID 1 also
        // begins with 1 but is the placeholder that customers() filters out, and the seeded IDs 2
        // to 5 do not begin with 1.
        QTest::newRow("exact ID") << "12" << QStringList{"十二"};
        QTest::newRow("IDs beginning with 1") << "1*" << QStringList{"十", "十一", "十二"};
        QTest::newRow("no such ID") << "99" << QStringList{};
    }

    void idSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (10, '十'), (11, '十一'), (12, '十二'), (21, '二十一');"));
        // Built directly rather than through the list, so only the condition is checked. The list
        // just supplies its kind for Open_Dialog.
        form_Qry_Dialog d(context);
        form_List_Window& list = openList(QStringLiteral("顧客"));
        d.Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 1, list);
        // Item 0 is the ID item (顧客ＩＤ), which is also the caption that starts the description.
        choose(d, 0);
        type(d, "txt_Cond_Charactor", typed);
        QCOMPARE(d.Check_Condition(), std::int16_t(1));
        QCOMPARE(d.description(), QStringLiteral("顧客ＩＤ=") + typed);
        QCOMPARE(customers(d.condition()), names);
    }

    // The box keeps its first 255 characters of any paste; text longer than the column
    // holds (wild cards aside) is refused with the input message before any search runs.
    void longTextGetsTheInputMessage_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("accepted");
        // The box keeps 255 of the 20 000 characters; that is still over the column's 50, so the
        // search is refused.
        QTest::newRow("20 000 characters pasted") << QString(20000, u'藤') << 255 << false;
        // 52 characters, but only the 50 between the wild cards count against the column. The
        // input is accepted, and since no name matches, the not-found message follows.
        QTest::newRow("the column's 50 between wild cards") << u'*' + QString(50, u'藤') + u'*' << 52 << true;
        QTest::newRow("one more than the column") << QString(51, u'藤') << 51 << false;
    }

    void longTextGetsTheInputMessage()
    {
        QFETCH(QString, pasted);
        QFETCH(int, kept);
        QFETCH(bool, accepted);
        form_List_Window& list = openList(QStringLiteral("顧客"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d);
        choose(*d, 1); // 氏名
        auto* box = child<QLineEdit>(*d, "txt_Cond_Charactor");
        // Going through the clipboard and paste() applies the box's length limit the way a user's
        // paste would.
        QGuiApplication::clipboard()->setText(pasted);
        box->clear();
        box->paste();
        QCOMPARE(box->text(), pasted.left(kept));
        click(*d, "cmd_Find_Start");
        if (accepted) {
            QCOMPARE(oneMessage(), QStringLiteral("データは見つかりませんでした。"));
        } else {
            QCOMPARE(oneMessage(), QStringLiteral("氏名") + kInputError);
        }
    }

    // While the search or narrowing dialog has the activation, the list is still the
    // active child of the data-file window: its commands stay on for the first click back.
    void commandsFollowTheListNotTheActivation()
    {
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        // The frame is activated first, so its commands reflect the open list before any dialog
        // takes the activation.
        QApplication::setActiveWindow(frame);
        QVERIFY(frame->button(QStringLiteral("Select"))->isEnabled());
        for (const char* tag : {"Sel_Dialog", "Qry_Dialog"}) {
            // The same checks run for the narrowing dialog and then the search dialog, each opened
            // by its own list command.
            tag == QByteArray("Sel_Dialog") ? list.cmd_Select_Click() : list.cmd_Query_Click();
            form_Qry_Dialog* d = loaded(tag);
            QVERIFY(d);
            QApplication::setActiveWindow(d);
            // As the area reports it under a window manager: no active child any more.
            emit frame->mdiArea()->subWindowActivated(nullptr);
            // After the area reports no active child, the frame still names this list, and its
            // Find and Select commands stay enabled.
            QCOMPARE(frame->activeList(), &list);
            QVERIFY(frame->button(QStringLiteral("Find"))->isEnabled());
            QVERIFY(frame->button(QStringLiteral("Select"))->isEnabled());
            click(*d, "cmd_Cancel");
            QApplication::setActiveWindow(frame);
            QVERIFY(frame->button(QStringLiteral("Find"))->isEnabled());
        }
        // The first click on 検索 reaches the list.
        loaded("Qry_Dialog")->hide();
        frame->button(QStringLiteral("Find"))->trigger();
        QVERIFY(loaded("Qry_Dialog")->isVisible());
    }

    // Tab in reading order: the chosen item, the buttons beside the items, then the
    // condition boxes that the item uses (the others are off).
    void tabFollowsReadingOrder()
    {
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        form_Qry_Dialog d(context);
        d.Open_Dialog(list.kindId(), list.kindParent(), list.kindClass(), 1, list);
        choose(d, 1);
        // Each expected list holds the start widget, then the given number of further stops. Here
        // the eighth stop wraps back to the chosen item, and the text box is the only condition
        // box in the order because the date boxes are off.
        QCOMPARE(tabStops(d, child(d, "opt_Item(1)"), 8),
                 (QStringList{"opt_Item(1)", "cmd_Find_Start", "cmd_Find_Next", "cmd_Cancel", "cmd_Clear",
                              "txt_Cond_Charactor", "cmd_Date(0)", "cmd_Date(1)", "opt_Item(1)"}));
        // A date item disables the text box and enables both date boxes, so the order after Clear
        // runs through the dates and their buttons.
        choose(d, 6);
        QCOMPARE(tabStops(d, child(d, "cmd_Clear"), 5),
                 (QStringList{"cmd_Clear", "txt_Cond_Date1", "cmd_Date(0)", "txt_Cond_Date2", "cmd_Date(1)",
                              "opt_Item(6)"}));
    }

    void hostileTextMatchesItselfOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("apostrophe") << "*O'Brien*" << QStringList{"O'Brien"};
        // The % is taken literally, so 1000 is not matched.
        QTest::newRow("percent") << "*100%*" << QStringList{"100%"};
        // The _ is taken literally, so axb is not matched.
        QTest::newRow("underscore") << "*a_b*" << QStringList{"a_b"};
        QTest::newRow("statement end and comment") << "*'; DROP TABLE T_顧客; --*" << QStringList{"x'; DROP TABLE T_顧客; --"};
        // No wild cards, so the whole name would have to equal this text; no row does.
        QTest::newRow("quote closing the pattern") << "' OR '1'='1" << QStringList{};
        // In C++ this is *\*, which matches only the name containing a backslash.
        QTest::newRow("backslash") << "*\\*" << QStringList{"c:\\d"};
    }

    void hostileTextMatchesItselfOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        // Seven names go in as bound values, so the quote in O'Brien is stored as written.
        db().execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前) VALUES (?), (?), (?), (?), (?), (?), (?)"),
                     {"O'Brien", "100%", "1000", "a_b", "axb", "x'; DROP TABLE T_顧客; --", "c:\\d"});
        form_List_Window& list = openList(QStringLiteral("顧客"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d);
        choose(*d, 1);
        type(*d, "txt_Cond_Charactor", typed);
        QCOMPARE(d->Check_Condition(), std::int16_t(1));
        QCOMPARE(customers(d->condition()), names);

        // Through the list: the first hit is the row, and there is no second.
        click(*d, "cmd_Find_Start");
        if (names.isEmpty()) {
            QCOMPARE(oneMessage(), QStringLiteral("データは見つかりませんでした。"));
        } else {
            QCOMPARE(currentName(list), names[0]);
            click(*d, "cmd_Find_Next");
            QCOMPARE(oneMessage(), QStringLiteral("データは見つかりませんでした。"));
        }
        // 12 rows is the placeholder, the four seeded customers and the seven above. An unchanged
        // count shows the typed text ran no statement of its own.
        QCOMPARE(db().firstRow(QStringLiteral("SELECT COUNT(*) FROM T_顧客"))->value(0).toInt(), 12);
    }

    // Readings and names match whatever width they were typed or stored in.
    void searchIsWidthBlind_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Item 2 is the reading (フリガナ). Full-width カトウ matches the half-width reading stored for
        // 加藤次郎.
        QTest::newRow("full-width kana finds a half-width reading") << 2 << "カトウ*" << QStringList{"加藤次郎"};
        QTest::newRow("half-width kana finds a full-width reading") << 2 << "ｽｽﾞｷ*" << QStringList{"鈴木商店"};
        QTest::newRow("full-width letters find half-width") << 1 << "ＡＢＣ*" << QStringList{"ABC自動車"};
        // Lowercase half-width xyz at the end matches the full-width uppercase ＸＹＺ, so case is
        // also ignored here.
        QTest::newRow("half-width letters find full-width") << 1 << "*xyz" << QStringList{"有限会社ＸＹＺ"};
    }

    void searchIsWidthBlind()
    {
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        db().execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES (?, ?), (?, ?), (?, ?)"),
                     {"鈴木商店", "スズキショウテン", "ABC自動車", "ｴｰﾋﾞｰｼｰ", "有限会社ＸＹＺ", "ﾕｳｹﾞﾝｶﾞｲｼｬ"});
        form_List_Window& list = openList(QStringLiteral("顧客"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d);
        choose(*d, item);
        type(*d, "txt_Cond_Charactor", typed);
        QCOMPARE(d->Check_Condition(), std::int16_t(1));
        QCOMPARE(customers(d->condition()), names);
        click(*d, "cmd_Find_Start");
        QCOMPARE(currentName(list), names[0]);
    }

    void narrowingByDateRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("text");
        // Both ends are included: 1001 and 1002 lie inside, 1003 falls one day past the end, and
        // 1004 has no date at all.
        QTest::newRow("range, ends included") << "2026/10/1" << "2026/10/31" << QStringList{"品川500あ1001", "品川500あ1002"}
                                              << "車検満了日=2026/10/1から2026/10/31";
        // With only the first date, the condition selects that single day.
        QTest::newRow("first date only: that day") << "2026/10/31" << "" << QStringList{"品川500あ1002"}
                                                   << "車検満了日=2026/10/31";
        // A two-digit year and leading zeros are read as the full date, taking 1002 and 1003. The
        // description keeps the text as typed.
        QTest::newRow("two-digit year and leading zeros") << "26/10/02" << "2026/11/1"
                                                          << QStringList{"品川500あ1002", "品川500あ1003"}
                                                          << "車検満了日=26/10/02から2026/11/1";
        // No reordering is done, so a reversed range selects nothing while the description still
        // shows both dates.
        QTest::newRow("reversed range: nothing") << "2026/11/1" << "2026/10/1" << QStringList{}
                                                 << "車検満了日=2026/11/1から2026/10/1";
    }

    void narrowingByDateRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, numbers);
        QFETCH(QString, text);
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        // The list's narrowing command opens the dialog under the tag Sel_Dialog. Its OK button
        // replaces Find_Start's caption, Find_Next is hidden, and items past index 6 are hidden
        // because the narrowing catalogue for vehicles ends there.
        list.cmd_Select_Click();
        form_Qry_Dialog* d = loaded("Sel_Dialog");
        QVERIFY(d && d->isVisible() && d->isTopMost());
        QCOMPARE(d->windowTitle(), QStringLiteral("在庫車両の絞り込み"));
        QCOMPARE(child<QPushButton>(*d, "cmd_Find_Start")->text(), QStringLiteral("ＯＫ"));
        QVERIFY(!child(*d, "cmd_Find_Next")->isVisibleTo(d));
        QVERIFY(!child(*d, "opt_Item(7)")->isVisibleTo(d));

        // In the narrowing catalogue, index 4 is 車検満了日: 0 show everything, 1 車種, 2 and 3 the
        // earlier dates.
        choose(*d, 4); // 車検満了日
        type(*d, "txt_Cond_Date1", from);
        type(*d, "txt_Cond_Date2", to);
        click(*d, "cmd_Find_Start");
        QVERIFY(tp->messages.shown.isEmpty());
        // Column 1 of the list holds the vehicle number.
        QCOMPARE(column(list.model(), 1), numbers);
        QCOMPARE(list.selectionBox()->text(), text);
        QVERIFY(!d->isVisible());
        QVERIFY(!d->isTopMost());

        // The next narrowing takes the same instance; 全データを表示 lists everything again.
        list.cmd_Select_Click();
        QCOMPARE(loaded("Sel_Dialog"), d);
        // Reopening starts at item 0, with the date boxes off again.
        QCOMPARE(d->chosenItem(), 0);
        QVERIFY(!child(*d, "txt_Cond_Date1")->isEnabled());
        click(*d, "cmd_Find_Start");
        // All four vehicles are back, including 1004, which has no expiry date.
        QCOMPARE(column(list.model(), 1).size(), 4);
        QCOMPARE(list.selectionBox()->text(), QStringLiteral("全てのデータを表示"));
    }

    void badDatesAreRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // An empty first date is reported as not specified, even though the second one is filled
        // in.
        QTest::newRow("first empty") << "" << "2026/10/1" << "車検満了日の前の日付が指定されていません。";
        QTest::newRow("first not a date") << "2026/13/1" << "" << "車検満了日の前の日付" + kInputError;
        QTest::newRow("first is text") << "きのう" << "" << "車検満了日の前の日付" + kInputError;
        // The second date is checked too: 2/30 is not a real day.
        QTest::newRow("second not a date") << "2026/10/1" << "2026/2/30" << "車検満了日の後の日付" + kInputError;
    }

    void badDatesAreRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        // Narrowing to 1001 first, with the text "before", lets the test check that a refused
        // input changes neither the rows nor the selection text.
        list.Select_Proc(1, Condition::like(QStringLiteral("車両_車両番号"), QStringLiteral("*1001")), QStringLiteral("before"));
        list.cmd_Select_Click();
        form_Qry_Dialog* d = loaded("Sel_Dialog");
        QVERIFY(d);
        choose(*d, 4);
        type(*d, "txt_Cond_Date1", from);
        type(*d, "txt_Cond_Date2", to);
        click(*d, "cmd_Find_Start");
        QCOMPARE(oneMessage(), message);
        QVERIFY(d->isVisible()); // stays for a correction
        QCOMPARE(list.selectionBox()->text(), QStringLiteral("before"));
        QCOMPARE(column(list.model(), 1), QStringList{"品川500あ1001"});
    }

    void aClosedListOnlyHidesTheDialog()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        list.cmd_Query_Click();
        form_Qry_Dialog* d = loaded("Qry_Dialog");
        QVERIFY(d);
        choose(*d, 1);
        type(*d, "txt_Cond_Charactor", QStringLiteral("*"));
        // The list's subwindow is closed, and processEvents lets the close take effect before the
        // click.
        list.parentWidget()->close();
        QApplication::processEvents();
        // With the list gone, Find only hides the dialog and shows no message.
        click(*d, "cmd_Find_Start");
        QVERIFY(tp->messages.shown.isEmpty());
        QVERIFY(!d->isVisible());
        QVERIFY(!d->isTopMost());

        // The next list re-opens the same instance for its own kind.
        form_List_Window& employees = openList(QStringLiteral("従業員"));
        employees.cmd_Query_Click();
        QCOMPARE(loaded("Qry_Dialog"), d);
        QCOMPARE(d->windowTitle(), QStringLiteral("従業員の検索"));
        QVERIFY(d->isVisible());
    }

    void selectionDialogRunsItModal()
    {
        // referSearch lets the selection dialog run the search and narrowing dialogs itself.
        context.referSearch = Run_Refer_Search;
        QStringList seen;
        // As the expected seen list shows, this handler answers the first modal run (search) and
        // the next one answers narrowing. show() makes the visibility checks meaningful, and a
        // modal run is not top-most, hence "0".
        tp->modal.on(QStringLiteral("form_Qry_Dialog"), [&](QDialog& dialog) {
            dialog.show();
            auto& d = static_cast<form_Qry_Dialog&>(dialog);
            seen << d.windowTitle() << dialog.property(mv::shell::kTagProperty).toString()
                 << QString::number(d.isTopMost());
            choose(d, 1);
            type(d, "txt_Cond_Charactor", QStringLiteral("*1003"));
            click(d, "cmd_Find_Start");
            // A search keeps the dialog open ("1"), whereas OK in narrowing hides it ("0").
            seen << QString::number(d.isVisible());
            return 0;
        });
        tp->modal.on(QStringLiteral("form_Qry_Dialog"), [&](QDialog& dialog) {
            dialog.show();
            auto& d = static_cast<form_Qry_Dialog&>(dialog);
            seen << d.windowTitle() << dialog.property(mv::shell::kTagProperty).toString();
            // In the narrowing catalogue, item 1 is 車種; プリ* matches the second model inserted in
            // init.
            choose(d, 1); // 車種
            type(d, "txt_Cond_Charactor", QStringLiteral("プリ*"));
            click(d, "cmd_Find_Start");
            seen << QString::number(d.isVisible());
            return 0;
        });

        form_Refer_Dialog refer(context);
        refer.Open_Dialog(QStringLiteral("車両"), engine->handle());
        refer.show();
        click(refer, "cmd_Query");
        // The search moved the selection dialog's current row to the match for *1003.
        QCOMPARE(refer.dataSource().value(1).toString(), QStringLiteral("品川500あ1003"));
        click(refer, "cmd_Select");
        QCOMPARE(seen, (QStringList{"車両の検索", "Qry_Dialog", "0", "1", "車両の絞り込み", "Sel_Dialog", "0"}));
        QCOMPARE(tp->modal.ran.size(), 2);
        // Vehicles 1002 and 1003 are the two that use that model.
        QCOMPARE(column(refer.model(), 1), (QStringList{"品川500あ1002", "品川500あ1003"}));
        QCOMPARE(child<QLineEdit>(refer, "txt_Selection")->text(), QStringLiteral("車種=プリ*"));
        // Each use had its own dialog, released afterwards.
        QCOMPARE(loaded("Qry_Dialog"), nullptr);
        QCOMPARE(loaded("Sel_Dialog"), nullptr);
    }
};

MV_TEST_CLASS(TestQryDialog)
#include "tst_qrydialog.moc"
