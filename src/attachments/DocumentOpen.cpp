/*
 * Opens a registered document with the program its extension is associated with, and reports why
 * when it cannot. openDocument builds the command from the path, checks that the file and then the
 * program exist, and starts the program detached. Open_Document turns each outcome into the
 * matching message and returns true only when the program started.
 */
#include "attachments/DocumentOpen.h"

#include "platform/core/Platform.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mv::attachments {
namespace {

// A program named without a folder is looked up on the PATH, as the process start does.
bool programExists(const QString& program)
{
    // Either separator counts as a folder, so such a program is checked as a file on disk; a bare
    // name goes through the PATH lookup.
    if (program.contains(QDir::separator()) || program.contains(u'/'))
        return QFileInfo(program).isFile();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

OpenResult openDocument(const QString& path)
{
    OpenResult result;
    const auto command = shell::Make_Command(path);
    // No command means the file's extension has no association; this is checked before the file
    // itself.
    if (!command) {
        result.outcome = OpenResult::Outcome::NoAssociation;
        return result;
    }
    result.program = command->program;
    // The file is the command's last argument (or the program itself for .exe and .bat).
    const QString file = command->arguments.isEmpty() ? command->program : command->arguments.constLast();
    // Example: for the command viewer /docs/a.txt the file checked is /docs/a.txt; a command with
    // no arguments checks the program path instead.
    if (!QFileInfo(file).isFile()) {
        result.outcome = OpenResult::Outcome::FileMissing;
        return result;
    }
    if (command->program.isEmpty() || !programExists(command->program)) {
        result.outcome = OpenResult::Outcome::StartFailed;
        // A missing program is reported like a failed start, with 53 and the program's name in the
        // description, before any start is tried.
        result.number = 53;
        result.description = QStringLiteral("ファイルが見つかりません。(") + command->program + u')';
        return result;
    }
    // A start failure passes the platform's number and description on for the message.
    if (const auto failure = platform::processes().startDetached(command->program, command->arguments)) {
        result.outcome = OpenResult::Outcome::StartFailed;
        result.number = failure->number;
        result.description = failure->description;
        return result;
    }
    return result;
}

bool Open_Document(const QString& path, QWidget* parent)
{
    const OpenResult result = openDocument(path);
    switch (result.outcome) {
    case OpenResult::Outcome::Started:
        return true;
    case OpenResult::Outcome::NoAssociation:
        shell::Show_Message(QStringLiteral("指定したファイルは、アプリケーションと関連付けされていないため実行できません。\r\n"
                                           "「オプション」メニューでアプリケーションとファイル拡張子の関連付けを行ってください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, parent);
        return false;
    case OpenResult::Outcome::FileMissing:
        shell::Show_Message(QStringLiteral("指定したファイルが見つかりません。\r\n") + path, shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, parent);
        return false;
    case OpenResult::Outcome::StartFailed:
        shell::xMsg_Err_App_Start(result.number, result.description, QStringLiteral("Motorvale"), parent);
        return false;
    }
    // Reached only for an outcome outside the four handled above.
    return false;
}

} // namespace mv::attachments
