#include "TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mv::test {

platform::MessageBoxes::Answer FakeMessageBoxes::show(QWidget*, const QString& title, const QString& text,
                                                      Icon icon, Buttons buttons)
{
    shown.append({title, text, icon, buttons});
    if (onShow)
        onShow(shown.constLast());
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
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
    requests.append({caption, fileName, filter});
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.dequeue();
}

std::optional<platform::Processes::Failure> FakeProcesses::startDetached(const QString& program,
                                                                         const QStringList& arguments)
{
    started.append({program, arguments});
    if (failNext) {
        auto failure = failNext;
        failNext.reset();
        return failure;
    }
    return std::nullopt;
}

int ScriptedModalRunner::run(QDialog& dialog)
{
    ran.append(dialog.objectName());
    auto it = m_handlers.find(dialog.objectName());
    if (it == m_handlers.end() || it->isEmpty())
        return 0;
    auto handler = it->dequeue();
    return handler(dialog);
}

std::optional<int> FakePrintDialogs::choosePrinter(QWidget*)
{
    dialogs.append(QStringLiteral("printer"));
    return m_copies.isEmpty() ? std::optional<int>(1) : m_copies.dequeue();
}

bool FakePrintDialogs::setUpPrinter(QWidget*)
{
    dialogs.append(QStringLiteral("setup"));
    return setupAnswer;
}

FakePrintDialogs::Output FakePrintDialogs::write(const QString& kind, platform::PageSource& pages,
                                                 const QString& title, int copies)
{
    Output out{kind, title, copies, pages.pageCount(),
               m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(kind).arg(outputs.size() + 1))};
    if (const auto error = platform::writePdf(pages, out.pdf, title))
        out.pdf.clear();
    outputs.append(out);
    return out;
}

std::optional<QString> FakePrintDialogs::print(platform::PageSource& pages, int copies, const QString& documentName)
{
    if (failNext) {
        auto failure = failNext;
        failNext.reset();
        return failure;
    }
    write(QStringLiteral("print"), pages, documentName, copies);
    return std::nullopt;
}

void FakePrintDialogs::preview(QWidget*, const QString& title, std::shared_ptr<platform::PageSource> pages)
{
    write(QStringLiteral("preview"), *pages, title, 0);
}

TestPlatform::TestPlatform()
    : m_saved(platform::services())
{
    platform::Services& s = platform::services();
    s.clock = &clock;
    s.messages = &messages;
    s.files = &files;
    s.processes = &processes;
    s.sound = &sound;
    s.help = &help;
    s.folder = &folder;
    s.modal = &modal;
    m_savedPrint = platform::installPrintDialogs(&print);
}

TestPlatform::~TestPlatform()
{
    platform::services() = m_saved;
    platform::installPrintDialogs(m_savedPrint);
}

QString TestPlatform::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = folder.file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

} // namespace mv::test
