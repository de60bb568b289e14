#pragma once
// form_Shashu: the vehicle-type window. Adds, shows, changes and deletes one row of
// T_車種 through the edit protocol; the type's maker is linked by its ID, checked to
// exist before the row is saved.

#include "datafile/EditWindow.h"

#include <cstdint>
#include <optional>

class QLineEdit;

namespace mv::datafile {

struct DataFileContext;

class form_Shashu : public EditWindow {
    Q_OBJECT
public:
    explicit form_Shashu(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Shashu() override;

    // Opens dat_Maker_Qry on maker iID and shows its name: -1 when the maker was found,
    // 0 when not (an empty ID opens nothing).
    std::int16_t Query_Maker_Table(const QString& iID);
    // 選択: picks the maker in the selection dialog.
    void cmd_Maker_Refer_Click();

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

protected:
    void showRecord() override;

private:
    FieldTable typeFields();
    QPushButton* cmd_Maker_Refer = nullptr;
    // Whether maker iID exists; nothing when the look-up failed (the error is reported).
    std::optional<bool> findMaker(const QString& iID);

    db::RecordSource dat_Maker_Qry;

    // The fields the window itself reads and writes; the others live in the field table.
    QLineEdit* txt_Shashu_Name = nullptr;
    QLineEdit* txt_Shashu_Grade = nullptr;
    QLineEdit* txt_Maker_Name = nullptr;
    QLineEdit* txt_Maker_ID = nullptr;

    // The maker ID as the record was shown: the link is checked only when it changed.
    QString m_makerIdShown;
};

} // namespace mv::datafile
