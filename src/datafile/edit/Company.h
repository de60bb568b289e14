#pragma once
// form_Company: the business-partner window, for partners of every category (損保会社,
// ディーラー, 修理工場 ...). The category comes from the data kind the window is opened
// for: a new partner receives it, and only partners of it are opened.

#include "datafile/EditWindow.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace mv::datafile {

struct DataFileContext;

class form_Company : public EditWindow {
    Q_OBJECT
public:
    explicit form_Company(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Company() override;

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

protected:
    void objectInformationSet() override;
    std::pair<QString, QVariantList> recordStatement(const QVariant& id) const override;

private:
    void buildLayout();
    // One label column down the header and the first tab, wide enough for the kind's name.
    void alignLabelColumns();

    QLabel* lbl_Company_ID = nullptr;
    QLabel* lbl_Company_Name = nullptr;
    QLineEdit* txt_Company_ID = nullptr;
    QLineEdit* txt_Company_Name = nullptr;
    QLineEdit* txt_Company_Furigana = nullptr;
    QLineEdit* txt_Company_Class = nullptr; // hidden, bound
    QLineEdit* txt_Company_Yubinn = nullptr;
    QLineEdit* txt_Company_Todoufukenn = nullptr;
    QLineEdit* txt_Company_Shichousonn = nullptr;
    QLineEdit* txt_Company_Tatemono = nullptr;
    QLineEdit* txt_Company_Tel_No = nullptr;
    QLineEdit* txt_Company_Fax_No = nullptr;
    QLineEdit* txt_Company_Keitai_No = nullptr;
    QLineEdit* txt_Company_Tantou_1 = nullptr;
    QLineEdit* txt_Company_Tantou_2 = nullptr;
    QLineEdit* txt_Company_Mail = nullptr;
    QPlainTextEdit* txt_Company_Memo = nullptr;
    QTabWidget* m_tabs = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    QGridLayout* m_infoGrid = nullptr;
};

} // namespace mv::datafile
