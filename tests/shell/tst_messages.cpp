// The shared message boxes and the database error dispatch: exact texts, title,
// icon and buttons as the user sees them.
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QTest>

#include <functional>

using namespace mv::shell;
using namespace Qt::StringLiterals;
using mv::platform::MessageBoxes;

using Call = std::function<void()>;
// Registering the callable type lets each data row carry the call that raises its message.
Q_DECLARE_METATYPE(Call)

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    // Each row calls one helper and gives the exact text the user must see; the argument is
    // inserted as a noun before a fixed tail, e.g. 検索 gives 検索するデータがありません。
    void warning_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("text");

        QTest::newRow("No_Print_Data") << Call([] { xMsg_No_Print_Data(); }) << u"印刷するデータがありません。"_s;
        QTest::newRow("Cannot_Delete") << Call([] { xMsg_Cannot_Delete(); }) << u"このデータは削除できません。"_s;
        QTest::newRow("No_Data") << Call([] { xMsg_No_Data(u"検索"_s); }) << u"検索するデータがありません。"_s;
        QTest::newRow("Not_Specified") << Call([] { xMsg_Not_Specified(u"データベースファイル"_s); })
                                       << u"データベースファイルが指定されていません。"_s;
        QTest::newRow("Not_Found") << Call([] { xMsg_Not_Found(); }) << u"データは見つかりませんでした。"_s;
        QTest::newRow("No_Row_Selected") << Call([] { xMsg_No_Row_Selected(u"削除"_s); })
                                         << u"削除する行が選択されていません。"_s;
        QTest::newRow("Already_Running") << Call([] { xMsg_Already_Running(u"印刷"_s); })
                                         << u"印刷は既に実行中のため実行できません。"_s;
        // Two-line messages separate their lines with CR LF.
        QTest::newRow("Duplicate_Input") << Call([] { xMsg_Duplicate_Input(u"取引先"_s); })
                                         << u"取引先が複数指定されています。\r\n一つだけ入力してください。"_s;
        QTest::newRow("Input_Error") << Call([] { xMsg_Input_Error(u"日付"_s); })
                                     << u"日付の指定に誤りがあります。\r\n正しい値を入力してください。"_s;
        QTest::newRow("Data_Not_Found") << Call([] { xMsg_Data_Not_Found(u"車種"_s); })
                                        << u"車種のデータは見つかりませんでした。\r\n正しい値を入力してください。"_s;
        QTest::newRow("Err_File_In_Use")
            << Call([] { xMsg_Err_File_In_Use(); })
            << u"ファイルが使用中のためコピーできません。\r\n"
               u"編集ウインドウまたは一覧表示ウインドウを表示していれば、閉じてから再実行してください。"_s;
        QTest::newRow("Err_Input_Missing")
            << Call([] { xMsg_Err_Input_Missing(); })
            << u"入力ファイルが存在しないためコピーできません。\r\n"
               u"バックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。"_s;
        // The file copy report puts the error number and description on lines of their own before
        // a closing note.
        QTest::newRow("Err_File_Copy")
            << Call([] { xMsg_Err_File_Copy(75, u"パス名が無効です。"_s); })
            << u"ファイルのコピーでエラーが発生しました。\r\nNumber: 75\r\nDescription: パス名が無効です。\r\n"
               u"※編集ウインドウまたは一覧ウインドウを表示していれば閉じてから再実行してください。"_s;
        // U+FF64 (half-width ideographic comma) in the two record messages.
        QTest::newRow("Duplicate_Record")
            << Call([] { xMsg_Duplicate_Record(u"顧客"_s); })
            << u"この顧客は既に同じものが登録されているため\uFF64登録できません。\r\n顧客を確認してください。"_s;
        QTest::newRow("Related_Record")
            << Call([] { xMsg_Related_Record(u"車種"_s, u"車両"_s); })
            << u"この車種は車両と関連付けされているため削除できません。\r\n"
               u"削除する場合は車両から\uFF64この車種の指定をはずしてください。"_s;
        // Description on its own line only in the database report.
        QTest::newRow("Err_DAO")
            << Call([] { xMsg_Err_DAO(3044, u"パスが無効です。"_s, u"DAO.Database"_s); })
            << u"データアクセスオブジェクトでエラーが発生しました。\r\nNumber: 3044\r\nDescription: \r\n"
               u"パスが無効です。\r\nSource: DAO.Database"_s;
        // Unlike the database report, the start-up report keeps the description on the same line
        // as its label.
        QTest::newRow("Err_App_Start")
            << Call([] { xMsg_Err_App_Start(53, u"ファイルが見つかりません。"_s, u"Motorvale"_s); })
            << u"アプリケーションの起動に失敗しました。\r\nNumber: 53\r\nDescription: ファイルが見つかりません。\r\n"
               u"Source: Motorvale"_s;
        // Given only its text, Show_Message uses the same title, icon and button as the helpers.
        QTest::newRow("Show_Message defaults") << Call([] { Show_Message(u"保存しました。"_s); })
                                               << u"保存しました。"_s;
    }

    // Every helper must show exactly one box, titled メッセージ, with the exclamation icon and a lone
    // OK button.
    void warning()
    {
        QFETCH(Call, call);
        QFETCH(QString, text);
        mv::test::TestPlatform tp;
        call();
        QCOMPARE(tp.messages.shown.size(), 1);
        const auto& shown = tp.messages.shown.first();
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.title, u"メッセージ"_s);
        QCOMPARE(shown.icon, MessageBoxes::Icon::Exclamation);
        QCOMPARE(shown.buttons, MessageBoxes::Buttons::Ok);
    }

    // Non-default choices reach the box unchanged, and the answer scripted for the fake box is
    // what Show_Message returns.
    void showMessagePassesItsChoicesAndTheAnswer()
    {
        mv::test::TestPlatform tp;
        tp.messages.script(MessageBoxes::Answer::No);
        const auto answer = Show_Message(u"削除してもいいですか？"_s, Icon::Question, Buttons::YesNo, u"確認"_s);
        QCOMPARE(answer, MessageBoxes::Answer::No);
        const auto& shown = tp.messages.shown.first();
        QCOMPARE(shown.title, u"確認"_s);
        QCOMPARE(shown.icon, MessageBoxes::Icon::Question);
        QCOMPARE(shown.buttons, MessageBoxes::Buttons::YesNo);
    }

    // Report_DB_Error picks the message by error number; every row uses the entity 顧客 and the
    // description database is locked.
    void dbErrorDispatch_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        // 3022 gives the duplicate record message, naming the entity passed in.
        QTest::newRow("3022 duplicate")
            << 3022 << u"この顧客は既に同じものが登録されているため\uFF64登録できません。\r\n顧客を確認してください。"_s;
        // 3200 gives the related record message, with 他の情報 standing for the other side.
        QTest::newRow("3200 related")
            << 3200
            << u"この顧客は他の情報と関連付けされているため削除できません。\r\n"
               u"削除する場合は他の情報から\uFF64この顧客の指定をはずしてください。"_s;
        // Busy: the database layer has retried already; what reaches here is reported.
        QTest::newRow("3426 busy after retries")
            << 3426
            << u"データアクセスオブジェクトでエラーが発生しました。\r\nNumber: 3426\r\nDescription: \r\n"
               u"database is locked\r\nSource: 更新"_s;
        // Any other number falls to the database error report, built from the error's number,
        // description and source.
        QTest::newRow("other")
            << 19 << u"データアクセスオブジェクトでエラーが発生しました。\r\nNumber: 19\r\nDescription: \r\n"
                     u"database is locked\r\nSource: 更新"_s;
    }

    void dbErrorDispatch()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        mv::test::TestPlatform tp;
        // The Error carries number, description and source; the second argument is the entity the
        // messages name.
        Report_DB_Error(mv::db::Error{number, u"database is locked"_s, u"更新"_s}, u"顧客"_s);
        // Exactly one message is shown for each error.
        QCOMPARE(tp.messages.texts(), QStringList{text});
        QCOMPARE(tp.messages.shown.first().icon, MessageBoxes::Icon::Exclamation);
    }
};

MV_TEST_CLASS(TestMessages)
#include "tst_messages.moc"
