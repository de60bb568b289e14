/*
 * Lets the user pick a data kind, then either choose an existing record of it through
 * form_Refer_Dialog or add one through EditClass, and copies that record's kind, ID and two names
 * into the public result fields. Open_Dialog must run before the dialog is shown, since it sets
 * the caption and refills the kind list from the registry. The 選択 button, Enter and a double-click
 * all reach cmdEdit_Click with index 0; 新規登録 reaches it with index 1. cmdEdit_Click closes the
 * dialog once the sub-window returns. iRetValue ends as -1 only when a record was picked or added;
 * every other path leaves it 0.
 */
#include "datafile/ObjSelDialog.h"

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "platform/Twips.h"
#include "platform/core/Platform.h"
#include "shell/DialogParts.h"
#include "shell/core/Config.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::datafile {

form_OBjSel_Dialog::form_OBjSel_Dialog(const DataFileContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_OBjSel_Dialog"));
    setWindowTitle(QStringLiteral("データファイルからの選択"));

    m_frame = new QGroupBox(QStringLiteral("？？？データの選択"));
    m_frame->setObjectName(QStringLiteral("frmTitle"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("LstObject"));
    // Single selection, so cmdEdit_Click takes at most one kind, the first selected item.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter or a double-click on a kind acts as "選択".
    shell::chooseOnEnterOrDoubleClick(m_list, [this] { cmdEdit_Click(0); });
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(8, 6, 8, 8);
    frameLayout->addWidget(m_list);

    m_edit[0] = shell::plainButton(QStringLiteral("cmdEdit(0)"), QStringLiteral("選択"));
    m_edit[0]->setProperty("Tag", QStringLiteral("Select"));
    m_edit[1] = shell::plainButton(QStringLiteral("cmdEdit(1)"), QStringLiteral("新規登録"));
    m_edit[1]->setProperty("Tag", QStringLiteral("Add"));
    m_cancel = shell::plainButton(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"));
    connect(m_edit[0], &QPushButton::clicked, this, [this] { cmdEdit_Click(0); });
    connect(m_edit[1], &QPushButton::clicked, this, [this] { cmdEdit_Click(1); });
    connect(m_cancel, &QPushButton::clicked, this, &form_OBjSel_Dialog::cmdCancel_Click);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    // Every button shares one width of 1200 twips, converted to pixels at this widget's DPI.
    const int buttonWidth = platform::twipsX(*this, 1200);
    for (QPushButton* b : {m_edit[0], m_edit[1], m_cancel}) {
        b->setFixedWidth(buttonWidth);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(m_frame, 1);
    layout->addLayout(buttons);

    // The size is fixed at 4800 x 3600 twips, so the layout never has to grow.
    setFixedSize(platform::windowTwips(*this, 4800, 3600));
    m_list->setFocus();
}

void form_OBjSel_Dialog::Open_Dialog(const QString& sCaption)
{
    m_frame->setTitle(sCaption);
    Set_Object_List();
}

void form_OBjSel_Dialog::Set_Object_List()
{
    m_list->clear();
    // Only kinds whose Schedule is set are listed, in the registry's own order.
    for (const MgObj& kind : cMgObjs()) {
        if (kind.Schedule)
            m_list->addItem(kind.ID);
    }
}

void form_OBjSel_Dialog::cmdEdit_Click(int index)
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const QString kind = selected.isEmpty() ? QString() : selected.first()->text();
    // With no kind chosen the dialog warns and stays open, so the user can still pick one.
    if (kind.isEmpty()) {
        shell::Show_Message(QStringLiteral("オブジェクトが選択されていません。"), shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    if (index == 0)
        selectRecord(kind);
    else
        addRecord(kind);
    // The dialog closes after either action, even when the sub-window was cancelled. The result is
    // Accepted only when iRetValue is -1, so a caller may test either.
    done(iRetValue == -1 ? QDialog::Accepted : QDialog::Rejected);
}

void form_OBjSel_Dialog::selectRecord(const QString& kind)
{
    // Resetting first means a vanished kind or a cancelled pick returns 0, never the result of an
    // earlier pick.
    iRetValue = 0;
    // The list was filled from the registry; a kind gone from it since has nothing to list.
    if (!cMgObjs().find(kind))
        return;
    form_Refer_Dialog refer(m_context, this);
    refer.Open_Dialog(kind, m_context.database);
    platform::runModal(refer);
    // The refer dialog reports -1 in iRef_Action when a record was chosen; only then are its ID
    // and two names copied.
    iRetValue = refer.iRef_Action;
    if (iRetValue == -1) {
        sRetObjID = kind;
        iRetDataID = refer.iRef_Object1;
        sRetDataName = refer.sRef_Object1;
        sRetDataNext = refer.sRef_Object2;
    }
}

void form_OBjSel_Dialog::addRecord(const QString& kind)
{
    iRetValue = 0;
    const MgObj* entry = cMgObjs().find(kind);
    if (!entry)
        return;
    // Copies: the edit window may run long, and the registry is the registry's.
    const Family parent = entry->Parent;
    const QString cls = entry->Class;
    EditClass edit(m_context);
    iRetValue = edit.Add_Function(kind, parent, cls);
    if (iRetValue == -1) {
        sRetObjID = kind;
        // DataID is text. toLongLong turns it into a number, giving 0 for non-numeric text, and
        // the value is then narrowed to 32 bits.
        iRetDataID = static_cast<std::int32_t>(edit.DataID().toLongLong());
        sRetDataName = edit.DataName();
        sRetDataNext = edit.DataNext();
    }
}

void form_OBjSel_Dialog::cmdCancel_Click()
{
    iRetValue = 0;
    done(QDialog::Rejected);
}

void form_OBjSel_Dialog::reject()
{
    // Every reject path ends as キャンセル, with iRetValue 0.
    cmdCancel_Click();
}

void form_OBjSel_Dialog::keyPressEvent(QKeyEvent* event)
{
    // No button here answers Esc.
    if (event->key() == Qt::Key_Escape) {
        // Swallowing Esc here keeps QDialog::keyPressEvent from turning it into reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void form_OBjSel_Dialog::closeEvent(QCloseEvent* event)
{
    // Closed from the system menu or the task manager while shown: as キャンセル.
    if (isVisible())
        cmdCancel_Click();
    // The event is accepted, so the window closes however it was asked to.
    event->accept();
}

} // namespace mv::datafile
