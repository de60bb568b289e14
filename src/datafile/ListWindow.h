#pragma once
// form_List_Window: a child of the data-file window that lists the records of one data
// kind (sorted and filtered as the registry says) and carries out the record commands
// on it: add, open and delete through EditClass, search and narrowing through the
// search dialog, print through the print dialog, copy to the clipboard. Tag: kind ID +
// "List".

#include "datafile/core/Registry.h"
#include "db/Condition.h"
#include "db/Error.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLineEdit;
class QTableView;
class QTimer;

namespace mv::db {
class RecordModel;
class RecordSource;
} // namespace mv::db

namespace mv::datafile {

class form_ManageList;
class ListGridSync;
struct DataFileContext;

class form_List_Window : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window (the data-file window's, or a test's).
    form_List_Window(const DataFileContext& context, form_ManageList* owner, QWidget* parent = nullptr);
    ~form_List_Window() override;

    // Prepares the window for a kind of the registry: caption, tag, columns, rows.
    void Open_Window(const QString& sObjID);

    void cmd_Add_Click();
    void cmd_Update_Click();
    void cmd_Delete_Click();
    void cmd_Query_Click();
    void cmd_Select_Click();
    void cmd_Print_Click();
    void cmd_Copy_Click();
    // ファイル > CSV形式で保存: the rows shown, into a CSV file the user names.
    void saveAsCsv();

    // Moves to the first (action 1) or next (action 2) row that meets the condition.
    void Find_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition);
    // Re-runs the list narrowed by the condition (empty: all rows) and shows its description.
    void Select_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition, const QString& sQry_Text);

    // The data-file window tells the list when it becomes, or stops being, the active child.
    void Form_Activate();
    void Form_Deactivate();
    // Timer1's tick: stop, and give this window the focus.
    void Timer1_Timer();

    const QString& kindId() const { return m_list.id(); }
    Family kindParent() const { return m_list.parent(); }
    const DataFileContext& context() const { return m_context; }
    const QString& kindClass() const { return m_list.cls(); }
    const db::Condition& narrowing() const { return m_list.narrowing(); }
    db::RecordSource& dataSource() const { return m_list.data(); }
    db::RecordModel& model() const { return m_list.model(); }
    QTableView* grid() const { return m_grid; }
    QLineEdit* selectionBox() const { return m_selection; }
    QTimer* timer() const { return m_timer; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool canEdit() const;
    // The first selected row, or -1.
    int firstSelectedRow() const;
    // Re-runs the current statement; false after a reported error.
    bool requery();
    // Moves to the row whose key column holds `id`; false when no row does.
    bool moveToId(const QString& id);
    QString currentId() const;
    // False, after its message, when record `id` has gone from the data file meanwhile.
    bool stillThere(const QString& id);
    void syncGridToSource(int row);
    void layoutControls();
    void reportError(const db::Error& error);

    const DataFileContext& m_context;
    QPointer<form_ManageList> m_owner;
    KindList m_list;
    QLineEdit* m_selection = nullptr;
    QTableView* m_grid = nullptr;
    QTimer* m_timer = nullptr;
    ListGridSync* m_sync = nullptr; // owned by the grid
};

} // namespace mv::datafile
