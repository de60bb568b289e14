/*
 * Runs the template window. The constructor builds the menu, the list and three buttons, binds the
 * record source to the schedule database and loads the templates into m_templates and the list.
 * Every command, whether from the menu, a button or a double click (index 0), goes through
 * cmdEdit_Click by its index into kTags. Opening and adding run the task editor modally in
 * template mode and reload the list only when it saved; deleting asks first and reloads
 * afterwards. showTemplateDialog keeps one such window per schedule window by looking among that
 * window's direct children.
 */
#include "schedule/TemplateDialog.h"

#include "schedule/StoreMessages.h"
#include "schedule/core/TaskEdit.h"
#include "schedule/WorkDialog.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::schedule {
namespace {

// The three arrays are indexed alike: index i gives the tag that cmdEdit_Click tests, the button's
// caption and the menu item's caption.
const QString kTags[3] = {QStringLiteral("Update"), QStringLiteral("Add"), QStringLiteral("Delete")};
const QString kButtonCaptions[3] = {QStringLiteral("開く (&O)"), QStringLiteral("追加 (&A)"), QStringLiteral("削除 (&D)")};
const QString kMenuCaptions[3] = {QStringLiteral("開く(&O)"), QStringLiteral("追加(&A)"), QStringLiteral("削除(&D)")};

} // namespace

form_Template_Dialog::form_Template_Dialog(const db::DatabaseHandle& schedule, DataFileAccess dataFile,
                                           QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint)
    , m_dataFile(std::move(dataFile))
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_Template_Dialog"));
    setWindowTitle(QStringLiteral("テンプレート編集"));
    // Deleted on close, so the next showTemplateDialog finds no child and builds a fresh window
    // that reads the templates again.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Closing this modeless window never counts towards quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_File"));
    file->addSeparator();
    QAction* end = file->addAction(QStringLiteral("終了(&X)"));
    end->setObjectName(QStringLiteral("mnu_End"));
    connect(end, &QAction::triggered, this, &QWidget::close);
    QMenu* operation = bar->addMenu(QStringLiteral("操作(&P)"));
    operation->setObjectName(QStringLiteral("mnu_Ope"));
    for (int i = 0; i < 3; ++i) {
        QAction* item = operation->addAction(kMenuCaptions[i]);
        item->setObjectName(QStringLiteral("mnu_EditOpe(%1)").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { cmdEdit_Click(i); });
    }

    auto* caption = new QLabel(QStringLiteral("テンプレート用作業"));
    caption->setObjectName(QStringLiteral("Label1"));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lvwTemplate"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("ＩＤ"), QStringLiteral("作業")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->resizeSection(0, 40);  // 400 twips, room for the header
    m_list->header()->resizeSection(1, 267); // 4000 twips
    m_list->setMinimumSize(340, 260);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(0); });

    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(kButtonCaptions[i]);
        b->setObjectName(QStringLiteral("cmdEdit(%1)").arg(i));
        b->setProperty("Tag", kTags[i]);
        b->setAutoDefault(true);
        b->setMinimumWidth(100);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdEdit_Click(i); });
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    buttons->addStretch(1);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(m_list, 1);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(body);
    // SetFixedSize makes the dialog take its layout's size hint and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    shell::noDefaultButton(this);
    shell::tabOrder({m_list, m_buttons[0], m_buttons[1], m_buttons[2]});

    // The record source is bound before loadTemplates, which reads through it.
    m_datWork.setDatabase(schedule);
    loadTemplates();
}

void form_Template_Dialog::loadTemplates()
{
    // The list is rebuilt even when loading failed, from whatever m_templates holds afterwards;
    // the errors are shown only once the list is drawn.
    const StoreResult loaded = Load_Templates(m_templates, m_datWork);
    m_list->clear();
    for (const Work& w : m_templates) {
        // Line breaks in 内容 become spaces so that each template fits on one row; the key stored
        // under UserRole is what selectedKey and reselect look up.
        auto* row = new QTreeWidgetItem(m_list, {QString::number(w.ID), QString(w.内容).replace(u'\n', u' ')});
        row->setData(0, Qt::UserRole, w.Key);
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    showStoreErrors(loaded, this);
}

QString form_Template_Dialog::selectedKey() const
{
    return shell::selectedKey(m_list);
}

void form_Template_Dialog::reselect(const QString& key)
{
    shell::selectKey(m_list, key);
    m_list->setFocus();
}

void form_Template_Dialog::cmdEdit_Click(int index)
{
    const QString& tag = kTags[index];
    const QString key = selectedKey();
    // Open and delete need a row: with no templates, or with none selected, a message is shown and
    // nothing else happens. Add needs neither.
    if (tag != u"Add") {
        if (m_templates.isEmpty()) {
            shell::Show_Message(QStringLiteral("編集する作業がありません。"), shell::Icon::Exclamation, shell::Buttons::Ok,
                                shell::kMessageTitle, this);
            return;
        }
        if (key.isEmpty()) {
            shell::xMsg_No_Row_Selected(QStringLiteral("編集"), this);
            return;
        }
    }
    // When a row is found, the editor opens that template. Otherwise it starts a new one dated
    // today.
    const Work* chosen = m_templates.find(key);
    if (tag == u"Update" || tag == u"Add") {
        // The list may be read again while the editor is up: work on a copy.
        const std::optional<Work> opened = chosen ? std::optional<Work>(*chosen) : std::nullopt;
        // The editor lives on the stack and runs modal. Operation 1 puts it in template mode.
        form_Work_Dialog editor(m_datWork.databaseHandle(), m_dataFile, this);
        if (opened)
            editor.Update_Proc(1, *opened);
        else
            editor.Add_Proc(1, platform::clock().today());
        platform::runModal(editor);
        // -1 means the editor saved, by ＯＫ or by an earlier 更新, so only then is the list read
        // again.
        if (editor.iRetValue == -1)
            loadTemplates();
        // After an add nothing is selected (empty key). After an open, the same key is looked for
        // again in the reloaded list.
        reselect(opened ? key : QString());
        return;
    }
    // Any answer other than Yes leaves the template in place.
    if (shell::Show_Message(QStringLiteral("「") + chosen->内容 + QStringLiteral("」を削除してもよろしいですか？"),
                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this)
        != shell::Answer::Yes)
        return;
    // Only the template as listed: one another desk changed or deleted meanwhile stays.
    const StoreResult removed = Delete_Template(chosen->ID, m_datWork, chosen);
    // Errors are shown, and the list is read again in either case so that it shows what the
    // database now holds.
    showStoreErrors(removed, this);
    loadTemplates();
}

void showTemplateDialog(const db::DatabaseHandle& database, const DataFileAccess& dataFile, QWidget* schedule)
{
    // One window per schedule window, its child: it goes when the schedule window goes.
    auto* window = schedule ? schedule->findChild<form_Template_Dialog*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // With a null schedule window there is no parent to search, so every call makes a new
    // parentless window.
    if (!window) {
        window = new form_Template_Dialog(database, dataFile, schedule);
        window->show();
    }
    // Both paths raise and activate, so a second call brings the existing window to the front.
    window->raise();
    window->activateWindow();
}

} // namespace mv::schedule
