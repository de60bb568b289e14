#pragma once
// form_App_Dialog: one application association (extension, name, program) as the
// options dialog edits it. The association is changed only on a confirmed OK.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;

namespace mv::app {

// One association as the options dialog holds it; Key is unique within its list.
struct App {
    QString Key;
    QString Status; // not used
    QString Extension;
    QString Name;
    QString Path;
};

// The dialog's associations in list order.
using AppCollection = std::vector<App>;

class form_App_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_App_Dialog(QWidget* parent = nullptr);

    std::int16_t iRetValue = 0; // -1 after a confirmed OK, 0 after Cancel

    // Edit `cApp`, a member of `cApps`.
    void Update_Proc(App& cApp, const AppCollection& cApps);
    // Fill the new `cApp`, not yet in `cApps`.
    void Add_Proc(App& cApp, const AppCollection& cApps);
    void Set_IMEMode();

    // 参照: pick the program with the file dialog.
    void browse();
    // OK: checks the boxes and, when they pass, stores them into the association.
    bool confirm();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_extension = nullptr;
    QLineEdit* m_path = nullptr;
    App* m_app = nullptr;
    const AppCollection* m_apps = nullptr;
    bool m_done = false;
};

} // namespace mv::app
