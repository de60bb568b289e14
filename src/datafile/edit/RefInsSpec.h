#pragma once
// form_Ref_InsSpec: picks one cover category of an insurance kind for a new policy line.

#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include "shell/ConfirmDialog.h"

#include <cstdint>
#include <memory>

class QPushButton;
class QTableView;

namespace mv::datafile {

class form_Ref_InsSpec : public shell::ConfirmDialog {
    Q_OBJECT
public:
    explicit form_Ref_InsSpec(QWidget* parent = nullptr);
    ~form_Ref_InsSpec() override;

    std::int32_t iRef_Object1 = 0; // the chosen 損保種目_ＩＤ
    QString iRef_InsSpec_Name;     // its 損保種目_内容

    // Lists the categories of kind sInsKind from the database sDBName. False when they
    // could not be read (already reported).
    bool Window_Refresh(const QString& sInsKind, const db::DatabaseHandle& sDBName);

protected:
    // -1 with the current row's category, 0 when the grid has no current row.
    std::optional<std::int16_t> confirm() override;

private:
    db::RecordSource dat_InsSpec_Ref;
    std::unique_ptr<db::RecordModel> m_model;
    QTableView* dbg_InsSpec_Ref = nullptr;
};

} // namespace mv::datafile
