// A record of the data file opened, added, changed and deleted without its window: the
// row, its child rows and its documents go to the file together or not at all, and a
// refusal comes back as a result naming the engine error and what it was about.

#include "datafile/core/InsOrders.h"
#include "datafile/core/InsSpecs.h"
#include "datafile/core/RecordEdit.h"
#include "PolicyFile.h"
#include "db/Error.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>

using namespace mv;
using namespace mv::datafile;
using namespace Qt::StringLiterals;
using mv::test::PolicyFile;

namespace {

const QDate kToday(2026, 6, 10);
const QStringList kNumber{u"保険_証券番号"_s};

// A policy as its window holds it: the record, its lines and its documents.
struct PolicyEdit {
    RecordEdit record{Family::Insurance};
    InsOrders lines;
    DataDocuments* documents = nullptr;

    explicit PolicyEdit(const PolicyFile& file, const QString& linesSubject = {})
    {
        record.source().setDatabase(file.handle());
        record.addChildRows(
            {.subject = linesSubject,
             .write = [this](const db::Database& database, qint64 id) { lines.writeBack(database, id, kToday); },
             .remove = &InsOrders::deleteAll});
        documents = &record.useDocuments();
    }
};

QStringList documentsOf(const PolicyFile& file, qint64 id)
{
    return file.rows(
        u"SELECT 内容, パス FROM T_データドキュメント WHERE オブジェクト_ＩＤ = '保険' AND テーブル_ＩＤ = ?"_s, {id});
}

} // namespace

class TestRecordEdit : public QObject {
    Q_OBJECT

private slots:
    void addChangeAndDeleteARecordWithItsChildRowsAndDocuments()
    {
        PolicyFile file;
        qint64 id = 0;
        {
            PolicyEdit edit(file);
            const auto opened = edit.record.openNew(kNumber);
            QVERIFY(opened.ok());
            QCOMPARE(opened->size(), 1);
            id = edit.record.recordId();
            QVERIFY(id > 3); // the counter is reserved past the stored policies
            QVERIFY(edit.record.loadDocuments(u"保険"_s).ok());
            QVERIFY(edit.documents->isEmpty());
            QString line;
            QCOMPARE(edit.lines.add(id, 10, u"対人賠償"_s, &line), InsOrders::AddResult::Added);
            QVERIFY(edit.lines.change(line, u"無制限"_s, 30000, u"メモ"_s));
            edit.documents->add(u"証券"_s, u"/d/p.pdf"_s);
            QVERIFY(edit.record.save({{u"保険_証券番号"_s, u"P-0009"_s}, {u"保険_保険種類_ＩＤ"_s, 2}}).ok());
        }
        QCOMPARE(file.rows(u"SELECT 保険_証券番号, 保険_保険種類_ＩＤ FROM T_保険 WHERE 保険_ＩＤ = ?"_s, {id}),
                 QStringList{u"P-0009|2"_s});
        QCOMPARE(file.lines(id), QStringList{u"10|無制限|30000|メモ|2026-06-10|2026-06-10"_s});
        QCOMPARE(documentsOf(file, id), QStringList{u"証券|/d/p.pdf"_s});

        {
            PolicyEdit edit(file);
            const auto opened = edit.record.open(QString::number(id), kNumber, /*forChange*/ true);
            QVERIFY(opened.ok());
            QVERIFY(opened->has_value());
            QCOMPARE(opened->value(), QVariantList{u"P-0009"_s});
            QVERIFY(edit.record.loadDocuments(u"保険"_s).ok());
            QCOMPARE(int(edit.documents->documents().size()), 1);
            edit.lines.load(file.db(), id, file.insSpecNames());
            QVERIFY(edit.lines.change(edit.lines.lines().front().Key, u"対人無制限"_s, 31000, u"メモ"_s));
            QVERIFY(edit.record.save({{u"保険_証券番号"_s, u"P-0010"_s}}).ok());
        }
        QCOMPARE(file.rows(u"SELECT 保険_証券番号 FROM T_保険 WHERE 保険_ＩＤ = ?"_s, {id}), QStringList{u"P-0010"_s});
        QCOMPARE(file.lines(id), QStringList{u"10|対人無制限|31000|メモ|2026-06-10|2026-06-10"_s});

        {
            PolicyEdit edit(file);
            QVERIFY(edit.record.open(QString::number(id), kNumber, /*forChange*/ false).ok());
            QVERIFY(edit.record.remove({u"保険"_s}).ok());
        }
        QVERIFY(file.rows(u"SELECT * FROM T_保険 WHERE 保険_ＩＤ = ?"_s, {id}).isEmpty());
        QVERIFY(file.lines(id).isEmpty());
        QVERIFY(documentsOf(file, id).isEmpty());
        // The other policies keep theirs.
        QCOMPARE(file.lines(2).size(), 2);
    }

    // Whichever row is refused, nothing of the save stays, the change is over, and the
    // refusal names what it was about (empty: the record's own kind).
    void aRefusalUndoesTheWholeSave_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("subject");
        QTest::newRow("the record") << u"T_保険"_s << u"保険_証券番号"_s << u"P-NEW"_s << QString();
        QTest::newRow("a line") << u"T_保険明細"_s << u"保険明細_内容"_s << u"拒否"_s << u"保険明細"_s;
        QTest::newRow("a document") << u"T_データドキュメント"_s << u"内容"_s << u"写真"_s << QString();
    }
    void aRefusalUndoesTheWholeSave()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, subject);
        PolicyFile file;
        file.refuse(table, column, value, u"UPDATE"_s);
        file.refuse(table, column, value, u"INSERT"_s);
        const QStringList before = file.wholeFile();

        PolicyEdit edit(file, u"保険明細"_s);
        const auto opened = edit.record.open(u"2"_s, kNumber, /*forChange*/ true);
        QVERIFY(opened.ok() && opened->has_value());
        QVERIFY(edit.record.loadDocuments(u"保険"_s).ok());
        edit.lines.load(file.db(), 2, file.insSpecNames());
        QVERIFY(edit.lines.change(edit.lines.lines().front().Key, table == u"T_保険明細"_s ? value : u"可"_s, 1, {}));
        edit.documents->add(table == u"T_データドキュメント"_s ? value : u"車検証"_s, u"/d/a.pdf"_s);

        const auto saved = edit.record.save({{u"保険_証券番号"_s, table == u"T_保険"_s ? value : u"P-0005"_s}});
        QVERIFY(!saved.ok());
        QVERIFY(saved.error().error.number != 0);
        QCOMPARE(saved.error().subject, subject);
        QCOMPARE(file.wholeFile(), before);
        QCOMPARE(edit.record.source().editMode(), db::EditMode::None);
    }

    void refusalsAndMissingRecordsComeBackAsResults()
    {
        PolicyFile file;
        const QStringList before = file.wholeFile();

        // Deleted meanwhile: opened as nothing, not as an error.
        PolicyEdit missing(file);
        const auto none = missing.record.open(u"99"_s, kNumber, /*forChange*/ true);
        QVERIFY(none.ok());
        QVERIFY(!none->has_value());

        // A kind whose categories policy lines use: 3200, about the kind itself.
        RecordEdit kind(Family::InsuranceKind);
        kind.source().setDatabase(file.handle());
        kind.addChildRows({.subject = u"損保種目"_s, .write = {}, .remove = &InsSpecs::deleteAll});
        QVERIFY(kind.open(u"2"_s, {u"保険種類_名前"_s}, /*forChange*/ false).ok());
        const auto deleted = kind.remove({u"保険種類"_s});
        QVERIFY(!deleted.ok());
        QCOMPARE(deleted.error().error.number, int(db::RelatedRecords));
        QCOMPARE(deleted.error().subject, QString());
        QCOMPARE(file.wholeFile(), before);

        // The new row's counter taken meanwhile by another program: 3022, the add is over.
        PolicyEdit added(file);
        QVERIFY(added.record.openNew(kNumber).ok());
        file.exec(u"INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号) VALUES (?, 'X')"_s, {added.record.recordId()});
        const auto saved = added.record.save({{u"保険_証券番号"_s, u"P-0009"_s}});
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().error.number, int(db::DuplicateKey));
        QCOMPARE(added.record.source().editMode(), db::EditMode::None);

        // A column the record does not have is refused when it is read.
        PolicyEdit unknown(file);
        const auto read = unknown.record.open(u"2"_s, {u"保険_無い列"_s}, /*forChange*/ true);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().error.number, int(db::UnknownColumn));
        QCOMPARE(unknown.record.source().editMode(), db::EditMode::None);
    }

    void onlyRecordOneIsThePlaceholder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("1") << u"1"_s << true;
        QTest::newRow("blank before") << u" 1"_s << true;
        QTest::newRow("decimal") << u"1.0"_s << true;
        QTest::newRow("leading zero") << u"01"_s << true;
        QTest::newRow("2") << u"2"_s << false;
        QTest::newRow("10") << u"10"_s << false;
        QTest::newRow("no number") << u"abc"_s << false;
    }
    void onlyRecordOneIsThePlaceholder()
    {
        QFETCH(QString, id);
        QFETCH(bool, placeholder);
        QCOMPARE(RecordEdit::isPlaceholder(id), placeholder);
    }
};

MV_TEST_CLASS(TestRecordEdit)
#include "tst_recordedit.moc"
