// The task editor's way into a real data file, as the program builds it: kinds known to
// the registry, a chosen vehicle or policy filling the related links with the records it
// names, a stock vehicle's placeholder owner left out, and 開く on a record deleted
// meanwhile told as not found without an edit window.

#include "app/AppContext.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "schedule/core/TaskEdit.h"
#include "shell/core/Config.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;

class TestTaskLinks : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestPlatform> m_tp;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<datafile::DataFileContext> m_context;

private slots:
    void init()
    {
        m_tp = std::make_unique<test::TestPlatform>();
        m_dir = std::make_unique<QTemporaryDir>();
        const QString path = m_dir->filePath(QStringLiteral("data.mdb"));
        QVERIFY(mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path));
        const db::Database db = db::Database::open(path);
        db.execute(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ) VALUES (2, '山田太郎', 'ヤマダタロウ')"));
        db.execute(QStringLiteral("INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ, "
                                  "車両_区分) VALUES (4, '品川 300 あ 12-34', 2, 1, 1, '顧客所有'), "
                                  "(5, '在庫 1', 1, 1, 1, '在庫')"));
        db.execute(QStringLiteral("INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ) "
                                  "VALUES (2, 'P-0001', 1, 2, 4)"));
        shell::settings() = shell::Settings{};
        datafile::Make_Object_Collection();
        m_context = std::make_unique<datafile::DataFileContext>();
        m_context->database = db::DatabaseHandle::file(path);
        m_context->recordEditor = datafile::editClassEditor(*m_context);
    }
    void cleanup()
    {
        m_context.reset();
        m_dir.reset();
        m_tp.reset();
        shell::settings() = shell::Settings{};
    }

    void relatedLinksFromTheDataFile()
    {
        const schedule::DataFileAccess access = app::dataFileAccess(*m_context);
        QVERIFY(access.isKind(QStringLiteral("顧客")));
        QVERIFY(!access.isKind(QStringLiteral("顧客：")));

        schedule::TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 10));
        std::array<QString, 4> boxes;
        QVERIFY(edit.chooseLink(0, QStringLiteral("保険"), 2, QStringLiteral("P-0001"), QString(), boxes, access.read).ok());
        QCOMPARE(boxes[1], QStringLiteral("顧客： 山田太郎 （ヤマダタロウ）"));
        QCOMPARE(boxes[2], QStringLiteral("車両： 品川 300 あ 12-34"));
        QCOMPARE(edit.task.関連1_ID, 2);
        QCOMPARE(edit.task.関連2_ID, 4);

        // A stock vehicle's owner is the placeholder: no related link.
        schedule::TaskEdit stock;
        stock.Add_Proc(0, QDate(2026, 6, 10));
        boxes = {};
        QVERIFY(stock.chooseLink(0, QStringLiteral("車両"), 5, QStringLiteral("在庫 1"), QString(), boxes, access.read).ok());
        QVERIFY(boxes[1].isEmpty());
        QVERIFY(boxes[2].isEmpty());
    }

    void openingADeletedRecordSaysNotFound()
    {
        const schedule::DataFileAccess access = app::dataFileAccess(*m_context);
        const schedule::OpenedRecord opened = access.open(QStringLiteral("顧客"), 99, true);
        QVERIFY(!opened.saved);
        QCOMPARE(m_tp->messages.texts(), QStringList{"データは見つかりませんでした。"});
        QVERIFY(m_tp->modal.ran.isEmpty()); // no empty edit window was shown
    }
};

MV_TEST_CLASS(TestTaskLinks)
#include "tst_tasklinks.moc"
