// The real MtrvlBegin program, started as the schedule window starts it, on a prepared
// work schedule. Its test mode prints the window's texts instead of showing it.
#include "db/Database.h"
#include "db/pg/PgSchema.h"
#include "pg/PgFixture.h"
#include "notifier/NotifierWindow.h"
#include "shell/core/Notifier.h"
#include "support/DatabaseChild.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Result of one run of the program: exitCode stays -1 when the process did not finish in time or
// did not exit normally, and out holds standard output split into its non-empty lines, so the
// window's texts can be compared line by line.
struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// A private runtime folder, so that Qt writes no warning of its own to standard error.
QString runtimeDir()
{
    // Static, so the folder is made once and shared by every run in this test process.
    static QTemporaryDir dir;
    // Owner-only read, write and search on the folder, the permissions Qt expects of a runtime
    // directory.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.path();
}

Run runNotifier(const QStringList& arguments)
{
    // Only the program path is taken from this command; the arguments come from the caller, so
    // malformed argument lists can be tried as well.
    const mv::shell::Command command = mv::shell::notifierCommand(QStringLiteral(MV_PROGRAM_DIR), {});
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, and MTRVLBEGIN_PRINT_WINDOW turns on the test mode
    // that prints the texts.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"MTRVLBEGIN_PRINT_WINDOW"_s, u"1"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
    process.setProcessEnvironment(env);
    process.start(command.program, arguments);
    Run run;
    // A run that hangs past 30 seconds or crashes comes back with exitCode -1 and empty output,
    // which then fails the test's exit-code comparison.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Empty parts are skipped, so the trailing newline adds no entry.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// SHA-256 of the whole file, used to prove that a run left the file unchanged; a file that cannot
// be opened gives an empty array.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// All tests share one prepared schedule copy and sound file in m_dir; initTestCase must run first
// to fill m_db and m_sound.
class TestMtrvlBegin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;    // a work schedule in a folder whose name has blanks and double quotes
    QString m_sound; // an existing sound file, also under such a name

    // Builds the arguments with the same notifierCommand the shell itself uses, so the tests pass
    // the program exactly the argument list it would get in use.
    QStringList args(qint64 id, std::optional<QString> sound = std::nullopt) const
    {
        return mv::shell::notifierCommand(QStringLiteral(MV_PROGRAM_DIR), {m_db, id, std::move(sound)}).arguments;
    }

private slots:
    void initTestCase()
    {
        // Without the built program every later test would fail for the wrong reason, so this is
        // checked first.
        QVERIFY(QFileInfo::exists(QStringLiteral(MV_PROGRAM_DIR "/MtrvlBegin")));
        const QString folder = m_dir.filePath(u"My \"Work\" 予定"_s);
        QVERIFY(QDir().mkpath(folder));
        m_db = folder + u"/schedule 1.mdb"_s;
        // The initial schedule shipped with the program is copied, so the tests never change the
        // original.
        QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/初期化DB2.mdb"), m_db));
        // QFile::copy keeps the source's permissions, which may be read-only; the inserts below
        // need to write.
        QVERIFY(QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner));
        m_sound = folder + u"/begin 'sound'.wav"_s;
        QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/sounds/BeginMsg.wav"), m_sound));

        auto db = mv::db::Database::openPrivate(m_db);
        const QString insert = u"INSERT INTO T_作業 (ＩＤ, 状態フラグ, 内容, メモ, 場所, 対象_フラグ, 対象_名前, 対象_ＩＤ, "
                               u"着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手通知_フラグ, 着手通知_状態コード, "
                               u"着手通知_分設定) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 5)"_s;
        // Task 1001 fills every shown field, with line breaks in content and memo and full-width
        // and half-width kana in the subject, to check that text passes through unchanged; its
        // 着手予定_フラグ is 0 and it shows its 10:00 time.
        db.execute(insert, {1001, u"オイル交換\n（エレメントも）"_s, u"ピットは２番。\n部品は入荷済み"_s, u"本社工場"_s, 1,
                            u"顧客： 山田 太郎 （ﾔﾏﾀﾞ ﾀﾛｳ）"_s, 25, 0, u"2026-06-10"_s, u"10:00:00"_s});
        // Task 1002 has 着手予定_フラグ 1 and shows 終日 in place of its 09:30 time (see the data rows);
        // its memo is NULL and place and subject are empty strings.
        db.execute(insert, {1002, u"車検の見積"_s, QVariant(), QString(), 0, QString(), 0, 1, u"2026-06-11"_s, u"09:30:00"_s});
        // An older collator version in the file: a connection that may write rebuilds the
        // indexes and stores the version when it opens, so reading must not look like that.
        db.executeScript(u"PRAGMA user_version = 1;"_s);
    }

    // Each row is the program's whole printed output in order, as name=text lines; a line break in
    // stored text is printed as the two characters backslash and n.
    void showsTheTask_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QStringList>("texts");

        const QStringList heading{u"windowTitle=着手通知"_s, u"lbl_Heading=作業の着手予定をお知らせします。"_s};
        const QString close = u"cmd_Close=閉じる"_s;
        // 2026-06-10 is a Wednesday, so the start reads (水), and the stored 10:00:00 is shown
        // without seconds.
        QTest::newRow("every field") << qint64(1001)
                                     << heading + QStringList{u"lbl_Content=オイル交換\\n（エレメントも）"_s,
                                                              u"lbl_Start_Caption=着手予定"_s,
                                                              u"lbl_Start=2026/06/10(水) 10:00"_s,
                                                              u"lbl_Place_Caption=場所"_s,
                                                              u"lbl_Place=本社工場"_s,
                                                              u"lbl_Subject_Caption=対象"_s,
                                                              u"lbl_Subject=顧客： 山田 太郎 （ﾔﾏﾀﾞ ﾀﾛｳ）"_s,
                                                              u"txt_Memo_Caption=メモ"_s,
                                                              u"txt_Memo=ピットは２番。\\n部品は入荷済み"_s,
                                                              close};
        // Empty place, subject and memo (one of them NULL) leave their rows out.
        QTest::newRow("all day, nothing else")
            << qint64(1002)
            << heading + QStringList{u"lbl_Content=車検の見積"_s, u"lbl_Start_Caption=着手予定"_s,
                                     u"lbl_Start=2026/06/11(木) 終日"_s, close};
    }
    void showsTheTask()
    {
        QFETCH(qint64, id);
        QFETCH(QStringList, texts);
        // Hash and modification time are both taken before the run, so a write that left the same
        // bytes would still be caught.
        const QByteArray before = fileHash(m_db);
        const QDateTime modified = QFileInfo(m_db).lastModified();

        const Run run = runNotifier(args(id));
        // Standard error must be empty, not only the exit code zero, so any warning fails the test
        // too.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, texts);

        // Read-only: not a byte of the file changed, and no journal was left beside it.
        QCOMPARE(fileHash(m_db), before);
        QCOMPARE(QFileInfo(m_db).lastModified(), modified);
        QVERIFY(!QFileInfo::exists(m_db + u"-journal"_s));
    }

    // The same announcements from a server copy of the schedule, by its URI.
    void readsAServerDatabaseLikeAFile()
    {
        // A fresh server database for this test alone; the macro fails the test when no server is
        // reachable.
        MV_PG_DATABASE(server);
        {
            // The inner scope closes this setup connection and the file before the program is
            // started.
            auto connection = server.connect();
            mv::db::pg::createServerSchema(*connection, QStringLiteral(MV_PROGRAM_DIR "/初期化DB2.mdb"),
                                           mv::db::pg::DatabaseKind::Schedule);
            // The file is opened read-only and tasks 1001 and 1002 are copied with all 14 columns,
            // so the server and the file hold the same rows.
            const auto file = mv::db::Database::openPrivate(m_db, mv::db::Database::OpenMode::ReadOnly);
            const QString columns = u"ＩＤ, 状態フラグ, 内容, メモ, 場所, 対象_フラグ, 対象_名前, 対象_ＩＤ, 着手予定_フラグ, "
                                    u"着手予定_日付, 着手予定_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定"_s;
            file.forEach(u"SELECT "_s + columns + u" FROM T_作業 WHERE ＩＤ IN (1001, 1002)"_s, {},
                         [&](const mv::db::Row& row) {
                             QVariantList values;
                             for (int i = 0; i < 14; ++i)
                                 values << row.value(i);
                             connection->execute(u"INSERT INTO T_作業 ("_s + columns
                                                     + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                                 values);
                             return true;
                         });
        }
        const QString uri = server.settings.uri();
        QVERIFY(uri.startsWith(u"postgresql://"_s));
        for (const qint64 id : {1001, 1002}) {
            const Run fromFile = runNotifier(args(id));
            // The two runs differ only in the /db value, so equal output shows a server URI is
            // read like a file path.
            const Run fromServer = runNotifier(mv::shell::notifierCommand(QStringLiteral(MV_PROGRAM_DIR), {uri, id, {}}).arguments);
            QCOMPARE(fromServer.err, QString());
            QCOMPARE(fromServer.exitCode, 0);
            QCOMPARE(fromServer.out, fromFile.out);
        }
        // A task missing on the server gives exit code 4, as for a file.
        const Run missing = runNotifier({u"/db"_s, uri, u"/id"_s, u"999"_s});
        QCOMPARE(missing.exitCode, 4);

        // A password in the address is refused without showing it again.
        const QString secret = u"Kanri-Secret-42"_s;
        // The password is given twice, once through the settings and once appended as a parameter;
        // the expected message lacks it, so neither form may be echoed.
        const QString withPassword = server.settings.with(u"password"_s, secret).uri()
            + u"&password="_s + secret;
        const Run refused = runNotifier({u"/db"_s, withPassword, u"/id"_s, u"1001"_s});
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.err, u"データベースのアドレス（/db）にパスワードを含めることはできません。\n"
                              u"パスワードはパスワードファイル（~/.pgpass）またはサービスファイルに設定してください。\n"_s);
        QVERIFY(refused.out.isEmpty());

        // A database that is not a schedule, and a server that is not there.
        const Run dataFile = runNotifier({u"/db"_s, server.admin.uri(), u"/id"_s, u"1001"_s});
        QCOMPARE(dataFile.exitCode, 3);
        QVERIFY2(dataFile.err.startsWith(u"ワークスケジュールのデータベースを読み込めません。"_s), qPrintable(dataFile.err));
        // A socket folder that does not exist makes the connection fail; the message begins with
        // the shared unreachable-server text.
        const Run noServer = runNotifier({u"/db"_s, u"postgresql:///mv?host=/nonexistent/mv-socket"_s, u"/id"_s, u"1001"_s});
        QCOMPARE(noServer.exitCode, 3);
        QVERIFY2(noServer.err.startsWith(mv::db::pg::kServerUnreachable), qPrintable(noServer.err));
    }

    void playsTheSoundOnlyWhenItExists_data()
    {
        QTest::addColumn<bool>("withSound");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("played");
        // Without /a nothing is played; with /a only an existing file plays, while a missing path,
        // an empty one or a folder is skipped and the run still exits 0.
        QTest::newRow("no /a") << false << QString() << false;
        QTest::newRow("existing file") << true << u"existing"_s << true;
        QTest::newRow("missing file") << true << u"/no/such/sound.wav"_s << false;
        QTest::newRow("empty path") << true << QString() << false;
        QTest::newRow("a folder") << true << u"folder"_s << false;
    }
    void playsTheSoundOnlyWhenItExists()
    {
        QFETCH(bool, withSound);
        QFETCH(QString, sound);
        QFETCH(bool, played);
        // Placeholder words in the data are swapped here for the prepared sound file and the test
        // folder.
        if (sound == u"existing"_s)
            sound = m_sound;
        else if (sound == u"folder"_s)
            sound = m_dir.path();

        const Run run = runNotifier(args(1001, withSound ? std::optional(sound) : std::nullopt));
        QCOMPARE(run.exitCode, 0);
        // Only sound= lines are compared, and the printed path must be exactly the file that was
        // given.
        QCOMPARE(run.out.filter(u"sound="_s), played ? QStringList{u"sound="_s + m_sound} : QStringList{});
    }

    void refusesWithAMessage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // The usage text follows every argument error after a blank line; the errors below it do
        // not carry it.
        const QString usage = u"\n\n使い方: MtrvlBegin /db <ワークスケジュールのパス> /id <作業のＩＤ> [/a <サウンドファイル>]\n"_s;
        // Exit code 2 marks wrong arguments, 3 a database that cannot be found or read, 4 a task
        // that is not there.
        QTest::newRow("no arguments") << QStringList{} << 2
                                      << u"起動時の引数が正しくありません。\nワークスケジュールのデータベース（/db）が指定されていません。"_s
                                             + usage;
        QTest::newRow("no /id") << QStringList{u"/db"_s, u"x.mdb"_s} << 2
                                << u"起動時の引数が正しくありません。\n作業のＩＤ（/id）が指定されていません。"_s + usage;
        QTest::newRow("bad ID") << QStringList{u"/db"_s, u"x.mdb"_s, u"/id"_s, u"abc"_s} << 2
                                << u"起動時の引数が正しくありません。\n「abc」は作業のＩＤではありません。"_s + usage;
        QTest::newRow("unknown switch") << QStringList{u"/db"_s, u"x.mdb"_s, u"/id"_s, u"1"_s, u"/b"_s, u"y"_s} << 2
                                        << u"起動時の引数が正しくありません。\n「/b」は使えない引数です。"_s + usage;
        QTest::newRow("/a without value") << QStringList{u"/db"_s, u"x.mdb"_s, u"/id"_s, u"1"_s, u"/a"_s} << 2
                                          << u"起動時の引数が正しくありません。\n「/a」の後に値がありません。"_s + usage;
        // /id may come before /db, but naming it twice is refused.
        QTest::newRow("repeated /id") << QStringList{u"/id"_s, u"1"_s, u"/db"_s, u"x"_s, u"/id"_s, u"2"_s} << 2
                                      << u"起動時の引数が正しくありません。\n「/id」が二度指定されています。"_s + usage;
        QTest::newRow("missing database") << QStringList{u"/db"_s, u"/no/such/予定.mdb"_s, u"/id"_s, u"1"_s} << 3
                                          << u"ワークスケジュールのデータベースが見つかりません。\n/no/such/予定.mdb\n"_s;
        QTest::newRow("unknown task") << QStringList{u"/db"_s, u"SCHEDULE"_s, u"/id"_s, u"999"_s} << 4
                                      << u"通知する作業が見つかりません。削除された可能性があります。\n（作業のＩＤ：999）\n"_s;
    }
    void refusesWithAMessage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // SCHEDULE is a placeholder for the prepared copy, which exists and holds no task 999.
        arguments.replaceInStrings(u"SCHEDULE"_s, m_db);

        const Run run = runNotifier(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err, message);
        // A refused run prints no window texts at all.
        QCOMPARE(run.out, QStringList{});
    }

    // Files that are not a work schedule: garbage, a truncated schedule, the data file.
    void refusesAFileThatIsNotASchedule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << u"garbage"_s;
        QTest::newRow("truncated") << u"truncated"_s;
        // empty matches none of the branches below, so a zero-byte file is left.
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("data file") << u"datafile"_s;
    }
    void refusesAFileThatIsNotASchedule()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + u".mdb"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"garbage"_s) {
            file.write(QByteArray(8192, 'x'));
        } else if (kind == u"truncated"_s) {
            QFile whole(m_db);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // The first 1000 bytes of a real schedule, so the file starts as a schedule would.
            file.write(whole.read(1000)); // cut inside its first page
        } else if (kind == u"datafile"_s) {
            // 初期化DB1.mdb is a valid database shipped with the program but not a schedule.
            QFile data(QStringLiteral(MV_PROGRAM_DIR "/初期化DB1.mdb"));
            QVERIFY(data.open(QIODevice::ReadOnly));
            file.write(data.readAll());
        }
        file.close();
        const QByteArray before = fileHash(path);

        const Run run = runNotifier({u"/db"_s, path, u"/id"_s, u"1"_s});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.startsWith(u"ワークスケジュールのデータベースを読み込めません。ファイルが壊れているか、"
                                    u"ワークスケジュールのファイルではありません。\n"_s + path + u'\n'),
                 qPrintable(run.err));
        // Refusing must leave the file's bytes exactly as they were.
        QCOMPARE(fileHash(path), before);
    }

    // Another program on the file: the journal of a writer that crashed is rolled back and
    // the task read as it was; a short lock is waited for; a lock held throughout is told
    // as a lock, not as a damaged file.
    void readsDespiteAnotherProgramsWrites()
    {
        // A separate copy, so the journal and locks here never reach m_db, which the other tests
        // use.
        const QString path = m_dir.filePath(u"crashed.mdb"_s);
        QVERIFY(QFile::copy(m_db, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QStringList arguments{u"/db"_s, path, u"/id"_s, u"1002"_s};
        const QString content = u"lbl_Content=車検の見積"_s;

        // The unfinished write changes task 1002 to 書きかけ and adds 3000 rows of 500 random bytes;
        // the program must still show the old 車検の見積.
        QVERIFY(mv::test::leaveHotJournal(
            path, u"UPDATE T_作業 SET 内容 = '書きかけ' WHERE ＩＤ = 1002; CREATE TABLE T_Fill (x); "
                  u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                  u"INSERT INTO T_Fill SELECT randomblob(500) FROM n;"_s));
        QVERIFY(QFileInfo(path + u"-journal"_s).size() > 0);
        Run run = runNotifier(arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(content));
        // The journal is gone afterwards, so reading rolled it back rather than ignoring it.
        QVERIFY(!QFileInfo::exists(path + u"-journal"_s));

        {
            mv::test::DatabaseChild locker;
            // A short hold (700) ends while the program waits, so the run reads normally; the
            // inner scope ends this locker before the long hold below.
            QVERIFY(mv::test::holdExclusiveLock(locker, path, 700));
            run = runNotifier(arguments);
            QCOMPARE(run.err, QString());
            QVERIFY(run.out.contains(content));
        }
        mv::test::DatabaseChild locker;
        // Held for 30000, as long as runNotifier waits for the program, so the program gives up
        // while the lock is still held and must report it with exit code 3 and the lock message.
        QVERIFY(mv::test::holdExclusiveLock(locker, path, 30000));
        run = runNotifier(arguments);
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.err, u"ワークスケジュールのデータベースは他のプログラムが書き込み中のため、読み込めません。"
                          u"しばらくしてから、もう一度お試しください。\n"_s
                              + path + u'\n');
    }

    // The window itself: the close button has the focus, and Enter or Esc closes it.
    void closesFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void closesFromTheKeyboard()
    {
        QFETCH(int, key);
        // The window is built directly from a task with only content and memo, with no program or
        // database involved.
        mv::notifier::AnnouncedTask task;
        task.content = u"洗車"_s;
        task.memo = u"メモ"_s;
        mv::notifier::NotifierWindow window(task);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QSignalSpy finished(&window, &QDialog::finished);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The close button holds the focus as soon as the window shows, so the key goes to it
        // without a click.
        QCOMPARE(QApplication::focusWidget(), window.findChild<QPushButton*>(u"cmd_Close"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Either key finishes the dialog exactly once and hides it.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!window.isVisible());
    }
};

MV_TEST_CLASS(TestMtrvlBegin)
#include "tst_mtrvlbegin.moc"
