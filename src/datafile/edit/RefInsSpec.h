#pragma once
// form_Ref_InsSpec: picks one cover category of an insurance kind for a new policy line.

#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QPushButton;
class QTableView;

namespace mv::datafile {

class form_Ref_InsSpec : public QDialog {
    Q_OBJECT
public:
    explicit form_Ref_InsSpec(QWidget* parent = nullptr);
    ~form_Ref_InsSpec() override;

    std::int16_t iRef_Action = 0;  // -1 chosen, 0 not
    std::int32_t iRef_Object1 = 0; // the chosen 損保種目_ＩＤ
    QString iRef_InsSpec_Name;     // its 損保種目_内容

    // Lists the categories of kind sInsKind from the database sDBName. False when they
    // could not be read (already reported).
    bool Window_Refresh(const QString& sInsKind, const QString& sDBName);

    void cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    db::RecordSource dat_InsSpec_Ref;
    std::unique_ptr<db::RecordModel> m_model;
    QTableView* dbg_InsSpec_Ref = nullptr;
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    bool m_finished = false;
};

} // namespace mv::datafile
