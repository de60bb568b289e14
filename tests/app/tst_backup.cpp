// The backup and restore dialog: modes, file choice, questions, the copies, and the
// generation a restore takes of the databases it overwrites.

#include "app/BackupDialog.h"
#include "app/core/Backups.h"
#include "app/core/FileCopy.h"
#include "shell/core/Config.h"
#include "support/FileSizeLimit.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"
#include "support/TextFit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;
using Answer = platform::MessageBoxes::Answer;
using Buttons = platform::MessageBoxes::Buttons;
using test::FileSizeLimit;

namespace {

// Reads a whole file for comparison. A file that cannot be opened yields the bytes "<missing>"
// rather than an empty array, so a missing file never matches expected content and the failure
// output shows why.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Every test gets a fresh TestPlatform from init, which holds the temporary folder, the scripted
// file choosers and the recorded message boxes. Each test builds its own dialog and drives it only
// through child widgets found by object name.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // dataPath and schedulePath are the two databases that init writes and registers in the shell
    // settings. backupFolder is where a restore keeps its copy of what it overwrites; init only
    // names it, so a restore must create it.
    QString dataPath, schedulePath, backupFolder;

    // Clears the QSettings store for this organization and application name, so values a test
    // wrote, such as the backup settings, cannot reach the next test.
    static void clearProgramSettings()
    {
        QSettings(QSettings::UserScope, QStringLiteral("Motorvale"), QStringLiteral("Motorvale")).clear();
    }

    // findChild returns null when no child has the name, so a misspelled name crashes at the
    // caller's dereference rather than failing a comparison.
    QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Order matters here. The global settings are reset before the two database paths go into
    // them, and the backup settings (folder, and 7 as the second field) are written after, so each
    // test starts with both databases present and a backup folder configured.
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
        dataPath = tp->writeFile(QStringLiteral("data.mdb"), "DATA-FILE-CONTENT");
        schedulePath = tp->writeFile(QStringLiteral("work.mdb"), "SCHEDULE-CONTENT");
        shell::settings().data.DB_Path_DataFile = dataPath;
        shell::settings().data.DB_Path_Schedule = schedulePath;
        backupFolder = tp->folder.file(QStringLiteral("backups"));
        app::writeBackupSettings({backupFolder, 7});
    }
    // The test platform is destroyed before the settings store is cleared, so nothing written
    // while it lived survives the test.
    void cleanup()
    {
        tp.reset();
        clearProgramSettings();
    }

    // Mode 1 is restore and mode 0 is backup, as the comment texts show. Database 0 is
    // preselected, and its box shows the data file path. Each mode shows exactly one of the two
    // arrow labels: arrow 1 for restore, arrow 0 for backup.
    void modesShowTheirTextsAndArrows()
    {
        app::form_Backup dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("バックアップ・リストア"));
        dialog.Set_Backup_Mode(1);
        QCOMPARE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("txt_Comment"))->toPlainText(),
                 QStringLiteral("・データベースのリストア（回復）を実行します。\n"
                                "・リストアするデータベースを選択後、バックアップファイルのファイル名を指定してください。"));
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("optDB(0)"))->isChecked());
        QCOMPARE(box(dialog, "txt_Database")->text(), dataPath);
        QCOMPARE(box(dialog, "txt_Backup")->text(), QString());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("pic_Arrow(0)"))->isHidden());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("pic_Arrow(1)"))->isHidden());

        // Going from restore to backup checks that switching modes updates the texts and arrows,
        // not only the state after construction.
        dialog.Set_Backup_Mode(0);
        QCOMPARE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("txt_Comment"))->toPlainText(),
                 QStringLiteral("・データベースのバックアップ（待避）を実行します。\n"
                                "・バックアップするデータベースを選択後、バックアップファイルのファイル名を指定してください。"));
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("pic_Arrow(0)"))->isHidden());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("pic_Arrow(1)"))->isHidden());

        // Choosing the other database empties a typed backup path.
        box(dialog, "txt_Backup")->setText(QStringLiteral("/typed.mdb"));
        // click() emits clicked as a user's click would, so the box update must follow the
        // button's signals.
        dialog.findChild<QRadioButton*>(QStringLiteral("optDB(1)"))->click();
        QCOMPARE(box(dialog, "txt_Database")->text(), schedulePath);
        QCOMPARE(box(dialog, "txt_Backup")->text(), QString());
    }

    // Each refer click takes one scripted answer from tp->files. The third answer is nullopt, a
    // cancelled chooser, and it must leave the backup box holding the earlier choice. The requests
    // are recorded in order: index 0 is the database chooser and index 1 the first backup chooser.
    void referButtonsFillTheirBoxes()
    {
        app::form_Backup dialog;
        tp->files.script(QStringLiteral("/chosen/db.mdb"));
        button(dialog, "cmd_Refer1")->click();
        tp->files.script(QStringLiteral("/chosen/backup.mdb"));
        button(dialog, "cmd_Refer")->click();
        tp->files.script(std::nullopt);
        button(dialog, "cmd_Refer")->click();
        QCOMPARE(box(dialog, "txt_Database")->text(), QStringLiteral("/chosen/db.mdb"));
        QCOMPARE(box(dialog, "txt_Backup")->text(), QStringLiteral("/chosen/backup.mdb"));
        // value(i) returns a default request when fewer were recorded, so a missing request fails
        // a comparison instead of crashing.
        QCOMPARE(tp->files.requests.value(0).filter, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙ (*.mdb)"));
        QCOMPARE(tp->files.requests.value(1).filter, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ (*.mdb)"));
        QCOMPARE(tp->files.requests.value(0).fileName, QStringLiteral("*.mdb"));
        // The backup chooser is a save dialog because the backup file named there may not exist
        // yet.
        QCOMPARE(tp->files.requests.value(1).kind, QStringLiteral("save")); // a new file is named
    }

    void backupThenRestoreRoundTrip()
    {
        // The backup lands in the temporary folder beside the two databases, which is why the file
        // count at the end is three.
        const QString backupPath = tp->folder.file(QStringLiteral("backup.mdb"));
        {
            app::form_Backup dialog;
            dialog.Set_Backup_Mode(0);
            box(dialog, "txt_Backup")->setText(backupPath);
            button(dialog, "cmd_Exec")->click();
            QCOMPARE(tp->messages.texts(), QStringList({"バックアップ処理を実行します。よろしいですか？",
                                                        "バックアップ処理は正常終了しました。"}));
            // No answer is scripted, yet the copy runs and reports success, so an unscripted
            // question is answered in a way that goes ahead.
            QCOMPARE(tp->messages.shown[0].buttons, Buttons::YesNo);
            QCOMPARE(tp->messages.shown[0].icon, Icon::None);
            QCOMPARE(tp->messages.shown[1].icon, Icon::None);
            QCOMPARE(fileBytes(backupPath), QByteArray("DATA-FILE-CONTENT"));
        }
        // The database changes, then the backup is restored over it.
        tp->writeFile(QStringLiteral("data.mdb"), "CHANGED-SINCE-BACKUP-AND-LONGER");
        tp->messages.clear();
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(1);
        box(dialog, "txt_Backup")->setText(backupPath);
        button(dialog, "cmd_Exec")->click();
        // The databases as they were are kept first, so that the restore can be undone.
        const QString safety = backupFolder + QStringLiteral("/2026-06-10_095500");
        // The success message adds the kept folder's path after two CRLF line breaks, so the user
        // can find the databases as they were before the restore.
        QCOMPARE(tp->messages.texts(), QStringList({"リストア処理を実行します。よろしいですか？",
                                                    "リストア処理は正常終了しました。\r\n"
                                                    "リストア前のデータベースは、次のフォルダに保存しました。\r\n"
                                                        + safety}));
        QCOMPARE(fileBytes(dataPath), QByteArray("DATA-FILE-CONTENT"));
        // Both databases are kept under fixed Japanese names, not under their own file names. The
        // data file's copy holds its changed content; the schedule's copy holds its untouched
        // content.
        QCOMPARE(fileBytes(safety + QStringLiteral("/データファイル.mdb")), QByteArray("CHANGED-SINCE-BACKUP-AND-LONGER"));
        QCOMPARE(fileBytes(safety + QStringLiteral("/ワークスケジュール.mdb")), QByteArray("SCHEDULE-CONTENT"));
        // Only files are counted, so the backups subfolder is not among the three.
        QCOMPARE(QDir(tp->folder.path()).entryList(QDir::Files).size(), 3); // no temporary file left
    }

    // The work schedule restored from a file of another name, with the data file gone:
    // the copy kept holds the schedule as it was, under its own name, and nothing else.
    // When nothing can be kept, the user decides; No restores nothing.
    void aRestoreKeepsWhatItOverwrites()
    {
        // With the data file gone, the restore still proceeds and keeps only the database that
        // exists.
        QVERIFY(QFile::remove(dataPath));
        const QString other = tp->writeFile(QStringLiteral("other-work.mdb"), "BEING-OVERWRITTEN");
        const QString backupPath = tp->writeFile(QStringLiteral("old-work.mdb"), "OLD-WORK");
        {
            app::form_Backup dialog;
            dialog.Set_Backup_Mode(1);
            dialog.findChild<QRadioButton*>(QStringLiteral("optDB(1)"))->click();
            // The database box is overwritten after choosing database 1, so the restore writes
            // over other-work.mdb. Its old content is still kept under the schedule's fixed name.
            box(dialog, "txt_Database")->setText(other);
            box(dialog, "txt_Backup")->setText(backupPath);
            button(dialog, "cmd_Exec")->click();
            QCOMPARE(fileBytes(other), QByteArray("OLD-WORK"));
            QCOMPARE(QDir(backupFolder + QStringLiteral("/2026-06-10_095500")).entryList(QDir::Files),
                     QStringList{"ワークスケジュール.mdb"});
            QCOMPARE(fileBytes(backupFolder + QStringLiteral("/2026-06-10_095500/ワークスケジュール.mdb")),
                     QByteArray("BEING-OVERWRITTEN"));
        }

        // The backup folder now lies beneath a regular file, so it cannot be created and keeping a
        // copy fails.
        app::writeBackupSettings({tp->writeFile(QStringLiteral("a-file"), "x") + QStringLiteral("/b"), 7});
        // The first scripted Yes answers the restore confirmation; the second scripted answer
        // decides whether to restore without a kept copy. With No, two messages appear and the
        // schedule stays CURRENT. With Yes, a third message, the result, follows and OLD-WORK is
        // written.
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            tp->messages.clear();
            // The schedule is rewritten on each pass, so the No pass proves nothing was written
            // and the Yes pass restores over known content.
            tp->writeFile(QStringLiteral("work.mdb"), "CURRENT");
            app::form_Backup dialog;
            dialog.Set_Backup_Mode(1);
            dialog.findChild<QRadioButton*>(QStringLiteral("optDB(1)"))->click();
            box(dialog, "txt_Backup")->setText(backupPath);
            tp->messages.script(Answer::Yes);
            tp->messages.script(answer);
            button(dialog, "cmd_Exec")->click();
            QCOMPARE(tp->messages.shown.size(), answer == Answer::Yes ? 3 : 2);
            // Only the start and end are checked because the middle holds the folder path.
            // QVERIFY2 prints the actual text on failure.
            QVERIFY2(tp->messages.shown[1].text.startsWith(
                         QStringLiteral("リストアの前に、現在のデータベースをバックアップできませんでした。\r\nバックアップフォルダ(")),
                     qPrintable(tp->messages.shown[1].text));
            QVERIFY(tp->messages.shown[1].text.endsWith(QStringLiteral("\r\nこのままリストアしますか？")));
            // No is the default, so pressing Enter on this question restores nothing.
            QCOMPARE(tp->messages.shown[1].buttons, Buttons::YesNoDefaultNo);
            QCOMPARE(fileBytes(schedulePath), answer == Answer::Yes ? QByteArray("OLD-WORK") : QByteArray("CURRENT"));
        }
    }

    // Restoring from an old generation: the copy taken first prunes nothing, so the
    // generation restored from is still there to be copied.
    void aRestoreFromAnOldGenerationFindsItThere()
    {
        app::writeBackupSettings({backupFolder, 1});
        const QString old = backupFolder + QStringLiteral("/2026-06-01_100000");
        for (const QString& generation : {old, backupFolder + QStringLiteral("/2026-06-05_100000")}) {
            QVERIFY(QDir().mkpath(generation));
            // Each file holds GENERATION- followed by its folder name in Latin-1, so the restored
            // bytes show which generation was read.
            for (const QString& name : {QStringLiteral("データファイル.mdb"), QStringLiteral("ワークスケジュール.mdb")}) {
                QFile file(generation + u'/' + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("GENERATION-" + QFileInfo(generation).fileName().toLatin1());
            }
        }
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(1);
        box(dialog, "txt_Backup")->setText(old + QStringLiteral("/データファイル.mdb"));
        button(dialog, "cmd_Exec")->click();
        QCOMPARE(fileBytes(dataPath), QByteArray("GENERATION-2026-06-01_100000"));
        // The generation restored from must still exist after the restore has kept its own copy.
        QVERIFY(QFileInfo::exists(old));
    }

    // Database and backup are names relative to the temporary folder, and an empty name leaves the
    // box empty. Rows refused before the question show a single message; rows that fail during the
    // copy show the confirmation first, then the error.
    void refusalsAndErrors_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QStringList>("messages");
        const QString ask = QStringLiteral("バックアップ処理を実行します。よろしいですか？");
        QTest::newRow("no database") << 0 << "" << "b.mdb" << QStringList{"データベースファイルが指定されていません。"};
        QTest::newRow("no backup") << 0 << "data.mdb" << "" << QStringList{"バックアップファイルが指定されていません。"};
        // The backup is "./data.mdb", so the same-file check must compare the paths as files, not
        // as strings.
        QTest::newRow("same file") << 0 << "data.mdb" << "./data.mdb"
                                   << QStringList{"データベースファイルとバックアップファイルに同じファイルが指定されています。\r\n別のファイルを指定してから再実行してください。"};
        QTest::newRow("source missing") << 0 << "gone.mdb" << "b.mdb"
                                        << QStringList{ask, "入力ファイルが存在しないためコピーできません。\r\nバックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。"};
        QTest::newRow("restore source missing") << 1 << "data.mdb" << "gone.mdb"
                                                << QStringList{"リストア処理を実行します。よろしいですか？", "入力ファイルが存在しないためコピーできません。\r\nバックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。"};
        // A missing target folder gives error 76 with its description and a hint to close other
        // windows before retrying.
        QTest::newRow("target folder missing") << 0 << "data.mdb" << "no/such/dir/b.mdb"
                                               << QStringList{ask, "ファイルのコピーでエラーが発生しました。\r\nNumber: 76\r\nDescription: パスが見つかりません。\r\n※編集ウインドウまたは一覧ウインドウを表示していれば閉じてから再実行してください。"};
    }
    void refusalsAndErrors()
    {
        QFETCH(int, mode);
        QFETCH(QString, database);
        QFETCH(QString, backup);
        QFETCH(QStringList, messages);
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(mode);
        // withSeparator lets names be appended directly. Empty names stay empty so the
        // not-specified refusals are reached, rather than a bare folder path.
        const QString folder = tp->folder.withSeparator();
        box(dialog, "txt_Database")->setText(database.isEmpty() ? QString() : folder + database);
        box(dialog, "txt_Backup")->setText(backup.isEmpty() ? QString() : folder + backup);
        button(dialog, "cmd_Exec")->click();
        QCOMPARE(tp->messages.texts(), messages);
        // In every row the last message carries the exclamation icon, and the data file is
        // untouched, restore rows included.
        QCOMPARE(tp->messages.shown.constLast().icon, Icon::Exclamation);
        QCOMPARE(fileBytes(dataPath), QByteArray("DATA-FILE-CONTENT"));
    }

    // Answering No to the restore confirmation shows only that question and writes nothing.
    void answeringNoCopiesNothing()
    {
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(1);
        const QString backupPath = tp->writeFile(QStringLiteral("old.mdb"), "OLD");
        box(dialog, "txt_Backup")->setText(backupPath);
        tp->messages.script(Answer::No);
        button(dialog, "cmd_Exec")->click();
        QCOMPARE(tp->messages.texts(), QStringList{"リストア処理を実行します。よろしいですか？"});
        QCOMPARE(fileBytes(dataPath), QByteArray("DATA-FILE-CONTENT"));
    }

    // A 64 KiB size limit against a 256 KiB source makes writing fail part way, with failure
    // number 61. The target still holds ORIGINAL and only the four files listed remain, so the
    // partial write never reached the target and left nothing behind.
    void aCopyThatFailsPartWayLeavesTheTargetIntact()
    {
        QByteArray big(256 * 1024, 'x');
        const QString source = tp->writeFile(QStringLiteral("big.mdb"), big);
        const QString target = tp->writeFile(QStringLiteral("target.mdb"), "ORIGINAL");
        std::optional<app::CopyFailure> failure;
        {
            // The limit is scoped so it ends before the second copy.
            FileSizeLimit limit(64 * 1024);
            failure = app::copyWholeFile(source, target);
        }
        QVERIFY(failure.has_value());
        QCOMPARE(failure->number, 61);
        QCOMPARE(fileBytes(target), QByteArray("ORIGINAL"));
        QCOMPARE(QDir(tp->folder.path()).entryList(QDir::Files).size(), 4); // data, work, big, target
        // Without the limit the same copy goes through whole.
        QVERIFY(!app::copyWholeFile(source, target));
        QCOMPARE(fileBytes(target), big);
    }

    void keyboardAndTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("backup") << 0;
        QTest::newRow("restore") << 1;
    }
    void keyboardAndTexts()
    {
        QFETCH(int, mode);
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(mode);
        // An empty result from cutTexts means the check passed; otherwise the list is printed.
        // txt_Database is given the data path as its text.
        const QStringList cut = test::cutTexts(dialog, {{QStringLiteral("txt_Database"), dataPath}});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // The tab order is walked from optDB(0) and must match this list exactly, in both modes.
        QCOMPARE(test::tabOrder(dialog, dialog.findChild<QWidget*>(QStringLiteral("optDB(0)"))),
                 QStringList({"optDB(0)", "txt_Database", "cmd_Refer1", "txt_Backup", "cmd_Refer", "cmd_Exec",
                              "cmd_End"}));
        // Enter in a text box runs nothing; Enter on 実行 runs the copy.
        auto* backup = box(dialog, "txt_Backup");
        backup->setFocus();
        backup->setText(tp->folder.file(QStringLiteral("copy.mdb")));
        // Enter in the text box shows no message, so it neither triggers a default button nor
        // starts the copy.
        QTest::keyClick(backup, Qt::Key_Return);
        QVERIFY(tp->messages.shown.isEmpty());
        auto* exec = button(dialog, "cmd_Exec");
        exec->setFocus();
        // No is scripted so the confirmation closes without copying, leaving exactly one message.
        tp->messages.script(Answer::No);
        QTest::keyClick(exec, Qt::Key_Return);
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.endsWith(QStringLiteral("よろしいですか？")));
    }

    // A source that is there but cannot be opened is error 70, as a file in use is.
    void anUnreadableSourceIsError70()
    {
        // The soft open-file limit is set to zero, so opening the source fails even though it
        // exists. The limit is restored before any check, so the test framework and later tests
        // can open files again.
        const QString source = tp->writeFile(QStringLiteral("source.mdb"), "SOURCE");
        const QString target = tp->folder.file(QStringLiteral("target.mdb"));
        std::optional<app::CopyFailure> failure;
        {
            rlimit saved{};
            getrlimit(RLIMIT_NOFILE, &saved);
            rlimit none = saved;
            none.rlim_cur = 0; // no further file may be opened
            setrlimit(RLIMIT_NOFILE, &none);
            failure = app::copyWholeFile(source, target);
            setrlimit(RLIMIT_NOFILE, &saved);
        }
        QVERIFY(failure.has_value());
        QCOMPARE(failure->number, 70);
        // The target must not be created when the source cannot be read.
        QVERIFY(!QFile::exists(target));
    }

    void endClosesTheDialog()
    {
        app::form_Backup dialog;
        // The dialog is shown first, so a false isVisible afterwards proves that End hid it.
        dialog.show();
        button(dialog, "cmd_End")->click();
        QVERIFY(!dialog.isVisible());
    }
};

MV_TEST_CLASS(TestBackup)
#include "tst_backup.moc"
