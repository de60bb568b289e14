#pragma once
// form_ServiceMan: the employee window. Adds, shows, changes and deletes one row of
// T_従業員 through the edit protocol.

#include "datafile/EditWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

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
    void buildLayout();

    QLabel* lbl_ServiceMan_ID = nullptr;
    QLabel* lbl_ServiceMan_Name = nullptr;
    QLineEdit* txt_ServiceMan_ID = nullptr;
    QLineEdit* txt_ServiceMan_Name = nullptr;
    QLineEdit* txt_ServiceMan_Furigana = nullptr;
    QLineEdit* txt_ServiceMan_Section = nullptr;
    QLineEdit* txt_ServiceMan_Post = nullptr;
    QLineEdit* txt_ServiceMan_Yubinn = nullptr;
    QLineEdit* txt_ServiceMan_Todoufukenn = nullptr;
    QLineEdit* txt_ServiceMan_Shichousonn = nullptr;
    QLineEdit* txt_ServiceMan_Tatemono = nullptr;
    QLineEdit* txt_ServiceMan_Tel_No = nullptr;
    QLineEdit* txt_ServiceMan_Fax_No = nullptr;
    QLineEdit* txt_ServiceMan_Keitai_No = nullptr;
    QLineEdit* txt_ServiceMan_Mail = nullptr;
    QPlainTextEdit* txt_ServiceMan_Memo = nullptr;
    QTabWidget* m_tabs = nullptr;
};

} // namespace mv::datafile
