// The record selection dialog on a copy of the data-file template with a few rows:
// what it lists for a kind, what OK, Cancel, Esc and the close command return, and the
// search and narrowing callbacks the search dialog drives.

#include "TabOrder.h"
#include "datafile/DataFileContext.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "db/Condition.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "support/Keyboard.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv::datafile;
using mv::db::Condition;
using Icon = mv::platform::MessageBoxes::Icon;
using Buttons = mv::platform::MessageBoxes::Buttons;

namespace {

// Copies a template shipped with the program into the test's temporary directory under a new name
// and returns the copy's path, so each test reads and writes its own file.
QString copyTemplate(const QTemporaryDir& dir, const char* templateName, const char* name)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    mv::test::copyProgramFile(QString::fromUtf8(templateName), path);
    return path;
}

// Returns the display text of column c for every row, top to bottom, after paging in all rows. An
// empty model gives an empty list, which is what the empty-list cases compare against.
QStringList column(const form_Refer_Dialog& d, int c)
{
    QStringList out;
    // The model pages rows in as the grid needs them; read them all here.
    while (d.model().canFetchMore())
        d.model().fetchMore();
    for (int r = 0; r < d.model().rowCount(); ++r)
        out << d.model().displayText(r, c);
    return out;
}

// Collects the horizontal header captions in column order; the tests join them with commas and
// compare the result against one expected string.
QStringList captions(const form_Refer_Dialog& d)
{
    QStringList out;
    for (int c = 0; c < d.model().columnCount(); ++c)
        out << d.model().headerData(c, Qt::Horizontal).toString();
    return out;
}

// Finds a child widget by object name, with a push button as the default type. findChild returns
// nullptr when the name is absent or the type differs, and the callers use the result directly.
template <typename T = QPushButton>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Clicks the centre of the row's column-1 cell with a real mouse event, so the grid's own click
// handling moves the current row, as a user's click would.
void clickRow(form_Refer_Dialog& d, int row)
{
    QTableView* grid = d.grid();
    // visualRect is in viewport coordinates, which is why the click at the next line goes to the
    // viewport and not to the grid itself.
    const QRect cell = grid->visualRect(d.model().index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// init gives each test a new message recorder, a new temporary directory, a new copy of the data
// template with the seed rows, and a database opened on that copy. cleanup tears all of these
// down, so no test sees another test's rows or messages.
class TestReferDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    // Owns every file the tests copy. cleanup resets it only after the engine, so the database is
    // released before its directory is removed.
    std::unique_ptr<QTemporaryDir> dir;
    QString dataPath;
    std::unique_ptr<mv::test::EngineDatabase> engine; // this run's database, once the rows are in the file
    mv::datafile::DataFileContext context;

    // Until init creates the engine, this opens the file directly, so the seed script in init
    // writes straight into the copy. After that, for example in aFoundRowIsSelectedAndShown,
    // writes go through the engine's own database, and the dialog's list sees them.
    mv::db::Database db() const { return engine ? engine->db() : mv::db::Database::open(dataPath); }

    // Passes only when exactly one message was recorded, with this text, the fixed title, an
    // exclamation icon and a single OK button. It then clears the record so later checks start
    // from zero. A failed QCOMPARE returns from this helper only, but the test is still marked as
    // failed.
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
    // The order matters here. The rows go into the file first, then the engine opens it, then the
    // defaults are set and the context is pointed at the engine's handle.
    void init()
    {
        tp = std::make_unique<mv::test::TestPlatform>();
        dir = std::make_unique<QTemporaryDir>();
        dataPath = copyTemplate(*dir, "初期化DB1.mdb", "data.mdb");
        // Customers by reading: 阿部 (4), 加藤 (5), 佐藤 (3), 山田 (2). Vehicles by number.
        db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES"
            "  ('山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ'), ('佐藤花子', 'ｻﾄｳﾊﾅｺ'), ('阿部一郎', 'ｱﾍﾞｲﾁﾛｳ'), ('加藤次郎', NULL);"
            "INSERT INTO T_メーカー (メーカー_名前) VALUES ('トヨタ');"
            "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('カローラ', 'G', 2), ('プリウス', 'S', 2);"
            "INSERT INTO T_取引先 (取引先_名前, 取引先_名前_フリガナ, 取引先_区分) VALUES"
            "  ('東京トヨペット', 'ﾄｳｷｮｳﾄﾖﾍﾟｯﾄ', 'ディーラー'), ('町田整備', 'ﾏﾁﾀﾞｾｲﾋﾞ', '修理工場');"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ) VALUES"
            "  ('品川500あ1002', '顧客所有', 2, 3, 2), ('品川500あ1001', '在庫', 1, 2, 2), ('品川500あ1003', '在庫', 1, 3, 2);"
            "INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ, 従業員_部署) VALUES ('鈴木一郎', 'ｽｽﾞｷｲﾁﾛｳ', NULL);"));
        engine = std::make_unique<mv::test::EngineDatabase>(dataPath);
        // Both calls run before every test, so each dialog opens after the same two setup steps.
        mv::shell::Default_Config();
        Make_Object_Collection();
        // Resetting the context drops any referSearch callback set by an earlier test. Without the
        // callback, 検索 and 絞り込み start disabled.
        context = DataFileContext{};
        context.database = engine->handle();
    }

    // Tears down in the reverse order of creation: the engine first, then the directory, then the
    // message recorder.
    void cleanup()
    {
        engine.reset();
        dir.reset();
        tp.reset();
    }

    // Each row gives a kind, whether 絞り込み is shown, the header captions, and column 1 and column 0
    // in list order. For customers, 加藤次郎 has a NULL reading and is expected first, then 阿部, 佐藤 and
    // 山田, with IDs 5, 4, 3, 2.
    void opensForAKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("narrowing");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("customers") << QStringLiteral("顧客") << false
                                   << QStringLiteral("ＩＤ,顧客,フリガナ,電話番号,ＦＡＸ番号,携帯電話番号,メモ")
                                   << QStringList{"加藤次郎", "阿部一郎", "佐藤花子", "山田太郎"}
                                   << QStringList{"5", "4", "3", "2"};
        // Vehicles are listed by number. 1001 has ID 3, 1002 has ID 2 and 1003 has ID 4, because
        // IDs follow insertion order and the rows were inserted as 1002, 1001, 1003. Stock
        // vehicles keep only the two rows whose 区分 is 在庫, which are IDs 3 and 4.
        QTest::newRow("all vehicles") << QStringLiteral("車両") << true
                                      << QStringLiteral("ＩＤ,車両番号,車種,グレード,メーカー,初年度登録日,車検日,"
                                                        "車検満了日,定期点検日,定期点検満了日,顧客,ディーラー,メモ")
                                      << QStringList{"品川500あ1001", "品川500あ1002", "品川500あ1003"}
                                      << QStringList{"3", "2", "4"};
        QTest::newRow("stock vehicles") << QStringLiteral("在庫車両") << true
                                        << QStringLiteral("ＩＤ,車両番号,車種,グレード,メーカー,初年度登録日,車検日,"
                                                          "車検満了日,定期点検日,定期点検満了日,顧客,ディーラー,メモ")
                                        << QStringList{"品川500あ1001", "品川500あ1003"} << QStringList{"3", "4"};
        // A partner category lists only the partners with that 区分. Here that is 町田整備 with ID 3;
        // 東京トヨペット, the ディーラー, got ID 2.
        QTest::newRow("a partner category") << QStringLiteral("修理工場") << false
                                            << QStringLiteral("ＩＤ,修理工場,フリガナ,電話番号,ＦＡＸ番号,携帯電話番号,メモ")
                                            << QStringList{"町田整備"} << QStringList{"3"};
        // No policies are seeded, so this row checks that the captions still appear over an empty
        // grid.
        QTest::newRow("policies, none yet") << QStringLiteral("保険") << true
                                            << QStringLiteral("ＩＤ,証券番号,保険種類,保証開始日,保証終了日,契約顧客,契約車両,メモ")
                                            << QStringList{} << QStringList{};
    }

    // Tab in reading order: the list, then the buttons row by row; the grey boxes take
    // no Tab stop.
    void tabFollowsReadingOrder()
    {
        // A callback that does nothing is still enough to enable 検索 and 絞り込み, so both buttons take
        // Tab stops in this test.
        context.referSearch = [](form_Refer_Dialog&, std::int16_t) {};
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("在庫車両"), engine->handle());
        // Five Tabs starting from the grid visit the four buttons and come back to the grid, which
        // shows the cycle closes.
        QCOMPARE(tabStops(d, d.grid(), 5),
                 (QStringList{"dbg_Refer", "cmd_Query", "cmd_OK", "cmd_Select", "cmd_Cancel", "dbg_Refer"}));
    }

    // Checks the fixed texts, the header captions and the rows for each kind, with no search
    // callback set.
    void opensForAKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, narrowing);
        QFETCH(QString, columns);
        QFETCH(QStringList, names);
        QFETCH(QStringList, ids);

        form_Refer_Dialog d(context);
        d.Open_Dialog(kind, engine->handle());
        QCOMPARE(d.windowTitle(), kind + QStringLiteral("の選択"));
        QCOMPARE(child<QLineEdit>(d, "txt_Selection")->text(), QStringLiteral("全てのデータを表示"));
        QVERIFY(child<QLineEdit>(d, "txt_Selection")->isReadOnly());
        QCOMPARE(child<QGroupBox>(d, "Frame1")->title(), QStringLiteral("説明"));
        QCOMPARE(child<QPlainTextEdit>(d, "txt_Setumei")->toPlainText(),
                 QStringLiteral("選択したい") + kind + QStringLiteral("の") + kind
                     + QStringLiteral("ＩＤまたは行をクリックして[ＯＫ]をクリックしてください。"));
        QCOMPARE(child(d, "cmd_OK")->text(), QStringLiteral("ＯＫ"));
        QCOMPARE(child(d, "cmd_Cancel")->text(), QStringLiteral("キャンセル"));
        QCOMPARE(child(d, "cmd_Query")->text(), QStringLiteral("検索"));
        QCOMPARE(child(d, "cmd_Select")->text(), QStringLiteral("絞り込み"));
        // isVisibleTo checks the dialog's own setting for the button, so the result does not
        // depend on whether the dialog has been shown yet.
        QCOMPARE(child(d, "cmd_Select")->isVisibleTo(&d), narrowing);
        // The search dialog has not joined: its commands are there but off.
        QVERIFY(!child(d, "cmd_Query")->isEnabled());
        QVERIFY(!child(d, "cmd_Select")->isEnabled());
        // NoEditTriggers leaves the list read-only: a click or a key selects a row and never opens
        // an editor.
        QVERIFY(d.grid()->editTriggers() == QAbstractItemView::NoEditTriggers);

        QCOMPARE(captions(d).join(u','), columns);
        QCOMPARE(column(d, 1), names);
        // The placeholder row (ID 1) is never offered.
        QCOMPARE(column(d, 0), ids);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // Spells out the customer help text in full. For kind 顧客, the pattern checked in opensForAKind
    // gives exactly this sentence.
    void theCustomerHelpText()
    {
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("顧客"), engine->handle());
        QCOMPARE(child<QPlainTextEdit>(d, "txt_Setumei")->toPlainText(),
                 QStringLiteral("選択したい顧客の顧客ＩＤまたは行をクリックして[ＯＫ]をクリックしてください。"));
    }

    // A clickedRow of -1 means OK on the row the list opened on: row 0, 加藤次郎 with ID 5, whose NULL
    // reading gives an empty name2. Row 2 is 佐藤花子 (ID 3) with her reading. Vehicle row 1 is 1002
    // (ID 2), whose model ID 3 is プリウス. The employee has no department, so name2 is empty.
    void okReturnsTheCurrentRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("clickedRow"); // -1: no click, the row the list opened on
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");

        QTest::newRow("opened on, not selected") << QStringLiteral("顧客") << -1 << 5 << QStringLiteral("加藤次郎") << QString();
        QTest::newRow("clicked customer") << QStringLiteral("顧客") << 2 << 3 << QStringLiteral("佐藤花子")
                                          << QStringLiteral("ｻﾄｳﾊﾅｺ");
        QTest::newRow("vehicle gives its type") << QStringLiteral("車両") << 1 << 2 << QStringLiteral("品川500あ1002")
                                                << QStringLiteral("プリウス");
        QTest::newRow("employee without a department") << QStringLiteral("従業員") << 0 << 2
                                                       << QStringLiteral("鈴木一郎") << QString();
    }

    // runModal hands the dialog to the handler registered under its object name. The handler plays
    // the user and returns the dialog's result as the modal result.
    void okReturnsTheCurrentRow()
    {
        QFETCH(QString, kind);
        QFETCH(int, clickedRow);
        QFETCH(int, id);
        QFETCH(QString, name1);
        QFETCH(QString, name2);

        form_Refer_Dialog d(context);
        d.Open_Dialog(kind, engine->handle());
        // The handler shows the dialog before clicking, so the grid is laid out and visualRect
        // gives a real cell position.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& shown) {
            shown.show();
            if (clickedRow >= 0)
                clickRow(d, clickedRow);
            QTest::mouseClick(child(shown, "cmd_OK"), Qt::LeftButton);
            return shown.result();
        });
        QCOMPARE(mv::platform::runModal(d), int(QDialog::Accepted));
        QVERIFY(d.isHidden());
        QCOMPARE(d.iRef_Action, std::int16_t(-1));
        QCOMPARE(d.iRef_Object1, id);
        QCOMPARE(d.sRef_Object1, name1);
        QCOMPARE(d.sRef_Object2, name2);
    }

    // Each row gives how the dialog ends and the expected action and ID. The close command behaves
    // like OK, so after row 1 (阿部一郎, ID 4) is clicked it returns -1 and 4. On the empty policy
    // list every way returns 0.
    void endingWithoutAChoice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("id");

        QTest::newRow("OK on an empty list") << QStringLiteral("保険") << "ok" << 0 << 0;
        QTest::newRow("Cancel") << QStringLiteral("顧客") << "cancel" << 0 << 0;
        QTest::newRow("Esc") << QStringLiteral("顧客") << "esc" << 0 << 0;
        QTest::newRow("close command acts as OK") << QStringLiteral("顧客") << "close" << -1 << 4;
        QTest::newRow("close command, empty list") << QStringLiteral("保険") << "close" << 0 << 0;
    }

    void endingWithoutAChoice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(int, action);
        QFETCH(int, id);

        form_Refer_Dialog d(context);
        d.Open_Dialog(kind, engine->handle());
        d.show();
        // Row 1 is clicked only when at least two rows exist; the policy list is left with nothing
        // clicked.
        if (d.model().rowCount() > 1)
            clickRow(d, 1);
        if (how == u"ok")
            QTest::mouseClick(child(d, "cmd_OK"), Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(child(d, "cmd_Cancel"), Qt::LeftButton);
        else if (how == u"esc")
            QTest::keyClick(d.grid(), Qt::Key_Escape);
        else
            d.close();
        QVERIFY(d.isHidden());
        QCOMPARE(int(d.iRef_Action), action);
        QCOMPARE(d.iRef_Object1, id);
        // Only a chosen row (action -1) ends as Accepted. Cancel, Esc and an empty list end as
        // Rejected.
        QCOMPARE(d.result(), action == -1 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // By keyboard alone, or with a double-click: the row moved to with the arrow keys is
    // chosen by Enter on it or on ＯＫ (the grid has the focus from the start).
    void choosingARowWithoutTheMouseOnOk_data()
    {
        // Every way of choosing lands on row 1 after one Down key, which is 阿部一郎 with ID 4. An
        // empty policy list gives 0 and 0.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("id");
        QTest::newRow("Enter on the row") << QStringLiteral("顧客") << "enter" << -1 << 4;
        QTest::newRow("keypad Enter on the row") << QStringLiteral("顧客") << "keypad" << -1 << 4;
        QTest::newRow("Tab to ＯＫ, Enter") << QStringLiteral("顧客") << "ok" << -1 << 4;
        QTest::newRow("double-click on the row") << QStringLiteral("顧客") << "double" << -1 << 4;
        QTest::newRow("Enter on an empty list") << QStringLiteral("保険") << "enter" << 0 << 0;
    }
    void choosingARowWithoutTheMouseOnOk()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(int, action);
        QFETCH(int, id);
        form_Refer_Dialog d(context);
        d.Open_Dialog(kind, engine->handle());
        QVERIFY(mv::test::activate(d));
        QCOMPARE(QApplication::focusWidget(), d.grid());
        // Down moves the current row from 0 to 1 in the grid, which already has the focus.
        QTest::keyClick(d.grid(), Qt::Key_Down);
        if (how == u"enter") {
            QTest::keyClick(d.grid(), Qt::Key_Return);
        } else if (how == u"keypad") {
            QTest::keyClick(d.grid(), Qt::Key_Enter, Qt::KeypadModifier);
        } else if (how == u"ok") {
            QTest::keyClick(d.grid(), Qt::Key_Tab); // 検索 is off without a search dialog
            QCOMPARE(QApplication::focusWidget(), child(d, "cmd_OK"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            // A single click comes before the double-click, so the row is current before the
            // double-click chooses it.
            const QRect cell = d.grid()->visualRect(d.model().index(1, 1));
            QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QCOMPARE(d.isVisible(), action == 0); // nothing to choose: the dialog stays
        QCOMPARE(int(d.iRef_Action), action);
        QCOMPARE(d.iRef_Object1, id);
        if (action == -1)
            QCOMPARE(d.sRef_Object1, QStringLiteral("阿部一郎"));
    }

    // A found record is selected as a clicked one is, and scrolled into view.
    void aFoundRowIsSelectedAndShown()
    {
        // Adds 120 customers with no reading. 加藤次郎, also without a reading, sorted first, and
        // these rows push 佐藤花子 past row 100, well below the first screen.
        QString many = QStringLiteral("INSERT INTO T_顧客 (顧客_名前) VALUES ('あ0')");
        for (int i = 1; i < 120; ++i)
            many += QStringLiteral(", ('あ%1')").arg(i);
        db().execute(many);
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("顧客"), engine->handle());
        QVERIFY(mv::test::activate(d));
        // Action 1 searches from the top. The dialog must move to the match, select only that row
        // and scroll it into the viewport.
        d.Find_Proc(1, Condition::like(QStringLiteral("顧客_ＩＤ"), QStringLiteral("3")));
        QVERIFY(tp->messages.shown.isEmpty());
        const int row = d.grid()->currentIndex().row();
        QCOMPARE(d.model().displayText(row, 1), QStringLiteral("佐藤花子"));
        QVERIFY(row > 100);
        const QModelIndexList selected = d.grid()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), row);
        QVERIFY(d.grid()->selectionModel()->isRowSelected(row, {}));
        QVERIFY(d.grid()->viewport()->rect().contains(d.grid()->visualRect(d.model().index(row, 1)).center()));
    }

    // Searches for a typed ID, first one that exists and then one that does not.
    void searchingForATypedId()
    {
        // What the search dialog hands over for "顧客ＩＤ" typed as 3, then 9.
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("顧客"), engine->handle());
        d.show();
        d.Find_Proc(1, Condition::like(QStringLiteral("顧客_ＩＤ"), QStringLiteral("3")));
        QVERIFY(tp->messages.shown.isEmpty());
        // ID 3 is 佐藤花子, the third row in the order 5, 4, 3, 2, so row index 2.
        QCOMPARE(d.grid()->currentIndex().row(), 2);

        // No customer has ID 9, so the search reports not found and leaves the current row where
        // it was.
        d.Find_Proc(1, Condition::like(QStringLiteral("顧客_ＩＤ"), QStringLiteral("9")));
        expectOneMessage(QStringLiteral("データは見つかりませんでした。"));
        QCOMPARE(d.grid()->currentIndex().row(), 2); // stays where it was

        QTest::mouseClick(child(d, "cmd_OK"), Qt::LeftButton);
        QCOMPARE(d.iRef_Action, std::int16_t(-1));
        QCOMPARE(d.iRef_Object1, 3);
        QCOMPARE(d.sRef_Object1, QStringLiteral("佐藤花子"));
    }

    // Action 1 finds the first match from the top and action 2 the next one after the current row.
    // *藤* matches 加藤 (ID 5) and then 佐藤 (ID 3). A third search past 佐藤 reports not found and stays
    // on ID 3.
    void searchingFirstThenNext()
    {
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("顧客"), engine->handle());
        const Condition tou = Condition::like(QStringLiteral("顧客_名前"), QStringLiteral("*藤*"));
        d.Find_Proc(1, tou);
        // value(0) reads the ID column of the data source's current row.
        QCOMPARE(d.dataSource().value(0).toInt(), 5); // 加藤
        d.Find_Proc(2, tou);
        QCOMPARE(d.dataSource().value(0).toInt(), 3); // 佐藤
        d.Find_Proc(2, tou);
        expectOneMessage(QStringLiteral("データは見つかりませんでした。"));
        QCOMPARE(d.dataSource().value(0).toInt(), 3);
    }

    // With no rows at all, the search reports a different message from the not-found one.
    void searchingAnEmptyList()
    {
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("保険"), engine->handle());
        d.Find_Proc(1, Condition::like(QStringLiteral("保険_ＩＤ"), QStringLiteral("2")));
        expectOneMessage(QStringLiteral("検索するデータがありません。"));
    }

    // The narrowing caption goes into txt_Selection, and the narrowing combines with the stock
    // filter. Of the two プリウス vehicles, 1002 is 顧客所有, so only 1003 (ID 4) remains.
    void narrowingThenOk()
    {
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("在庫車両"), engine->handle());
        d.show();
        d.Select_Proc(1, Condition::like(QStringLiteral("車種_名前"), QStringLiteral("プリ*")), QStringLiteral("車種=プリ*"));
        QCOMPARE(child<QLineEdit>(d, "txt_Selection")->text(), QStringLiteral("車種=プリ*"));
        QCOMPARE(column(d, 1), QStringList{"品川500あ1003"}); // the class filter still holds
        QTest::mouseClick(child(d, "cmd_OK"), Qt::LeftButton);
        QCOMPARE(d.iRef_Action, std::int16_t(-1));
        QCOMPARE(d.iRef_Object1, 4);
        QCOMPARE(d.sRef_Object2, QStringLiteral("プリウス"));

        // "全データを表示" takes the narrowing away again.
        d.Select_Proc(1, Condition(), QStringLiteral("全てのデータを表示"));
        // An empty Condition removes the narrowing, while the stock filter stays in place.
        QCOMPARE(column(d, 1), (QStringList{"品川500あ1001", "品川500あ1003"}));
        QCOMPARE(child<QLineEdit>(d, "txt_Selection")->text(), QStringLiteral("全てのデータを表示"));
    }

    // Narrowing can leave nothing in the list; OK then returns action 0.
    void narrowingToNothingThenOk()
    {
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("車両"), engine->handle());
        d.show();
        d.Select_Proc(1, Condition::like(QStringLiteral("車種_名前"), QStringLiteral("ない*")), QStringLiteral("車種=ない*"));
        QCOMPARE(column(d, 1), QStringList{});
        QTest::mouseClick(child(d, "cmd_OK"), Qt::LeftButton);
        QCOMPARE(d.iRef_Action, std::int16_t(0));
    }

    // The dialog passes 1 for 検索 and 2 for 絞り込み to referSearch. This callback narrows the list on
    // 2 through Select_Proc, just as the test itself does elsewhere.
    void searchAndNarrowingGoThroughTheirLink()
    {
        QList<std::int16_t> actions;
        context.referSearch = [&](form_Refer_Dialog& owner, std::int16_t action) {
            actions << action;
            if (action == 2)
                owner.Select_Proc(1, Condition::like(QStringLiteral("車両_車両番号"), QStringLiteral("*1002")),
                                  QStringLiteral("車両番号=*1002"));
        };
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("車両"), engine->handle());
        d.show();
        QVERIFY(child(d, "cmd_Query")->isEnabled());
        QVERIFY(child(d, "cmd_Select")->isEnabled());
        QTest::mouseClick(child(d, "cmd_Query"), Qt::LeftButton);
        QTest::mouseClick(child(d, "cmd_Select"), Qt::LeftButton);
        QCOMPARE(actions, (QList<std::int16_t>{1, 2}));
        QCOMPARE(column(d, 1), QStringList{"品川500あ1002"});
        QCOMPARE(child<QLineEdit>(d, "txt_Selection")->text(), QStringLiteral("車両番号=*1002"));
    }

    void taskTemplatesComeFromTheWorkSchedule()
    {
        const QString schedulePath = copyTemplate(*dir, "初期化DB2.mdb", "schedule.mdb");
        auto schedule = mv::db::Database::open(schedulePath);
        // Empties the copied schedule, so only the three rows inserted below are present.
        schedule.executeScript(QStringLiteral("DELETE FROM T_チェックリスト; DELETE FROM T_ドキュメント; DELETE FROM T_作業;"));
        // Only rows with 状態フラグ 99 are expected as templates, so 51 (納車) is left out of the list.
        schedule.executeScript(QStringLiteral(
            "INSERT INTO T_作業 (ＩＤ, 状態フラグ, 内容, 関連１_名前) VALUES"
            "  (50, 99, '車検の案内', '顧客：'), (51, 0, '納車', NULL), (52, 99, 'オイル交換', NULL);"));
        // A separate engine opened on the schedule copy; it is released when the test ends.
        const mv::test::EngineDatabase onEngine(schedulePath);
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("作業テンプレート"), onEngine.handle());
        QCOMPARE(captions(d).join(u','), QStringLiteral("ＩＤ,作業内容,対象データ,関連１データ,関連２データ,メモ"));
        QCOMPARE(column(d, 1), (QStringList{"オイル交換", "車検の案内"}));
        // Row 1 of the list is 車検の案内 with ID 50. OK is invoked directly, with no click.
        d.dataSource().moveTo(1);
        d.cmd_OK_Click();
        QCOMPARE(d.iRef_Object1, 50);
        QCOMPARE(d.sRef_Object1, QStringLiteral("車検の案内"));
        QCOMPARE(d.sRef_Object2, QString()); // column 2 is 対象_名前, empty here
    }

    // A file that is not a database is reported once when the dialog opens, with the fixed prefix
    // and a CRLF. OK afterwards returns 0 and shows nothing further.
    void aDataFileThatCannotBeReadIsReported()
    {
        const QString broken = dir->filePath(QStringLiteral("broken.mdb"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database file at all, just some bytes");
        f.close();
        form_Refer_Dialog d(context);
        d.Open_Dialog(QStringLiteral("顧客"), mv::db::DatabaseHandle::file(broken));
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.startsWith(QStringLiteral("データアクセスオブジェクトでエラーが発生しました。\r\n")));
        tp->messages.clear();
        d.cmd_OK_Click();
        QCOMPARE(d.iRef_Action, std::int16_t(0));
        QVERIFY(tp->messages.shown.isEmpty());
    }
};

MV_TEST_CLASS(TestReferDialog)
#include "tst_referdialog.moc"
