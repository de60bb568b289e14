/*
 * Lets the user enter or edit one application association: a description, an extension and a
 * program path. Add_Proc or Update_Proc must run before the dialog is shown, because they point it
 * at the association and its list. confirm checks the boxes against that list and writes them into
 * the association only when every check passes. OK, Cancel and a close from outside all end
 * through confirm or reject. These set iRetValue and m_done, so a close that comes afterwards is
 * accepted without checking again.
 */
#include "app/AppDialog.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::app {

// Built from the shell's dialog parts, over the settings the shell keeps.
using namespace shell;

form_App_Dialog::form_App_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_App_Dialog"));
    setWindowTitle(QStringLiteral("アプリケーションの登録"));
    setModal(true);
    noDefaultButton(this);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMaxLength(50);
    m_extension = new QLineEdit;
    m_extension->setObjectName(QStringLiteral("txtExtension"));
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setMaxLength(255);
    m_path->setMinimumWidth(320);

    auto* refer = new QPushButton(QStringLiteral("参照"));
    refer->setObjectName(QStringLiteral("cmdRefer"));
    connect(refer, &QPushButton::clicked, this, &form_App_Dialog::browse);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("アプリケーション名（説明）")), 0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("拡張子（先頭に「．」ピリオドをつける）")), 2, 0, 1, 2);
    m_extension->setMaximumWidth(120);
    grid->addWidget(m_extension, 3, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("ファイル")), 4, 0, 1, 2);
    grid->addWidget(m_path, 5, 0);
    grid->addWidget(refer, 5, 1);

    auto* ok = new QPushButton(QStringLiteral("ＯＫ"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(100);
    }
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &form_App_Dialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    Set_IMEMode();
    adjustSize();
    setFixedSize(sizeHint());
    Centre_On_Screen(this);
}

// Starts with empty boxes. Both pointers are kept until the dialog ends, because confirm reads the
// list and writes into the association.
void form_App_Dialog::Add_Proc(App& cApp, const AppCollection& cApps)
{
    m_app = &cApp;
    m_apps = &cApps;
    m_name->clear();
    m_extension->clear();
    m_path->clear();
}

// Fills the boxes from the association. The changes reach it only through confirm, so Cancel
// leaves it untouched.
void form_App_Dialog::Update_Proc(App& cApp, const AppCollection& cApps)
{
    m_app = &cApp;
    m_apps = &cApps;
    m_name->setText(cApp.Name);
    m_extension->setText(cApp.Extension);
    m_path->setText(cApp.Path);
}

void form_App_Dialog::Set_IMEMode()
{
    // When the option is 1, the name gets Hiragana input and the extension and path get half-width
    // alphanumerics. Any other value leaves the input mode uncontrolled.
    const bool on = settings().extra.Opt_IMEMode == 1;
    Set_IME_Mode(m_name, on ? ime::Hiragana : ime::NoControl);
    Set_IME_Mode(m_extension, on ? ime::HalfAlnum : ime::NoControl);
    Set_IME_Mode(m_path, on ? ime::HalfAlnum : ime::NoControl);
}

void form_App_Dialog::browse()
{
    const auto chosen = platform::fileDialogs().openFile(
        this, QString(), QString(), QStringLiteral("実行ﾌｧｲﾙ (*.exe);;すべてのﾌｧｲﾙ (*.*)"));
    // A cancelled file dialog returns no value, and the box is then set to an empty string.
    m_path->setText(chosen.value_or(QString()));
}

bool form_App_Dialog::confirm()
{
    const QString extension = m_extension->text().trimmed();
    // The trimmed text is written back, so the box shows exactly what was checked and what will be
    // stored.
    m_extension->setText(extension);
    if (extension.isEmpty()) {
        xMsg_Not_Specified(QStringLiteral("拡張子"), this);
        m_extension->setFocus();
        return false;
    }
    // The word なし is accepted in place of a dotted extension. For example, "txt" is refused and
    // ".txt" passes.
    if (extension != QStringLiteral("なし") && !extension.startsWith(QLatin1Char('.'))) {
        xMsg_Input_Error(QStringLiteral("拡張子"), this);
        m_extension->setFocus();
        return false;
    }
    // The association's own key is skipped, so an edit may keep its extension. The comparison
    // ignores case: ".TXT" clashes with another association's ".txt".
    const QString key = m_app ? m_app->Key : QString();
    if (m_apps) {
        for (const App& other : *m_apps) {
            if (other.Key != key && other.Extension.toUpper() == extension.toUpper()) {
                xMsg_Duplicate_Input(QStringLiteral("拡張子"), this);
                m_extension->setFocus();
                return false;
            }
        }
    }
    // The path is only checked for being non-empty. Whether the file exists is not checked.
    if (m_path->text().isEmpty()) {
        xMsg_Not_Specified(QStringLiteral("ファイル"), this);
        m_path->setFocus();
        return false;
    }
    if (m_app) {
        m_app->Extension = extension;
        m_app->Name = m_name->text();
        m_app->Path = m_path->text();
    }
    // m_done is set before the dialog ends, so a later close event accepts at once instead of
    // running confirm again.
    iRetValue = -1;
    m_done = true;
    done(QDialog::Accepted);
    return true;
}

void form_App_Dialog::reject()
{
    // Cancel also marks the dialog done, with 0 as the answer.
    iRetValue = 0;
    m_done = true;
    QDialog::reject();
}

void form_App_Dialog::closeEvent(QCloseEvent* event)
{
    // Closing from outside (the task list) acts as OK; a refused OK keeps it open.
    if (m_done || confirm())
        event->accept();
    else
        event->ignore();
}

} // namespace mv::app
