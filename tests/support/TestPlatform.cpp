/*
 * Test doubles record each call in public lists and answer from queues the test fills, falling
 * back to fixed defaults when a queue is empty. `TestPlatform` owns one of each double.
 * `doubles()` gathers their addresses into a `platform::Services`, and `m_installed` is built from
 * that value. Because `m_installed` is declared after the doubles, it is constructed after them
 * and destroyed before them, so the addresses it holds stay valid.
 */
#include "TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mv::test {

platform::MessageBoxes::Answer FakeMessageBoxes::show(QWidget*, const QString& title, const QString& text,
                                                      Icon icon, Buttons buttons)
{
    // The message is recorded before `onShow` runs, so a handler already finds it as the last
    // entry of `shown`.
    shown.append({title, text, icon, buttons});
    if (onShow)
        onShow(shown.constLast());
    // A scripted answer always wins, whatever buttons the box has; each one is used once.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // The defaults are: every Yes/No variant answers Yes, reload-or-keep-editing answers No, and
    // Ok or OkCancel answers Ok. The final return is reached only for a `buttons` value outside
    // these cases.
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::ReloadOrKeepEditing: return Answer::No;
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    }
    return Answer::Ok;
}

QStringList FakeMessageBoxes::texts() const
{
    QStringList out;
    for (const ShownMessage& m : shown)
        out.append(m.text);
    return out;
}

std::optional<QString> FakeFileDialogs::openFile(QWidget*, const QString& caption, const QString& fileName,
                                                 const QString& filter)
{
    requests.append({caption, fileName, filter, QStringLiteral("open"), QString()});
    return answer();
}

std::optional<QString> FakeFileDialogs::openFileNewestFirst(QWidget*, const QString& caption, const QString& folder,
                                                            const QString& filter)
{
    requests.append({caption, QString(), filter, QStringLiteral("newest"), folder});
    return answer();
}

std::optional<QString> FakeFileDialogs::saveFile(QWidget*, const QString& caption, const QString& fileName,
                                                 const QString& filter)
{
    requests.append({caption, fileName, filter, QStringLiteral("save"), QString()});
    return answer();
}

std::optional<QString> FakeFileDialogs::chooseFolder(QWidget*, const QString& caption, const QString& folder)
{
    requests.append({caption, QString(), QString(), QStringLiteral("folder"), folder});
    return answer();
}

// All four dialog kinds share this queue, so answers must be scripted in the order the dialogs are
// asked. An empty queue gives nullopt, the same as a scripted nullopt.
std::optional<QString> FakeFileDialogs::answer()
{
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.dequeue();
}

std::optional<platform::Processes::Failure> FakeProcesses::startDetached(const QString& program,
                                                                         const QStringList& arguments)
{
    // The start is recorded even when it is made to fail.
    started.append({program, arguments});
    // `failNext` fails one start and is then cleared. For that start `failWhen` is not asked.
    if (failNext) {
        auto failure = failNext;
        failNext.reset();
        return failure;
    }
    if (failWhen)
        return failWhen(arguments);
    return std::nullopt;
}

int ScriptedModalRunner::run(QDialog& dialog)
{
    ran.append(dialog.objectName());
    // Handlers are dequeued, so two dialogs with the same objectName need two handlers. A dialog
    // is added to `ran` even when it has no handler and returns 0.
    auto it = m_handlers.find(dialog.objectName());
    if (it == m_handlers.end() || it->isEmpty())
        return 0;
    auto handler = it->dequeue();
    return handler(dialog);
}

TestPlatform::TestPlatform() = default;
TestPlatform::~TestPlatform() = default;

// The print entry is read from whatever is currently installed, so installing these doubles leaves
// printing as it was.
platform::Services TestPlatform::doubles()
{
    // Printing keeps whatever is installed (FakePrintDialogs installs its own).
    return {.clock = &clock,
            .messages = &messages,
            .files = &files,
            .processes = &processes,
            .sound = &sound,
            .help = &help,
            .folder = &folder,
            .modal = &modal,
            .print = platform::services().print};
}

QString TestPlatform::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = folder.file(name);
    // Missing parent folders are created first, so a name like "sub/x.txt" works. If the file
    // cannot be opened, nothing is written, but the path is still returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

} // namespace mv::test
