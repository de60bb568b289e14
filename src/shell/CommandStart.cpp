// Starting a document's program: the start goes through the platform and a failure
// is shown to the user.

#include "shell/CommandLine.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"

#include "platform/Platform.h"

namespace mv::shell {

bool Start_Command(const Command& command, QWidget* parent)
{
    const QString source = QStringLiteral("Motorvale");
    if (command.program.isEmpty()) {
        // Nothing to start: the run time's "invalid procedure call or argument".
        xMsg_Err_App_Start(5, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"), source, parent);
        return false;
    }
    if (const auto failure = platform::processes().startDetached(command.program, command.arguments)) {
        xMsg_Err_App_Start(failure->number, failure->description, source, parent);
        return false;
    }
    return true;
}

bool Start_Command_Line(const QString& commandLine, QWidget* parent)
{
    return Start_Command(commandOfLine(commandLine), parent);
}

} // namespace mv::shell
