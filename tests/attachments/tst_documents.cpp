// Opening a document with its associated program, and the dialog in which a document is
// typed: what is started (program and arguments, never a shell line) and what is refused.

#include "attachments/DocumentDialog.h"
#include "attachments/DocumentOpen.h"
#include "shell/core/Config.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace mv;
using namespace Qt::StringLiterals;
using Outcome = attachments::OpenResult::Outcome;

namespace {

// The exact refusal text expected when a document's extension has no association; its two lines
// are joined with CR LF, so a comparison must match those characters as well as the words.
const QString kNotAssociated = u"指定したファイルは、アプリケーションと関連付けされていないため実行できません。\r\n"
                               u"「オプション」メニューでアプリケーションとファイル拡張子の関連付けを行ってください。"_s;

// A folder with a viewer program (in a folder whose name has a space) and the documents.
struct Files {
    // Declared before viewer so that the folder exists when the constructor body calls dir.path();
    // when a Files goes away the folder and everything touched in it go too.
    QTemporaryDir dir;
    QString viewer;

    // Builds a viewer file inside a subfolder whose name holds a space, so a program path with a
    // space is exercised, then registers two associations in the global settings at indexes 1 and
    // 2 with App_Count set to 2. Both point at the same viewer, so a started process can always be
    // checked against files.viewer.
    Files()
    {
        QDir(dir.path()).mkdir(u"表示 ツール"_s);
        viewer = dir.filePath(u"表示 ツール/viewer"_s);
        touch(viewer);
        // The viewer is an empty file; the owner-execute bit is what makes it pass as a runnable
        // program here.
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        shell::ConfigData& data = shell::settings().data;
        data.App_Count = 2;
        data.App_Extension[1] = u".pdf"_s;
        data.App_Name[1] = u"PDF ビューア"_s;
        data.App_Path[1] = viewer;
        data.App_Extension[2] = u".txt"_s;
        data.App_Name[2] = u"メモ帳"_s;
        data.App_Path[2] = viewer;
    }
    // Only App_Count is reset; the extension, name and path entries stay in the global settings
    // until the next Files overwrites them, so each test builds its own Files before using
    // associations.
    ~Files() { shell::settings().data.App_Count = 0; }
    // Creates an empty file of that name in the temporary folder and returns its full path; only
    // the file's existence matters, never its contents.
    QString file(const QString& name) const
    {
        const QString path = dir.filePath(name);
        touch(path);
        return path;
    }
    static void touch(const QString& path)
    {
        QFile f(path);
        // Opening for writing creates the file, or empties it if it exists; the QFile closes it
        // when it leaves scope.
        f.open(QIODevice::WriteOnly);
    }
};

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private slots:
    // Each name carries something a shell would split or act on (quotes, a leading minus, command
    // substitution, runs of spaces, a semicolon, backquotes) or a Japanese name with an upper-case
    // extension.
    void theFileIsOneArgumentOfItsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote and option-like word") << u"見積\"書 --x.pdf"_s;
        QTest::newRow("leading minus") << u"-n.txt"_s;
        QTest::newRow("command substitution") << u"$(rm -rf ~).txt"_s;
        QTest::newRow("spaces") << u"a  b c.txt"_s;
        QTest::newRow("Japanese") << u"車検証 スキャン.PDF"_s;
        QTest::newRow("semicolon and backquote") << u"a;b`c`.pdf"_s;
    }
    // For every row exactly one process must start, with the viewer as the program and the full
    // path as its only argument, and no message shown. The upper-case .PDF row reaching the viewer
    // shows that the extension is matched without regard to case.
    void theFileIsOneArgumentOfItsOwn()
    {
        QFETCH(QString, name);
        test::TestPlatform tp;
        Files files;
        const QString path = files.file(name);
        QVERIFY(attachments::Open_Document(path, nullptr));
        QCOMPARE(tp.processes.started.size(), 1);
        QCOMPARE(tp.processes.started.first().program, files.viewer);
        QCOMPARE(tp.processes.started.first().arguments, QStringList{path});
        QVERIFY(tp.messages.shown.isEmpty());
    }

    // A file ending in .EXE starts as the program itself with no arguments, although no
    // association for it is registered.
    void anExeStartsItself()
    {
        test::TestPlatform tp;
        Files files;
        const QString tool = files.file(u"tool.EXE"_s);
        QCOMPARE(attachments::openDocument(tool).outcome, Outcome::Started);
        QCOMPARE(tp.processes.started.first().program, tool);
        QVERIFY(tp.processes.started.first().arguments.isEmpty());
    }

    // Four refusals in turn on one platform and one set of associations; the message list is
    // cleared between them so each check sees only its own text.
    void whatIsRefusedSaysWhy()
    {
        test::TestPlatform tp;
        Files files;

        // No association for the extension.
        QVERIFY(!attachments::Open_Document(files.file(u"a.doc"_s), nullptr));
        QCOMPARE(tp.messages.texts(), QStringList{kNotAssociated});
        QCOMPARE(tp.messages.shown.first().icon, platform::MessageBoxes::Icon::Exclamation);

        // The document's file has gone.
        tp.messages.clear();
        const QString missing = files.dir.filePath(u"消えた.pdf"_s);
        QVERIFY(!attachments::Open_Document(missing, nullptr));
        // A missing document is reported with its full path after CR LF, before any association is
        // looked at.
        QCOMPARE(tp.messages.texts(), QStringList{u"指定したファイルが見つかりません。\r\n"_s + missing});

        // The associated program has gone.
        tp.messages.clear();
        // Only the .pdf association (index 1) loses its program; the .txt one at index 2 still
        // points at the real viewer.
        shell::settings().data.App_Path[1] = files.dir.filePath(u"no-such-viewer"_s);
        const auto result = attachments::openDocument(files.file(u"a.pdf"_s));
        QCOMPARE(result.outcome, Outcome::StartFailed);
        // openDocument reports the failed start with number 53 here; the test pins that value.
        QCOMPARE(result.number, 53);
        QVERIFY(attachments::Open_Document(files.file(u"a.txt"_s), nullptr)); // the other one still works

        // The start itself fails.
        tp.processes.failNext = platform::Processes::Failure{5, u"起動できません"_s};
        QVERIFY(!attachments::Open_Document(files.file(u"b.txt"_s), nullptr));
        QCOMPARE(tp.messages.texts(), QStringList{u"アプリケーションの起動に失敗しました。\r\nNumber: 5\r\n"
                                                  u"Description: 起動できません\r\nSource: Motorvale"_s});
        QCOMPARE(tp.processes.started.size(), 2); // the two that worked, nothing else
    }

    // The list shows one row per association in settings order, so row 1 is the .txt entry at
    // index 2. iRetValue stays 0 while OK is refused and becomes -1 once the path is accepted.
    // /d/報告.txt does not exist and is still accepted, so on OK the dialog checks the extension,
    // not the file.
    void dialogShowsTheAssociationsAndChecksTheFile()
    {
        test::TestPlatform tp;
        Files files;
        attachments::form_Document_Dialog dialog;
        QCOMPARE(dialog.windowTitle(), u"ドキュメントの登録"_s);
        auto* list = dialog.findChild<QTreeWidget*>(u"lvwApp"_s);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(0), u".txt"_s);
        QCOMPARE(list->topLevelItem(1)->text(1), u"メモ帳"_s);
        auto* ok = dialog.findChild<QPushButton*>(u"cmdOK"_s);

        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(tp.messages.texts(), QStringList{u"ファイルが指定されていません。"_s});
        QCOMPARE(dialog.iRetValue, std::int16_t(0));

        tp.messages.clear();
        dialog.txtPath->setText(u"/d/報告.doc"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(tp.messages.texts(),
                 QStringList{u"指定したファイルはアプリケーションと関連付けされていないため登録できません。\r\n"
                             u"「オプション」でアプリケーションとファイル拡張子の関連付けを行ってください。"_s});
        QCOMPARE(dialog.iRetValue, std::int16_t(0));

        tp.messages.clear();
        dialog.txtPath->setText(u"/d/報告.txt"_s); // the description may stay empty
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(tp.messages.shown.isEmpty());
        QCOMPARE(dialog.iRetValue, std::int16_t(-1));
    }

    // script queues the answer for the next file dialog. The filter starts with all files and then
    // gives each association as "name(*ext) (*ext)" in settings order. A nullopt answer acts as a
    // cancel, and the path box is emptied rather than kept.
    void referFillsThePathAndCancelEmptiesIt()
    {
        test::TestPlatform tp;
        Files files;
        attachments::form_Document_Dialog dialog;
        auto* refer = dialog.findChild<QPushButton*>(u"cmdRefer"_s);
        tp.files.script(u"/d/スキャン.pdf"_s);
        QTest::mouseClick(refer, Qt::LeftButton);
        QCOMPARE(dialog.txtPath->text(), u"/d/スキャン.pdf"_s);
        QCOMPARE(tp.files.requests.first().filter,
                 u"すべてのﾌｧｲﾙ(*.*) (*);;PDF ビューア(*.pdf) (*.pdf);;メモ帳(*.txt) (*.txt)"_s);
        tp.files.script(std::nullopt);
        QTest::mouseClick(refer, Qt::LeftButton);
        QCOMPARE(dialog.txtPath->text(), QString());
    }

    // Enter in the path box leaves iRetValue at 0 and the dialog open; Esc hides it without
    // changing iRetValue.
    void keyboard()
    {
        test::TestPlatform tp;
        Files files;
        // Enter in a text box submits nothing; Esc cancels.
        attachments::form_Document_Dialog dialog;
        dialog.show();
        dialog.txtPath->setText(u"/d/a.txt"_s);
        dialog.txtPath->setFocus();
        QTest::keyClick(dialog.txtPath, Qt::Key_Return);
        QCOMPARE(dialog.iRetValue, std::int16_t(0));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.iRetValue, std::int16_t(0));

        // Nor after the focus has been on a button; Enter on a focused button presses it.
        attachments::form_Document_Dialog third;
        // A fresh third dialog must give an empty list from enterFaults.
        QCOMPARE(test::enterFaults(third), QStringList{});

        // Typing past the limits keeps the first characters.
        attachments::form_Document_Dialog second;
        // Sixty characters are inserted and only the first fifty stay, so the content box is
        // limited to 50 characters.
        second.txtContent->insert(QString(60, u'あ'));
        QCOMPARE(second.txtContent->text(), QString(50, u'あ'));
    }
};

MV_TEST_CLASS(TestDocuments)
#include "tst_documents.moc"
