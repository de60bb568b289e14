// MtrvlBegin: announces the start of one task of the work schedule.
//
//   MtrvlBegin /db <work-schedule database> /id <task ID> [/a <sound file>]
//
// Shows the task in a small window that stays on top until it is closed, and plays the
// sound file when one is given and exists. The database is opened read-only: marking
// the task as announced is the schedule window's business.
//
// The database is a file path, or a server database by its "postgresql://" URI; a URI
// with a password is refused (it would be readable in the process list): libpq finds
// the password in the user's password or service file.
//
// Exit status: 0 the notice was shown and closed; 2 wrong arguments; 3 the database is
// missing, damaged, locked by a writer, unreachable or not a work schedule; 4 no task with that ID. Each failure is told
// in a message box and on standard error.
//
// Test mode: with MTRVLBEGIN_PRINT_WINDOW=1 in the environment the window is built but
// never shown. The program prints "objectName=text" lines (UTF-8; a line break inside a
// text is written \n, a backslash \\) for the caption and every text of the window, then
// "sound=<path>" when it would play a sound, and exits with 0. Failures go to standard
// error only, without a message box.

#include "notifier/AnnouncedTask.h"
#include "notifier/NotifierWindow.h"
#include "platform/RealPlatform.h"
#include "shell/Messages.h"
#include "shell/core/Notifier.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLocale>

#include <cstdio>

namespace {

using namespace mv;

enum ExitStatus { Shown = 0, WrongArguments = 2, DatabaseUnreadable = 3, TaskMissing = 4 };

const QString kTitle = QStringLiteral("着手通知");

bool testMode()
{
    return qEnvironmentVariable("MTRVLBEGIN_PRINT_WINDOW") == QLatin1String("1");
}

void printLine(FILE* stream, const QString& line)
{
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\n"));
    return text;
}

// In test mode the sound is reported instead of played.
class PrintedSound final : public platform::Sound {
public:
    void play(const QString& path) override { printLine(stdout, QStringLiteral("sound=") + escaped(path)); }
};

int fail(ExitStatus status, const QString& message)
{
    QString plain = message;
    printLine(stderr, plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!testMode())
        shell::Show_Message(message, shell::Icon::Exclamation, shell::Buttons::Ok, kTitle);
    return status;
}

QString argumentProblemText(const shell::NotifierArguments& read)
{
    switch (read.problem) {
    case shell::ArgumentProblem::UnknownSwitch:
        return QStringLiteral("「%1」は使えない引数です。").arg(read.word);
    case shell::ArgumentProblem::MissingValue:
        return QStringLiteral("「%1」の後に値がありません。").arg(read.word);
    case shell::ArgumentProblem::Repeated:
        return QStringLiteral("「%1」が二度指定されています。").arg(read.word);
    case shell::ArgumentProblem::MissingDatabase:
        return QStringLiteral("ワークスケジュールのデータベース（/db）が指定されていません。");
    case shell::ArgumentProblem::MissingTask:
        return QStringLiteral("作業のＩＤ（/id）が指定されていません。");
    case shell::ArgumentProblem::BadTaskId:
        return QStringLiteral("「%1」は作業のＩＤではありません。").arg(read.word);
    case shell::ArgumentProblem::None:
        break;
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(shell::kNotifierProgram);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(10);
    app.setFont(font);
    const platform::RealServices real;
    platform::Services seams = real.services();
    PrintedSound printedSound;
    if (testMode())
        seams.sound = &printedSound;
    const platform::InstalledServices installed(seams);

    const shell::NotifierArguments read = shell::readNotifierArguments(app.arguments().mid(1));
    if (!read.request) {
        return fail(WrongArguments,
                    QStringLiteral("起動時の引数が正しくありません。\r\n") + argumentProblemText(read)
                        + QStringLiteral("\r\n\r\n使い方: MtrvlBegin /db <ワークスケジュールのパス> /id <作業のＩＤ> "
                                         "[/a <サウンドファイル>]"));
    }
    const shell::NotifierRequest& request = *read.request;

    const notifier::TaskLoad load = notifier::loadTask(request.database, request.taskId);
    switch (load.problem) {
    case notifier::LoadProblem::DatabaseMissing:
        return fail(DatabaseUnreadable,
                    QStringLiteral("ワークスケジュールのデータベースが見つかりません。\r\n") + request.database);
    case notifier::LoadProblem::DatabaseDamaged:
        return fail(DatabaseUnreadable,
                    QStringLiteral("ワークスケジュールのデータベースを読み込めません。"
                                   "ファイルが壊れているか、ワークスケジュールのファイルではありません。\r\n")
                        + request.database + QStringLiteral("\r\n") + load.detail);
    case notifier::LoadProblem::DatabaseLocked:
        return fail(DatabaseUnreadable,
                    QStringLiteral("ワークスケジュールのデータベースは他のプログラムが書き込み中のため、読み込めません。"
                                   "しばらくしてから、もう一度お試しください。\r\n")
                        + request.database);
    case notifier::LoadProblem::AddressInvalid:
        return fail(WrongArguments, QStringLiteral("ワークスケジュールのデータベースのアドレス（/db）を読み取れません。"));
    case notifier::LoadProblem::PasswordInAddress:
        // The address is not repeated: it holds the password.
        return fail(WrongArguments,
                    QStringLiteral("データベースのアドレス（/db）にパスワードを含めることはできません。\r\n"
                                   "パスワードはパスワードファイル（~/.pgpass）またはサービスファイルに設定してください。"));
    case notifier::LoadProblem::ServerUnreachable:
        return fail(DatabaseUnreadable, load.detail);
    case notifier::LoadProblem::NotSchedule:
        return fail(DatabaseUnreadable, QStringLiteral("ワークスケジュールのデータベースを読み込めません。\r\n") + load.detail);
    case notifier::LoadProblem::TaskNotFound:
        return fail(TaskMissing, QStringLiteral("通知する作業が見つかりません。削除された可能性があります。\r\n"
                                                "（作業のＩＤ：%1）")
                                     .arg(request.taskId));
    case notifier::LoadProblem::None:
        break;
    }

    notifier::NotifierWindow window(*load.task);
    const bool withSound = request.sound && QFileInfo(*request.sound).isFile();
    if (testMode()) {
        for (const auto& [name, text] : window.shownTexts())
            printLine(stdout, name + u'=' + escaped(text));
        if (withSound)
            platform::sound().play(*request.sound);
        return Shown;
    }

    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit);
    window.show();
    window.raise();
    window.activateWindow();
    if (withSound)
        platform::sound().play(*request.sound);
    app.exec();
    return Shown;
}
