#pragma once
// A page of attached documents: the list (description, file) and the four commands
// "変更"/"編集", "追加", "削除", "開く" with what they do: the document dialog, the delete
// question, opening the file. The rows belong to the owner (a data-file record's documents,
// a task's documents) and are reached through DocumentRows; every change stays in the
// owner's memory until its window saves.

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace mv::attachments {

struct DocumentRow {
    QString key; // the owner's key of the row
    QString content;
    QString path;
};

// The owner's list as the page reads and changes it.
struct DocumentRows {
    std::function<std::vector<DocumentRow>()> rows;
    std::function<QString(const QString& content, const QString& path)> add; // the new row's key
    std::function<void(const QString& key, const QString& content, const QString& path)> change;
    std::function<void(const QString& key)> remove;
    // The owner's command procedure, through which a button click (and a double click
    // on the list, "Open") runs; it ends in runCommand. Unset: the click runs it directly.
    std::function<void(int index)> command;
};

// The rows of a list of records with a Key, a 内容 and a パス.
template <typename Range>
std::vector<DocumentRow> rowsOf(const Range& documents)
{
    std::vector<DocumentRow> rows;
    for (const auto& document : documents)
        rows.push_back({document.Key, document.内容, document.パス});
    return rows;
}

// What differs between the windows that show the page: the controls' objectNames, the
// first button's caption, the columns' widths and where the buttons stand.
struct DocumentPanelLook {
    QString list;          // "lvwDataDoc"
    QString buttons;       // "cmdDataDoc(%1)": button i by its index
    QString updateCaption; // caption of button 0 ("変更", "編集")
    int contentTwips = 0;
    int pathTwips = 0;
    // Buttons in a column right of the list, 追加 first; else in a row below it in index order.
    bool buttonsBeside = false;
};

class DocumentPanel : public QWidget {
    Q_OBJECT
public:
    // What `rows` reaches outlives the panel; the list stays empty until showList().
    DocumentPanel(const DocumentPanelLook& look, DocumentRows rows, QWidget* parent = nullptr);

    // Shows the owner's rows anew (after it loaded or replaced them).
    void showList();
    // The commands by button index, their tags "Update", "Add", "Delete", "Open".
    void runCommand(int index);
    // The list, then the buttons in the order they stand.
    std::vector<QWidget*> tabChain() const;
    // The key of the selected row ("" when none).
    QString selectedKey() const;

private:
    void clicked(int index);
    void reselect(const QString& key);
    void edit(const QString& key, bool adding);
    void remove(const QString& key, const QString& content);

    DocumentRows m_rows;
    QTreeWidget* m_list = nullptr;
    std::array<QPushButton*, 4> m_buttons{};
    std::array<int, 4> m_order{}; // button indexes in the order they stand
};

} // namespace mv::attachments
