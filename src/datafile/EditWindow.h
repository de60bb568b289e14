#pragma once
// The window side of the edit protocol, shared by every edit window of the data file
// (customers, vehicles, vehicle types, makers, policies, insurance kinds, partners,
// employees). EditClass creates a window, calls Set_DBName, Set_OBject_Information and
// one of Add_Proc / Update_Proc (then shows it modally) or Delete_Proc (never shown),
// and reads iReturn_Value, sDataID, sDataName and sDataNext.
//
// A derived window lists its fields in a field table (EditField.h), has them built
// into its header panel and pages by buildWindow() (or buildFields() into containers
// of its own), and calls Form_Load() at the end of its constructor. The base keeps the
// rest: modes and captions, OK / Cancel / close box / "終了(&X)", created and updated
// dates, the delete question, engine error reports, the edit menu, input-method modes,
// the Tab order, the keys and centring. Opening, saving and deleting the record with its
// child rows and documents is RecordEdit's (datafile/core); the window shows its results.

#include "datafile/EditField.h"
#include "datafile/core/RecordEdit.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QAction;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTreeWidget;
class QPushButton;
class QTabWidget;
class QTableView;

namespace mv::db {
struct Error;
}

namespace mv::datafile {

// The line an edit window shows when its record was changed by another desk.
inline const QString kChangedElsewhere = QStringLiteral("このデータは他の端末で変更されました。");

struct DataFileContext;
class DataDocPanel;
class EditMenu;

// A multi-line box that holds at most `maxLength` characters in its stored form (a line
// break counts two); what goes beyond is taken back where the typing or pasting happened.
void limitMemoLength(QPlainTextEdit* box, int maxLength);
// Memo text as the file keeps it (CR LF between lines) and as the box shows it.
QString memoToStored(QString shown);
QString memoToShown(QString stored);
class form_Refer_Dialog;

class EditWindow : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { NoMode = 0, AddMode = 1, UpdateMode = 2, DeleteMode = 3 };

    ~EditWindow() override;

    // Read by the protocol once the window has hidden itself.
    std::int16_t iReturn_Value = 0; // -1 after a confirmed and saved OK, 0 otherwise
    QString sDataID;                // the record in hand (the new row's counter after Add_Proc)
    QString sDataName;              // display name parts as they stood when OK was accepted
    QString sDataNext;

    // The database of every record source of the window (none at load).
    void Set_DBName(const db::DatabaseHandle& sDBName);
    // The data kind: its ID (the kind's name in captions and messages), its table family
    // and the sub-kind value a new record receives.
    void Set_OBject_Information(const QString& sObjID, Family sObjParent, const QString& sObjClass);

    // Start adding / open record sID for change. False when the record could not be
    // opened (the error has been reported): the window must then not be shown.
    bool Add_Proc();
    bool Update_Proc(const QString& sID);
    // Asks, then deletes record sID together with its documents: -1 deleted, 0 not.
    std::int16_t Delete_Proc(const QString& sID);

    // Defaults of a new record / the updated date of a record opened for change.
    virtual void Set_Initial_Mode();
    virtual void Set_Update_Mode();
    // True when the input may be saved; otherwise shows its message and focuses the field.
    // Sets sDataName and sDataNext when it accepts.
    virtual bool Check_Input_Data() = 0;
    // Input-method modes of the fields, only while the option is on.
    virtual void Set_IMEMode();

    // OK (also "終了(&X)" and the close box) and Cancel.
    void cmd_OK_Click();
    void cmd_Cancel_Click();

    int mode() const { return m_mode; }
    const QString& objID() const { return m_objID; }
    Family objParent() const { return m_family; }
    const QString& objClass() const { return m_objClass; }
    const db::DatabaseHandle& dbName() const { return m_dbName; }
    // The table word of this window's family ("顧客" for T_顧客).
    const QString& tableKind() const { return familyWord(m_family); }

    // The quiet line that says another desk changed the record in hand (lbl_Changed).
    QLabel* changedLine() const { return m_changedLine; }

protected:
    struct Options {
        Family family = Family::None;
        QString caption;     // the design caption, "顧客情報"
        bool print = false;  // a print button and "印刷(&P)" in the file menu
        bool escCancels = false;
    };
    // `context` (the data file's links: calendar, selection dialogs' search) outlives the window.
    EditWindow(const DataFileContext& context, Options options, QWidget* parent = nullptr);
    const DataFileContext& context() const { return m_context; }

    // Layout: the derived window's controls go between the menu bar and the buttons.
    void setBody(QWidget* body);
    // The usual body: the header panel above the tab control or frame, at least
    // `minimumWidth` pixels wide.
    void setBody(QWidget* header, QWidget* content, int minimumWidth);
    // The header panel above the tabs, with its grid (area kHeader).
    QFrame* headerPanel(QGridLayout*& grid);
    // The tab control, its headers out of the Tab chain, and a page with its grid.
    QTabWidget* tabControl();
    QGridLayout* addPage(QTabWidget* tabs, const QString& caption);
    // A titled frame with its grid.
    static QGroupBox* frame(const QString& name, const QString& title, QGridLayout*& grid);
    // "作成日" and "更新日" with their locked fields, for the derived window to place.
    QWidget* datesRow();
    // Creates, places, binds and limits each field of the table and gives it its input
    // mode; areas[i] is the grid of area i (kHeader first). A memo has the created and
    // updated dates under it.
    void buildFields(const FieldTable& fields, const std::vector<QGridLayout*>& areas);
    // The usual window: the header panel (area kHeader, its column `headerStretch` taking
    // the spare width) above a tab control. Each page is the next area: a caption alone
    // is a page of fields, a caption with a widget is the window's own page (no grid).
    // Without pages the header stands above one frame "メモ" (area 1). `frames` are
    // further areas inside the window's own pages. Builds the fields into them and
    // answers the areas' grids.
    std::vector<QGridLayout*> buildWindow(const FieldTable& fields, int headerStretch,
                                          const std::vector<std::pair<QString, QWidget*>>& pages, int minimumWidth,
                                          const std::vector<QGridLayout*>& frames = {});
    // A control that is no field (a grid, an option) in the Tab order at its place.
    void addTabStop(QWidget* widget, int area, int row, int pair = 0);
    // The load step; call at the end of the derived constructor.
    void Form_Load();

    // Fields bound to the row in hand: shown when the record is opened, written into
    // the row when it is saved. buildFields binds the table's columns; a window binds
    // what needs its own reading or writing.
    void bindValue(const QString& column, std::function<void(const QVariant&)> show, std::function<QVariant()> read);
    // A field's input-method mode (Set_IMEMode).
    void addImeField(QWidget* field, int mode);
    // A lookup or list source that receives the database path with dat_Edit.
    void addSource(db::RecordSource& source);
    // The label column of every area as wide as its widest label.
    void alignLabels();

    // Hooks of the family.
    virtual void fillLists() {}
    // The record display step; the base rewrites the created and updated dates.
    virtual void showRecord();
    // After Set_OBject_Information (windows whose labels follow the kind).
    virtual void objectInformationSet() {}
    // The window became active (also on returning from a dialog).
    virtual void windowActivated() {}
    // The column that names a record in the delete question.
    virtual QString nameColumn() const;
    // The statement that opens record `id` (an integer, or the text as given) in dat_Edit.
    virtual std::pair<QString, QVariantList> recordStatement(const QVariant& id) const;
    // Child rows written after the record and deleted before it, in the same transaction.
    void addChildRows(ChildRows rows) { m_record.addChildRows(std::move(rows)); }
    // The "ドキュメント" page of the windows whose records carry documents: loaded when
    // the record opens, applied at OK with the record, removed with it.
    DataDocPanel* documentsPage();
    // The edit menu's paste item (its text differs in one window).
    QAction* pasteAction() const;

    // Runs one database step; an engine error is reported (3022, 3200 with the kind's
    // name, anything else the error report) and answers false.
    bool runStep(const std::function<void()>& step);
    virtual void reportError(const db::Error& error);
    // A save refused over another desk's change: the message and the user's choice.
    void saveRefusedOverChange();
    // A refused step of the record: about its child rows when it names them.
    void report(const EditRefusal& refusal);
    // A record ID given as text, bound as an integer when it is one.
    static QVariant idValue(const QString& sID) { return RecordEdit::idValue(sID); }
    // A typed record ID as a whole number: the number rules of Check_Numeric (full-width
    // digits, a decimal part rounded half to even), without its 16-bit limit, so records
    // past 32767 can be linked. Nothing for text that is not such a number.
    static std::optional<qint64> readRecordId(const QString& text);
    // Checks a typed link that changed since the record was shown (a new record's links
    // count as changed): a whole number naming an existing row. `find` runs the look-up
    // with the number and answers whether the row exists, nothing when the look-up
    // failed (it has said so). On failure: the message, the focus on the field, false.
    bool checkLink(QLineEdit* idField, const QString& shown, const QString& subject,
                   const std::function<std::optional<bool>(const QString&)>& find);
    // 選択: locks the ID field, lets the user pick a record of `kind` in the selection
    // dialog (`prepare` may change its list first) and, when one was picked, puts its ID
    // into the field and runs `show` with it so that what the link brings follows at once.
    void refer(QLineEdit* idField, const QString& kind, const std::function<void(const QString&)>& show,
               const std::function<void(form_Refer_Dialog&)>& prepare = {});
    // An ID typed by hand into `idField` is looked up when the field is left, with the
    // same `show` as its 選択, so that the linked record's name follows at once. `show`
    // clears the names when the text names no record; it never asks or warns (the
    // check at OK does).
    void followLink(QLineEdit* idField, std::function<void(const QString&)> show);
    // A read-only grid of `model` with the given columns' captions and widths.
    static QTableView* readOnlyGrid(const QString& name, QAbstractItemModel& model, const QList<db::ColumnSpec>& columns);
    // "変更" and "削除" of a window's own list answer like the list windows: nothing to
    // act on, or no row selected (`action` names the command). True when a row is selected.
    bool checkListSelection(const QTreeWidget* list, const QString& action);
    // Brings the tab page that holds `field` to the front and gives it the focus.
    void focusField(QWidget* field);
    // A locked field: read-only, grey, out of the tab chain.
    static void lockField(QLineEdit* field);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    RecordEdit m_record;
    db::RecordSource& dat_Edit; // the record in hand
    QLineEdit* txt_Create_Date = nullptr;
    QLineEdit* txt_Update_Date = nullptr;
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QPushButton* cmd_Print = nullptr; // only in windows with printing
    QAction* mnu_Print = nullptr;

private:
    struct Binding {
        QString column;
        std::function<void(const QVariant&)> show;
        std::function<QVariant()> read; // empty: shown only
    };

    struct TabStop {
        int area, row, pair;
        std::vector<QWidget*> widgets;
    };

    bool loadDocuments();
    // Shows the quiet line once another desk changed the record opened for change.
    void followOtherDesks();
    QStringList familyKinds() const;
    void bindDate(QLineEdit* field, const QString& column); // shown "yyyy/m/d", stored ISO
    // One builder per kind of field: each makes, places and binds its controls, hands
    // them to the window's members the row names and answers its Tab stops.
    void buildField(const Field& field, QGridLayout* grid);
    std::vector<QWidget*> buildMemo(const Field& field, QGridLayout* grid);
    std::vector<QWidget*> buildCombo(const Field& field, QGridLayout* grid);
    std::vector<QWidget*> buildDate(const Field& field, QGridLayout* grid);
    std::vector<QWidget*> buildLookup(const Field& field, QGridLayout* grid);
    std::vector<QWidget*> buildTextBox(const Field& field, QGridLayout* grid);
    QLineEdit* fieldBox(const Field& field);
    void addFieldIme(const Field& field, QWidget* target);
    void orderTabStops();
    QStringList boundColumns() const;
    void showBoundFields(const QVariantList& values);
    std::vector<ColumnValue> boundValues() const;
    void finish(std::int16_t result);
    void buildMenus();
    // 印刷 and "印刷(&P)": the record in hand through the print dialog, modal.
    void printRecord();

    const DataFileContext& m_context;
    Family m_family = Family::None;
    bool m_escCancels = false;
    int m_mode = NoMode;
    db::DatabaseHandle m_dbName;
    QString m_objID;
    QString m_objClass;
    bool m_finished = false;
    bool m_following = false;
    bool m_keepOpen = false; // the last OK was refused over another desk's change

    std::vector<Binding> m_bindings;
    std::vector<std::pair<QWidget*, int>> m_imeFields;
    std::vector<db::RecordSource*> m_sources;
    std::vector<TabStop> m_tabStops;
    QWidget* m_firstField = nullptr; // where the cursor starts
    bool m_shown = false;
    std::vector<QGridLayout*> m_areas;

    QMenuBar* m_menuBar = nullptr;
    EditMenu* m_editMenu = nullptr;
    QLabel* m_changedLine = nullptr;
    QWidget* m_body = nullptr;
    DataDocPanel* m_documents = nullptr;
};

} // namespace mv::datafile
