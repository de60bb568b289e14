/*
 * Builds and drives the file tree from the registry's kinds, keeping each node's kind ID and its
 * open state as item data. Clicks, activations and the node's expand and collapse all go through
 * setOpen so the open or closed picture follows the node's state. A click on a kind that has a
 * list is handed to the owning form_ManageList. The owner also drives the tree back, collapsing a
 * node and being told when the view closes.
 */
#include "datafile/FileView.h"

#include "datafile/ManageListWindow.h"
#include "datafile/Pictures.h"
#include "datafile/core/Registry.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

// Per-item data roles: the kind's ID, whether the node shows its open picture, and the mark of the
// root node.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kOpenRole = Qt::UserRole + 2;
constexpr int kRootRole = Qt::UserRole + 3;

} // namespace

form_FileView::form_FileView(form_ManageList& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("form_FileView"));
    setWindowTitle(QStringLiteral("ファイルリスト"));
    setWindowIcon(pictures::tree(QStringLiteral("Motorvale")));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvFileList"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(18);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(true);
    // The tree covers the whole window, whatever its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    // Activation (Enter or double-click) takes the same path as a single click.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvFileList_NodeClick(item); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { tvFileList_NodeClick(item); });
    // Expanding or collapsing by hand keeps the node's picture in step with its state.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { setOpen(item, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { setOpen(item, false); });

    Set_tvFileList();
}

void form_FileView::Set_tvFileList()
{
    m_tree->clear();
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* second = nullptr;
    for (const MgObj& kind : cMgObjs()) {
        if (!kind.LvFlag)
            continue;
        // The first kind shown in the tree becomes the root; it keeps the program picture and has
        // no open state.
        if (!root) {
            root = new QTreeWidgetItem(m_tree, QStringList{kind.ID});
            root->setData(0, kKeyRole, kind.ID);
            root->setData(0, kRootRole, true);
            root->setIcon(0, pictures::tree(QStringLiteral("Motorvale")));
            continue;
        }
        // The parent is found among nodes already built, so a kind must come after its parent in
        // the registry.
        QTreeWidgetItem* parent = node(kind.LvParent);
        if (!parent)
            continue; // a kind under a node that is not in the tree has nowhere to hang
        auto* item = new QTreeWidgetItem(parent, QStringList{kind.ID});
        item->setData(0, kKeyRole, kind.ID);
        // A new child starts with its closed picture.
        setOpen(item, false);
        if (!second)
            second = item;
    }
    if (second)
        m_tree->scrollToItem(second); // making it visible expands the root
    if (root)
        root->setExpanded(true);
}

QTreeWidgetItem* form_FileView::node(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    // Searches every node in tree order; with duplicate keys the first one wins.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

bool form_FileView::showsOpen(const QTreeWidgetItem* node)
{
    return node && node->data(0, kOpenRole).toBool();
}

void form_FileView::setOpen(QTreeWidgetItem* item, bool open)
{
    // The root is skipped, so its picture never changes.
    if (!item || item->data(0, kRootRole).toBool())
        return;
    item->setData(0, kOpenRole, open);
    item->setIcon(0, pictures::tree(open ? QStringLiteral("Open") : QStringLiteral("Closed")));
}

void form_FileView::tvFileList_NodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A kind's node shows itself open while its list is worked on, folder or not.
    item->setExpanded(true);
    setOpen(item, true);
    const MgObj* kind = cMgObjs().find(item->data(0, kKeyRole).toString());
    // A kind that is not in the registry, or has no list, only expands.
    if (!kind || !kind->ListFlag)
        return;
    m_owner.showList(kind->ID);
}

void form_FileView::Node_Expand_False(const QString& sKey)
{
    if (QTreeWidgetItem* item = node(sKey)) {
        item->setExpanded(false);
        setOpen(item, false);
    }
    // The owner is told even when no node has that key.
    m_owner.Set_ButtonFileView_Press();
}

void form_FileView::closeEvent(QCloseEvent* event)
{
    // The owner forgets this view before the window is allowed to close.
    m_owner.fileViewClosed(this);
    event->accept();
}

} // namespace mv::datafile
