#pragma once
// form_InsSpec: one cover category of an insurance kind typed or changed.

#include "shell/ConfirmDialog.h"

#include <cstdint>

class QPlainTextEdit;
class QPushButton;

namespace mv::datafile {

class form_InsSpec : public shell::ConfirmDialog {
    Q_OBJECT
public:
    explicit form_InsSpec(QWidget* parent = nullptr);

    void Window_Reflesh();
    void Set_IMEMode();

    QPlainTextEdit* txt_InsSpec_Name = nullptr;
    QPlainTextEdit* txt_InsSpec_Memo = nullptr;

protected:
    std::optional<std::int16_t> confirm() override;
};

} // namespace mv::datafile
