// List windows: what they show, the record commands with their messages and the row
// they leave current, copying to the clipboard, search and narrowing callbacks, the
// focus timer and closing. The edit windows are stood in for by an editor that changes
// the data file with plain SQL and answers as a confirmed (or cancelled) window would.

#include "TabOrder.h"
#include "datafile/DataFileContext.h"
#include "datafile/FileView.h"
#include "datafile/ListWindow.h"
#include "datafile/ManageListWindow.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "platform/Twips.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include "datafile/core/ListExport.h"

#include <memory>

using namespace mv::datafile;
using Icon = mv::platform::MessageBoxes::Icon;
using Buttons = mv::platform::MessageBoxes::Buttons;

namespace {

// What the stand-in editor is to do on its next call.
struct EditorScript {
    std::int16_t result = -1;
    QString sql;            // run on the data file when the result is -1 (? = the record's ID)
    QStringList calls;      // "add 顧客/顧客/" or "delete 顧客/顧客//4"
};

// Builds a RecordEditor whose three record callbacks capture script by reference, so the script
// must outlive the editor. Each call appends one line to script.calls, runs script.sql only when
// allowed, and returns script.result unchanged.
RecordEditor standInEditor(EditorScript& script)
{
    RecordEditor e;
    // Reports an editor for every family except None and Task.
    e.available = [](Family parent) { return parent != Family::None && parent != Family::Task; };
    // Shared by add, update and remove. The record's ID is bound as the single parameter only when
    // the SQL contains a '?', so statements without a placeholder run with no parameters. add
    // passes an empty QVariant, since it has no ID yet.
    auto run = [&script](const mv::db::DatabaseHandle& db, const QVariant& id) {
        if (script.result == -1 && !script.sql.isEmpty())
            db.open().execute(script.sql, script.sql.contains(u'?') ? QVariantList{id} : QVariantList{});
    };
    // With an empty class the line ends in a slash, e.g. 'add 顧客/顧客/'. dataID is set even when
    // result is 0 and nothing was inserted; it is then simply the newest existing key.
    e.add = [&script, run](const mv::db::DatabaseHandle& db, const QString& id, Family family, const QString& cls,
                           QString& dataID) {
        // The same word builds the log line, the table name and the key column, e.g. T_顧客 and
        // 顧客_ＩＤ.
        const QString& parent = familyWord(family);
        script.calls << QStringLiteral("add %1/%2/%3").arg(id, parent, cls);
        run(db, {});
        // The key of the newest row (the one just added), read alike on either engine.
        dataID = db.open()
                     .firstRow(QStringLiteral("SELECT max(%1_ＩＤ) FROM T_%1").arg(parent))
                     ->value(0)
                     .toString();
        return script.result;
    };
    // The record ID goes into the log, e.g. 'update 顧客/顧客//4', and also, converted to a number,
    // into the SQL's '?'.
    e.update = [&script, run](const mv::db::DatabaseHandle& db, const QString& id, Family family, const QString& cls,
                              const QString& sID) {
        const QString& parent = familyWord(family);
        script.calls << QStringLiteral("update %1/%2/%3/%4").arg(id, parent, cls, sID);
        run(db, sID.toLongLong());
        return script.result;
    };
    // Logged with the word delete, which the tests compare exactly.
    e.remove = [&script, run](const mv::db::DatabaseHandle& db, const QString& id, Family family, const QString& cls,
                              const QString& sID) {
        const QString& parent = familyWord(family);
        script.calls << QStringLiteral("delete %1/%2/%3/%4").arg(id, parent, cls, sID);
        run(db, sID.toLongLong());
        return script.result;
    };
    return e;
}

} // namespace

// Each test gets a fresh copy of the data file from init and opens its lists through a single
// form_ManageList frame. It then inspects shown messages, file-dialog requests and beeps through
// the TestPlatform. cleanup deletes the frame before the directory holding the file goes away.
class TestListWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    // Holds data.mdb and any CSV files a test writes; deleting it removes them.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<mv::test::EngineDatabase> engine; // this run's database, once the rows are in the file
    EditorScript script;
    // Counts calls to context.beep; init resets it to 0.
    int beeps = 0;
    // Rebuilt in init, so every test starts with callbacks that do nothing, except where a test
    // replaces them before opening a list.
    DataFileContext context;
    // A QPointer, so openList can see that the frame was deleted and build a new one.
    QPointer<form_ManageList> frame;

    // Before the engine exists, i.e. during init's inserts, this opens the file at path directly.
    // Afterwards it goes through the engine, so reads and writes reach the same database the lists
    // use.
    mv::db::Database db() const { return engine ? engine->db() : mv::db::Database::open(path); }

    // Creates, shows and activates the frame on first use, then asks it for the list of that kind.
    // The reference becomes invalid once that list's window is closed and deleted.
    form_List_Window& openList(const QString& kind)
    {
        if (!frame) {
            frame = new form_ManageList(context);
            frame->show();
            QApplication::setActiveWindow(frame);
        }
        return *frame->showList(kind);
    }

    // Column 1 of the data source's current record, e.g. 佐藤花子. With no current record it returns
    // '(none)', so a comparison reports an empty position instead of a missing value.
    static QString currentName(form_List_Window& list)
    {
        return list.dataSource().hasCurrent() ? list.dataSource().value(1).toString() : QStringLiteral("(none)");
    }

    // Column 1 text of every model row, in the order the grid shows them.
    static QStringList names(form_List_Window& list)
    {
        QStringList out;
        for (int r = 0; r < list.model().rowCount(); ++r)
            out << list.model().displayText(r, 1);
        return out;
    }

    // Clears first, so only the given rows end up selected, in the order given. The current index
    // is not moved.
    static void selectRows(form_List_Window& list, std::initializer_list<int> rows)
    {
        auto* selection = list.grid()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(list.model().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Passes only if exactly one message was shown, and it is the standard exclamation box with
    // OK. It then clears the record, so the next expectation counts from zero.
    void expectOneMessage(const QString& text)
    {
        QCOMPARE(tp->messages.shown.size(), 1);
        QCOMPARE(tp->messages.shown[0].text, text);
        QCOMPARE(tp->messages.shown[0].title, QStringLiteral("メッセージ"));
        QCOMPARE(tp->messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown[0].buttons, Buttons::Ok);
        tp->messages.clear();
    }

private slots:
    // Runs before each test. It creates a new platform and a fresh copy of the program's initial
    // database, then inserts four customers, one maker, one car model and two stock cars. Finally
    // it builds the engine and a context wired to this test's script and beep counter.
    void init()
    {
        tp = std::make_unique<mv::test::TestPlatform>();
        // Dropped first, so that db() below opens the new file by path instead of the previous
        // test's database.
        engine.reset(); // the last test's database
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        // Sorted by reading: 阿部 (4), 加藤 (5), 佐藤 (3), 山田 (2).
        db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_電話番号, 顧客_メモ) VALUES"
            "  ('山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ', '03-1111-2222', ''),"
            "  ('佐藤花子', 'ｻﾄｳﾊﾅｺ', NULL, '紹介: 山田様'),"
            "  ('阿部一郎', 'ｱﾍﾞｲﾁﾛｳ', '045-333-4444', NULL),"
            "  ('加藤次郎', 'ｶﾄｳｼﾞﾛｳ', '', '');"
            "INSERT INTO T_メーカー (メーカー_名前) VALUES ('トヨタ');"
            "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('カローラ', 'G', 2);"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_初年度登録日, 車両_車検満了日)"
            "  VALUES ('品川500あ1001', '在庫', 1, 2, '2019-04-01', '2026-10-31'),"
            "         ('品川500あ1002', '在庫', 1, 2, NULL, '2027-01-05');"));
        // Created only after the inserts; from here on db() returns the engine's database.
        engine = std::make_unique<mv::test::EngineDatabase>(path);
        mv::shell::Default_Config();
        Make_Object_Collection();
        // Reset in place, because the editor built below captures this member by reference.
        script = EditorScript{};
        beeps = 0;
        // Default for search, narrowing and print, so a command that reaches them does nothing.
        auto none = [](form_List_Window&) {};
        context = DataFileContext{};
        context.database = engine->handle();
        context.recordEditor = standInEditor(script);
        context.openSearch = none;
        context.openNarrowing = none;
        context.openPrint = none;
        // Counts instead of sounding, for the copy tests.
        context.beep = [this] { ++beeps; };
    }

    // The frame goes first, because its lists use the database inside dir; the platform goes last.
    void cleanup()
    {
        delete frame.data();
        dir.reset();
        tp.reset();
    }

    void opensForItsKind()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        QCOMPARE(list.windowTitle(), QStringLiteral("顧客"));
        QCOMPARE(mv::shell::Get_Window(QStringLiteral("顧客List")), &list);
        QCOMPARE(list.selectionBox()->text(), QStringLiteral("全てのデータを表示"));
        QVERIFY(list.selectionBox()->isReadOnly());
        // Sorted by フリガナ, not by ID: the IDs run 4, 5, 3, 2.
        QCOMPARE(names(list), (QStringList{"阿部一郎", "加藤次郎", "佐藤花子", "山田太郎"}));
        QStringList captions;
        for (int c = 0; c < list.model().columnCount(); ++c)
            captions << list.model().headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions.join(u','), QStringLiteral("ＩＤ,顧客,フリガナ,電話番号,ＦＡＸ番号,携帯電話番号,メモ"));
        // 1800 and 5000 twips, in the grid's own font (texts fit as they did in the original's).
        QCOMPARE(list.grid()->horizontalHeader()->sectionSize(1), mv::platform::twipsX(*list.grid(), 1800));
        QCOMPARE(list.grid()->horizontalHeader()->sectionSize(6), mv::platform::twipsX(*list.grid(), 5000));
        QVERIFY(list.grid()->horizontalHeader()->sectionSize(1) >= 120);
        QVERIFY(list.grid()->editTriggers() == QAbstractItemView::NoEditTriggers);
        QVERIFY(list.grid()->verticalHeader()->isVisible());

        // The grid starts below the description box and fills the rest of the window.
        QCOMPARE(list.grid()->geometry(), QRect(0, 21, list.width(), list.height() - 21));
        // Resizing the subwindow must lay the grid out again with the same 21-pixel top offset.
        list.parentWidget()->resize(500, 300);
        QCOMPARE(list.grid()->geometry(), QRect(0, 21, list.width(), list.height() - 21));
    }

    // The description box is read by eye only: Tab stays on the grid.
    void tabStaysOnTheGrid()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // Both stops recorded are the grid, named dbg_List, so the description box is never
        // reached.
        QCOMPARE(tabStops(*frame, list.grid(), 1), (QStringList{"dbg_List", "dbg_List"}));
    }

    // With a current row but no selection, 編集 and 削除 each show their own message and never call
    // the editor. On 従業員, which init leaves without rows, the messages change to the no-data ones,
    // and Find_Proc refuses too.
    void openingAndDeletingNeedRowsAndASelection()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        QVERIFY(list.grid()->currentIndex().isValid()); // a current row, but nothing selected
        list.cmd_Update_Click();
        expectOneMessage(QStringLiteral("編集する行が選択されていません。"));
        list.cmd_Delete_Click();
        expectOneMessage(QStringLiteral("削除する行が選択されていません。"));
        QVERIFY(script.calls.isEmpty());

        form_List_Window& empty = openList(QStringLiteral("従業員"));
        empty.cmd_Update_Click();
        expectOneMessage(QStringLiteral("編集するデータがありません。"));
        empty.cmd_Delete_Click();
        expectOneMessage(QStringLiteral("削除するデータがありません。"));
        // Even a pattern that would match anything gets the empty-list message.
        empty.Find_Proc(1, mv::db::Condition::like(QStringLiteral("従業員_名前"), QStringLiteral("*")));
        expectOneMessage(QStringLiteral("検索するデータがありません。"));
        QVERIFY(script.calls.isEmpty());
    }

    // A record another window deleted after the list was read: the system's "not found",
    // never the engine's "no current record", and the list as it stands now.
    void aRecordDeletedMeanwhileIsNotFound_data()
    {
        // Each test runs once for 編集 and once for 削除.
        QTest::addColumn<bool>("remove");
        QTest::newRow("open") << false;
        QTest::newRow("delete") << true;
    }

    void aRecordDeletedMeanwhileIsNotFound()
    {
        QFETCH(bool, remove);
        form_List_Window& list = openList(QStringLiteral("顧客"));
        selectRows(list, {1}); // 加藤次郎 (5)
        // Removed behind the list's back, so the grid still shows 加藤 when the command runs.
        db().execute(QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ = 5"));
        // Either command finds the record gone. It shows not found instead of calling the editor,
        // then re-reads the list, which now holds three rows.
        remove ? list.cmd_Delete_Click() : list.cmd_Update_Click();
        expectOneMessage(QStringLiteral("データは見つかりませんでした。"));
        QVERIFY(script.calls.isEmpty());
        QCOMPARE(names(list), (QStringList{"阿部一郎", "佐藤花子", "山田太郎"}));
    }

    // Each row gives the row deleted, its customer ID, the names left and the name expected
    // current afterwards. Deleting row 3, 山田 (ID 2), leaves the new last row, 佐藤, current.
    // Otherwise the following row moves up into the same position and becomes current.
    void deleteLeavesTheRightRowCurrent_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("deletedId");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("current");
        QTest::newRow("first: the next row") << 0 << "4" << QStringList{"加藤次郎", "佐藤花子", "山田太郎"} << "加藤次郎";
        QTest::newRow("middle: the next row") << 1 << "5" << QStringList{"阿部一郎", "佐藤花子", "山田太郎"} << "佐藤花子";
        QTest::newRow("last: the new last row") << 3 << "2" << QStringList{"阿部一郎", "加藤次郎", "佐藤花子"} << "佐藤花子";
    }

    void deleteLeavesTheRightRowCurrent()
    {
        QFETCH(int, row);
        QFETCH(QString, deletedId);
        QFETCH(QStringList, after);
        QFETCH(QString, current);
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // Row 0 is added second. For row 0 it is a repeat; for the other rows it shows that a
        // later selected row is ignored.
        selectRows(list, {row, 0}); // the first selected row is the one deleted
        // The '?' receives the ID the list passes to remove, so the chosen record really goes.
        script.sql = QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ = ?");
        list.cmd_Delete_Click();
        QCOMPARE(script.calls, QStringList{QStringLiteral("delete 顧客/顧客//") + deletedId});
        QCOMPARE(names(list), after);
        QCOMPARE(currentName(list), current);
        // After the re-read, the grid's current row and the data source's position must agree.
        QCOMPARE(list.grid()->currentIndex().row(), list.dataSource().position());
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void deletingTheOnlyRowLeavesAnEmptyList()
    {
        // Leaves only 阿部 (ID 4).
        db().execute(QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ IN (2, 3, 5)"));
        form_List_Window& list = openList(QStringLiteral("顧客"));
        QCOMPARE(names(list), QStringList{"阿部一郎"});
        selectRows(list, {0});
        script.sql = QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ = ?");
        list.cmd_Delete_Click();
        // No message follows: an empty result after a delete is not treated as an error.
        QCOMPARE(list.model().rowCount(), 0);
        QVERIFY(list.dataSource().isEmpty());
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void aRefusedDeleteKeepsThePosition()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        selectRows(list, {2});
        script.result = 0; // answered No, or refused by the database
        list.cmd_Delete_Click();
        // The editor was called once, but with result 0 its SQL did not run. All four rows stay,
        // and the position stays on 佐藤, row 2.
        QCOMPARE(script.calls.size(), 1);
        QCOMPARE(names(list).size(), 4);
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
        QVERIFY(!list.grid()->selectionModel()->selectedRows().isEmpty()); // not re-run
    }

    void addMovesToTheNewRecord()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // 伊藤 reads ｲﾄｳ, so it sorts second after the re-read. add's max(ID) lookup hands back its
        // new key for the list to move to.
        script.sql = QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('伊藤', 'ｲﾄｳ')");
        list.cmd_Add_Click();
        QCOMPARE(script.calls, QStringList{"add 顧客/顧客/"});
        QCOMPARE(names(list), (QStringList{"阿部一郎", "伊藤", "加藤次郎", "佐藤花子", "山田太郎"}));
        QCOMPARE(currentName(list), QStringLiteral("伊藤"));

        // Cancelled: nothing re-run, nothing moved.
        script.result = 0;
        script.sql.clear();
        // With 伊藤 now in row 1, position 3 is 佐藤, and the cancelled add must leave it there.
        list.dataSource().moveTo(3);
        list.cmd_Add_Click();
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
    }

    // A record the list's own filter leaves out is not found after the re-run.
    void anAddedRecordOutsideTheListIsNotFound()
    {
        // In the log, 在庫車両 adds with class 在庫, and its two rows are the two cars init marked 在庫.
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        list.dataSource().moveTo(1);
        // A car of class 顧客所有. It is absent after the re-read, although add still reports its key
        // through max(ID).
        script.sql = QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_区分) VALUES ('品川500あ0001', '顧客所有')");
        list.cmd_Add_Click();
        QCOMPARE(script.calls, QStringList{"add 在庫車両/車両/在庫"});
        QCOMPARE(names(list), (QStringList{"品川500あ1001", "品川500あ1002"}));
        QCOMPARE(list.dataSource().position(), 0); // where the re-run put it
        // Unlike a vanished record on open or delete, a new record outside the list is not
        // reported.
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void openFollowsTheRecordItsNewPlace()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        selectRows(list, {0});
        // The reading ﾜﾀﾞ sorts after ﾔﾏﾀﾞ, giving 加藤, 佐藤, 山田, 阿部, so the list follows ID 4 from
        // row 0 to row 3.
        script.sql = QStringLiteral("UPDATE T_顧客 SET 顧客_名前_フリガナ = 'ﾜﾀﾞ' WHERE 顧客_ＩＤ = ?");
        list.cmd_Update_Click();
        QCOMPARE(script.calls, QStringList{"update 顧客/顧客//4"});
        QCOMPARE(list.dataSource().position(), 3);
        QCOMPARE(currentName(list), QStringLiteral("阿部一郎"));

        // A double click opens the row clicked.
        script.calls.clear();
        // Result 0, so the open changes nothing and only the log line is checked.
        script.result = 0;
        // Row 1, column 2 of the re-sorted list is 佐藤's reading (ID 3).
        const QModelIndex cell = list.model().index(1, 2);
        const QRect rect = list.grid()->visualRect(cell);
        // A double click begins with a click, which makes the row current and selected.
        QTest::mouseClick(list.grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(script.calls, QStringList{"update 顧客/顧客//3"}); // 佐藤, now second
    }

    void copyPutsRowsOnTheClipboard()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        list.grid()->setFocus();
        // Selected as rows 2, 0, 3 and copied as IDs 3, 4, 2, i.e. 佐藤, 阿部, 山田: rows go out in the
        // order they were selected, not in grid order.
        selectRows(list, {2, 0, 3});
        list.cmd_Copy_Click();
        // Each row is the text of every column followed by a tab, then CRLF. A NULL phone or memo
        // comes out empty, the same as an empty string.
        QCOMPARE(clipboard->text(), QStringLiteral("3\t佐藤花子\tｻﾄｳﾊﾅｺ\t\t\t\t紹介: 山田様\t\r\n"
                                                   "4\t阿部一郎\tｱﾍﾞｲﾁﾛｳ\t045-333-4444\t\t\t\t\r\n"
                                                   "2\t山田太郎\tﾔﾏﾀﾞﾀﾛｳ\t03-1111-2222\t\t\t\t\r\n"));

        // Ctrl+C in the grid is the menu's copy, not the grid's own copy of one cell.
        clipboard->clear();
        selectRows(list, {1});
        QTest::keyClick(list.grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("5\t加藤次郎\tｶﾄｳｼﾞﾛｳ\t\t\t\t\t\r\n"));

        // No row selected: the current cell.
        list.grid()->selectionModel()->clearSelection();
        // NoUpdate moves the current cell without selecting anything, so the copy takes the
        // single-cell path: row 1, column 2, which is 加藤's reading.
        list.grid()->selectionModel()->setCurrentIndex(list.model().index(1, 2), QItemSelectionModel::NoUpdate);
        list.cmd_Copy_Click();
        QCOMPARE(clipboard->text(), QStringLiteral("ｶﾄｳｼﾞﾛｳ"));

        // The description box: its selected text.
        list.selectionBox()->setFocus();
        // Focus decides the source. With the box focused, only its first three characters, which
        // are selected, are copied.
        list.selectionBox()->setSelection(0, 3);
        list.cmd_Copy_Click();
        QCOMPARE(clipboard->text(), QStringLiteral("全ての"));
        // None of the copies above beeped.
        QCOMPARE(beeps, 0);
    }

    void copyShowsDatesAsTheGridDoes()
    {
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        list.grid()->setFocus();
        selectRows(list, {0, 1});
        list.cmd_Copy_Click();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // Two rows, plus the empty piece after the final CRLF.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QString());
        for (const QString& line : lines.mid(0, 2)) {
            // A tab follows every field, so 13 tabs means 13 fields and each line ends in a tab.
            QCOMPARE(line.count(u'\t'), 13);
            QVERIFY(line.endsWith(u'\t'));
        }
        // Dates appear as the grid shows them, year/month/day without leading zeros: the stored
        // 2019-04-01 becomes 2019/4/1.
        QCOMPARE(lines[0].split(u'\t').mid(1, 10),
                 (QStringList{"品川500あ1001", "カローラ", "G", "トヨタ", "2019/4/1", "", "2026/10/31", "", "", ""}));
        QCOMPARE(lines[1].split(u'\t')[7], QStringLiteral("2027/1/5"));
    }

    void copyWithNothingToCopy()
    {
        // An empty list with a row "selected" by the user has nothing to give.
        form_List_Window& list = openList(QStringLiteral("従業員"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        list.grid()->setFocus();
        list.cmd_Copy_Click(); // no selection: the (empty) current cell
        // The clipboard is overwritten with empty text rather than left at 'before', and there is
        // no beep.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(beeps, 0);

        // Focus nowhere in the window: the beep.
        auto* fresh = new form_List_Window(context, nullptr);
        fresh->Open_Window(QStringLiteral("顧客"));
        fresh->cmd_Copy_Click();
        QCOMPARE(beeps, 1);
        delete fresh;
    }

    void findMovesOrStaysPut()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        const auto fuji = mv::db::Condition::like(QStringLiteral("顧客_名前"), QStringLiteral("*藤*"));
        // The found row is the one row selected, so that it shows and 編集 takes it.
        auto selected = [&] {
            QList<int> rows;
            for (const QModelIndex& index : list.grid()->selectionModel()->selectedRows())
                rows << index.row();
            return rows;
        };
        // Start on 山田, row 3.
        selectRows(list, {3});
        // Called with 1 while on row 3, the match is 加藤, row 1, the first name containing 藤 in
        // list order.
        list.Find_Proc(1, fuji);
        QCOMPARE(currentName(list), QStringLiteral("加藤次郎"));
        QCOMPARE(selected(), QList<int>{1});
        // Called with 2 while on 加藤, the match is the next one, 佐藤. Called with 2 again while on
        // 佐藤, nothing follows, because 山田太郎 has no 藤.
        list.Find_Proc(2, fuji);
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
        QCOMPARE(selected(), QList<int>{2});
        QVERIFY(tp->messages.shown.isEmpty());
        list.Find_Proc(2, fuji);
        expectOneMessage(QStringLiteral("データは見つかりませんでした。"));
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
        // A failed search leaves the grid row, the position and the selection where they were.
        QCOMPARE(list.grid()->currentIndex().row(), 2);
        QCOMPARE(selected(), QList<int>{2});

        list.Find_Proc(1, mv::db::Condition::like(QStringLiteral("顧客_名前"), QStringLiteral("鈴木*")));
        expectOneMessage(QStringLiteral("データは見つかりませんでした。"));
        QCOMPARE(currentName(list), QStringLiteral("佐藤花子"));
    }

    void narrowingStaysUntilLifted()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // Only readings beginning with ｻ pass, and the description box shows the text passed in.
        list.Select_Proc(1, mv::db::Condition::like(QStringLiteral("顧客_名前_フリガナ"), QStringLiteral("ｻ*")),
                         QStringLiteral("フリガナ=ｻ*"));
        QCOMPARE(names(list), QStringList{"佐藤花子"});
        QCOMPARE(list.selectionBox()->text(), QStringLiteral("フリガナ=ｻ*"));

        // A record added meanwhile is found only if the narrowing lets it through.
        script.sql = QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('斉藤', 'ｻｲﾄｳ')");
        list.cmd_Add_Click();
        // 斉藤 (ｻｲﾄｳ) passes the narrowing and sorts before 佐藤 (ｻﾄｳ).
        QCOMPARE(names(list), (QStringList{"斉藤", "佐藤花子"}));
        QCOMPARE(currentName(list), QStringLiteral("斉藤"));

        // An empty condition lifts the narrowing.
        list.Select_Proc(1, {}, QStringLiteral("全てのデータを表示"));
        QCOMPARE(names(list).size(), 6 - 1); // 5 customers; never the placeholder
        QCOMPARE(list.selectionBox()->text(), QStringLiteral("全てのデータを表示"));
    }

    // ファイル > CSV形式で保存: the rows the narrowing lets through, every one of them (not
    // only those the grid has read), read back by Python's csv module as they are shown.
    void csvOfTheRowsShownReadsBackWithPython()
    {
        // The comma in the name, and the quotes and CRLF in the memo, exercise CSV quoting. The
        // memo is bound as a parameter, so its text goes in unchanged.
        db().execute(QStringLiteral("UPDATE T_顧客 SET 顧客_名前 = '山田, 太郎', 顧客_メモ = ? WHERE 顧客_名前 = '山田太郎'"),
                     {QStringLiteral("車検は\"来年\"\r\n代車あり")});
        // A lone LF, and a trailing comma.
        db().execute(QStringLiteral("UPDATE T_顧客 SET 顧客_メモ = ? WHERE 顧客_名前 = '阿部一郎'"), {QStringLiteral("改行\nのみ,")});
        // Adds 600 customers, each reading ﾀｽｳ with a memo of one double quote, for many more rows
        // than one page.
        db().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
            "  INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_メモ) SELECT '多数' || i, 'ﾀｽｳ', '\"' FROM n"));
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // With pages of 16, the export must read all 602 rows itself rather than take what the
        // model has fetched.
        list.model().setPageSize(16);
        // 加藤 and 佐藤 are left out by the narrowing.
        list.Select_Proc(1,
                         mv::db::Condition::like(QStringLiteral("顧客_名前_フリガナ"), QStringLiteral("ﾀｽｳ"))
                             || mv::db::Condition::like(QStringLiteral("顧客_名前_フリガナ"), QStringLiteral("ﾔ*"))
                             || mv::db::Condition::like(QStringLiteral("顧客_名前_フリガナ"), QStringLiteral("ｱ*")),
                         QStringLiteral("フリガナ=ﾀｽｳ,ﾔ*,ｱ*"));
        const int shownRows = list.dataSource().rowCount();
        // The 600 ﾀｽｳ rows plus 山田 and 阿部.
        QCOMPARE(shownRows, 602);

        QString csv = dir->filePath(QStringLiteral("一覧"));
        // The scripted save dialog answers with this path, which has no extension; the written
        // file gains .csv.
        tp->files.script(csv);
        auto* item = frame->findChild<QAction*>(QStringLiteral("mnu_Csv"));
        QVERIFY(item->isEnabled());
        item->trigger();
        csv += QStringLiteral(".csv");
        QCOMPARE(tp->files.requests.last().kind, QStringLiteral("save"));
        // The dialog is offered the list's title plus .csv.
        QCOMPARE(tp->files.requests.last().fileName, QStringLiteral("顧客.csv"));
        // The message counts the rows written, 602, and gives the full path after a CRLF.
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("602件のデータをCSV形式で保存しました。\r\n") + csv});
        QCOMPARE(tp->messages.shown.last().title, QStringLiteral("メッセージ"));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // These three leading bytes are what Python's utf-8-sig encoding below strips before
        // parsing.
        QVERIFY(file.read(3) == QByteArray("\xEF\xBB\xBF"));

        QProcess python;
        // With strict=True, csv.reader raises on malformed quoting, which gives a non-zero exit
        // code.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                     "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                      csv});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();

        QStringList header;
        for (int c = 0; c < list.model().columnCount(); ++c)
            header << list.model().headerData(c, Qt::Horizontal).toString();
        // A header row of the column captions, then one row per record shown, each compared field
        // by field with the model's display text.
        QCOMPARE(rows.size(), 1 + shownRows);
        QCOMPARE(rows[0].toVariant().toStringList(), header);
        for (int r = 0; r < shownRows; ++r) {
            QStringList shown;
            for (int c = 0; c < list.model().columnCount(); ++c)
                shown << list.model().displayText(r, c);
            QCOMPARE(rows[r + 1].toVariant().toStringList(), shown);
        }
        // The awkward values themselves, not only as the model gives them.
        QStringList yamada;
        // Found by content, so the check does not depend on where 山田 lands among the 602 rows.
        for (const QJsonValue& row : rows)
            if (row.toArray().at(1).toString() == QStringLiteral("山田, 太郎"))
                yamada = row.toVariant().toStringList();
        QCOMPARE(yamada.value(6), QStringLiteral("車検は\"来年\"\r\n代車あり"));
    }

    // Dates as the grid shows them; a file that cannot be written is reported and a
    // cancelled export leaves no file.
    void csvDatesFailuresAndCancel()
    {
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        const QString csv = dir->filePath(QStringLiteral("在庫.csv"));
        // Exporting straight from the model, with no dialog, writes both stock cars.
        QCOMPARE(exportListCsv(list.model(), csv).rows, 2);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The date may be followed by either a comma or the line end, so both are accepted.
        QVERIFY2(text.contains(QStringLiteral(",2019/4/1,")) || text.contains(QStringLiteral(",2019/4/1\r\n")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("2019-04-01")));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));

        // The folder does not exist, so the file cannot be created and saveAsCsv must report it.
        const QString nowhere = dir->filePath(QStringLiteral("無いフォルダ/在庫.csv"));
        tp->files.script(nowhere);
        list.saveAsCsv();
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.startsWith(QStringLiteral("CSV形式で保存できませんでした。\r\nファイル(")));
        QCOMPARE(tp->messages.shown[0].icon, Icon::Exclamation);
        tp->messages.clear();

        // Cancelled: an earlier file of that name stays as it was.
        const CsvExport cancelled = exportListCsv(list.model(), csv, [](int, int) { return false; });
        QCOMPARE(cancelled.status, CsvExport::Status::Cancelled);
        // The handle opened earlier is rewound and read again.
        QVERIFY(file.seek(0));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
        // No path from the dialog: nothing is written and no message is shown.
        tp->files.script(std::nullopt);
        list.saveAsCsv();
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void dialogCommandsReachTheirLinks()
    {
        QStringList opened;
        // Set before openList creates the frame from context. Search and narrowing log the kind
        // ID; print logs the kind's class.
        context.openSearch = [&](form_List_Window& l) { opened << "search " + l.kindId(); };
        context.openNarrowing = [&](form_List_Window& l) { opened << "narrow " + l.kindId(); };
        context.openPrint = [&](form_List_Window& l) { opened << "print " + l.kindClass(); };
        form_List_Window& list = openList(QStringLiteral("在庫車両"));
        frame->findChild<QAction*>(QStringLiteral("mnu_Find"))->trigger();
        frame->findChild<QAction*>(QStringLiteral("mnu_Select"))->trigger();
        frame->button(QStringLiteral("Print"))->trigger();
        QCOMPARE(opened, (QStringList{"search 在庫車両", "narrow 在庫車両", "print 在庫"}));
        // The frame's commands reached this list as the active one, and it still is.
        QCOMPARE(&list, frame->activeList());
    }

    void activationStartsTheFocusTimer()
    {
        form_List_Window& list = openList(QStringLiteral("顧客"));
        // Deactivated and stopped first, so that only Form_Activate can have started the timer.
        list.Form_Deactivate();
        list.timer()->stop();
        list.Form_Activate();
        QVERIFY(list.timer()->isActive());
        QCOMPARE(list.timer()->interval(), 1);
        QVERIFY(list.timer()->isSingleShot());
        // Activation also enables the frame's Copy button.
        QVERIFY(frame->button(QStringLiteral("Copy"))->isEnabled());
        // Called directly instead of waiting a millisecond; it ends the single shot and puts focus
        // on the grid.
        list.Timer1_Timer();
        QVERIFY(!list.timer()->isActive());
        QCOMPARE(list.focusWidget(), list.grid());
    }

    void closingLetsTheKindOpenAfresh()
    {
        form_List_Window& first = openList(QStringLiteral("顧客"));
        QPointer<form_List_Window> closed = &first;
        // Clicking the 顧客 node in the tree marks it as open while its list exists.
        frame->fileView()->tvFileList_NodeClick(frame->fileView()->node(QStringLiteral("顧客")));
        QVERIFY(form_FileView::showsOpen(frame->fileView()->node(QStringLiteral("顧客"))));
        // Closing the subwindow unregisters 顧客List, unmarks the node and disables Copy.
        first.parentWidget()->close();
        QCOMPARE(mv::shell::Is_Window_Open(QStringLiteral("顧客List")), std::int16_t(0));
        QVERIFY(!form_FileView::showsOpen(frame->fileView()->node(QStringLiteral("顧客"))));
        QVERIFY(!frame->button(QStringLiteral("Copy"))->isEnabled());

        form_List_Window& second = openList(QStringLiteral("顧客"));
        // A new window, not the closed one brought back.
        QVERIFY(&second != closed.data());
        // The closed window is deleted later; flushing deferred deletes shows that it really goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QCOMPARE(mv::shell::Get_Window(QStringLiteral("顧客List")), &second);
    }
};

MV_TEST_CLASS(TestListWindow)
#include "tst_listwindow.moc"
