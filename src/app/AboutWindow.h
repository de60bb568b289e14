#pragma once
// form_About: the version window.

#include <QDialog>

namespace mv::app {

class form_About : public QDialog {
    Q_OBJECT
public:
    explicit form_About(QWidget* parent = nullptr);
};

} // namespace mv::app
