#pragma once
// form_Company: the business-partner window, for partners of every category (損保会社,
// ディーラー, 修理工場 ...). The category comes from the data kind the window is opened
// for: a new partner receives it, and only partners of it are opened.

#include "datafile/EditWindow.h"

class QLabel;
class QLineEdit;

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
    FieldTable partnerFields();
    // The fields the window itself reads and writes; the others live in the field table.
    QLabel* lbl_Company_ID = nullptr;
    QLabel* lbl_Company_Name = nullptr;
    QLineEdit* txt_Company_Name = nullptr;
    QLineEdit* txt_Company_Furigana = nullptr;
    QLineEdit* txt_Company_Class = nullptr; // hidden, bound
};

} // namespace mv::datafile
