#pragma once
// The start-announcement notifier, MtrvlBegin, seen from both ends: the schedule
// window builds its command with notifierCommand(), and the notifier reads its own
// arguments with readNotifierArguments(). The command is a program and a list of
// arguments, never a text command line, so that a path with blanks or double
// quotes reaches the notifier whole.
//
//   MtrvlBegin /db <work-schedule database> /id <task ID> [/a <sound file>]

#include "shell/core/Utilities.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mv::shell {

// The notifier's file name in the program folder.
inline const QString kNotifierProgram = QStringLiteral("MtrvlBegin");

struct NotifierRequest {
    QString database;
    qint64 taskId = 0;
    // Set when "/a" was given, even with an empty path (the alarm option is on but no
    // sound file is named); nothing when the alarm option is off.
    std::optional<QString> sound;
};

// The program path in `programFolder` and the exact argument list for `request`.
Command notifierCommand(const QString& programFolder, const NotifierRequest& request);

enum class ArgumentProblem {
    None,
    UnknownSwitch,   // a word that is not /db, /id or /a
    MissingValue,    // a switch at the end, without its value
    Repeated,        // a switch given twice
    MissingDatabase, // no /db
    MissingTask,     // no /id
    BadTaskId,       // /id with something other than a positive whole number
};

struct NotifierArguments {
    std::optional<NotifierRequest> request; // set when problem is None
    ArgumentProblem problem = ArgumentProblem::None;
    QString word; // the switch or value the problem is about
};

// Reads the notifier's arguments (without the program name). Switches may come in
// any order and in any letter case; the word after a switch is always its value,
// even when it starts with "/" like an absolute path does.
NotifierArguments readNotifierArguments(const QStringList& arguments);

} // namespace mv::shell
