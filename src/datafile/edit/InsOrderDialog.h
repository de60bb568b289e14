#pragma once
// form_InsOrder: one policy line typed or changed: its contract content, premium and memo.

#include "shell/ConfirmDialog.h"

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mv::datafile {

class form_InsOrder : public shell::ConfirmDialog {
    Q_OBJECT
public:
    explicit form_InsOrder(QWidget* parent = nullptr);

    // Empties the fields (memo a single space, premium "0") and asks for the contract
    // content of the category `sComment`.
    void Window_Reflesh(const QString& sComment);
    void Set_IMEMode();

    QPlainTextEdit* txt_InsOrder_Name = nullptr;
    QLineEdit* txt_InsOrder_Price = nullptr;
    QPlainTextEdit* txt_InsOrder_Memo = nullptr;

protected:
    std::optional<std::int16_t> confirm() override;

private:
    QPlainTextEdit* txt_Comment = nullptr;
};

} // namespace mv::datafile
