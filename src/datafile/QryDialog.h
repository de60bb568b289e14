#pragma once
// form_Qry_Dialog: builds a one-field condition on a list of records and hands it back
// to its owner, either to move to the first / next matching row (search, action 1) or
// to re-run the list with it (narrowing, action 2). The fields offered depend on the
// kind's table family.
//
// List windows show one instance modeless and call Open_Dialog; the selection dialog
// makes a new one, calls Open_Dialog_Modul and shows it modal. Either owner answers
// Find_Proc and Select_Proc.

#include "datafile/core/Family.h"
#include "db/Condition.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mv::datafile {

class form_List_Window;
class form_Refer_Dialog;
struct DataFileContext;

// The search-item table: up to ten fields, `count` the index of the last one used
// (-1 when the family offers none).
struct QueryItems {
    static constexpr int kMax = 10;
    enum Kind : std::int16_t { Text = 1, DateRange = 2, ShowAll = 3 };

    std::int16_t count = -1;
    std::array<QString, kMax> Caption;
    std::array<QString, kMax> Field;
    std::array<QString, kMax> Comment;
    std::array<std::int16_t, kMax> Kind{};
    std::array<std::int16_t, kMax> IMEMode{};
    std::array<int, kMax> MaxLength{}; // the column's length (text items)
};

// The search catalogue of a table family; sObjID names the kind in the partners' items.
QueryItems Set_Query_Items(Family sObjParent, const QString& sObjID);
// The narrowing catalogue of a table family ("全データを表示" first; none when the family
// has no narrowing).
QueryItems Set_Select_Items(Family sObjParent);

class form_Qry_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_Qry_Dialog(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Qry_Dialog() override;

    // For a list window shown modeless: initialise, then keep the dialog above all windows.
    void Open_Dialog(const QString& sObjID, Family sObjParent, const QString& sObjClass, std::int16_t iAction,
                     form_List_Window& oForm);
    // For the selection dialog, before showing this one modal: no topmost placement.
    void Open_Dialog_Modul(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                           std::int16_t iAction, form_Refer_Dialog& oForm);

    void opt_Item_Click(int index);
    void cmd_Date_Click(int index);
    void cmd_Find_Start_Click();
    void cmd_Find_Next_Click();
    void cmd_Cancel_Click();
    void cmd_Clear_Click();

    // 1 when a condition was built (condition() and description() hold it), 0 after a
    // message.
    std::int16_t Check_Condition();

    const QueryItems& items() const { return m_items; }
    std::int16_t action() const { return m_action; }
    int chosenItem() const { return m_item; }
    bool isTopMost() const { return m_topMost; }
    const db::Condition& condition() const { return m_condition; }
    const QString& description() const { return m_description; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Owner {
        QPointer<QWidget> window;
        QString tag; // empty: the owner is known by its pointer only
        std::function<void(std::int16_t, const db::Condition&)> find;
        std::function<void(std::int16_t, const db::Condition&, const QString&)> select;
    };

    // The owner's Find_Proc and Select_Proc, for as long as the owner window lives.
    template <typename Window>
    static Owner ownerOf(Window& window);
    void open(const QString& sObjID, Family sObjParent, const QString& sObjClass, std::int16_t iAction,
              Owner owner);
    void Initialize_Proc();
    bool ownerGone() const;
    void hideDialog();
    void placeFromTopRight(int twipsFromTop, int twipsFromRight);

    const DataFileContext& m_context;
    QString m_id;
    Family m_parent = Family::None;
    QString m_class;
    std::int16_t m_action = 1;
    Owner m_owner;
    QueryItems m_items;
    int m_item = 0;
    bool m_topMost = false;
    db::Condition m_condition;
    QString m_description;

    QGroupBox* m_frame1 = nullptr;
    std::array<QRadioButton*, QueryItems::kMax> m_options{};
    QGroupBox* m_frame2 = nullptr;
    QLabel* m_lblCharactor = nullptr;
    QLineEdit* m_txtCharactor = nullptr;
    QLabel* m_lblDate = nullptr;
    QLineEdit* m_txtDate1 = nullptr;
    QLineEdit* m_txtDate2 = nullptr;
    std::array<QPushButton*, 2> m_cmdDate{};
    QPushButton* m_findStart = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_clear = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};

// What the owners use (main() puts them into the data-file context):
// a list's search shows the one search instance, its narrowing the loaded "Sel_Dialog"
// instance or a new one, both modeless; the selection dialog runs a new instance modal
// and releases it.
void Open_List_Search(form_List_Window& list);
void Open_List_Narrowing(form_List_Window& list);
void Run_Refer_Search(form_Refer_Dialog& owner, std::int16_t action);

} // namespace mv::datafile
