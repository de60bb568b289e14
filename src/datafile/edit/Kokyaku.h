#pragma once
// form_Kokyaku: the customer window. Adds, shows, changes and deletes one row of T_顧客
// through the edit protocol, and shows the customer's vehicles and policies read-only.

#include "datafile/EditWindow.h"
#include "db/RecordModel.h"

#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableView;

namespace mv::datafile {

struct DataFileContext;

class form_Kokyaku : public EditWindow {
    Q_OBJECT
public:
    explicit form_Kokyaku(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Kokyaku() override;

    // The customer's vehicles / policies into their grids: -1 when a row was found, 0
    // when none was (or the ID is empty, which opens nothing).
    std::int16_t Query_Sharyou_Table(const QString& iID);
    std::int16_t Query_Insurance_Table(const QString& iID);

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

protected:
    void fillLists() override;
    void showRecord() override;
    void windowActivated() override;

private:
    FieldTable customerFields();
    void buildLayout();
    std::int16_t queryList(db::RecordSource& source, const QString& view, const QString& column, const QString& iID);

    db::RecordSource dat_Sharyou_Qry;
    db::RecordSource dat_Insurance_Qry;
    // After the sources: a model lets go of its source before the source goes.
    std::unique_ptr<db::RecordModel> m_sharyouModel;
    std::unique_ptr<db::RecordModel> m_insuranceModel;

    // The fields the window itself reads and writes; the others live in the field table.
    QLineEdit* txt_Kokyaku_ID = nullptr;
    QLineEdit* txt_Kokyaku_Name = nullptr;
    QLineEdit* txt_Kokyaku_Furigana = nullptr;
    QComboBox* cmb_Kokyaku_Kubunn = nullptr;
    QComboBox* cmb_Kokyaku_Lank = nullptr;
    QLineEdit* txt_Kokyaku_Kubunn = nullptr; // hidden, bound
    QLineEdit* txt_Kokyaku_Lank = nullptr;   // hidden, bound
    QTableView* dbg_Sharyou = nullptr;
    QTableView* dbg_Insurance = nullptr;
};

} // namespace mv::datafile
