#pragma once
// form_Refer_Dialog: lists the records of one data kind, like a list window, and lets
// the user pick one. The edit windows use it for their reference fields, the task
// editor for the person in charge, target records and templates.
//
// The caller makes a new dialog for every use:
//     form_Refer_Dialog dialog(context, this);
//     dialog.Open_Dialog(QStringLiteral("顧客"), context.database);
//     platform::runModal(dialog);
//     if (dialog.iRef_Action == -1) ... dialog.iRef_Object1, sRef_Object1, sRef_Object2
// Data-file kinds are opened on the data file, "作業テンプレート" on the work schedule.

#include "datafile/core/Registry.h"
#include "db/Condition.h"
#include "db/Error.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace mv::db {
class RecordModel;
class RecordSource;
} // namespace mv::db

namespace mv::datafile {

class ListGridSync;
struct DataFileContext;

class form_Refer_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_Refer_Dialog(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Refer_Dialog() override;

    // Results, read after the modal display.
    std::int16_t iRef_Action = 0;  // -1 when a record was chosen with OK, 0 otherwise
    std::int32_t iRef_Object1 = 0; // the chosen record's ID (column 0 of the list)
    QString sRef_Object1;          // column 1 of the chosen row ("" when null)
    QString sRef_Object2;          // column 2 of the chosen row ("" when null)

    // Lists every record of kind sObjID (a registry ID) from the database sDBPath.
    void Open_Dialog(const QString& sObjID, const db::DatabaseHandle& sDBPath);

    // The search dialog's callbacks, as on a list window: move to the first (action 1) or
    // next (action 2) matching row / re-run the list narrowed and describe the narrowing.
    void Find_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition);
    void Select_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition, const QString& sQry_Text);

    void cmd_OK_Click();
    void cmd_Cancel_Click();
    void cmd_Query_Click();
    void cmd_Select_Click();

    const QString& kindId() const { return m_list.id(); }
    Family kindParent() const { return m_list.parent(); }
    const DataFileContext& context() const { return m_context; }
    const QString& kindClass() const { return m_list.cls(); }
    db::RecordSource& dataSource() const { return m_list.data(); }
    db::RecordModel& model() const { return m_list.model(); }
    QTableView* grid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void reportError(const db::Error& error);

    const DataFileContext& m_context;
    KindList m_list;
    ListGridSync* m_sync = nullptr; // owned by the grid
    QLineEdit* m_selection = nullptr;
    QTableView* m_grid = nullptr;
    QGroupBox* m_frame = nullptr;
    QPlainTextEdit* m_help = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_query = nullptr;
    QPushButton* m_select = nullptr;
};

} // namespace mv::datafile
