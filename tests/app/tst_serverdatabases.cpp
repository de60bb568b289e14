// The databases on a server: their settings beside the backup settings, the environment
// dialog's サーバー choice and 接続テスト, the password asked and kept in memory, and the
// tables made at start in an empty server database. Runs against the test server.

#include "app/EnvironmentDialog.h"
#include "app/MainWindow.h"
#include "app/ServerDatabases.h"
#include "app/core/Backups.h"
#include "app/core/DatabaseSettings.h"
#include "db/SortKeys.h"
#include "db/pg/PgConnection.h"
#include "db/pg/PgSchema.h"
#include "pg/PgFixture.h"
#include "schedule/core/NewScheduleDatabase.h"
#include "shell/LoadConfig.h"
#include "shell/Windows.h"
#include "shell/core/Config.h"
#include "support/Controls.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;
using Kind = db::pg::DatabaseKind;

namespace {

// Expected message texts join their lines with this pair, so each comparison with a shown message
// must match it exactly.
const QString kCrLf = QStringLiteral("\r\n");
// The role is named unquoted in the role check, CREATE ROLE and GRANT, and is also used as the
// user name. It must stay a plain lowercase identifier, because PostgreSQL folds unquoted
// identifiers to lowercase.
const QString kPasswordRole = QStringLiteral("motorvale_pw");
// The tests search the settings file, the config file and messages for this text. Any hit there
// means the password leaked, so it has to be a string that would not turn up by chance.
const QString kPassword = QStringLiteral("Tz9-kanri-pw");

// Reads the raw text of the program settings file, so the checks see what reached the disk rather
// than what QSettings holds in memory. Returns an empty string when the file cannot be opened.
QString settingsText()
{
    const QString path = app::programSettings()->fileName();
    // Flushes pending writes first, so values set just before this call are in the file being
    // read.
    app::programSettings()->sync();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Builds the dialog's address from the fixture's connection keys, in the order host, port, dbname,
// user, service, sslmode. Service and sslmode are left empty, and no password is carried over.
app::ServerAddress addressOf(const db::pg::ConnectionSettings& s)
{
    return {s.value(QStringLiteral("host")), s.value(QStringLiteral("port")), s.value(QStringLiteral("dbname")),
            s.value(QStringLiteral("user")), QString(), QString()};
}

// The data file kind gets the first template; every other kind, here the schedule, gets the
// second.
QString templatePath(Kind kind)
{
    return QStringLiteral(MV_PROGRAM_DIR "/") + (kind == Kind::DataFile ? QStringLiteral("初期化DB1.mdb")
                                                                         : QStringLiteral("初期化DB2.mdb"));
}

// Every task, checklist item and document of a schedule, row by row.
QStringList scheduleRows(const db::DatabaseHandle& database)
{
    QStringList rows;
    const db::Database connection = database.open();
    // The three tables are read in a fixed order, and each is sorted by ＩＤ. Two databases
    // therefore give equal lists only when they hold the same rows in the same order.
    for (const QString& table : {QStringLiteral("T_作業"), QStringLiteral("T_チェックリスト"), QStringLiteral("T_ドキュメント")})
        for (const auto& row : connection.snapshot(QStringLiteral("SELECT * FROM %1 ORDER BY ＩＤ").arg(table))) {
            // The server's own sort keys (a file sorts those texts in the query) are left out.
            QStringList cells;
            // The same index `i` picks both the value and the column name, so the two must stay
            // aligned. A row whose columns all carry the suffix gives an empty cell list.
            for (int i = 0; i < row.values().size(); ++i)
                if (!row.columns().name(i).endsWith(db::kSortKeySuffix))
                    cells << row.values().at(i).toString();
            // Prefixing the table name keeps equal cells from two different tables from matching
            // each other.
            rows << table + u':' + cells.join(u'|');
        }
    return rows;
}

// A password prompt that answers from a script and records what it was told.
struct ScriptedPrompt {
    // Answers are used front to back, one per prompt call. Once the list is empty the prompt
    // returns nullopt, which `connectServer` reports as a cancel (see the `none` script below).
    QList<std::optional<QString>> answers;
    // Holds the note passed in on each call. The first call gets an empty note and a retry gets
    // the wrong-password note, as `passwordIsAskedAndKeptInMemory` checks.
    QStringList notes;
    app::PasswordPrompt prompt()
    {
        // The lambda captures `this`, so the ScriptedPrompt must outlive any session holding the
        // returned prompt. When handed a password it returns a marker text instead of a real
        // answer, so the login and the note checks that follow fail.
        return [this](QWidget*, const db::DatabaseHandle& database, const QString& note) -> std::optional<QString> {
            // The prompt is told which database, never with a password in it.
            if (database.serverSettings().value(QStringLiteral("password")) != QString())
                return QStringLiteral("<handed a password>");
            notes << note;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

} // namespace

// `init` gives each test a fresh TestPlatform, which records message boxes, modal dialogs and file
// choices and scripts their answers through `tp`.
class TestServerDatabases : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;

    // Index `n` selects the database: 0 is the data file and 1 is the work schedule, matching the
    // captions in the messages. The server radio is clicked before the fields are filled. An empty
    // sslmode leaves the combo untouched, so it keeps the dialog's own choice ("prefer" in
    // `tabChoiceIsSavedAndShownAgain`).
    void chooseServer(app::form_Config& dialog, int n, const app::ServerAddress& a)
    {
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_Server(%1)").arg(n))->click();
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Host(%1)").arg(n))->setText(a.host);
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Port(%1)").arg(n))->setText(a.port);
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Name(%1)").arg(n))->setText(a.dbname);
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_User(%1)").arg(n))->setText(a.user);
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Service(%1)").arg(n))->setText(a.service);
        if (!a.sslmode.isEmpty())
            test::control<QComboBox>(dialog, QStringLiteral("cmb_DB_SSLMode(%1)").arg(n))->setCurrentText(a.sslmode);
    }

    // The role that must give its password, allowed into `database`.
    void makePasswordRole(const test::PgDatabase& database)
    {
        // Roles belong to the whole server, not to one database. The DO block creates the role
        // only when it is missing, so repeated runs against the same test server do not fail on a
        // duplicate.
        db::pg::PgConnection admin(database.admin);
        admin.executeScript(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') "
                                           "THEN CREATE ROLE %1 LOGIN PASSWORD '%2'; END IF; END $$")
                                .arg(kPasswordRole, kPassword));
        // The grant is made over the database's own settings rather than the admin's, giving the
        // new role rights on that database's public schema so it can create and read the tables.
        db::pg::PgConnection owner(database.settings);
        owner.executeScript(QStringLiteral("GRANT ALL ON SCHEMA public TO %1").arg(kPasswordRole));
    }

private Q_SLOTS:
    // Both the shell settings and the program settings are reset, so no test sees the database
    // choices of an earlier one.
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
        app::programSettings()->clear();
        // Only the password typed counts, not one of the user running the tests.
        qputenv("PGPASSFILE", QByteArrayLiteral("/nonexistent/pgpass"));
    }
    // Clears what the test wrote to the program settings before the platform it ran on is
    // destroyed.
    void cleanup()
    {
        app::programSettings()->clear();
        tp.reset();
    }

    void settingsRoundTripWithoutPassword()
    {
        app::DatabaseSettings written;
        // The data file is on the server with every address field set, including a non-default
        // sslmode. The schedule is a file but still carries a service name, which shows that
        // fields of the engine not in use also survive the round trip.
        written.databases[0] = {app::DatabaseEngine::Server,
                                {QStringLiteral("db.example.jp"), QStringLiteral("5433"), QStringLiteral("データ"),
                                 QStringLiteral("staff"), QString(), QStringLiteral("verify-full")}};
        written.databases[1] = {app::DatabaseEngine::File, {QString(), QString(), QString(), QString(),
                                                            QStringLiteral("motorvale-schedule"), QString()}};
        // A password some other hand put into the group is not kept.
        app::programSettings()->setValue(QStringLiteral("database/datafile/password"), kPassword);
        // The equality check covers both entries. The text checks show that the planted password,
        // and even the word "password", are gone from the file after writing.
        app::writeDatabaseSettings(written);
        QCOMPARE(app::readDatabaseSettings(), written);
        const QString text = settingsText();
        QVERIFY2(text.contains(QStringLiteral("db.example.jp")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY(!text.contains(kPassword));

        // The handles: the file path from the settings file, the server from these settings;
        // a password typed in this run goes into the handle, never into its location.
        shell::ConfigData config;
        config.DB_Path_DataFile = QStringLiteral("/data/a.mdb");
        config.DB_Path_Schedule = QStringLiteral("/data/b.mdb");
        app::SessionPasswords passwords;
        // The first call yields the handle without a password, and that handle is the key `keep`
        // stores under. The second call finds the kept password and puts it into the handle's
        // server settings.
        const app::DatabaseHandles bare = app::databaseHandles(config, written, &passwords);
        passwords.keep(bare.dataFile, kPassword);
        const app::DatabaseHandles handles = app::databaseHandles(config, written, &passwords);
        QVERIFY(handles.dataFile.isServer());
        QCOMPARE(handles.dataFile.serverSettings().value(QStringLiteral("password")), kPassword);
        QCOMPARE(handles.dataFile.serverSettings().value(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
        QVERIFY(!handles.dataFile.location().contains(kPassword));
        // The schedule handle takes its path from the config data, not from the database settings.
        QCOMPARE(handles.schedule.filePath(), QStringLiteral("/data/b.mdb"));

        // An unknown sslmode in the file falls back to libpq's default.
        app::programSettings()->setValue(QStringLiteral("database/datafile/sslmode"), QStringLiteral("sometimes"));
        // The unknown value is stored directly under the data file's group, bypassing the write
        // path, so reading it back exercises the fallback to an empty sslmode.
        QCOMPARE(app::readDatabaseSettings().databases[0].server.sslmode, QString());
    }

    // The problem enum is stored as an int column so QTest can carry it. "neither" uses a single
    // space as the name, so a name of only whitespace counts as no database. The port rows put the
    // accepted range at 1 to 65535, with an empty port also accepted. Full-width digits are
    // refused because they are not read as a number.
    void checksTheAddress_data()
    {
        QTest::addColumn<QString>("dbname");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("problem");
        using P = app::AddressProblem;
        QTest::newRow("name") << "mv" << "" << "" << int(P::None);
        QTest::newRow("service alone") << "" << "mv" << "" << int(P::None);
        QTest::newRow("neither") << " " << "" << "5432" << int(P::NoDatabase);
        QTest::newRow("port") << "mv" << "" << "65535" << int(P::None);
        QTest::newRow("port zero") << "mv" << "" << "0" << int(P::BadPort);
        QTest::newRow("port too big") << "mv" << "" << "65536" << int(P::BadPort);
        QTest::newRow("port text") << "mv" << "" << "５４３２" << int(P::BadPort);
    }
    void checksTheAddress()
    {
        QFETCH(QString, dbname);
        QFETCH(QString, service);
        QFETCH(QString, port);
        QFETCH(int, problem);
        // Only port, dbname and service vary; host and user are left empty, which does not affect
        // any of these rows.
        QCOMPARE(int(app::checkServerAddress({QString(), port, dbname, QString(), service, QString()})), problem);
    }

    // 接続テスト as the user sees it, for each state of the server database.
    void connectionTest_data()
    {
        QTest::addColumn<QString>("state");
        // `{address}` and `{port}` are filled in by the test itself, because the display text
        // depends on where the fixture's database lives.
        QTest::addColumn<QString>("expected"); // with {address} for the database's display text
        QTest::addColumn<int>("icon");
        const QString ok = QStringLiteral("接続テストは正常終了しました。") + kCrLf + QStringLiteral("{address}");
        const QString refused = QStringLiteral("接続できましたが、このデータベースは使用できません。") + kCrLf;
        QTest::newRow("ours") << "current" << ok << int(Icon::Information);
        QTest::newRow("empty") << "empty"
                               << ok + kCrLf + QStringLiteral("このデータベースにはまだデータファイルのテーブルがありません。") + kCrLf
                                      + QStringLiteral("このデータベースを使用すると、最初に開くときにテーブルを作成します。")
                               << int(Icon::Information);
        // The version 2 in this text is the one the "newer" state writes into mv_schema, one above
        // what `createServerDatabase` leaves there.
        QTest::newRow("newer") << "newer"
                               << refused + QStringLiteral("このデータベースはこのプログラムより新しいバージョン（2）で作られているため、開けません。")
                                      + kCrLf + QStringLiteral("プログラムを更新してください。")
                               << int(Icon::Exclamation);
        QTest::newRow("another program's")
            << "foreign" << refused + QStringLiteral("このデータベースは自動車販売店管理システムのデータベースではないため、開けません。")
            << int(Icon::Exclamation);
        QTest::newRow("the work schedule")
            << "schedule"
            << refused + QStringLiteral("このデータベースはワークスケジュールのデータベースのため、データファイルとしては開けません。")
            << int(Icon::Exclamation);
        // The host is a socket directory that does not exist, so the connection fails locally
        // without waiting on a network. The address has no port of its own, so the message shows
        // 5432.
        QTest::newRow("wrong host") << "nohost"
                                    << db::pg::kServerUnreachable + kCrLf + QStringLiteral("サーバー：/nonexistent/mv-socket ポート：{port}")
                                    << int(Icon::Exclamation);
    }
    void connectionTest()
    {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        QFETCH(int, icon);
        MV_PG_DATABASE(database);
        app::ServerAddress address = addressOf(database.settings);
        const db::DatabaseHandle handle = db::DatabaseHandle::server(database.settings);
        // `createServerDatabase` returns nullopt on success. The states build on each other:
        // "current" and "newer" create data file tables, "newer" then raises the version,
        // "schedule" creates the other kind, "foreign" adds an unrelated table, and "empty" leaves
        // the database untouched.
        if (state == u"current" || state == u"newer")
            QVERIFY(!app::createServerDatabase(handle, Kind::DataFile, templatePath(Kind::DataFile)));
        if (state == u"schedule")
            QVERIFY(!app::createServerDatabase(handle, Kind::Schedule, templatePath(Kind::Schedule)));
        if (state == u"newer")
            database.connect()->execute(QStringLiteral("UPDATE mv_schema SET version = 2"));
        if (state == u"foreign")
            database.connect()->executeScript(QStringLiteral("CREATE TABLE invoices (id integer)"));
        if (state == u"nohost")
            address.host = QStringLiteral("/nonexistent/mv-socket");

        // This dialog is made without a ServerSession, unlike the one in
        // `passwordIsAskedAndKeptInMemory`. The fixture's own user needs no typed password here.
        app::form_Config dialog;
        chooseServer(dialog, 0, address);
        test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_Test(0)"))->click();
        QCOMPARE(tp->messages.shown.size(), 1);
        // 5432 is libpq's default port, which is what an empty port field ends up using.
        const QString port = address.port.isEmpty() ? QStringLiteral("5432") : address.port;
        // The expected display text goes through the same `connectionSettings` path the dialog
        // uses, so only the text around it is under test here.
        expected.replace(QStringLiteral("{address}"),
                         db::DatabaseHandle::server(app::connectionSettings(address)).displayText());
        expected.replace(QStringLiteral("{port}"), port);
        QCOMPARE(tp->messages.shown[0].text, expected);
        QCOMPARE(int(tp->messages.shown[0].icon), icon);
        // A test changes nothing in the database.
        if (state == u"empty")
            QCOMPARE(database.connect()->firstRow(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))->value(0).toLongLong(), 0);
    }

    void tabChoiceIsSavedAndShownAgain()
    {
        const app::ServerAddress address{QStringLiteral("db.example.jp"), QStringLiteral("5433"), QStringLiteral("motorvale"),
                                         QStringLiteral("staff"), QString(), QStringLiteral("require")};
        {
            app::form_Config dialog;
            // The data file on the server, with no file path at all; the schedule as a file.
            chooseServer(dialog, 0, address);
            // With the server chosen, the file path box and the create button are disabled.
            QVERIFY(!test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Path(0)"))->isEnabled());
            QVERIFY(!test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_Create(0)"))->isEnabled());
            // The schedule's server fields stay open (they name where a move goes); each
            // database offers the move away from the one in use.
            QVERIFY(test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Host(1)"))->isEnabled());
            // The buttons are mirrored: database 0 uses the server, so only "to file" is enabled
            // for it, while database 1 uses a file, so only "to server" is enabled.
            QVERIFY(!test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToServer(0)"))->isEnabled());
            QVERIFY(test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToFile(0)"))->isEnabled());
            QVERIFY(test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToServer(1)"))->isEnabled());
            QVERIFY(!test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToFile(1)"))->isEnabled());
            test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Path(1)"))->setText(tp->folder.file(QStringLiteral("b.mdb")));

            // Without a database name the dialog stays, naming what is missing.
            test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Name(0)"))->clear();
            test::control<QPushButton>(dialog, QStringLiteral("cmd_OK"))->click();
            QCOMPARE(dialog.iRetValue, std::int16_t(0));
            QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("データファイル用データベースのデータベース名が指定されていません。")});
            QCOMPARE(app::readDatabaseSettings(), app::DatabaseSettings{});

            test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Name(0)"))->setText(address.dbname);
            test::control<QPushButton>(dialog, QStringLiteral("cmd_OK"))->click();
            QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        }
        // Only entry 0 is set. The schedule, chosen as a file with no server fields typed, reads
        // back as a default-constructed entry.
        app::DatabaseSettings expected;
        expected.databases[0] = {app::DatabaseEngine::Server, address};
        QCOMPARE(app::readDatabaseSettings(), expected);
        // The settings file keeps its layout and the paths as typed.
        shell::settings() = shell::Settings{};
        QCOMPARE(shell::Read_Config(), std::int16_t(0));
        QCOMPARE(shell::settings().data.DB_Path_DataFile, QString());
        QCOMPARE(shell::settings().data.DB_Path_Schedule, tp->folder.file(QStringLiteral("b.mdb")));

        // A new dialog restores each database's radio and server fields from the stored settings.
        // The schedule's combo, never touched, shows "prefer".
        app::form_Config again;
        QVERIFY(test::control<QRadioButton>(again, QStringLiteral("opt_DB_Server(0)"))->isChecked());
        QVERIFY(test::control<QRadioButton>(again, QStringLiteral("opt_DB_File(1)"))->isChecked());
        QCOMPARE(test::control<QLineEdit>(again, QStringLiteral("txt_DB_Host(0)"))->text(), address.host);
        QCOMPARE(test::control<QLineEdit>(again, QStringLiteral("txt_DB_User(0)"))->text(), address.user);
        QCOMPARE(test::control<QComboBox>(again, QStringLiteral("cmb_DB_SSLMode(0)"))->currentText(), QStringLiteral("require"));
        QCOMPARE(test::control<QComboBox>(again, QStringLiteral("cmb_DB_SSLMode(1)"))->currentText(), QStringLiteral("prefer"));
    }

    void passwordIsAskedAndKeptInMemory()
    {
        MV_PG_DATABASE(database);
        makePasswordRole(database);
        // The handle's settings carry the role as user but no password, so the prompt is the only
        // way a password can arrive.
        const db::DatabaseHandle handle =
            db::DatabaseHandle::server(database.settings.with(QStringLiteral("user"), kPasswordRole));

        // Without a password: asked; a wrong one is refused and asked again with a note.
        ScriptedPrompt script;
        script.answers = {QStringLiteral("wrong"), kPassword};
        app::ServerSession session;
        session.prompt = script.prompt();
        // `cancelled` starts as true, so the check below proves that `connectServer` writes false
        // once a login succeeds.
        bool cancelled = true;
        const app::ServerProbe probe = app::connectServer(nullptr, handle, Kind::DataFile, session, &cancelled);
        QVERIFY(!cancelled);
        // Empty means the login worked and the database has no tables yet; nothing was created for
        // this fixture.
        QCOMPARE(int(probe.result), int(app::ServerProbe::Result::Empty));
        QCOMPARE(script.notes, QStringList({QString(), QStringLiteral("ユーザー名またはパスワードが正しくありません。もう一度入力してください。")}));
        QCOMPARE(session.passwords.find(handle), std::optional<QString>(kPassword));

        // Kept for the run: the next connection does not ask.
        script.notes.clear();
        // The cancel flag is an optional argument, left out here. The kept password is found by
        // the same handle, so the prompt is not called.
        QCOMPARE(int(app::connectServer(nullptr, handle, Kind::DataFile, session).result), int(app::ServerProbe::Result::Empty));
        QVERIFY(script.notes.isEmpty());

        // Cancel ends cleanly, with nothing kept.
        app::ServerSession other;
        ScriptedPrompt none;
        other.prompt = none.prompt();
        // The `none` script has no answers, so its first prompt returns nullopt. That ends the
        // call as cancelled with NeedsPassword, and nothing is stored in `other`.
        const app::ServerProbe refused = app::connectServer(nullptr, handle, Kind::DataFile, other, &cancelled);
        QVERIFY(cancelled);
        QCOMPARE(int(refused.result), int(app::ServerProbe::Result::NeedsPassword));
        QVERIFY(!other.passwords.find(handle));
        QVERIFY(!refused.message.contains(kPassword));

        // The real prompt masks what is typed.
        app::form_Password dialog(handle.displayText(), kPasswordRole, QString());
        auto* box = test::control<QLineEdit>(dialog, QStringLiteral("txt_Password"));
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, kPassword);
        QCOMPARE(dialog.password(), kPassword);

        // Through 接続テスト in the dialog, then OK: nothing of the password in the settings.
        tp->modal.on(QStringLiteral("form_Password"), [](QDialog& d) {
            QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("txt_Password")), kPassword);
            return int(QDialog::Accepted);
        });
        app::ServerSession dialogSession;
        // Passing the session makes the dialog keep the typed password in `dialogSession` rather
        // than in any settings.
        app::form_Config config(nullptr, &dialogSession);
        app::ServerAddress address = addressOf(database.settings);
        address.user = kPasswordRole;
        chooseServer(config, 0, address);
        // Both databases are pointed at the same server with the role as user, but only database
        // 0's test button is pressed. The prompt therefore runs once, as the next check requires.
        chooseServer(config, 1, address);
        test::control<QPushButton>(config, QStringLiteral("cmd_DB_Test(0)"))->click();
        QCOMPARE(tp->modal.ran, QStringList{QStringLiteral("form_Password")});
        QVERIFY(tp->messages.shown.at(0).text.startsWith(QStringLiteral("接続テストは正常終了しました。")));
        test::control<QPushButton>(config, QStringLiteral("cmd_OK"))->click();
        QCOMPARE(config.iRetValue, std::int16_t(-1));
        QVERIFY(dialogSession.passwords.find(handle));
        QVERIFY(!settingsText().contains(kPassword));
        QVERIFY(!settingsText().contains(QStringLiteral("password"), Qt::CaseInsensitive));
        // The shell's config file is separate from the program settings file, and it is checked as
        // raw bytes for the password too.
        QFile cfg(shell::configFilePath());
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QVERIFY(!cfg.readAll().contains(kPassword.toUtf8()));
    }

    void moveBetweenFileAndServerFromTheSettings()
    {
        MV_PG_DATABASE(server);
        MV_PG_DATABASE(scheduleServer);
        QVERIFY(tp->folder.isValid());
        // Both templates are copied into the platform's folder before any move is started from the
        // dialog.
        for (const char* name : {"初期化DB1.mdb", "初期化DB2.mdb"})
            QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/") + QString::fromUtf8(name),
                                tp->folder.file(QString::fromUtf8(name))));
        const QString file = tp->folder.file(QStringLiteral("data.mdb"));
        QVERIFY(QFile::copy(templatePath(Kind::DataFile), file));
        // The owner is given read and write permission, so the copy can be updated below even if
        // the template it came from is read-only.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The private connection lives only inside this block, so it is closed before the
            // dialog copies the file.
            auto sqlite = db::DatabaseHandle::file(file).openPrivate();
            // This marker name on customer 1 shows which side's data ends up where after each
            // copy.
            sqlite.execute(QStringLiteral("UPDATE T_顧客 SET 顧客_名前 = '移行 太郎' WHERE 顧客_ＩＤ = 1"));
        }
        const auto serverName = [&] {
            // On the server the Japanese table and column names are double-quoted, whereas the
            // SQLite queries use them bare.
            return server.connect()->firstRow(QStringLiteral("SELECT \"顧客_名前\" FROM \"T_顧客\" WHERE \"顧客_ＩＤ\" = 1"))->value(0).toString();
        };
        const app::ServerAddress address = addressOf(server.settings);
        const QString serverText = db::DatabaseHandle::server(app::connectionSettings(address)).displayText();
        const QString caption = QStringLiteral("データファイル用データベース");

        app::form_Config dialog;
        // Filling the server fields clicks the server radio, so the file radio is clicked
        // afterward to leave the file in use, which enables "to server".
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Path(0)"))->setText(file);
        chooseServer(dialog, 0, address);
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_File(0)"))->click();
        auto* toServer = test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToServer(0)"));
        auto* toFile = test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToFile(0)"));

        // Refused while a work window holds the databases.
        {
            // While this widget exists, its window tag makes it count as an open data file window.
            // The copy is refused and the server gets no tables.
            QWidget open;
            shell::Set_Window_Tag(&open, QStringLiteral("DataFile"));
            toServer->click();
        }
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているためデータベースのコピーは実行できません。")
                             + kCrLf + QStringLiteral("ウインドウを閉じてから再実行してください。")});
        QCOMPARE(int(server.connect()->firstRow(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))->value(0).toLongLong()), 0);

        // No: nothing is copied. Yes, then Yes to the switch: copied up, the setting follows.
        tp->messages.clear();
        // One No is queued for the confirmation, so only that one box appears and the server still
        // has no tables.
        tp->messages.script(platform::MessageBoxes::Answer::No);
        toServer->click();
        QCOMPARE(tp->messages.shown.size(), 1);
        QCOMPARE(tp->messages.shown[0].text, caption + QStringLiteral("をデータベースサーバーへコピーします。") + kCrLf
                                                 + QStringLiteral("コピー元：") + file + kCrLf + QStringLiteral("コピー先：")
                                                 + serverText + kCrLf + QStringLiteral("よろしいですか？"));
        QCOMPARE(int(server.connect()->firstRow(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))->value(0).toLongLong()), 0);
        tp->messages.clear();
        toServer->click();
        QCOMPARE(tp->messages.shown.size(), 2);
        // The second box asks whether to switch the setting. Afterward the marker is on the
        // server, the server radio is chosen, and "to server" is disabled again.
        QCOMPARE(tp->messages.shown[1].text, QStringLiteral("データベースのコピーは正常終了しました。") + kCrLf + caption
                                                 + QStringLiteral("の設定をコピー先のデータベースに切り替えます。よろしいですか？"));
        QCOMPARE(serverName(), QStringLiteral("移行 太郎"));
        QVERIFY(test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_Server(0)"))->isChecked());
        QVERIFY(!toServer->isEnabled());

        // A server database that holds data is not written over.
        server.connect()->execute(QStringLiteral("UPDATE \"T_顧客\" SET \"顧客_名前\" = '本番 花子' WHERE \"顧客_ＩＤ\" = 1"));
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_File(0)"))->click();
        tp->messages.clear();
        toServer->click();
        QCOMPARE(tp->messages.shown.size(), 2);
        QCOMPARE(tp->messages.shown[1].text, QStringLiteral("コピー先のデータベース(") + serverText
                                                 + QStringLiteral(")は空ではないため、コピーできません。") + kCrLf
                                                 + QStringLiteral("テーブルのない空のデータベースを指定してください。"));
        QCOMPARE(int(tp->messages.shown[1].icon), int(Icon::Exclamation));
        QCOMPARE(serverName(), QStringLiteral("本番 花子"));
        QVERIFY(test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_File(0)"))->isChecked());

        // Down to a new file; a file that exists is refused and the setting stays.
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_Server(0)"))->click();
        tp->messages.clear();
        // The file chooser answers with the existing data file, which is not empty. The move down
        // is refused and the server radio stays chosen.
        tp->files.script(file);
        toFile->click();
        QCOMPARE(tp->messages.shown.size(), 2);
        QVERIFY2(tp->messages.shown[1].text.endsWith(QStringLiteral(")は空ではないため、コピーできません。") + kCrLf
                                                     + QStringLiteral("まだないファイルか空のファイルを指定してください。")),
                 qPrintable(tp->messages.shown[1].text));
        QVERIFY(test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_Server(0)"))->isChecked());
        const QString down = tp->folder.file(QStringLiteral("down.mdb"));
        tp->messages.clear();
        // A path that does not exist yet is accepted. Box 0 confirms the source and target, box 1
        // offers the switch, and the new file holds the server's second marker.
        tp->files.script(down);
        toFile->click();
        QCOMPARE(tp->messages.shown.size(), 2);
        QCOMPARE(tp->messages.shown[0].text, caption + QStringLiteral("をファイルへコピーします。") + kCrLf
                                                 + QStringLiteral("コピー元：") + serverText + kCrLf
                                                 + QStringLiteral("コピー先：") + down + kCrLf + QStringLiteral("よろしいですか？"));
        {
            auto sqlite = db::DatabaseHandle::file(down).openPrivate();
            QCOMPARE(sqlite.firstRow(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = 1"))->value(0).toString(),
                     QStringLiteral("本番 花子"));
        }
        // After the switch, database 0 is set to the file engine with the new path.
        QVERIFY(test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_File(0)"))->isChecked());
        QCOMPARE(test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Path(0)"))->text(), down);

        // The data file is not copied up as the work schedule.
        test::control<QLineEdit>(dialog, QStringLiteral("txt_DB_Path(1)"))->setText(file);
        chooseServer(dialog, 1, addressOf(scheduleServer.settings));
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_File(1)"))->click();
        tp->messages.clear();
        test::control<QPushButton>(dialog, QStringLiteral("cmd_DB_ToServer(1)"))->click();
        QCOMPARE(tp->messages.shown.size(), 2);
        QCOMPARE(tp->messages.shown[1].text, QStringLiteral("コピー元のデータベース(") + file
                                                 + QStringLiteral(")はデータファイルのデータベースのため、ワークスケジュールのデータベースにはコピーできません。"));
        QCOMPARE(int(scheduleServer.connect()->firstRow(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))->value(0).toLongLong()), 0);

        // OK keeps the switched choices.
        test::control<QPushButton>(dialog, QStringLiteral("cmd_OK"))->click();
        QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        QCOMPARE(app::readDatabaseSettings().databases[0].engine, app::DatabaseEngine::File);
        QCOMPARE(shell::settings().data.DB_Path_DataFile, down);
    }

    // A name the server would cut by its bytes is cut in the box, as typed or pasted.
    void serverNamesAreCutToTheServersBytes_data()
    {
        // 0x30C7 takes 3 bytes in UTF-8. 30 of them are 90 bytes; 21 of them are 63 bytes, and a
        // 22nd would make 66. In the user row, "staff_" is 6 bytes plus 19 × 3 = 57, making 63. In
        // the service row, 61 + 4 bytes for the emoji's surrogate pair gives 65, so the pair is
        // dropped whole and the following x is not added either. The 200-byte host is kept, so the
        // host box is not held to this cut.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString kana = QString(30, QChar(0x30C7)); // デ…: 3 bytes each
        QTest::newRow("database name, kana") << "txt_DB_Name(0)" << QString() << kana << QString(21, QChar(0x30C7));
        QTest::newRow("user, after ascii") << "txt_DB_User(1)" << QStringLiteral("staff_") << kana
                                           << QStringLiteral("staff_") + QString(19, QChar(0x30C7));
        QTest::newRow("service, no split pair") << "txt_DB_Service(0)" << QString(61, u'a')
                                                << QStringLiteral("\U0001F697x") << QString(61, u'a');
        QTest::newRow("host, ascii fits") << "txt_DB_Host(0)" << QString() << QString(200, u'h') << QString(200, u'h');
    }
    void serverNamesAreCutToTheServersBytes()
    {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        app::form_Config dialog;
        // Takes the digit out of "(n)" at the end of the box name and chooses the server engine
        // for that database.
        test::control<QRadioButton>(dialog, QStringLiteral("opt_DB_Server(%1)").arg(box.right(2).left(1)))->click();
        auto* edit = test::control<QLineEdit>(dialog, box);
        edit->setText(before);
        // Puts the cursor at the end, so the paste is added after `before`.
        edit->end(false);
        QGuiApplication::clipboard()->setText(pasted);
        edit->paste();
        QCOMPARE(edit->text(), expected);
        // The cursor has to end right after the kept text, so anything typed next is appended at
        // the end.
        QCOMPARE(edit->cursorPosition(), int(expected.size()));
    }

    void startMakesTheTablesOfEmptyServerDatabases()
    {
        MV_PG_DATABASE(dataFile);
        MV_PG_DATABASE(schedule);
        QVERIFY(tp->folder.isValid());
        // Both templates are copied into the platform's folder before the main window creates the
        // tables.
        for (const char* name : {"初期化DB1.mdb", "初期化DB2.mdb"})
            QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/") + QString::fromUtf8(name),
                                tp->folder.file(QString::fromUtf8(name))));
        app::DatabaseSettings chosen;
        chosen.databases[0] = {app::DatabaseEngine::Server, addressOf(dataFile.settings)};
        chosen.databases[1] = {app::DatabaseEngine::Server, addressOf(schedule.settings)};
        // Both databases are set to empty server databases, and each one needs its tables made at
        // start.
        app::writeDatabaseSettings(chosen);

        // The fixed date is the day the schedule's sample tasks are moved to, on the server and in
        // the file alike.
        tp->clock.set(2026, 7, 15);
        app::form_Main main(app::MainWindowLinks{});
        // -1 means the check passed. The data file's notice and success message come before the
        // schedule's, giving four messages in that order.
        QCOMPARE(main.Check_Database_Proc(), std::int16_t(-1));
        const QString created = QStringLiteral("データベースの作成は正常終了しました。");
        QCOMPARE(tp->messages.texts(),
                 QStringList({QStringLiteral("データファイル用データベース（%1）には、まだテーブルがありません。")
                                      .arg(db::DatabaseHandle::server(app::connectionSettings(chosen.databases[0].server)).displayText())
                                  + kCrLf + QStringLiteral("データベースを作成します。"),
                              created,
                              QStringLiteral("ワークスケジュール用データベース（%1）には、まだテーブルがありません。")
                                      .arg(db::DatabaseHandle::server(app::connectionSettings(chosen.databases[1].server)).displayText())
                                  + kCrLf + QStringLiteral("データベースを作成します。"),
                              created}));
        // After creation, each database's schema is current for its own kind.
        for (const auto& [database, kind] : {std::pair{&dataFile, Kind::DataFile}, std::pair{&schedule, Kind::Schedule}}) {
            auto connection = database->connect();
            QCOMPARE(int(db::pg::checkServerSchema(*connection, kind).state), int(db::pg::SchemaState::Current));
        }
        // The new server schedule holds what a schedule file made today holds: the template's
        // sample tasks moved to the day.
        QTemporaryDir folder;
        // A schedule file is prepared from the template for the same date, giving the reference
        // rows the server must match.
        const QString file = folder.filePath(QStringLiteral("schedule.mdb"));
        QVERIFY(QFile::copy(templatePath(Kind::Schedule), file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(schedule::Prepare_New_Schedule_Database(db::DatabaseHandle::file(file), QDate(2026, 7, 15)), std::nullopt);
        const db::DatabaseHandle server = db::DatabaseHandle::server(schedule.settings);
        QCOMPARE(scheduleRows(server), scheduleRows(db::DatabaseHandle::file(file)));
        // Asks how many tasks with flag 0 have both dates on the fixed day, compared with a set
        // count.
        QCOMPARE(server.open().firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 状態フラグ = 0 AND 着手予定_日付 = ? "
                                                       "AND 完了実績_日付 = ?"),
                                        {QDate(2026, 7, 15), QDate(2026, 7, 15)})
                     ->value(0)
                     .toLongLong(),
                 7);

        // Opened again: nothing more to say.
        tp->messages.clear();
        QCOMPARE(main.Check_Database_Proc(), std::int16_t(-1));
        QVERIFY(tp->messages.shown.isEmpty());

        // A newer schedule is refused, and the buttons stay off.
        schedule.connect()->execute(QStringLiteral("UPDATE mv_schema SET version = version + 1"));
        QCOMPARE(main.Check_Database_Proc(), std::int16_t(0));
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY2(tp->messages.shown[0].text.contains(QStringLiteral("このプログラムより新しいバージョン")),
                 qPrintable(tp->messages.shown[0].text));
        QCOMPARE(int(tp->messages.shown[0].icon), int(Icon::Critical));
    }

    // A template that cannot be made ready leaves the server database empty, and the shipped
    // template as it was: only a copy of it is ever prepared.
    void failedPreparationLeavesTheServerEmpty()
    {
        MV_PG_DATABASE(database);
        // SHA-256 of the file's bytes, or an empty array when the file cannot be read. The
        // non-empty check on `before` therefore also proves the template was readable.
        const auto digest = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                  : QByteArray();
        };
        const QByteArray before = digest(templatePath(Kind::Schedule));
        QVERIFY(!before.isEmpty());
        QString prepared;
        // The callback receives a handle to the copy about to be loaded. Returning a text makes
        // the whole creation fail, and that text comes back unchanged as the failure.
        const auto failure = app::createServerDatabase(
            db::DatabaseHandle::server(database.settings), Kind::Schedule, templatePath(Kind::Schedule),
            [&](const db::DatabaseHandle& copy) -> std::optional<QString> {
                // The path is kept so the checks below can show it was not the template and is
                // gone afterward. The write to the copy must not reach the template.
                prepared = copy.filePath();
                copy.openPrivate().execute(QStringLiteral("UPDATE T_作業 SET 内容 = 'prepared'"));
                return QStringLiteral("refused by test");
            });
        QCOMPARE(failure, std::optional<QString>(QStringLiteral("refused by test")));
        QVERIFY(!prepared.isEmpty() && prepared != templatePath(Kind::Schedule));
        QVERIFY(!QFile::exists(prepared)); // the copy goes with its folder
        // The unchanged hash shows the write above went only to the copy, and the server schema is
        // still Empty.
        QCOMPARE(digest(templatePath(Kind::Schedule)), before);
        auto connection = database.connect();
        QCOMPARE(int(db::pg::checkServerSchema(*connection, Kind::Schedule).state), int(db::pg::SchemaState::Empty));
    }
};

MV_TEST_CLASS(TestServerDatabases)
#include "tst_serverdatabases.moc"
