#pragma once
// form_Insurance: the policy window. Adds, shows, changes and deletes one row of T_保険
// with its detail lines (T_保険明細): one line per cover category of the policy's kind,
// held in memory while the window is open and written with the policy at OK.

#include "datafile/EditWindow.h"
#include "datafile/core/InsOrders.h"

#include <QString>

#include <array>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace mv::datafile {

struct DataFileContext;

class form_Insurance : public EditWindow {
    Q_OBJECT
public:
    explicit form_Insurance(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Insurance() override;

    // The linked kind, holder and vehicle into their shown fields: true when found,
    // false for no row or an empty ID.
    bool Query_InsKind_Table(const QString& sID);
    bool Query_Kokyaku_Table(const QString& sID);
    bool Query_Sharyou_Table(const QString& sID);
    // Whether kind sID exists (a text that is no number names none).
    bool Find_InsKind_Check(const QString& sID);
    // The name of category sID, or "".
    QString Get_InsSpec(const QString& sID);

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

    // The buttons, as a click runs them.
    void cmd_Add_Collection_Click();
    void cmd_Edit_Collection_Click();
    void cmd_Delete_Collection_Click();
    void cmd_InsKind_Refer_Click();
    void cmd_Kokyaku_Refer_Click();
    void cmd_Sharyou_Refer_Click();
    void cmdOwner_Click();

    const InsOrders& lines() const { return m_lines; }

protected:
    void showRecord() override;
    QString nameColumn() const override;

private:
    FieldTable policyFields();
    QPushButton* cmd_InsKind_Refer = nullptr;
    QPushButton* cmd_Sharyou_Refer = nullptr;
    QPushButton* cmd_Kokyaku_Refer = nullptr;
    // A vehicle chosen or typed: its details, and its owner as holder while there is none.
    void vehicleChosen(const QString& id);
    void buildLayout();
    // The look-ups behind Query_*_Table: nothing when the look-up itself failed (said so).
    std::optional<bool> findKind(const QString& sID);
    std::optional<bool> findHolder(const QString& sID);
    std::optional<bool> findVehicle(const QString& sID);
    std::optional<bool> lookUp(db::RecordSource& source, const QString& sql, const QString& sID);
    void loadLines();
    void refreshList(const QString& select = {});
    void showDate(int index);

    db::RecordSource dat_InsKind_Qry;
    db::RecordSource dat_Kokyaku_Qry;
    db::RecordSource dat_Sharyou_Qry;
    InsOrders m_lines;

    QLineEdit* txt_Insurance_No = nullptr;
    QLineEdit* txt_InsKind_Name = nullptr;
    QLineEdit* txt_InsKind_ID = nullptr;
    std::array<QLineEdit*, 2> m_dates{};    // txt_Insurance_Start_Date, txt_Insurance_End_Date
    std::array<QLineEdit*, 2> m_eraDates{}; // their era boxes
    QLineEdit* txt_Sharyou_No = nullptr;
    QLineEdit* txt_Shashu_Name = nullptr;
    QLineEdit* Text1 = nullptr; // the vehicle's grade
    QLineEdit* txt_Shonenn_Date = nullptr;
    QLineEdit* txt_Shonenn_Date1 = nullptr;
    QLineEdit* txt_Shakenn_Purge_Date = nullptr;
    QLineEdit* txt_Shakenn_Purge_Date1 = nullptr;
    QLineEdit* txt_Sharyou_ID = nullptr;
    QLineEdit* txt_Sharyou_Kokyaku_ID = nullptr;
    QLineEdit* txt_Kokyaku_Name = nullptr;
    QLineEdit* txt_Kokyaku_ID = nullptr;
    QPushButton* cmdOwner = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmd_Add_Collection = nullptr;
    QPushButton* cmd_Edit_Collection = nullptr;
    QPushButton* cmd_Delete_Collection = nullptr;
    QLineEdit* txt_Insurance_Goukei = nullptr;

    // What the link and date fields showed when the record was opened.
    QString m_kindShown, m_holderShown, m_vehicleShown;
    std::array<QString, 2> m_datesShown;
};

} // namespace mv::datafile
