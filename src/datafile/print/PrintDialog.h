#pragma once
// form_Print_Dialog ("印刷の形式"): the destination and the kind of report, opened beside a
// list window (mode 2, modeless and kept on top, the grid's selected rows choose what is
// printed) or over an edit window (mode 1, modal, the record in hand). OK builds the print
// request, asks for the printer when printing, hides the dialog and runs the report 500 ms
// later. Loaded once and then only hidden, so the choices stay for the run.

#include "datafile/print/PrintRequest.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

namespace mv::datafile {

class form_Print_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_Print_Dialog(QWidget* parent = nullptr);
    ~form_Print_Dialog() override;

    // `bNarrowed`: the list shows only what a narrowing left, so printing every row of it
    // means its rows, not the kind's formula. The records are read from oData's database.
    void Open_Dialog_List(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                          db::RecordSource* oData, QTableView* oDBG, bool bNarrowed = false);
    void Open_Dialog_Edit(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                          db::RecordSource* oData, const QString& sDataID);
    void Initialize_Proc();

    void cmd_OK_Click();
    void cmd_Cancel_Click();
    void cmd_Set_Printer_Click();
    void Timer1_Timer();

    // The explanation of txt_Comment, its four lines.
    static const QString& explanation();

    int destination() const { return m_destination; }
    int reportIndex() const { return m_reportIndex; }
    std::int16_t onTop() const { return m_onTop; }
    print::Mode mode() const { return m_caller.mode; }
    // The request OK built and the timer will run; the copies chosen for the printer.
    const std::optional<report::Request>& pendingRequest() const { return m_pending; }
    int copies() const { return m_copies; }
    QTimer* timer() const { return Timer1; }

    void reject() override; // Esc and ｷｬﾝｾﾙ only hide

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Hide_Proc();
    void Show_Postcard_Choice();
    bool postcardChosen() const;
    QList<int> selectedRows() const;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> opt_Device{};
    std::array<QRadioButton*, 6> opt_Reports{};
    QCheckBox* chk_Postcode_Frame = nullptr;
    QPlainTextEdit* txt_Comment = nullptr;
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QPushButton* cmd_Set_Printer = nullptr;
    QTimer* Timer1 = nullptr;

    print::PrintCaller m_caller;
    QPointer<QTableView> m_grid;
    int m_destination = 0;
    int m_reportIndex = 0;
    QString m_shownKind;
    std::optional<print::Mode> m_shownMode;
    std::int16_t m_onTop = 0;
    std::vector<print::ReportChoice> m_reports;
    std::optional<report::Request> m_pending;
    int m_copies = 1;
    QString m_title;
    bool m_placed = false;
};

class form_List_Window;

// The list window's print: the one print dialog of the run, shown modeless beside the list
// and bound to it (pressing print again re-binds it).
void Open_List_Print(form_List_Window& list);

// An edit window's print of the record in hand: refused with the already-running message
// while the print dialog is in use; otherwise the dialog runs modal over `owner`.
void Print_Record(QWidget* owner, const QString& sObjID, Family sObjParent, const QString& sObjClass,
                  db::RecordSource& data, const QString& sDataID);

} // namespace mv::datafile
