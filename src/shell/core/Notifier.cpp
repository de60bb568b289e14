/*
 * Builds the command line that starts the notifier program and reads such a line back.
 * notifierCommand joins the program folder with kNotifierProgram and adds the /db, /id and
 * optional /a switches, each followed by its value. readNotifierArguments turns a list of this
 * shape into a NotifierRequest, or into the first problem found together with the word that caused
 * it.
 */
#include "shell/core/Notifier.h"

#include <QDir>

#include <algorithm>

namespace mv::shell {
namespace {

const QString kDatabaseSwitch = QStringLiteral("/db");
const QString kTaskSwitch = QStringLiteral("/id");
const QString kSoundSwitch = QStringLiteral("/a");

NotifierArguments failed(ArgumentProblem problem, const QString& word)
{
    return NotifierArguments{std::nullopt, problem, word};
}

} // namespace

Command notifierCommand(const QString& programFolder, const NotifierRequest& request)
{
    Command command;
    command.program = QDir(programFolder).filePath(kNotifierProgram);
    command.arguments = {kDatabaseSwitch, request.database, kTaskSwitch, QString::number(request.taskId)};
    if (request.sound)
        command.arguments << kSoundSwitch << *request.sound;
    return command;
}

NotifierArguments readNotifierArguments(const QStringList& arguments)
{
    std::optional<QString> database;
    std::optional<QString> task;
    std::optional<QString> sound;
    // Words are read as switch/value pairs, and switches match in any case: "/DB x /Id 7" gives
    // database "x" and task "7".
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString& word = arguments.at(i);
        std::optional<QString>* slot = nullptr;
        if (word.compare(kDatabaseSwitch, Qt::CaseInsensitive) == 0)
            slot = &database;
        else if (word.compare(kTaskSwitch, Qt::CaseInsensitive) == 0)
            slot = &task;
        else if (word.compare(kSoundSwitch, Qt::CaseInsensitive) == 0)
            slot = &sound;
        else
            return failed(ArgumentProblem::UnknownSwitch, word);
        if (i + 1 >= arguments.size())
            return failed(ArgumentProblem::MissingValue, word);
        // A repeated switch is refused rather than letting its later value win.
        if (slot->has_value())
            return failed(ArgumentProblem::Repeated, word);
        *slot = arguments.at(i + 1);
    }
    // An empty database counts as missing. The database is checked before the task, so a list
    // lacking both reports MissingDatabase.
    if (!database || database->isEmpty())
        return failed(ArgumentProblem::MissingDatabase, kDatabaseSwitch);
    if (!task)
        return failed(ArgumentProblem::MissingTask, kTaskSwitch);

    // The system writes the ID with a leading blank; only blanks around digits are forgiven.
    const QString digits = task->trimmed();
    bool ok = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The ok from toLongLong still catches digits too long for qint64. A value of zero fails id <=
    // 0, while " 42" is read as 42.
    const qint64 id = ok ? digits.toLongLong(&ok) : 0;
    if (!ok || id <= 0)
        return failed(ArgumentProblem::BadTaskId, *task);

    return NotifierArguments{NotifierRequest{*database, id, sound}, ArgumentProblem::None, {}};
}

} // namespace mv::shell
