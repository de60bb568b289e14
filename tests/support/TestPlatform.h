#pragma once
// Test doubles of the platform seams and a scope that installs them.

#include "platform/core/Platform.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QTemporaryDir>

#include <functional>

namespace mv::test {

class FakeClock final : public platform::Clock {
public:
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void set(int y, int m, int d, int hh = 9, int mm = 0, int ss = 0)
    {
        m_now = QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
    }

private:
    QDateTime m_now{QDate(2026, 6, 10), QTime(9, 55)};
};

struct ShownMessage {
    QString title;
    QString text;
    platform::MessageBoxes::Icon icon;
    platform::MessageBoxes::Buttons buttons;
};

class FakeMessageBoxes final : public platform::MessageBoxes {
public:
    Answer show(QWidget*, const QString& title, const QString& text, Icon icon, Buttons buttons) override;

    // Answers given in order to the next questions; when none is scripted a box
    // answers OK, a Yes/No question answers Yes, and reload-or-keep-editing keeps editing.
    void script(Answer answer) { m_answers.enqueue(answer); }
    // Called while a box is "shown", for tests that act at that moment.
    std::function<void(const ShownMessage&)> onShow;

    QList<ShownMessage> shown;
    QStringList texts() const;
    void clear() { shown.clear(); }

private:
    QQueue<Answer> m_answers;
};

class FakeFileDialogs final : public platform::FileDialogs {
public:
    std::optional<QString> openFile(QWidget*, const QString& caption, const QString& fileName,
                                    const QString& filter) override;
    std::optional<QString> openFileNewestFirst(QWidget*, const QString& caption, const QString& folder,
                                               const QString& filter) override;
    std::optional<QString> saveFile(QWidget*, const QString& caption, const QString& fileName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(QWidget*, const QString& caption, const QString& folder) override;
    // One queue of answers for every kind of file dialog, in the order they are asked.
    void script(std::optional<QString> answer) { m_answers.enqueue(std::move(answer)); }

    struct Request {
        QString caption, fileName, filter;
        QString kind = QStringLiteral("open"); // "open", "newest", "save" or "folder"
        QString folder;                        // where a newest-first or folder dialog starts
    };
    QList<Request> requests;

private:
    std::optional<QString> answer();
    QQueue<std::optional<QString>> m_answers;
};

class FakeProcesses final : public platform::Processes {
public:
    std::optional<Failure> startDetached(const QString& program, const QStringList& arguments) override;

    struct Started {
        QString program;
        QStringList arguments;
    };
    QList<Started> started;
    std::optional<Failure> failNext;
    // Asked for every start that failNext does not fail; a failure it gives fails the start.
    std::function<std::optional<Failure>(const QStringList& arguments)> failWhen;
};

class FakeSound final : public platform::Sound {
public:
    void play(const QString& path) override { played.append(path); }
    QStringList played;
};

class FakeHelpViewer final : public platform::HelpViewer {
public:
    void showContents(QWidget*, const QString& helpFile) override { calls.append("contents:" + helpFile); }
    void showIndex(QWidget*, const QString& helpFile) override { calls.append("index:" + helpFile); }
    void quit() override { calls.append(QStringLiteral("quit")); }
    QStringList calls;
};

class TempProgramFolder final : public platform::ProgramFolder {
public:
    QString path() const override { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Runs a "modal" dialog by handing it to the handler scripted for it (by
// objectName), which acts on it and returns its result. A dialog with no handler
// is cancelled (result 0) so that a test never hangs on a window.
class ScriptedModalRunner final : public platform::ModalRunner {
public:
    int run(QDialog& dialog) override;
    void on(const QString& objectName, std::function<int(QDialog&)> handler)
    {
        m_handlers[objectName].enqueue(std::move(handler));
    }
    QStringList ran; // objectNames in the order they were shown

private:
    QHash<QString, QQueue<std::function<int(QDialog&)>>> m_handlers;
};

// Installs a full set of doubles for the lifetime of the scope.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    FakeClock clock;
    FakeMessageBoxes messages;
    FakeFileDialogs files;
    FakeProcesses processes;
    FakeSound sound;
    FakeHelpViewer help;
    TempProgramFolder folder;
    ScriptedModalRunner modal;

    // Writes a file into the program folder (name may start with "\").
    QString writeFile(const QString& name, const QByteArray& bytes) const;

private:
    platform::Services doubles();
    platform::InstalledServices m_installed{doubles()}; // after the doubles it points to
};

} // namespace mv::test
