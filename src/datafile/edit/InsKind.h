#pragma once
// form_InsKind: the insurance-kind window. Adds, shows, changes and deletes one row of
// T_保険種類 with its insurer and its cover categories (T_損保種目), which are held in
// memory while the window is open and written with the kind at OK.

#include "datafile/EditWindow.h"
#include "datafile/core/InsSpecs.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace mv::datafile {

struct DataFileContext;

class form_InsKind : public EditWindow {
    Q_OBJECT
public:
    explicit form_InsKind(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_InsKind() override;

    // The insurer's name into its field: true when partner iID exists (of any category).
    bool Query_InsCompany_Table(const QString& iID);

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

    void cmd_Add_Lvw_Click();
    void cmd_Edit_Lvw_Click();
    void cmd_Delete_Lvw_Click();
    void cmd_InsCompany_Refer_Click();

    const InsSpecs& categories() const { return m_categories; }

protected:
    void showRecord() override;

private:
    FieldTable kindFields();
    QPushButton* cmd_InsCompany_Refer = nullptr;
    void buildLayout();
    void refreshList(const QString& select = {});

    db::RecordSource dat_InsCompany_Qry;
    InsSpecs m_categories;

    QLineEdit* txt_InsKind_Name = nullptr;
    QLineEdit* txt_InsCompany_Name = nullptr;
    QLineEdit* txt_InsCompany_ID = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmd_Add_Lvw = nullptr;
    QPushButton* cmd_Edit_Lvw = nullptr;
    QPushButton* cmd_Delete_Lvw = nullptr;
    QString m_companyShown;
};

} // namespace mv::datafile
