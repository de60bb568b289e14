/*
 * Provides the real implementations behind the seams of Platform.h: the system clock, Qt message
 * boxes and file dialogs, detached process start, sound playback, one reusable help window, the
 * executable's folder and printing. RealServices owns them all in a single Parts object and fills
 * a Services struct with pointers into it. That struct is valid only while the RealServices lives,
 * and services() reaches it only once it is installed through InstalledServices. runModal reads
 * the installed runner on every call and falls back to exec() when there is none, which is the
 * case for the real set.
 */
#include "RealPlatform.h"

#include "HelpWindow.h"
#include "PrintDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

#include <memory>

namespace mv::platform {
namespace {

// Local wall-clock time; Clock::today() takes its date from this.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class QtMessageBoxes final : public MessageBoxes {
public:
    // Adds only the buttons the `buttons` set names, with Japanese labels and mnemonics, runs the
    // box modally, and maps the button that closed it back to an Answer.
    Answer show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                Buttons buttons) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        // A pointer left null means that button is absent. Each comparison below also tests the
        // pointer, so a null clickedButton() never matches an absent button.
        QAbstractButton* ok = nullptr;
        QAbstractButton* cancel = nullptr;
        QAbstractButton* yes = nullptr;
        QAbstractButton* no = nullptr;
        switch (buttons) {
        case Buttons::Ok:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            break;
        case Buttons::OkCancel:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo:
            yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            break;
        case Buttons::ReloadOrKeepEditing:
            yes = box.addButton(QStringLiteral("再読込(&R)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("編集を続ける(&E)"), QMessageBox::NoRole);
            break;
        case Buttons::YesNoCancel:
            yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
        }
        // Enter picks OK when there is one. For YesNoDefaultNo and ReloadOrKeepEditing it picks
        // No, otherwise Yes. qobject_cast is needed because addButton returns a QAbstractButton
        // while setDefaultButton takes a QPushButton.
        if (ok)
            box.setDefaultButton(qobject_cast<QPushButton*>(ok));
        else if (buttons == Buttons::YesNoDefaultNo || buttons == Buttons::ReloadOrKeepEditing)
            box.setDefaultButton(qobject_cast<QPushButton*>(no));
        else if (yes)
            box.setDefaultButton(qobject_cast<QPushButton*>(yes));
        // Esc goes to Cancel, else No, else OK, so Esc never answers Yes.
        if (cancel)
            box.setEscapeButton(cancel);
        else if (no)
            box.setEscapeButton(no);
        else if (ok)
            box.setEscapeButton(ok);
        // The exec() result is ignored; the answer comes from clickedButton() alone.
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked == yes && yes) return Answer::Yes;
        if (clicked == no && no) return Answer::No;
        if (clicked == cancel && cancel) return Answer::Cancel;
        // Reached when no present Yes, No or Cancel button was clicked. A question then counts as
        // No, an OK/Cancel or Yes/No/Cancel box as Cancel unless OK was clicked, and a plain OK
        // box as OK.
        if (buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo || buttons == Buttons::ReloadOrKeepEditing)
            return Answer::No;
        if (buttons == Buttons::OkCancel || buttons == Buttons::YesNoCancel)
            return clicked == ok && ok ? Answer::Ok : Answer::Cancel;
        return Answer::Ok;
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& fileName,
                                    const QString& filter) override
    {
        // Start where the preset file lies, else where the user last chose a file,
        // else in the home folder (never in the program folder).
        static QString lastFolder;
        QString folder = lastFolder.isEmpty() ? QDir::homePath() : lastFolder;
        const QFileInfo preset(fileName);
        // A preset whose folder exists overrides the remembered folder. For example "/data/a.mdb"
        // with /data present starts in /data and puts "a.mdb" in the name box. A pattern preset
        // keeps the remembered folder or the home folder.
        if (!fileName.isEmpty() && !fileName.contains(u'*') && preset.absoluteDir().exists())
            folder = preset.absolutePath();
        QFileDialog dialog(parent, caption, folder, filter);
        // AnyFile accepts a typed name that does not exist yet, unlike the ExistingFile mode of
        // openFileNewestFirst.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // A preset such as "*.mdb" is a pattern, not a name: leave the box empty then.
        if (!fileName.isEmpty() && !fileName.contains(u'*'))
            dialog.selectFile(preset.fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        lastFolder = QFileInfo(chosen).absolutePath();
        return chosen;
    }

    std::optional<QString> openFileNewestFirst(QWidget* parent, const QString& caption, const QString& folder,
                                               const QString& filter) override
    {
        // Qt's own dialog, so that its list can be put in descending order of name.
        QFileDialog dialog(parent, caption, folder, filter);
        // The sort below needs the widget dialog, whose child list view carries the object name
        // "treeView". If no such child is found, the dialog keeps its default order.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setViewMode(QFileDialog::Detail);
        if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            view->setSortingEnabled(true);
            // Column 0 holds the names, so names that sort by date and time come out newest first.
            view->sortByColumn(0, Qt::DescendingOrder);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QString> saveFile(QWidget* parent, const QString& caption, const QString& fileName,
                                    const QString& filter) override
    {
        const QFileInfo preset(fileName);
        // A relative preset is placed under the home folder: "report.pdf" starts at the home
        // folder's report.pdf, while an absolute preset is used as it is.
        const QString start = preset.isAbsolute() ? fileName : QDir::home().filePath(fileName);
        const QString chosen = QFileDialog::getSaveFileName(parent, caption, start, filter);
        // The static dialog returns an empty string on cancel.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    std::optional<QString> chooseFolder(QWidget* parent, const QString& caption, const QString& folder) override
    {
        // An empty result means the dialog was cancelled.
        const QString chosen = QFileDialog::getExistingDirectory(parent, caption, folder);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }
};

class QtProcesses final : public Processes {
public:
    std::optional<Failure> startDetached(const QString& program, const QStringList& arguments) override
    {
        // The member startDetached() uses the program and arguments set on this object. On
        // failure, the same object holds error() and errorString() for the Failure.
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (process.startDetached())
            return std::nullopt;
        // Numbers as the system's start failures are told apart: 53 for a program
        // that is not there, 5 (an invalid call) for anything else.
        const bool missing = process.error() == QProcess::FailedToStart;
        return Failure{missing ? 53 : 5, process.errorString()};
    }
};

class QtSound final : public Sound {
public:
    void play(const QString& path) override
    {
        // Returns before an effect is created, so no object is left waiting to be deleted.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return;
        // One effect per play so that a sound started while another is playing
        // does not cut it short; each deletes itself when it has finished.
        auto* effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(path));
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            // A not-playing report while the status is still Loading does not delete the effect,
            // so it survives until its sound has played.
            if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
                effect->deleteLater();
        });
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            // A file that fails to load may never report a change in its playing state, so the
            // Error status deletes the effect instead.
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        effect->play();
    }
};

class WindowHelpViewer final : public HelpViewer {
public:
    // Both show calls reuse one window and load `helpFile` into it on each call; `parent` is not
    // used.
    void showContents(QWidget* parent, const QString& helpFile) override
    {
        window(parent, helpFile)->showContents();
    }
    void showIndex(QWidget* parent, const QString& helpFile) override
    {
        window(parent, helpFile)->showIndex();
    }
    // Closes the window and then destroys it. The QPointer then reads null, so a later show
    // creates a new window.
    void quit() override
    {
        if (m_window)
            m_window->close();
        delete m_window;
    }

private:
    HelpWindow* window(QWidget* parent, const QString& helpFile)
    {
        Q_UNUSED(parent);
        if (!m_window)
            m_window = new HelpWindow();
        // Turned off so that closing only hides the window, and the same instance comes back on
        // the next call.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->load(helpFile);
        return m_window;
    }
    // Becomes null by itself if the window is destroyed, so window() creates a new one rather than
    // reusing a stale pointer.
    QPointer<HelpWindow> m_window;
};

class ExecutableFolder final : public ProgramFolder {
public:
    QString path() const override { return QCoreApplication::applicationDirPath(); }
    // For example, a program under /usr/bin gets the user's configuration folder plus
    // "/Motorvale", while a program in a writable folder of its own keeps that folder.
    QString settingsPath() const override
    {
        const QString folder = path();
        return settingsFolderFor(folder, QFileInfo(folder).isWritable(),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                     + QStringLiteral("/Motorvale"));
    }
};

} // namespace

// The runner is looked up on every call, so a test that installs one affects dialogs opened
// afterwards.
int runModal(QDialog& dialog)
{
    if (ModalRunner* runner = services().modal)
        return runner->run(dialog);
    return dialog.exec();
}

// One allocation owns every implementation, so the pointers handed out in Services stay put as
// long as the RealServices does. The print seam is created with the rest.
struct RealServices::Parts {
    SystemClock clock;
    QtMessageBoxes messages;
    QtFileDialogs files;
    QtProcesses processes;
    QtSound sound;
    WindowHelpViewer help;
    ExecutableFolder folder;
    std::unique_ptr<PrintDialogs> print = makeQtPrintDialogs();
};

RealServices::RealServices()
    : m_parts(std::make_unique<Parts>())
{
    // With modal left null, runModal falls back to QDialog::exec().
    m_services = Services{.clock = &m_parts->clock,
                          .messages = &m_parts->messages,
                          .files = &m_parts->files,
                          .processes = &m_parts->processes,
                          .sound = &m_parts->sound,
                          .help = &m_parts->help,
                          .folder = &m_parts->folder,
                          .modal = nullptr,
                          .print = m_parts->print.get()};
}

// Defined here, where Parts is complete, as unique_ptr needs for its deleter.
RealServices::~RealServices() = default;

} // namespace mv::platform
