// Following the other desks: a list window, the selection dialog and an edit window learn
// of a change another connection made. The lists read again within two seconds, keeping
// the current record, the selected records and the scroll position; the edit window says
// so in a quiet line once its own record changed, and not for another record's change.

#include "datafile/DataFileContext.h"
#include "datafile/EditWindow.h"
#include "datafile/ListWindow.h"
#include "datafile/ManageListWindow.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "datafile/edit/Kokyaku.h"
#include "db/ChangeWatcher.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv::datafile;

namespace {

constexpr int kFollowMs = 2000;

QString idAt(const QTableView& grid, int row)
{
    return grid.model()->index(row, 0).data(mv::db::RecordModel::ValueRole).toString();
}

QStringList selectedIds(const QTableView& grid)
{
    QStringList ids;
    for (const QModelIndex& row : grid.selectionModel()->selectedRows())
        ids << idAt(grid, row.row());
    ids.sort();
    return ids;
}

} // namespace

class TestFollowing : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mv::test::EngineDatabase> data;
    DataFileContext context;

private slots:
    void init()
    {
        tp = std::make_unique<mv::test::TestPlatform>();
        dir = std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath(QStringLiteral("data.mdb"));
        QVERIFY(mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path));
        {
            // Enough customers for the list to scroll: 顧客001 .. 顧客040, in reading order.
            // (Fewer than a list reads at once: a list still reading holds the file's read
            // lock, and the file's other writer would wait for it.)
            const auto db = mv::db::Database::openPrivate(path);
            for (int i = 1; i <= 40; ++i)
                db.execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES (?, ?)"),
                           {QStringLiteral("顧客%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("ｺｷｬｸ%1").arg(i, 3, 10, QChar(u'0'))});
        }
        data = std::make_unique<mv::test::EngineDatabase>(path);
        mv::shell::Default_Config();
        Make_Object_Collection();
        context = DataFileContext{};
        context.database = data->handle();
        context.watchChanges = mv::db::ChangeWatcher::shared;
    }

    void cleanup()
    {
        data.reset();
        dir.reset();
        tp.reset();
    }

    // A change on another desk shows in the list; the user's place in it does not move.
    void listKeepsItsPlace()
    {
        form_ManageList frame(context);
        frame.resize(900, 400);
        frame.show();
        form_List_Window* list = frame.showList(QStringLiteral("顧客"));
        QVERIFY(list);
        QTableView* grid = list->grid();
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        // Rows 22 and 24 selected, 24 current, scrolled down to row 15.
        QCOMPARE(grid->model()->rowCount(), 40);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(24, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->selectionModel()->select(grid->model()->index(22, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->verticalScrollBar()->setValue(15);
        const int scrolled = grid->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const QString current = idAt(*grid, 24);
        QCOMPARE(list->dataSource().value(0).toString(), current);
        const QStringList selected = selectedIds(*grid);
        QCOMPARE(selected.size(), 2);

        data->otherTool(QStringLiteral("UPDATE T_顧客 SET 顧客_電話番号 = '099-000-1111' WHERE 顧客_名前 = '顧客030'"));
        const auto phoneOf45 = [&] {
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (list->model().displayText(r, 1) == QStringLiteral("顧客030"))
                    return list->model().displayText(r, 3);
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(phoneOf45(), QStringLiteral("099-000-1111"), kFollowMs);
        QCOMPARE(list->dataSource().value(0).toString(), current);
        QCOMPARE(idAt(*grid, grid->currentIndex().row()), current);
        QCOMPARE(grid->currentIndex().column(), 1);
        QCOMPARE(selectedIds(*grid), selected);
        QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // The selection dialog follows while it is up; a modal window above a list holds its
    // refresh back until it closes.
    void selectionDialogFollowsAndListWaitsForAModalWindow()
    {
        form_ManageList frame(context);
        frame.show();
        form_List_Window* list = frame.showList(QStringLiteral("顧客"));
        form_Refer_Dialog dialog(context, &frame);
        dialog.Open_Dialog(QStringLiteral("顧客"), context.database);
        dialog.setModal(true);
        dialog.show();
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        dialog.grid()->selectionModel()->setCurrentIndex(dialog.model().index(5, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString current = dialog.dataSource().value(0).toString();

        data->otherTool(QStringLiteral("UPDATE T_顧客 SET 顧客_名前 = '顧客002（変更）' WHERE 顧客_名前 = '顧客002'"));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.model().displayText(1, 1), QStringLiteral("顧客002（変更）"), kFollowMs);
        QCOMPARE(dialog.dataSource().value(0).toString(), current);
        QCOMPARE(list->model().displayText(1, 1), QStringLiteral("顧客002")); // still waiting

        dialog.cmd_OK_Click();
        QCOMPARE(dialog.iRef_Object1, current.toInt());
        QTRY_COMPARE_WITH_TIMEOUT(list->model().displayText(1, 1), QStringLiteral("顧客002（変更）"), kFollowMs);
    }

    // The edit window compares its record with the row as it opened it: another record's
    // change says nothing, its own record's change gives the line, once.
    void editWindowSaysItsRecordChanged()
    {
        const QString id = data->db().firstRow(QStringLiteral("SELECT 顧客_ＩＤ FROM T_顧客 WHERE 顧客_名前 = '顧客010'"))->value(0).toString();
        form_Kokyaku w(context);
        w.Set_DBName(context.database);
        w.Set_OBject_Information(QStringLiteral("顧客"), Family::Customer, QString());
        QVERIFY(w.Update_Proc(id));
        w.show();
        QLabel* line = w.changedLine();
        QCOMPARE(line->objectName(), QStringLiteral("lbl_Changed"));

        data->otherTool(QStringLiteral("UPDATE T_顧客 SET 顧客_メモ = '別の顧客' WHERE 顧客_名前 = '顧客011'"));
        QTest::qWait(kFollowMs);
        QCOMPARE(line->text(), QString());

        data->otherTool(QStringLiteral("UPDATE T_顧客 SET 顧客_メモ = '他の端末から' WHERE 顧客_ＩＤ = ") + id);
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("このデータは他の端末で変更されました。"), kFollowMs);
        QVERIFY(line->isVisible());
        QVERIFY(tp->messages.shown.isEmpty());

        // Read again (as 再読込 does), the window shows what is stored: the line goes, and
        // the next change elsewhere is said again.
        QVERIFY(w.Update_Proc(id));
        QCOMPARE(line->text(), QString());
        data->otherTool(QStringLiteral("UPDATE T_顧客 SET 顧客_メモ = 'もう一度' WHERE 顧客_ＩＤ = ") + id);
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("このデータは他の端末で変更されました。"), kFollowMs);
        w.cmd_Cancel_Click();
    }
};

MV_TEST_CLASS(TestFollowing)
#include "tst_following.moc"
