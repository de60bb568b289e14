// The environment settings dialog, driven through its controls.

#include "app/EnvironmentDialog.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"
#include "support/TextFit.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;

namespace {

// A missing or unreadable file gives an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestEnvironment : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;

    QLineEdit* box(QWidget& w, const QString& name) { return w.findChild<QLineEdit*>(name); }
    QPushButton* button(QWidget& w, const QString& name) { return w.findChild<QPushButton*>(name); }

    // Copies both templates from the program folder into the test folder, where the dialog's
    // create buttons take them from.
    void installTemplates()
    {
        for (const char* name : {"初期化DB1.mdb", "初期化DB2.mdb"}) {
            const QString file = QString::fromUtf8(name);
            QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/") + file, tp->folder.file(file)));
        }
    }

    // Fills both database paths with files that do not exist.
    void fillPaths(app::form_Config& dialog)
    {
        box(dialog, QStringLiteral("txt_DB_Path(0)"))->setText(tp->folder.file(QStringLiteral("a.mdb")));
        box(dialog, QStringLiteral("txt_DB_Path(1)"))->setText(tp->folder.file(QStringLiteral("b.mdb")));
    }

private Q_SLOTS:
    void init()
    {
        // A fresh TestPlatform and empty settings for each test, so no file or message carries
        // over.
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
    }
    void cleanup() { tp.reset(); }

    void loadsDefaultsWithoutAFileAndCancelWritesNothing()
    {
        app::form_Config dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定"));
        auto* tabs = dialog.findChild<QTabWidget*>();
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // Tab captions in half-width katakana, in this order.
        QCOMPARE(captions, QStringList({"ﾃﾞｰﾀﾍﾞｰｽ", "ｵｰﾅｰ情報", "ﾃﾞﾌｫﾙﾄ", "取引先", "ﾊﾞｯｸｱｯﾌﾟ"}));
        // The defaults: schedule at start, five partner categories.
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chk_Option(1)"))->isChecked());
        // chk_Option(0) is kept in the dialog but hidden.
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chk_Option(0)"))->isHidden());
        QCOMPARE(box(dialog, QStringLiteral("txtObject(0)"))->text(), QStringLiteral("ディーラー"));
        QCOMPARE(box(dialog, QStringLiteral("txtObject(4)"))->text(), QStringLiteral("銀行"));
        QCOMPARE(box(dialog, QStringLiteral("txtObject(5)"))->text(), QString());
        QCOMPARE(box(dialog, QStringLiteral("txt_Owner_Company1"))->maxLength(), 50);
        QCOMPARE(box(dialog, QStringLiteral("txt_Owner_Tel_No"))->maxLength(), 14);
        QCOMPARE(box(dialog, QStringLiteral("txtObject(19)"))->maxLength(), 20);
        QCOMPARE(shell::settings().header.Format_Mark2, 1);

        fillPaths(dialog);
        button(dialog, QStringLiteral("cmd_Cancel"))->click();
        // Cancel leaves iRetValue at 0, writes no settings file, keeps the settings unchanged and
        // shows no message.
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QVERIFY(!QFile::exists(shell::configFilePath()));
        QVERIFY(shell::settings().data.DB_Path_DataFile.isEmpty());
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void okStoresCategoriesPackedAndReopensThem()
    {
        {
            app::form_Config dialog;
            fillPaths(dialog);
            // All twenty partner boxes emptied, then only slots 0, 3 and 8 filled, to see the gaps
            // closed on save.
            for (int i = 0; i < 20; ++i)
                box(dialog, QStringLiteral("txtObject(%1)").arg(i))->clear();
            box(dialog, QStringLiteral("txtObject(0)"))->setText(QStringLiteral("ディーラー"));
            // Half-width spaces in front and a full-width space behind, both trimmed on save.
            box(dialog, QStringLiteral("txtObject(3)"))->setText(QStringLiteral("  修理工場　"));
            box(dialog, QStringLiteral("txtObject(8)"))->setText(QStringLiteral("銀行"));
            box(dialog, QStringLiteral("txt_Owner_Company1"))->setText(QStringLiteral(" 株式会社モータベール "));
            button(dialog, QStringLiteral("cmd_OK"))->click();
            QCOMPARE(dialog.iRetValue, std::int16_t(-1));
            QVERIFY(tp->messages.shown.isEmpty());
        }
        // What the file holds, read back fresh.
        shell::settings() = shell::Settings{};
        // The settings are dropped and read back from the file, so the checks see what OK wrote
        // and not what the dialog left in memory.
        QCOMPARE(shell::Read_Config(), std::int16_t(0));
        const auto& d = shell::settings().data;
        // Three categories, stored from index 1 upwards with the gaps closed: slot 0 becomes 1,
        // slot 3 becomes 2, slot 8 becomes 3.
        QCOMPARE(d.Company_Kubunn_Count, std::int16_t(3));
        QCOMPARE(d.Company_Kubunn[1], QStringLiteral("ディーラー"));
        QCOMPARE(d.Company_Kubunn[2], QStringLiteral("修理工場")); // trimmed, full-width space too
        QCOMPARE(d.Company_Kubunn[3], QStringLiteral("銀行"));
        QCOMPARE(d.Company_Kubunn[4], QString());
        QCOMPARE(d.Owner_Company, QStringLiteral(" 株式会社モータベール ")); // owner fields as typed
        QCOMPARE(d.DB_Path_DataFile, tp->folder.file(QStringLiteral("a.mdb")));

        // A new dialog shows the packed list: the category that was in slot 3 is now in slot 1.
        app::form_Config again;
        QCOMPARE(box(again, QStringLiteral("txtObject(1)"))->text(), QStringLiteral("修理工場"));
        QCOMPARE(box(again, QStringLiteral("txtObject(2)"))->text(), QStringLiteral("銀行"));
        QCOMPARE(box(again, QStringLiteral("txtObject(3)"))->text(), QString());
    }

    void okRefusals_data()
    {
        // A value of -1 empties no path; 0 or 1 empties that slot's path.
        QTest::addColumn<int>("emptyPath");  // -1 none
        QTest::addColumn<QString>("second"); // text for txtObject(6)
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The path cases put an empty text in txtObject(6); the last one puts a text that equals
        // txtObject(1)'s default once trimmed, and focus must go to txtObject(1).
        QTest::newRow("data file empty") << 0 << "" << "データファイル用データベースが作成または登録されていません。"
                                         << "txt_DB_Path(0)";
        QTest::newRow("schedule empty") << 1 << "" << "ワークスケジュール用データベースが作成または登録されていません。"
                                        << "txt_DB_Path(1)";
        QTest::newRow("duplicate after trim") << -1 << " 修理工場 "
                                              << "取引先が複数指定されています。\r\n一つだけ入力してください。"
                                              << "txtObject(1)";
    }
    void okRefusals()
    {
        QFETCH(int, emptyPath);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        app::form_Config dialog;
        // Shown and active, so that the focus widget can be checked after the refusal.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        fillPaths(dialog);
        if (emptyPath >= 0)
            box(dialog, QStringLiteral("txt_DB_Path(%1)").arg(emptyPath))->clear();
        box(dialog, QStringLiteral("txtObject(6)"))->setText(second);
        button(dialog, QStringLiteral("cmd_OK"))->click();
        QCOMPARE(tp->messages.texts(), QStringList{message});
        QCOMPARE(tp->messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown[0].title, QStringLiteral("メッセージ"));
        QCOMPARE(QApplication::focusWidget(), box(dialog, focus));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QVERIFY(!QFile::exists(shell::configFilePath()));
    }

    void missingFilesAreAcceptedAndTheCloseBoxActsAsOk()
    {
        app::form_Config dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        fillPaths(dialog); // neither file exists: the main window reports that later
        // The close box is delivered synchronously; it acts as OK, and files that do not exist yet
        // do not stop the save.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(dialog.windowHandle());
        QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        QVERIFY(!dialog.isVisible());
        QVERIFY(QFile::exists(shell::configFilePath()));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void closeBoxWithARefusedOkStaysOpen()
    {
        app::form_Config dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // With no paths the close box's OK is refused, the message is shown and the dialog stays
        // open.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(dialog.windowHandle());
        QVERIFY(dialog.isVisible());
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("データファイル用データベースが作成または登録されていません。")});
    }

    void textTheSettingsFileCannotHoldKeepsTheDialogOpen()
    {
        app::form_Config dialog;
        fillPaths(dialog);
        // A company name that the settings file cannot hold: the one message names the field
        // (会社名), and nothing is written or taken into the settings.
        box(dialog, QStringLiteral("txt_Owner_Company1"))->setText(QStringLiteral("𠮷野家モータース"));
        button(dialog, QStringLiteral("cmd_OK"))->click();
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.contains(QStringLiteral("会社名")));
        QVERIFY(!QFile::exists(shell::configFilePath()));
        QVERIFY(shell::settings().data.Owner_Company.isEmpty());
        QVERIFY(shell::settings().data.DB_Path_DataFile.isEmpty());
    }

    void createCopiesTheTemplateAndRefusesAnExistingFile()
    {
        installTemplates();
        app::form_Config dialog;
        const QString target = tp->folder.file(QStringLiteral("顧客データ.mdb"));
        // The next file dialog returns this path as if the user had chosen it.
        tp->files.script(target);
        button(dialog, QStringLiteral("cmd_DB_Create(0)"))->click();
        // The file dialog is offered "*.mdb" as name and the database filter.
        QCOMPARE(tp->files.requests.value(0).fileName, QStringLiteral("*.mdb"));
        QCOMPARE(tp->files.requests.value(0).filter, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙ (*.mdb)"));
        // The new data file is a byte-for-byte copy of the first template, and its path is put in
        // slot 0's box.
        QCOMPARE(fileBytes(target), fileBytes(tp->folder.file(QStringLiteral("初期化DB1.mdb"))));
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("データベースの作成は正常終了しました。")});
        QCOMPARE(tp->messages.shown[0].icon, Icon::None);
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(0)"))->text(), target);

        // The same name again is refused and the previous path comes back.
        tp->messages.clear();
        // A different path is put in the box first, so the test can see that refusing the existing
        // file puts it back.
        box(dialog, QStringLiteral("txt_DB_Path(0)"))->setText(QStringLiteral("/before.mdb"));
        const QByteArray before = fileBytes(target);
        tp->files.script(target);
        button(dialog, QStringLiteral("cmd_DB_Create(0)"))->click();
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("指定したファイルは既に存在します。\r\nファイル名を変更して再実行してください。")});
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(0)"))->text(), QStringLiteral("/before.mdb"));
        QCOMPARE(fileBytes(target), before);

        // A cancelled file dialog changes nothing.
        tp->messages.clear();
        // A cancelled file dialog: no file, no message, and slot 1's path stays empty.
        tp->files.script(std::nullopt);
        button(dialog, QStringLiteral("cmd_DB_Create(1)"))->click();
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(1)"))->text(), QString());
    }

    void createFailures_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("withTemplates");
        QTest::addColumn<QString>("message");
        // Short and empty paths are refused before any copy; a missing template or folder fails
        // the copy itself, with the number and text shown as given.
        QTest::newRow("short path") << "a.md" << true << "ワークスケジュール用データベースの指定に誤りがあります。\r\n正しい値を入力してください。";
        QTest::newRow("empty path") << "" << true << "ワークスケジュール用データベースが指定されていません。";
        QTest::newRow("template missing") << "%1/new.mdb" << false
                                          << "入力ファイルが存在しないためコピーできません。\r\nバックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。";
        QTest::newRow("folder missing") << "%1/no/such/folder/new.mdb" << true
                                        << "ファイルのコピーでエラーが発生しました。\r\nNumber: 76\r\nDescription: パスが見つかりません。\r\n※データファイルウインドウまたはワークスケジュールウインドウを開いていれば、閉じてから再実行してください。";
    }
    void createFailures()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, withTemplates);
        QFETCH(QString, message);
        if (withTemplates)
            installTemplates();
        app::form_Config dialog;
        // "%1" stands for the test folder: "%1/new.mdb" becomes the folder's path plus "/new.mdb";
        // "a.md" and the empty path stay as they are.
        const QString path = QString(chosen).replace(QStringLiteral("%1"), tp->folder.path());
        tp->files.script(path);
        button(dialog, QStringLiteral("cmd_DB_Create(1)"))->click();
        QCOMPARE(tp->messages.texts(), QStringList{message});
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(1)"))->text(), path); // the chosen path stays
        // Whenever a path was given, no file was made at it.
        if (!path.isEmpty())
            QVERIFY(!QFile::exists(path));
    }

    void creatingTheScheduleMovesTheSampleTasksToToday()
    {
        installTemplates();
        // The test clock is set, so the created schedule's sample tasks must land on that day.
        tp->clock.set(2026, 6, 10);
        app::form_Config dialog;
        const QString target = tp->folder.file(QStringLiteral("work.mdb"));
        tp->files.script(target);
        button(dialog, QStringLiteral("cmd_DB_Create(1)"))->click();
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("データベースの作成は正常終了しました。")});
        const db::Database database = db::Database::open(target);
        const int samples = database.firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 状態フラグ = 0"))->value(0).toInt();
        // There must be samples to move; otherwise the equal counts below would prove nothing.
        QVERIFY(samples > 0);
        // Every sample task has its four dates set to the clock's day and its notice state code
        // set to 0.
        const int moved = database.firstRow(QStringLiteral(
            "SELECT count(*) FROM T_作業 WHERE 状態フラグ = 0 AND 着手予定_日付 = '2026-06-10' AND 着手実績_日付 = '2026-06-10' "
            "AND 完了予定_日付 = '2026-06-10' AND 完了実績_日付 = '2026-06-10' AND 着手通知_状態コード = 0"))->value(0).toInt();
        QCOMPARE(moved, samples);
    }

    void aScheduleThatCannotBePreparedIsNotLeftBehind()
    {
        installTemplates();
        app::form_Config dialog;
        // The preparer is replaced by one that always fails with a number and a text, which the
        // message must carry unchanged.
        dialog.setSchedulePreparer([](const QString&, const QDate&) {
            return std::optional<std::pair<int, QString>>({3043, QStringLiteral("ディスクエラー")});
        });
        const QString target = tp->folder.file(QStringLiteral("work.mdb"));
        tp->files.script(target);
        button(dialog, QStringLiteral("cmd_DB_Create(1)"))->click();
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("ファイルのコピーでエラーが発生しました。\r\nNumber: 3043\r\nDescription: ディスクエラー\r\n"
                                            "※データファイルウインドウまたはワークスケジュールウインドウを開いていれば、閉じてから再実行してください。")});
        // The copied file is removed again when it cannot be prepared.
        QVERIFY(!QFile::exists(target));
    }

    void registerReportsAMissingFileAndKeepsThePath()
    {
        app::form_Config dialog;
        const QString missing = tp->folder.file(QStringLiteral("none.mdb"));
        tp->files.script(missing);
        button(dialog, QStringLiteral("cmd_DB_Update(0)"))->click();
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("データベースは存在しません。正しいデータベース名を指定してください。")});
        // A missing file is reported, but the chosen path is still put in the box.
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(0)"))->text(), missing);
        tp->messages.clear();
        // Registering checks only that the file exists: a file holding "x" is accepted without a
        // message.
        const QString existing = tp->writeFile(QStringLiteral("have.mdb"), "x");
        tp->files.script(existing);
        button(dialog, QStringLiteral("cmd_DB_Update(1)"))->click();
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(box(dialog, QStringLiteral("txt_DB_Path(1)"))->text(), existing);
    }

    void inputModesFollowTheCheckBoxAtOnce()
    {
        app::form_Config dialog;
        // The IMEMode property of a box, read as a number and compared as it stands.
        auto mode = [&](const char* name) { return box(dialog, QString::fromLatin1(name))->property("IMEMode").toInt(); };
        QCOMPARE(mode("txt_DB_Path(0)"), 0);
        // Ticking chk_Option(2) changes the modes at once, before any OK; unticking it sets them
        // back.
        dialog.findChild<QCheckBox*>(QStringLiteral("chk_Option(2)"))->click();
        QCOMPARE(mode("txt_DB_Path(0)"), 8);
        QCOMPARE(mode("txt_Owner_Keitai_No"), 8);
        QCOMPARE(mode("txt_Owner_Company1"), 4);
        QCOMPARE(mode("txt_Owner_Comment"), 4);
        QCOMPARE(mode("txtObject(19)"), 4);
        dialog.findChild<QCheckBox*>(QStringLiteral("chk_Option(2)"))->click();
        QCOMPARE(mode("txt_Owner_Company1"), 0);
    }

    // Tab walks each page in reading order and on to ＯＫ and キャンセル, never onto a tab header.
    void tabFollowsReadingOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        const QStringList buttons{"cmd_OK", "cmd_Cancel"};
        // Only the checked one of ファイル / サーバー takes a Tab stop. Under ファイル the server's
        // fields follow (they name where サーバーへコピー goes); under サーバー the file's are closed.
        QStringList files, servers;
        // The lists are built for both slots, 0 then 1: under ファイル, slot 0's file stops and server
        // fields come before all of slot 1's.
        for (int n = 0; n < 2; ++n) {
            for (const char* name : {"opt_DB_File", "txt_DB_Path", "cmd_DB_Create", "cmd_DB_Update", "txt_DB_Host",
                                     "txt_DB_Port", "txt_DB_Name", "txt_DB_User", "txt_DB_Service", "cmb_DB_SSLMode",
                                     "cmd_DB_ToServer", "cmd_DB_Test"})
                files << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(n);
            for (const char* name : {"opt_DB_Server", "txt_DB_Host", "txt_DB_Port", "txt_DB_Name", "txt_DB_User",
                                     "txt_DB_Service", "cmb_DB_SSLMode", "cmd_DB_ToFile", "cmd_DB_Test"})
                servers << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(n);
        }
        QTest::newRow("ﾃﾞｰﾀﾍﾞｰｽ") << 0 << files + buttons;
        QTest::newRow("ﾃﾞｰﾀﾍﾞｰｽ, servers") << 0 << servers + buttons;
        QTest::newRow("ｵｰﾅｰ情報") << 1
                                  << QStringList{"txt_Owner_Company1", "txt_Owner_Daihyou", "txt_Owner_Post_No",
                                                 "txt_Owner_Address1", "txt_Owner_Address2", "txt_Owner_Tel_No",
                                                 "txt_Owner_Fax_No", "txt_Owner_Keitai_No", "txt_Owner_Comment"}
                                         + buttons;
        QTest::newRow("ﾃﾞﾌｫﾙﾄ") << 2 << QStringList{"chk_Option(1)", "chk_Option(2)"} + buttons;
        QStringList partners;
        for (int i = 0; i < 20; ++i)
            partners << QStringLiteral("txtObject(%1)").arg(i);
        QTest::newRow("取引先") << 3 << partners + buttons;
        QTest::newRow("ﾊﾞｯｸｱｯﾌﾟ") << 4
                                 << QStringList{"txt_Backup_Folder", "cmd_Backup_Folder", "spn_Backup_Days"}
                                        + buttons;
    }
    void tabFollowsReadingOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        app::form_Config dialog;
        dialog.findChild<QTabWidget*>()->setCurrentIndex(page);
        // For the server rows both slots are switched to サーバー first, which closes their file
        // fields.
        if (order.first().startsWith(QStringLiteral("opt_DB_Server"))) {
            for (int n = 0; n < 2; ++n)
                dialog.findChild<QAbstractButton*>(QStringLiteral("opt_DB_Server(%1)").arg(n))->click();
        }
        auto* first = dialog.findChild<QWidget*>(order.first());
        // Walks Tab from the first widget in the list and compares every stop, through OK and
        // Cancel.
        QCOMPARE(test::tabOrder(dialog, first), order);
    }

    // A first-run user pressing Enter after 会社名 must not save a half-filled setup;
    // Enter on a focused button presses it; Esc cancels.
    void enterInATextBoxNeverPressesOk()
    {
        app::form_Config dialog;
        fillPaths(dialog);
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        QVERIFY(test::activate(dialog));
        auto* company = box(dialog, QStringLiteral("txt_Owner_Company1"));
        // Focus passes over the buttons first, so that none stays the default.
        button(dialog, QStringLiteral("cmd_OK"))->setFocus();
        company->setFocus();
        // Text added as an input method commits it, without key events of its own.
        company->insert(QStringLiteral("モータベール")); // as an input method commits it
        // Neither Return nor keypad Enter in a text box may press OK.
        QTest::keyClick(company, Qt::Key_Return);
        QTest::keyClick(company, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QVERIFY(!QFile::exists(shell::configFilePath()));

        auto* ok = button(dialog, QStringLiteral("cmd_OK"));
        ok->setFocus();
        // Return on the focused OK button saves, with the company name typed above.
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        QVERIFY(QFile::exists(shell::configFilePath()));
        QCOMPARE(shell::settings().data.Owner_Company, QStringLiteral("モータベール"));
    }

    void escAndEnterOnCancelWriteNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Enter on キャンセル") << false;
    }
    void escAndEnterOnCancelWriteNothing()
    {
        QFETCH(bool, escape);
        app::form_Config dialog;
        fillPaths(dialog);
        QVERIFY(test::activate(dialog));
        auto* cancel = button(dialog, QStringLiteral("cmd_Cancel"));
        cancel->setFocus();
        // Esc is pressed in a text box; Return goes to the focused Cancel button.
        if (escape)
            QTest::keyClick(box(dialog, QStringLiteral("txt_DB_Path(0)")), Qt::Key_Escape);
        else
            QTest::keyClick(cancel, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QVERIFY(!QFile::exists(shell::configFilePath()));
    }

    void textsFitTheirControls()
    {
        app::form_Config dialog;
        // Puts each sample text into its control and returns those that the control cannot show in
        // full.
        const QStringList cut = test::cutTexts(dialog, {
            {QStringLiteral("txt_Owner_Post_No"), QStringLiteral("100-0001")},
            {QStringLiteral("txt_Owner_Tel_No"), QStringLiteral("03-5555-1234")},
            {QStringLiteral("txt_Owner_Fax_No"), QStringLiteral("03-5555-1235")},
            {QStringLiteral("txt_Owner_Keitai_No"), QStringLiteral("090-5555-1234")},
            {QStringLiteral("txtObject(0)"), QStringLiteral("部品販売会社ディーラー")},
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // A settings file that cannot be read is never written over from here.
    void anUnreadableSettingsFileClosesTheDialogAtOnce()
    {
        // A directory where the settings file should be, so it cannot be read as a file.
        QVERIFY(QDir().mkpath(shell::configFilePath()));
        // The dialog closes at once with 0, no modal run, one message, and the directory left as
        // it was.
        QCOMPARE(app::runEnvironmentDialog(nullptr), 0);
        QVERIFY(tp->modal.ran.isEmpty());
        QVERIFY(QFileInfo(shell::configFilePath()).isDir());
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.contains(QStringLiteral("を読み込めませんでした。")));
    }
};

MV_TEST_CLASS(TestEnvironment)
#include "tst_environment.moc"
