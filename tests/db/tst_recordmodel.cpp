// The list model: rows in pages as the grid asks, captions, widths and dates as the list
// definitions give them, and the current row in step with the record source.

#include "DbFixture.h"

#include "db/RecordModel.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace mv::db;
using mv::test::DbFixture;

namespace {
// Three list columns. The fields are caption, source column, width in twips, and a flag set only
// on the registration-date column, which the tests below see shown as y/M/d text.
const QList<ColumnSpec> kMakerColumns{
    {QStringLiteral("ＩＤ"), QStringLiteral("メーカー_ＩＤ"), 500, false},
    {QStringLiteral("メーカー"), QStringLiteral("メーカー_名前"), 2100, false},
    {QStringLiteral("登録日"), QStringLiteral("メーカー_登録日"), 1200, true},
};
}

class TestRecordModel : public QObject {
    Q_OBJECT

private slots:
    // Checks paging. The first read stays under one page. Each fetchMore adds exactly one page of
    // 100 rows and reports it in a single rowsInserted.
    void fetchesInPages()
    {
        DbFixture fixture;
        fixture.addMakers(1000);
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_ＩＤ"));
        source.refresh();
        RecordModel model(source, kMakerColumns);
        model.setPageSize(100);

        const int first = model.rowCount();
        QVERIFY(first > 0 && first < 100);
        QVERIFY(model.canFetchMore({}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.fetchMore({});
        QCOMPARE(model.rowCount(), first + 100);
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries (parent, first, last). With a page of 100 the new block runs from
        // the old count to the old count plus 99.
        QCOMPARE(inserted.at(0).at(1).toInt(), first);
        QCOMPARE(inserted.at(0).at(2).toInt(), first + 99);

        while (model.canFetchMore({}))
            model.fetchMore({});
        // 1004 rows are the 1000 added makers plus the fixture's own four. Ordered by ID, the last
        // row is the last generated maker.
        QCOMPARE(model.rowCount(), 1004);
        QCOMPARE(model.data(model.index(1003, 1)).toString(), QStringLiteral("M1000"));
    }

    void aGridOpensWithoutReadingEverything()
    {
        DbFixture fixture;
        fixture.addMakers(20000);
        RecordModel model(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_名前"), {}, kMakerColumns);
        QVERIFY(model.rowCount() > 0);
        // Building the model reads no more than one page, so the source is not yet at its end.
        QVERIFY2(model.rowCount() <= model.pageSize(), qPrintable(QString::number(model.rowCount())));
        QVERIFY(!model.source().allFetched());
        QTableView view;
        view.resize(600, 400);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A file source goes on reading after the view is exposed until every row is in. A server
        // source only reads when asked, so the rest of this test runs only there.
        if (!mv::test::onServer()) {
            // A file's rows come on in the background once the first screen is shown.
            QTRY_COMPARE(model.rowCount(), 20004);
            return;
        }
        QCoreApplication::processEvents();
        // One pass of the event loop after showing may fetch at most one more page.
        QVERIFY2(model.rowCount() <= 2 * model.pageSize(), qPrintable(QString::number(model.rowCount())));

        // Scrolling to the bottom asks for the next page.
        const int shown = model.rowCount();
        view.scrollToBottom();
        QCoreApplication::processEvents();
        // Reaching the bottom makes the view call fetchMore once, which adds exactly one page.
        QCOMPARE(model.rowCount(), shown + model.pageSize());
    }

    void captionsWidthsAndDates()
    {
        DbFixture fixture;
        // The bound 1 excludes the placeholder record, so row 0 is the record with ID 2.
        RecordModel model(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ <> ? ORDER BY メーカー_ＩＤ"), {1},
                          kMakerColumns);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("メーカー"));
        // WidthTwipsRole returns the column's width as given in the list definition, not a pixel
        // width.
        QCOMPARE(model.headerData(2, Qt::Horizontal, RecordModel::WidthTwipsRole).toInt(), 1200);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("2026/6/10"));
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("2025/1/2"));
        QCOMPARE(model.data(model.index(2, 2)).toString(), QString()); // NULL shows nothing
        // ValueRole gives the stored ISO date, while the display role gives the y/M/d form.
        QCOMPARE(model.data(model.index(0, 2), RecordModel::ValueRole).toString(), QStringLiteral("2026-06-10"));
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));

        // No column list: every column of the source under its own name.
        RecordModel all(fixture.handle(), QStringLiteral("SELECT メーカー_ＩＤ, メーカー_名前 FROM T_メーカー"), {});
        QCOMPARE(all.columnCount(), 2);
        QCOMPARE(all.headerData(1, Qt::Horizontal).toString(), QStringLiteral("メーカー_名前"));
    }

    // Checks that current-row changes pass both ways between model and source. They must hold
    // across refresh, delete and save.
    void currentRowFollowsTheSourceBothWays()
    {
        DbFixture fixture;
        fixture.addMakers(1000);
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ <> 1 ORDER BY メーカー_名前"));
        source.refresh();
        RecordModel model(source, kMakerColumns);
        QSignalSpy current(&model, &RecordModel::currentRowChanged);

        // Setting the model's row moves the source and emits currentRowChanged with the same
        // index.
        model.setCurrentRow(5);
        QCOMPARE(source.position(), 5);
        QCOMPARE(current.last().at(0).toInt(), 5);

        // After a re-query the list finds its record again by ID, far beyond the first page.
        source.refresh();
        // ID 900 lies well past the first page, so the model must fetch on until that row is
        // loaded before it reports it as current.
        QVERIFY(source.findFirst(Condition::equals(QStringLiteral("メーカー_ＩＤ"), qint64(900))));
        const int row = current.last().at(0).toInt();
        QVERIFY(row >= 0 && row < model.rowCount());
        QCOMPARE(model.data(model.index(row, 0)).toString(), QStringLiteral("900"));
        QCOMPARE(model.currentRow(), row);

        // Deleting through the source removes the model's row.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        const int before = model.rowCount();
        source.deleteCurrent();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(), before - 1);
        // Once its record is deleted the model has no current row and reports -1.
        QCOMPARE(current.last().at(0).toInt(), -1);
        QVERIFY(model.data(model.index(row, 0)).toString() != QStringLiteral("900"));

        // An edit saved through the source shows in the model.
        source.moveTo(0);
        source.edit();
        source.setValue(u"メーカー_名前", QStringLiteral("Ａ商会"));
        // The spy starts after setValue so that it counts only the change that save announces.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        source.save();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Ａ商会"));
    }
};

MV_TEST_CLASS(TestRecordModel)
#include "tst_recordmodel.moc"
