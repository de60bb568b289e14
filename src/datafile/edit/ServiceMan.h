#pragma once
// form_ServiceMan: the employee window. Adds, shows, changes and deletes one row of
// T_従業員 through the edit protocol.

#include "datafile/EditWindow.h"

class QLabel;
class QLineEdit;

namespace mv::datafile {

struct DataFileContext;

class form_ServiceMan : public EditWindow {
    Q_OBJECT
public:
    explicit form_ServiceMan(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_ServiceMan() override;

    bool Check_Input_Data() override;

protected:
    void objectInformationSet() override;

private:
    FieldTable employeeFields();
    // The fields the window itself reads and writes; the others live in the field table.
    QLabel* lbl_ServiceMan_ID = nullptr;
    QLabel* lbl_ServiceMan_Name = nullptr;
    QLineEdit* txt_ServiceMan_Name = nullptr;
    QLineEdit* txt_ServiceMan_Section = nullptr;
};

} // namespace mv::datafile
