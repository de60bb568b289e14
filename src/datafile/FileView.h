#pragma once
// form_FileView, the file tree of the data-file window: one node per data kind of the
// registry that is shown in the tree, keyed by the kind's ID. Clicking a kind opens
// (or brings forward) its list window; folders only expand.

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace mv::datafile {

class form_ManageList;

class form_FileView : public QWidget {
    Q_OBJECT
public:
    explicit form_FileView(form_ManageList& owner, QWidget* parent = nullptr);

    // Builds the tree from the registry.
    void Set_tvFileList();
    // Collapses the node of the kind, then shows the FileView button pressed.
    void Node_Expand_False(const QString& sKey);

    QTreeWidget* tree() const { return m_tree; }
    QTreeWidgetItem* node(const QString& key) const;
    // A click on a node (the tree's own clicks come here too).
    void tvFileList_NodeClick(QTreeWidgetItem* node);
    // Whether a node shows its "Open" picture.
    static bool showsOpen(const QTreeWidgetItem* node);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setOpen(QTreeWidgetItem* node, bool open);

    form_ManageList& m_owner;
    QTreeWidget* m_tree = nullptr;
};

} // namespace mv::datafile
