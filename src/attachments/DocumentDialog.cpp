/*
 * Builds and runs the dialog that registers one document: a description, a file path with a browse
 * button, and a read-only list of the extension associations from the options. OK accepts only
 * when the path is filled and shell::Make_Command_Line returns -1 for it; otherwise a message is
 * shown and the focus goes back to the path. Every way of ending goes through finish, which sets
 * iRetValue, marks the dialog finished and hides it, so a second press does nothing. Closing the
 * window counts as OK, and Escape as cancel.
 */
#include "attachments/DocumentDialog.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace mv::attachments {
namespace {

int twips(const QWidget& w, int value)
{
    // Converts twips, 1440 to the inch, to pixels at the widget's logical DPI: at 96 DPI, 800
    // twips give 53 pixels and 2000 give 133.
    return int(std::lround(double(value) * w.logicalDpiX() / 1440.0));
}

QPushButton* button(const QString& name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Enter presses the focused button; from a text box it submits nothing.
    b->setAutoDefault(true);
    // Not the default either, so Enter presses a button only while it has the focus.
    b->setDefault(false);
    b->setMinimumWidth(96);
    return b;
}

// The file dialog's filter in Qt's form: all files first, then one entry per
// association that names an extension.
QString fileFilter(bool& anyAssociation)
{
    const shell::ConfigData& data = shell::settings().data;
    QStringList filters{QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")};
    anyAssociation = false;
    // Associations are numbered from 1; the bound on App_Extension's size stops a count larger
    // than the list from reading past its end.
    for (int i = 1; i <= data.App_Count && i < int(data.App_Extension.size()); ++i) {
        const QString& extension = data.App_Extension[i];
        // An association whose extension is the literal なし names none and adds no filter entry.
        if (extension == u"なし")
            continue;
        // Example: name Text and extension .txt give "Text(*.txt) (*.txt)".
        filters << data.App_Name[i] + QStringLiteral("(*") + extension + QStringLiteral(") (*") + extension + u')';
        anyAssociation = true;
    }
    // Qt separates filter entries with ";;".
    return filters.join(QStringLiteral(";;"));
}

} // namespace

form_Document_Dialog::form_Document_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Document_Dialog"));
    setWindowTitle(QStringLiteral("ドキュメントの登録"));
    setModal(true);

    txtContent = shell::textBox(QStringLiteral("txtContent"), 50);
    txtPath = shell::textBox(QStringLiteral("txtPath"), 255);
    cmdRefer = button(QStringLiteral("cmdRefer"), QStringLiteral("参照"));
    // Drops the 96-pixel minimum set by button, so the browse button stays as narrow as its text.
    cmdRefer->setMinimumWidth(0);
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("ＯＫ"));
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"));

    lvwApp = new QTreeWidget;
    lvwApp->setObjectName(QStringLiteral("lvwApp"));
    lvwApp->setRootIsDecorated(false);
    lvwApp->setHeaderLabels({QStringLiteral("拡張子"), QStringLiteral("アプリケーション"), QStringLiteral("ファイル")});
    lvwApp->setColumnWidth(0, twips(*lvwApp, 800));
    lvwApp->setColumnWidth(1, twips(*lvwApp, 2000));
    lvwApp->setColumnWidth(2, twips(*lvwApp, 2000));
    lvwApp->setSelectionMode(QAbstractItemView::NoSelection);
    lvwApp->setFocusPolicy(Qt::NoFocus); // it only shows the associations
    lvwApp->setMinimumHeight(120);

    auto* fields = new QGridLayout;
    fields->addWidget(shell::caption(QStringLiteral("lblContent"), QStringLiteral("ドキュメント名（説明）")), 0, 0);
    fields->addWidget(txtContent, 0, 1, 1, 2);
    fields->addWidget(shell::caption(QStringLiteral("lblPath"), QStringLiteral("ファイル")), 1, 0);
    fields->addWidget(txtPath, 1, 1);
    fields->addWidget(cmdRefer, 1, 2);
    fields->setColumnStretch(1, 1);
    // At 96 DPI the path box is at least 360 pixels wide.
    txtPath->setMinimumWidth(twips(*txtPath, 5400));

    auto* frame = new QGroupBox(QStringLiteral("登録できるアプリケーション（オプション）"));
    frame->setObjectName(QStringLiteral("fraApp"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(lvwApp);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addWidget(frame);
    root->addLayout(buttons);

    // The association list is left out of the tab order because it takes no focus.
    shell::tabOrder({txtContent, txtPath, cmdRefer, cmdOK, cmdCancel});
    // Qt would make a button that had the focus the default, pressed by Enter in a text box.
    shell::noDefaultButton(this);

    connect(cmdRefer, &QPushButton::clicked, this, &form_Document_Dialog::cmdRefer_Click);
    connect(cmdOK, &QPushButton::clicked, this, &form_Document_Dialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &form_Document_Dialog::cmdCancel_Click);

    Set_IMEMode();
    fillApplications();
    adjustSize();
    // Fixed to the laid-out size, in line with the fixed-size window hint.
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
    txtContent->setFocus();
}

void form_Document_Dialog::Set_IMEMode()
{
    // IME modes are set only when the option is 1: hiragana for the description, half-width
    // alphanumerics for the path.
    if (shell::settings().extra.Opt_IMEMode != 1)
        return;
    shell::Set_IME_Mode(txtContent, shell::ime::Hiragana);
    shell::Set_IME_Mode(txtPath, shell::ime::HalfAlnum);
}

void form_Document_Dialog::fillApplications()
{
    lvwApp->clear();
    const shell::ConfigData& data = shell::settings().data;
    for (int i = 1; i <= data.App_Count && i < int(data.App_Extension.size()); ++i) {
        auto* item = new QTreeWidgetItem(lvwApp, {data.App_Extension[i], data.App_Name[i], data.App_Path[i]});
        // Each row also carries "Key" with its association number in the user role, e.g. "Key3"
        // for the third.
        item->setData(0, Qt::UserRole, QStringLiteral("Key") + QString::number(i));
    }
}

void form_Document_Dialog::cmdRefer_Click()
{
    bool anyAssociation = false;
    const QString filter = fileFilter(anyAssociation);
    const auto chosen = platform::fileDialogs().openFile(this, QStringLiteral("ファイルを開く"), QString(), filter);
    // A cancelled file dialog yields no value, which clears the path box rather than keeping the
    // old text.
    txtPath->setText(chosen.value_or(QString()));
}

void form_Document_Dialog::cmdOK_Click()
{
    // Ignored once finished, since a close event also calls this.
    if (m_finished)
        return;
    if (txtPath->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("ファイル"), this);
        txtPath->setFocus();
        return;
    }
    QString commandLine;
    // Any result other than -1 is treated as no association for the file, and the dialog stays
    // open.
    if (shell::Make_Command_Line(txtPath->text(), commandLine) != -1) {
        shell::Show_Message(QStringLiteral("指定したファイルはアプリケーションと関連付けされていないため登録できません。\r\n"
                                           "「オプション」でアプリケーションとファイル拡張子の関連付けを行ってください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        txtPath->setFocus();
        return;
    }
    // -1 is the value callers test in iRetValue for OK.
    finish(-1);
}

void form_Document_Dialog::cmdCancel_Click()
{
    if (!m_finished)
        finish(0);
}

void form_Document_Dialog::finish(std::int16_t result)
{
    // The dialog is hidden, not destroyed, so callers can still read the text boxes; the QDialog
    // result mirrors iRetValue.
    iRetValue = result;
    m_finished = true;
    hide();
    setResult(result == -1 ? QDialog::Accepted : QDialog::Rejected);
}

void form_Document_Dialog::closeEvent(QCloseEvent* event)
{
    // Closed from outside (the task list): OK; input it refuses keeps the dialog open.
    if (!m_finished)
        cmdOK_Click();
    // If OK refused the input, m_finished is still false and the close is ignored.
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void form_Document_Dialog::reject()
{
    // Escape and any other reject go through cancel, so iRetValue becomes 0 and the dialog is
    // hidden like any other ending.
    cmdCancel_Click();
}

} // namespace mv::attachments
