#pragma once
// The seams to the operating system. Everything that leaves the process or waits
// for a person goes through one of these small interfaces, so that tests can put
// a double in its place. The set in use is installed by an InstalledServices scope
// (main() holds one for the whole run, each test its own) and read through services().

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QDialog;

namespace mv::platform {

class PrintDialogs;

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class MessageBoxes {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    // YesNoDefaultNo: a question whose Enter answers No (it would overwrite something).
    // ReloadOrKeepEditing: "再読込(&R)" answers Yes, "編集を続ける(&E)" (the default and Esc) No.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo, ReloadOrKeepEditing };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~MessageBoxes() = default;
    virtual Answer show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                        Buttons buttons) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled. `fileName` presets the
    // file-name box (for example "*.mdb"); `filter` is Qt's "Name (*.ext);;..." form.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& caption,
                                            const QString& fileName, const QString& filter) = 0;
    // As openFile, starting in `folder` and listing the newest names first (the backup
    // generations are named by their date and time).
    virtual std::optional<QString> openFileNewestFirst(QWidget* parent, const QString& caption,
                                                       const QString& folder, const QString& filter) = 0;
    // Where to write a new file: the chosen path, or nothing when cancelled. `fileName`
    // presets the name and may carry the folder to start in.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& caption, const QString& fileName,
                                            const QString& filter) = 0;
    // A folder: the chosen one, or nothing when cancelled; starts in `folder`.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;
};

class Processes {
public:
    struct Failure {
        int number = 0;
        QString description;
    };
    virtual ~Processes() = default;
    // Starts a program without waiting for it; never through a shell.
    virtual std::optional<Failure> startDetached(const QString& program, const QStringList& arguments) = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // Starts playing a sound file and returns at once; a file that cannot be
    // played is silently ignored.
    virtual void play(const QString& path) = 0;
};

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showContents(QWidget* parent, const QString& helpFile) = 0;
    virtual void showIndex(QWidget* parent, const QString& helpFile) = 0;
    virtual void quit() = 0;
};

class ProgramFolder {
public:
    virtual ~ProgramFolder() = default;
    virtual QString path() const = 0;
    // A file of the program folder by the system's name, which may start with "\"
    // (the platform's separator) as in "\MtrvlSys.ini".
    QString file(const QString& name) const;
    // The folder with a trailing separator, the meaning of "#" in the initialisation files.
    QString withSeparator() const;

    // Where the program writes at run time (the settings file) and where the user's own
    // initialisation file is looked for. The program folder itself, except for an
    // installed program, whose folder is not the user's to write (see settingsFolderFor).
    virtual QString settingsPath() const { return path(); }
    // A file of the settings folder by the system's name, as file().
    QString settingsFile(const QString& name) const;
};

// The settings folder of a program in `programFolder`: that folder when this user may
// write to it and it is not part of the installed system (nothing under /usr is written
// at run time, not even by root), else `userFolder` (the user's configuration folder).
QString settingsFolderFor(const QString& programFolder, bool writable, const QString& userFolder);

// Runs a modal dialog. The real runner calls exec(); a test runner acts on the
// dialog while it is "shown" and closes it.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

struct Services {
    Clock* clock = nullptr;
    MessageBoxes* messages = nullptr;
    FileDialogs* files = nullptr;
    Processes* processes = nullptr;
    Sound* sound = nullptr;
    HelpViewer* help = nullptr;
    ProgramFolder* folder = nullptr;
    ModalRunner* modal = nullptr; // none: dialogs run with exec()
    PrintDialogs* print = nullptr;
};

// The installed seams. They stand for the operating system itself, of which a process
// has one, and are reached by the system's own procedures (the messages, the checks)
// that take no context.
const Services& services();

// Installs `seams` for the lifetime of the scope and then puts back the set it
// replaced; scopes nest. The only way to change the seams in use.
class InstalledServices {
public:
    explicit InstalledServices(const Services& seams);
    ~InstalledServices();
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

private:
    Services m_replaced;
};

inline Clock& clock() { return *services().clock; }
inline MessageBoxes& messages() { return *services().messages; }
inline FileDialogs& fileDialogs() { return *services().files; }
inline Processes& processes() { return *services().processes; }
inline Sound& sound() { return *services().sound; }
inline HelpViewer& help() { return *services().help; }
inline ProgramFolder& programFolder() { return *services().folder; }

// Shows a dialog modally through the installed runner and returns its result.
int runModal(QDialog& dialog);

} // namespace mv::platform
