#pragma once
// form_Maker: the maker window. Adds, shows, changes and deletes one row of T_メーカー
// through the edit protocol.

#include "datafile/EditWindow.h"

class QLineEdit;

namespace mv::datafile {

struct DataFileContext;

class form_Maker : public EditWindow {
    Q_OBJECT
public:
    explicit form_Maker(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Maker() override;

    bool Check_Input_Data() override;

private:
    FieldTable makerFields();
    QLineEdit* txt_Maker_Name = nullptr;
};

} // namespace mv::datafile
