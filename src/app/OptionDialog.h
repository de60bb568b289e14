#pragma once
// form_Option_Dialog: the options the user changes while working (work-schedule
// defaults, customer classes and ranks, application associations). Reads the
// settings file when it loads and writes the whole file on OK.

#include "app/AppDialog.h"

#include <QDialog>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace mv::app {

class form_Option_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_Option_Dialog(QWidget* parent = nullptr);

    std::int16_t iRetValue = 0; // -1 after OK, 0 after Cancel

    void Init_Control();
    void Set_Control_Data();
    // Checks the boxes and stores them into the settings: -1 stored, 0 refused.
    std::int16_t Set_Config_Data();
    void Set_IMEMode();

    // The settings file was missing at load: the message has been shown and the
    // dialog is not to be shown.
    bool closedAtLoad() const { return m_closedAtLoad; }

    // cmdApp(i) by its tag: "Update", "Add" or "Delete".
    void runAppButton(const QString& tag);
    const AppCollection& apps() const { return m_apps; }

    // OK: stores, writes the settings file and closes; false when refused.
    bool confirm();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::optional<QTime> readDefaultTime(int i);
    void applyTimeVisibility(int i);
    void applyNoticeVisibility();
    void showApps();
    void reselect(const QString& key);
    QString selectedKey() const;
    QString nextKey();

    QTabWidget* m_tabs = nullptr;
    std::array<QWidget*, 2> m_picture{};
    std::array<QLabel*, 2> m_lblSetTime{};
    std::array<QLineEdit*, 2> m_hh{};
    std::array<QLineEdit*, 2> m_nn{};
    std::array<QCheckBox*, 2> m_timeFlag{};
    QLabel* m_lblSpbMinute = nullptr;
    QLineEdit* m_spbMinite = nullptr;
    std::array<QCheckBox*, 3> m_schOption{};
    QLineEdit* m_noticeMinites = nullptr;
    QLabel* m_lblNoticeMinites = nullptr;
    QLabel* m_lblSchSaveDates = nullptr;
    QLineEdit* m_schSaveDates = nullptr;
    QPlainTextEdit* m_schSetumei = nullptr;
    std::array<QLineEdit*, 5> m_kubunn{};
    std::array<QLineEdit*, 5> m_lank{};
    std::array<QLineEdit*, 5> m_lankComment{};
    QPlainTextEdit* m_data1Setumei = nullptr;
    QTreeWidget* m_lvwApp = nullptr;
    QPlainTextEdit* m_docSetumei = nullptr;

    AppCollection m_apps;
    int m_keyCounter = 0;
    bool m_closedAtLoad = false;
    bool m_done = false;
};

// Loads the options dialog, shows it modal and unloads it: ｵﾌﾟｼｮﾝ of the data-file
// and schedule windows.
void runOptionDialog(QWidget* parent);

} // namespace mv::app
