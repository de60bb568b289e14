#pragma once
// form_Template_Dialog ("テンプレート編集"): the task templates, opened, added and deleted
// with the task editor in its template mode. Shown modeless from the schedule window's
// ﾂｰﾙ menu, as a window of the schedule window, so that it closes with it and never works
// on a database that was closed or restored under it.

#include "db/RecordSource.h"
#include "schedule/DataFileAccess.h"
#include "schedule/core/RegularSchedules.h"

#include <QDialog>

#include <array>

class QAction;
class QPushButton;
class QTreeWidget;

namespace mv::schedule {

class form_Template_Dialog : public QDialog {
    Q_OBJECT
public:
    // The templates are the tasks of `schedule` kept as templates.
    form_Template_Dialog(const db::DatabaseHandle& schedule, DataFileAccess dataFile, QWidget* parent = nullptr);

    // By tag: 0 "Update" (開く), 1 "Add" (追加), 2 "Delete" (削除).
    void cmdEdit_Click(int index);
    // Reads the templates again and shows them.
    void loadTemplates();

    const Works& templates() const { return m_templates; }
    QTreeWidget* list() const { return m_list; }

protected:

private:
    QString selectedKey() const;
    void reselect(const QString& key);

    DataFileAccess m_dataFile;
    db::RecordSource m_datWork;
    Works m_templates;
    QTreeWidget* m_list = nullptr;
    std::array<QPushButton*, 3> m_buttons{};
};

// Shows the template window of `schedule` (made on first use, raised after).
void showTemplateDialog(const db::DatabaseHandle& database, const DataFileAccess& dataFile, QWidget* schedule);

} // namespace mv::schedule
