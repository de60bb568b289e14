// The edit protocol: EditClass with the customer window behind it, on a copy of the
// data-file template, with the window acted on while it is "shown".

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/EditWindow.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv;
using Answer = platform::MessageBoxes::Answer;
using Buttons = platform::MessageBoxes::Buttons;
using Icon = platform::MessageBoxes::Icon;

namespace {

// Object kind string for the customer. The EditClass calls take it as the kind, and addDocument
// stores it as the owner of a document.
const QString kCustomer = QStringLiteral("顧客");

// A data file made from the template, in a folder of its own.
struct DataFile {
    // Declared before path and engine, so the folder is built first and destroyed last, after the
    // engine that refers to the file inside it.
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    DataFile()
    {
        path = dir.filePath(QStringLiteral("data.mdb"));
        // The copy's result is not checked here; init() checks that the file exists.
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        // The engine is built only after the template copy is in place.
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    // Runs a statement with positional ? values on the database db() chooses.
    void exec(const QString& sql, const QVariantList& values = {}) const { db().execute(sql, values); }
    qint64 count(const QString& sql, const QVariantList& values = {}) const
    {
        // Only used with count(*) queries, which always give one row, so firstRow's result is
        // dereferenced directly.
        return db().firstRow(sql, values)->value(0).toLongLong();
    }
    QVariant value(const QString& sql, const QVariantList& values = {}) const
    {
        const auto row = db().firstRow(sql, values);
        // No row gives an invalid QVariant, whose toString() is empty.
        return row ? row->value(0) : QVariant();
    }
    void addCustomer(qint64 id, const QString& name, const QString& reading = {}) const
    {
        // Both dates are fixed at 2020-01-02. The update test can then tell the untouched created
        // date from a freshly written update date.
        exec(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ, 顧客_登録日, 顧客_更新日) "
                            "VALUES (?, ?, ?, '2020-01-02', '2020-01-02')"),
             {id, name, reading});
    }
    void addDocument(const QString& kind, qint64 recordId, const QString& title) const
    {
        // The kind goes into オブジェクト_ＩＤ and the record's ID into テーブル_ＩＤ. The path is made from the
        // title, e.g. 免許証 → /docs/免許証.pdf.
        exec(QStringLiteral("INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES (?, ?, ?, ?)"),
             {title, QStringLiteral("/docs/") + title + QStringLiteral(".pdf"), kind, recordId});
    }
    qint64 customers() const { return count(QStringLiteral("SELECT count(*) FROM T_顧客")); }
    qint64 documentsOf(const QString& kind, qint64 id) const
    {
        // Counts the documents that belong to one record of one kind; both columns must match.
        return count(QStringLiteral("SELECT count(*) FROM T_データドキュメント WHERE オブジェクト_ＩＤ = ? AND テーブル_ＩＤ = ?"),
                     {kind, id});
    }
};

// The dialogs the modal hook receives are edit windows, so the cast has no check.
datafile::EditWindow& editWindow(QDialog& dialog)
{
    return static_cast<datafile::EditWindow&>(dialog);
}

// Types into a line edit by object name. QVERIFY in this void helper records the failure and
// returns from the helper only; the calling test carries on.
void type(QDialog& dialog, const char* field, const QString& text)
{
    auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
    QVERIFY(box);
    box->clear();
    // Key by key, Japanese included (QTest::keyClicks takes Latin-1 only).
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks a push button by object name. As in type(), a missing button fails the test and returns
// from this helper only.
void click(QDialog& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// Every test runs on its own fake platform and data file. A modal hook stands in for showing each
// edit window, and the test acts on the window inside that hook.
class TestEditClass : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    datafile::DataFileContext context;
    std::unique_ptr<DataFile> file;

    // EditClass over the shared context, pointed at this test's data file. Every test makes its
    // own, so no state from DataID and friends carries over.
    datafile::EditClass editClass()
    {
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        return edit;
    }

private Q_SLOTS:
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        // A new template copy for every test, so record numbers always start in the same place:
        // the template's customer 1, and 2 for the next add.
        file = std::make_unique<DataFile>();
        QVERIFY(QFile::exists(file->path));
    }
    void cleanup()
    {
        file.reset();
        tp.reset();
    }

    void addCancelledStoresNothingAndTheNextAddTakesANewId()
    {
        auto edit = editClass();
        // The first add is cancelled from inside the window after a name is typed.
        tp->modal.on(QStringLiteral("form_Kokyaku"), [](QDialog& d) {
            d.show();
            type(d, "txt_Kokyaku_Name", QStringLiteral("見捨てられた客"));
            click(d, "cmd_Cancel");
            return 0;
        });
        // 0 means nothing was confirmed. DataID still shows 2, the number reserved when the window
        // opened, and only the template's customer 1 is stored.
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(0));
        QCOMPARE(edit.DataID(), QStringLiteral("2")); // the counter handed out, not to be used
        QCOMPARE(file->customers(), 1);

        tp->modal.on(QStringLiteral("form_Kokyaku"), [](QDialog& d) {
            d.show();
            type(d, "txt_Kokyaku_Name", QStringLiteral("山田太郎"));
            type(d, "txt_Kokyaku_Furigana", QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"));
            click(d, "cmd_OK");
            return 0;
        });
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(-1));
        QCOMPARE(edit.DataID(), QStringLiteral("3"));
        QCOMPARE(edit.DataName(), QStringLiteral("山田太郎"));
        QCOMPARE(edit.DataNext(), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"));
        QCOMPARE(file->customers(), 2);
        QCOMPARE(file->value(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = 3")).toString(),
                 QStringLiteral("山田太郎"));
        QCOMPARE(file->count(QStringLiteral("SELECT count(*) FROM T_顧客 WHERE 顧客_ＩＤ = 2")), 0);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void updateConfirmedWithoutChanges()
    {
        file->addCustomer(2, QStringLiteral("佐藤花子"), QStringLiteral("ｻﾄｳﾊﾅｺ"));
        auto edit = editClass();
        QString caption;
        // OK is pressed without touching any field.
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            caption = d.windowTitle();
            click(d, "cmd_OK");
            return 0;
        });
        // Even an unchanged confirm answers -1. The caption shows that the update window is titled
        // 顧客の編集.
        QCOMPARE(edit.Update_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(-1));
        QCOMPARE(caption, QStringLiteral("顧客の編集"));
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(edit.DataName(), QStringLiteral("佐藤花子"));
        QCOMPARE(edit.DataNext(), QStringLiteral("ｻﾄｳﾊﾅｺ"));
        // The confirmed edit is dated today, even without a change; the created date stays.
        const auto row = file->db().firstRow(
            QStringLiteral("SELECT 顧客_名前, 顧客_登録日, 顧客_更新日 FROM T_顧客 WHERE 顧客_ＩＤ = 2"));
        QCOMPARE(row->value(0).toString(), QStringLiteral("佐藤花子"));
        QCOMPARE(row->value(1).toString(), QStringLiteral("2020-01-02"));
        QCOMPARE(row->value(2).toString(), QStringLiteral("2026-06-10"));
    }

    void updateFromTheScheduleAnswersAlike()
    {
        file->addCustomer(2, QStringLiteral("佐藤花子"), QStringLiteral("ｻﾄｳﾊﾅｺ"));
        auto edit = editClass();
        QPointer<QDialog> shown;
        // The name is changed and OK pressed. Update_Function_Schedule must answer like
        // Update_Function.
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            shown = &d;
            type(d, "txt_Kokyaku_Name", QStringLiteral("佐藤花江"));
            click(d, "cmd_OK");
            return 0;
        });
        QCOMPARE(edit.Update_Function_Schedule(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(-1));
        QCOMPARE(edit.DataName(), QStringLiteral("佐藤花江"));
        QCOMPARE(file->value(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = 2")).toString(),
                 QStringLiteral("佐藤花江"));
        // Left hidden, then let go once the event loop runs.
        QVERIFY(shown);
        QVERIFY(shown->isHidden());
        // QPointer turns null once the dialog is deleted. QTRY_VERIFY keeps running the event loop
        // until then, or until it times out.
        QTRY_VERIFY(!shown);
    }

    void twoOpeningsGiveFreshWindows()
    {
        file->addCustomer(2, QStringLiteral("佐藤花子"));
        file->exec(QStringLiteral("UPDATE T_顧客 SET 顧客_メモ = 'もとのメモ' WHERE 顧客_ＩＤ = 2"));
        auto edit = editClass();
        QPointer<QDialog> first;
        std::int16_t openWhileShown = 0;
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            first = &d;
            // Is_Window_Open gives -1 while the window is shown and 0 once it is gone.
            openWhileShown = shell::Is_Window_Open(QStringLiteral("FORM_顧客"));
            // Unsaved edits in the memo and name are made, then cancelled.
            d.findChild<QPlainTextEdit*>(QStringLiteral("txt_Kokyaku_Memo"))->setPlainText(QStringLiteral("書きかけ"));
            type(d, "txt_Kokyaku_Name", QStringLiteral("別人"));
            click(d, "cmd_Cancel");
            return 0;
        });
        QCOMPARE(edit.Update_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(openWhileShown, std::int16_t(-1));
        QVERIFY(!first); // unloaded
        QCOMPARE(shell::Is_Window_Open(QStringLiteral("FORM_顧客")), std::int16_t(0));

        QString memo, name;
        std::int16_t before = 1;
        // The second opening must start clean: return value 0, and memo and name reloaded from the
        // record, not kept from the cancelled first window.
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            before = editWindow(d).iReturn_Value;
            memo = d.findChild<QPlainTextEdit*>(QStringLiteral("txt_Kokyaku_Memo"))->toPlainText();
            name = d.findChild<QLineEdit*>(QStringLiteral("txt_Kokyaku_Name"))->text();
            click(d, "cmd_Cancel");
            return 0;
        });
        QCOMPARE(edit.Update_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(before, std::int16_t(0));
        QCOMPARE(memo, QStringLiteral("もとのメモ"));
        QCOMPARE(name, QStringLiteral("佐藤花子"));
        QCOMPARE(tp->modal.ran, QStringList({"form_Kokyaku", "form_Kokyaku"}));
    }

    void deleteAnsweredNo()
    {
        file->addCustomer(2, QStringLiteral("佐藤花子"));
        file->addDocument(kCustomer, 2, QStringLiteral("免許証"));
        auto edit = editClass();
        // The one delete question is answered No.
        tp->messages.script(Answer::No);
        QCOMPARE(edit.Delete_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(tp->messages.shown.size(), 1);
        const auto& question = tp->messages.shown.first();
        // The question names the kind and the record's name. It has no icon and Yes/No buttons.
        QCOMPARE(question.text, QStringLiteral("顧客＝ 佐藤花子 を削除してもいいですか？"));
        QCOMPARE(question.title, QStringLiteral("メッセージ"));
        QCOMPARE(question.icon, Icon::None);
        QCOMPARE(question.buttons, Buttons::YesNo);
        QCOMPARE(file->customers(), 2);
        QCOMPARE(file->documentsOf(kCustomer, 2), 1);
        QVERIFY(tp->modal.ran.isEmpty()); // a delete never shows the window
    }

    // Of four documents, only the two whose kind is 顧客 and record is 2 go. Customer 3's document,
    // and the ディーラー document that also has record 2, stay.
    void deleteRemovesTheRecordAndOnlyItsDocuments()
    {
        file->addCustomer(2, QStringLiteral("佐藤花子"));
        file->addCustomer(3, QStringLiteral("鈴木一郎"));
        file->addDocument(kCustomer, 2, QStringLiteral("免許証"));
        file->addDocument(kCustomer, 2, QStringLiteral("見積書"));
        file->addDocument(kCustomer, 3, QStringLiteral("他人の書類"));
        file->addDocument(QStringLiteral("ディーラー"), 2, QStringLiteral("別の種類"));
        auto edit = editClass();
        tp->messages.script(Answer::Yes);
        QCOMPARE(edit.Delete_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(-1));
        QCOMPARE(file->count(QStringLiteral("SELECT count(*) FROM T_顧客 WHERE 顧客_ＩＤ = 2")), 0);
        QCOMPARE(file->documentsOf(kCustomer, 2), 0);
        QCOMPARE(file->documentsOf(kCustomer, 3), 1);
        QCOMPARE(file->documentsOf(QStringLiteral("ディーラー"), 2), 1);
        QCOMPARE(tp->messages.shown.size(), 1); // the question only
    }

    void deleteOfTheReservedRecord_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("1") << QStringLiteral("1");
        // " 01" is refused like "1", so the ID is read as a number before it is compared with the
        // reserved record.
        QTest::newRow("leading space and zero") << QStringLiteral(" 01");
    }
    void deleteOfTheReservedRecord()
    {
        QFETCH(QString, id);
        auto edit = editClass();
        // The reserved record is refused with no question, and it stays in the table.
        QCOMPARE(edit.Delete_Function(kCustomer, datafile::Family::Customer, QString(), id), std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("このデータは削除できません。")});
        QCOMPARE(tp->messages.shown.first().icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown.first().title, QStringLiteral("メッセージ"));
        QCOMPARE(file->count(QStringLiteral("SELECT count(*) FROM T_顧客 WHERE 顧客_ＩＤ = 1")), 1);
    }

    void refusedDeleteKeepsTheRecordAndItsDocuments_data()
    {
        QTest::addColumn<QString>("link");
        // Either link to customer 2, as a vehicle owner or as a policyholder, is enough to refuse
        // the delete.
        QTest::newRow("vehicle owner") << QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_顧客_ＩＤ) VALUES ('品川 500 あ 12-34', 2)");
        QTest::newRow("policyholder") << QStringLiteral("INSERT INTO T_保険 (保険_証券番号, 保険_契約者_ＩＤ) VALUES ('P-001', 2)");
    }
    void refusedDeleteKeepsTheRecordAndItsDocuments()
    {
        QFETCH(QString, link);
        file->addCustomer(2, QStringLiteral("佐藤花子"));
        file->addDocument(kCustomer, 2, QStringLiteral("免許証"));
        file->addDocument(kCustomer, 2, QStringLiteral("見積書"));
        file->exec(link);
        auto edit = editClass();
        tp->messages.script(Answer::Yes);
        QCOMPARE(edit.Delete_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("2")), std::int16_t(0));
        // Two messages: the question answered Yes, then the refusal. The record and both of its
        // documents stay.
        QCOMPARE(tp->messages.shown.size(), 2);
        const auto& refusal = tp->messages.shown.at(1);
        QCOMPARE(refusal.text, QStringLiteral("この顧客は他の情報と関連付けされているため削除できません。\r\n"
                                              "削除する場合は他の情報から､この顧客の指定をはずしてください。"));
        QCOMPARE(refusal.icon, Icon::Exclamation);
        QCOMPARE(file->count(QStringLiteral("SELECT count(*) FROM T_顧客 WHERE 顧客_ＩＤ = 2")), 1);
        QCOMPARE(file->documentsOf(kCustomer, 2), 2);
    }

    void duplicateOnSaveClosesWithNothingSaved()
    {
        auto edit = editClass();
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            // Someone else takes the reserved number before the save.
            file->addCustomer(editWindow(d).sDataID.toLongLong(), QStringLiteral("先客"));
            type(d, "txt_Kokyaku_Name", QStringLiteral("後客"));
            click(d, "cmd_OK");
            return 0;
        });
        // The save fails with 0 and the duplicate message. Row 2 keeps 先客, and no second row is
        // added under a new number.
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("この顧客は既に同じものが登録されているため､登録できません。\r\n"
                                                                  "顧客を確認してください。")});
        QCOMPARE(file->value(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = 2")).toString(),
                 QStringLiteral("先客"));
        QCOMPARE(file->customers(), 2);
    }

    void aRecordThatCannotBeOpenedIsNeverShown_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<int>("number");
        QTest::newRow("add, no such file") << true << true << 14;
        QTest::newRow("update, no such file") << false << true << 14;
    }
    void aRecordThatCannotBeOpenedIsNeverShown()
    {
        QFETCH(bool, add);
        QFETCH(bool, missingFile);
        QFETCH(int, number);
        auto edit = editClass();
        // Points the edit at a file that does not exist in the test's folder.
        if (missingFile)
            edit.DBName = db::DatabaseHandle::file(file->dir.filePath(QStringLiteral("nothing-here.mdb")));
        const std::int16_t result = add ? edit.Add_Function(kCustomer, datafile::Family::Customer, QString())
                                        : edit.Update_Function(kCustomer, datafile::Family::Customer, QString(), QStringLiteral("42"));
        QCOMPARE(result, std::int16_t(0));
        QVERIFY(tp->modal.ran.isEmpty());
        QCOMPARE(tp->messages.shown.size(), 1);
        const QStringList lines = tp->messages.shown.first().text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), QStringLiteral("データアクセスオブジェクトでエラーが発生しました。"));
        // The second line of the message must read "Number: " followed by the row's number, 14 in
        // both rows.
        QCOMPARE(lines.at(1), QStringLiteral("Number: ") + QString::number(number));
        // The failed open must not have created the missing file.
        QVERIFY(!QFile::exists(file->dir.filePath(QStringLiteral("nothing-here.mdb"))));
    }

    // A record deleted meanwhile (from another window) is told as not found, in the
    // system's words, never with the engine's report; an OK over it is a save over
    // another desk's change, told as such (the user may go on editing).
    void aRecordDeletedMeanwhileIsNotFound_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("open") << "update";
        QTest::newRow("open from the schedule") << "schedule";
        QTest::newRow("delete") << "delete";
        QTest::newRow("OK after it went") << "ok";
    }
    void aRecordDeletedMeanwhileIsNotFound()
    {
        QFETCH(QString, operation);
        file->addCustomer(2, QStringLiteral("佐藤花子"));
        // In the "ok" row the record is still there when the window opens. In every other row it
        // is gone before the call, so the hook never runs.
        if (operation != u"ok")
            file->exec(QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ = 2"));
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            // The hook deletes the record while the window is shown, then presses OK. That is the
            // save over another desk's change.
            file->exec(QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_ＩＤ = 2"));
            editWindow(d).cmd_OK_Click();
            return 0;
        });
        auto edit = editClass();
        const QString id = QStringLiteral("2");
        std::int16_t result = -1;
        if (operation == u"update" || operation == u"ok")
            result = edit.Update_Function(kCustomer, datafile::Family::Customer, QString(), id);
        else if (operation == u"schedule")
            result = edit.Update_Function_Schedule(kCustomer, datafile::Family::Customer, QString(), id);
        else
            result = edit.Delete_Function(kCustomer, datafile::Family::Customer, QString(), id);
        QCOMPARE(result, std::int16_t(0));
        QCOMPARE(tp->modal.ran.size(), operation == u"ok" ? 1 : 0);
        QCOMPARE(tp->messages.shown.size(), 1);
        QCOMPARE(tp->messages.shown.first().text, operation == u"ok" ? QStringLiteral("このデータは他の端末で変更されました。")
                                                                      : QStringLiteral("データは見つかりませんでした。"));
        // In every row only the template's customer 1 remains.
        QCOMPARE(file->customers(), 1); // nothing written back
    }

    void closeBoxAndExitConfirmLikeOk_data()
    {
        QTest::addColumn<bool>("viaMenu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        // Closing by the close box or by 終了(&X) with a name saves like OK: -1 and a second
        // customer. Without a name, the 氏名 message is shown, the add answers 0 and nothing is
        // stored.
        QTest::newRow("close box") << false << QStringLiteral("高橋") << -1 << QStringList();
        QTest::newRow("終了(&X)") << true << QStringLiteral("高橋") << -1 << QStringList();
        QTest::newRow("close box, no name") << false << QString() << 0
                                            << QStringList{QStringLiteral("氏名が指定されていません。")};
    }
    void closeBoxAndExitConfirmLikeOk()
    {
        QFETCH(bool, viaMenu);
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        auto edit = editClass();
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            d.show();
            type(d, "txt_Kokyaku_Name", name);
            if (viaMenu) {
                // The menu action is found by object name and triggered directly, as a menu click
                // would.
                auto* exit = d.findChild<QAction*>(QStringLiteral("mnu_Exit"));
                exit->trigger();
            } else {
                d.close();
            }
            return 0;
        });
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(result));
        QCOMPARE(tp->messages.texts(), messages);
        QCOMPARE(file->customers(), result == -1 ? 2 : 1);
    }

    void aFamilyWithoutAWindowDoesNothing()
    {
        // Customer has an edit window and Task has none.
        QVERIFY(datafile::EditClass::hasEditWindow(datafile::Family::Customer));
        QVERIFY(!datafile::EditClass::hasEditWindow(datafile::Family::Task));
        auto edit = editClass();
        // An add for a family without an edit window answers 0, and shows neither a window nor a
        // message.
        QCOMPARE(edit.Add_Function(QStringLiteral("作業テンプレート"), datafile::Family::Task, QString()), std::int16_t(0));
        QVERIFY(tp->modal.ran.isEmpty());
        QVERIFY(tp->messages.shown.isEmpty());
    }
};

MV_TEST_CLASS(TestEditClass)
#include "tst_editclass.moc"
