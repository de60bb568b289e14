/*
 * Builds the text of each shared warning and shows it through Show_Message, which passes text,
 * icon, buttons, title and parent to the platform's message boxes. Most warnings go through warn,
 * with the exclamation icon, a single OK button and the common title. Warnings with several lines
 * join them with CR LF, so each stands on a line of its own. Callers pass the word that fills each
 * sentence: xMsg_No_Data("印刷") shows "印刷するデータがありません。".
 */
#include "Messages.h"

#include <QStringList>

namespace mv::shell {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

void warn(QWidget* parent, const QString& text)
{
    Show_Message(text, Icon::Exclamation, Buttons::Ok, kMessageTitle, parent);
}

void warn(QWidget* parent, const QStringList& lines)
{
    warn(parent, lines.join(kCrLf));
}

} // namespace

Answer Show_Message(const QString& text, Icon icon, Buttons buttons, const QString& title, QWidget* parent)
{
    // The answer is handed back for callers that ask questions; the warnings below ignore it.
    return platform::messages().show(parent, title, text, icon, buttons);
}

void xMsg_No_Print_Data(QWidget* parent)
{
    warn(parent, QStringLiteral("印刷するデータがありません。"));
}

void xMsg_Cannot_Delete(QWidget* parent)
{
    warn(parent, QStringLiteral("このデータは削除できません。"));
}

void xMsg_No_Data(const QString& action, QWidget* parent)
{
    warn(parent, action + QStringLiteral("するデータがありません。"));
}

void xMsg_Not_Specified(const QString& what, QWidget* parent)
{
    warn(parent, what + QStringLiteral("が指定されていません。"));
}

void xMsg_Not_Found(QWidget* parent)
{
    warn(parent, QStringLiteral("データは見つかりませんでした。"));
}

void xMsg_No_Row_Selected(const QString& action, QWidget* parent)
{
    warn(parent, action + QStringLiteral("する行が選択されていません。"));
}

void xMsg_Already_Running(const QString& what, QWidget* parent)
{
    warn(parent, what + QStringLiteral("は既に実行中のため実行できません。"));
}

void xMsg_Duplicate_Input(const QString& what, QWidget* parent)
{
    // The first line names the field, and the second asks for a single entry.
    warn(parent, {what + QStringLiteral("が複数指定されています。"), QStringLiteral("一つだけ入力してください。")});
}

void xMsg_Input_Error(const QString& what, QWidget* parent)
{
    warn(parent, {what + QStringLiteral("の指定に誤りがあります。"), QStringLiteral("正しい値を入力してください。")});
}

void xMsg_Data_Not_Found(const QString& what, QWidget* parent)
{
    warn(parent,
         {what + QStringLiteral("のデータは見つかりませんでした。"), QStringLiteral("正しい値を入力してください。")});
}

void xMsg_Err_File_In_Use(QWidget* parent)
{
    warn(parent, {QStringLiteral("ファイルが使用中のためコピーできません。"),
                  QStringLiteral("編集ウインドウまたは一覧表示ウインドウを表示していれば、閉じてから再実行してください。")});
}

void xMsg_Err_Input_Missing(QWidget* parent)
{
    warn(parent, {QStringLiteral("入力ファイルが存在しないためコピーできません。"),
                  QStringLiteral("バックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。")});
}

void xMsg_Err_File_Copy(int number, const QString& description, QWidget* parent)
{
    // The error number and description each go on their own line after the heading, followed by
    // the reminder to close open windows.
    warn(parent, {QStringLiteral("ファイルのコピーでエラーが発生しました。"),
                  QStringLiteral("Number: ") + QString::number(number),
                  QStringLiteral("Description: ") + description,
                  QStringLiteral("※編集ウインドウまたは一覧ウインドウを表示していれば閉じてから再実行してください。")});
}

// "､" below is the half-width ideographic comma U+FF64, as the system writes it.
void xMsg_Duplicate_Record(const QString& kind, QWidget* parent)
{
    // The kind fills both lines: "顧客" gives a first line starting "この顧客は" and a second line
    // "顧客を確認してください。".
    warn(parent, {QStringLiteral("この") + kind + QStringLiteral("は既に同じものが登録されているため\uFF64登録できません。"),
                  kind + QStringLiteral("を確認してください。")});
}

void xMsg_Related_Record(const QString& kind, const QString& other, QWidget* parent)
{
    // With other set to "他の情報", as Report_DB_Error passes it, the first line ends
    // "は他の情報と関連付けされているため削除できません。".
    warn(parent, {QStringLiteral("この") + kind + QStringLiteral("は") + other
                      + QStringLiteral("と関連付けされているため削除できません。"),
                  QStringLiteral("削除する場合は") + other + QStringLiteral("から\uFF64この") + kind
                      + QStringLiteral("の指定をはずしてください。")});
}

// The engine's description stands on a line of its own: it is often long.
void xMsg_Err_DAO(int number, const QString& description, const QString& source, QWidget* parent)
{
    warn(parent, {QStringLiteral("データアクセスオブジェクトでエラーが発生しました。"),
                  QStringLiteral("Number: ") + QString::number(number), QStringLiteral("Description: "), description,
                  QStringLiteral("Source: ") + source});
}

void xMsg_Err_App_Start(int number, const QString& description, const QString& source, QWidget* parent)
{
    // Unlike xMsg_Err_DAO, the description stays on the same line as its "Description: " label.
    warn(parent, {QStringLiteral("アプリケーションの起動に失敗しました。"),
                  QStringLiteral("Number: ") + QString::number(number),
                  QStringLiteral("Description: ") + description, QStringLiteral("Source: ") + source});
}

} // namespace mv::shell
