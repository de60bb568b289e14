#pragma once
// form_OBjSel_Dialog: asks which data kind a task's target or related record is, then
// picks an existing record of that kind (the record selection dialog) or adds a new one
// (EditClass). The task editor uses it:
//     form_OBjSel_Dialog dialog(context, this);
//     dialog.Open_Dialog(QStringLiteral("対象の選択"));
//     platform::runModal(dialog);
//     if (dialog.iRetValue == -1) ... sRetObjID, iRetDataID, sRetDataName, sRetDataNext

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace mv::datafile {

struct DataFileContext;

class form_OBjSel_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_OBjSel_Dialog(const DataFileContext& context, QWidget* parent = nullptr);

    // Results, read after the modal display.
    std::int16_t iRetValue = 0;  // -1 when a record was chosen or added, 0 otherwise
    QString sRetObjID;           // the data kind's ID
    std::int32_t iRetDataID = 0; // the record's ID
    QString sRetDataName;        // its name (first name column)
    QString sRetDataNext;        // its second name column

    // Captions the frame and lists the kinds a task can point at.
    void Open_Dialog(const QString& sCaption);
    // LstObject = the ID of every registry kind whose Schedule is -1, in registry order.
    void Set_Object_List();

    // cmdEdit(0) "選択" (index 0) and cmdEdit(1) "新規登録" (index 1); a double click on
    // the list acts as 選択.
    void cmdEdit_Click(int index);
    void cmdCancel_Click();

    QListWidget* objectList() const { return m_list; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void selectRecord(const QString& kind);
    void addRecord(const QString& kind);

    const DataFileContext& m_context;
    QGroupBox* m_frame = nullptr;
    QListWidget* m_list = nullptr;
    std::array<QPushButton*, 2> m_edit{};
    QPushButton* m_cancel = nullptr;
};

} // namespace mv::datafile
