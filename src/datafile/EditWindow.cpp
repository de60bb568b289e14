#include "datafile/EditWindow.h"
#include "datafile/EditMenu.h"
#include "datafile/print/PrintDialog.h"

#include "datafile/DataDocPanel.h"
#include "datafile/DataFileContext.h"
#include "datafile/core/Registry.h"
#include "datafile/ReferDialog.h"
#include "platform/Twips.h"
#include "db/Dates.h"
#include "db/Error.h"
#include "db/Result.h"
#include "db/Transaction.h"
#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/DbErrors.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/TextLimit.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "shell/FollowChanges.h"
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace mv::datafile {
namespace {

QPushButton* commandButton(const QString& name, const QString& text)
{
    QPushButton* button = shell::plainButton(name, text);
    button->setMinimumWidth(96);
    return button;
}

} // namespace

DataDocPanel* EditWindow::documentsPage()
{
    if (!m_documents)
        m_documents = new DataDocPanel(m_record.useDocuments());
    return m_documents;
}

EditWindow::EditWindow(const DataFileContext& context, Options options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_record(options.family),
      dat_Edit(m_record.source()),
      m_context(context),
      m_family(options.family),
      m_escCancels(options.escCancels)
{
    setWindowTitle(options.caption);
    setModal(true);
    shell::Set_Window_Tag(this, QStringLiteral("FORM_") + tableKind());

    addSource(dat_Edit);
    m_record.setStatement([this](const QVariant& id) { return recordStatement(id); });

    cmd_OK = commandButton(QStringLiteral("cmd_OK"), QStringLiteral("ＯＫ"));
    cmd_Cancel = commandButton(QStringLiteral("cmd_Cancel"), QStringLiteral("キャンセル"));
    connect(cmd_OK, &QPushButton::clicked, this, &EditWindow::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &EditWindow::cmd_Cancel_Click);
    if (options.print) {
        cmd_Print = commandButton(QStringLiteral("cmd_Print"), QStringLiteral("印刷"));
        connect(cmd_Print, &QPushButton::clicked, this, [this] { printRecord(); });
    }

    txt_Create_Date = new QLineEdit;
    txt_Create_Date->setObjectName(QStringLiteral("txt_Create_Date"));
    txt_Update_Date = new QLineEdit;
    txt_Update_Date->setObjectName(QStringLiteral("txt_Update_Date"));
    for (QLineEdit* date : {txt_Create_Date, txt_Update_Date}) {
        lockField(date);
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
    }
    bindDate(txt_Create_Date, tableKind() + QStringLiteral("_登録日"));
    bindDate(txt_Update_Date, tableKind() + QStringLiteral("_更新日"));

    buildMenus();

    // Room for the line is kept from the start: the window has a fixed size.
    m_changedLine = new QLabel;
    m_changedLine->setObjectName(QStringLiteral("lbl_Changed"));
    m_changedLine->setMinimumWidth(m_changedLine->fontMetrics().horizontalAdvance(kChangedElsewhere) + 8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_changedLine);
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);
    if (cmd_Print)
        buttons->addWidget(cmd_Print);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(m_menuBar);
    root->addLayout(buttons);
}

EditWindow::~EditWindow() = default;

void EditWindow::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    QMenu* file = m_menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_File"));
    if (cmd_Print) {
        mnu_Print = file->addAction(QStringLiteral("印刷(&P)"));
        mnu_Print->setObjectName(QStringLiteral("mnu_Print"));
        mnu_Print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        connect(mnu_Print, &QAction::triggered, this, [this] { printRecord(); });
        file->addSeparator();
    }
    QAction* exit = file->addAction(QStringLiteral("終了(&X)"));
    exit->setObjectName(QStringLiteral("mnu_Exit"));
    connect(exit, &QAction::triggered, this, &EditWindow::cmd_OK_Click);

    m_editMenu = new EditMenu(m_menuBar, this);
}

void EditWindow::printRecord()
{
    // A record being added is printed only once it has been saved (the command is hidden then).
    if (m_mode == AddMode)
        return;
    // The record's ID is the first column of the row in hand.
    Print_Record(this, m_objID, m_family, m_objClass, dat_Edit,
                 dat_Edit.hasCurrent() ? shell::Null_To_Str(dat_Edit.value(0)) : sDataID);
}

QAction* EditWindow::pasteAction() const
{
    return m_editMenu->paste();
}

void EditWindow::Form_Load()
{
    // Nothing opens before Set_DBName.
    for (db::RecordSource* source : m_sources)
        source->setDatabase({});
    Set_IMEMode();
    fillLists();
    alignLabels();
    orderTabStops();
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
}

void EditWindow::lockField(QLineEdit* field)
{
    shell::readOnlyBox(field, QPalette::Window, Qt::NoFocus);
}

// ---- the protocol ----------------------------------------------------------------------------

void EditWindow::Set_DBName(const db::DatabaseHandle& sDBName)
{
    m_dbName = sDBName;
    for (db::RecordSource* source : m_sources)
        source->setDatabase(sDBName);
}

void EditWindow::Set_OBject_Information(const QString& sObjID, Family sObjParent, const QString& sObjClass)
{
    m_objID = sObjID;
    m_family = sObjParent;
    m_objClass = sObjClass;
    objectInformationSet();
}

std::pair<QString, QVariantList> EditWindow::recordStatement(const QVariant& id) const
{
    return RecordEdit::familyStatement(m_family, id);
}

QString EditWindow::nameColumn() const
{
    return tableKind() + QStringLiteral("_名前");
}

std::optional<qint64> EditWindow::readRecordId(const QString& text)
{
    // Read as Check_Numeric reads: full-width forms, halves to the even neighbour.
    const std::optional<double> read = shell::readTypedNumber(text);
    if (!read)
        return std::nullopt;
    const double rounded = shell::roundHalfEven(*read);
    // Whole numbers a double holds exactly; no counter comes near.
    constexpr double limit = 9007199254740992.0; // 2^53
    if (rounded < -limit || rounded > limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

void EditWindow::followLink(QLineEdit* idField, std::function<void(const QString&)> show)
{
    connect(idField, &QLineEdit::editingFinished, this, [idField, show = std::move(show)] {
        // Only what the user typed: passing over the field, or a 選択 that filled it,
        // has been shown already.
        if (!idField->isModified() || idField->isReadOnly())
            return;
        idField->setModified(false);
        // Looked up as the number the check at OK reads ("２" is record 2).
        const auto id = readRecordId(idField->text());
        show(id ? QString::number(*id) : idField->text());
    });
}

void EditWindow::refer(QLineEdit* idField, const QString& kind, const std::function<void(const QString&)>& show,
                       const std::function<void(form_Refer_Dialog&)>& prepare)
{
    idField->setReadOnly(true);
    form_Refer_Dialog dialog(m_context, this);
    dialog.Open_Dialog(kind, m_dbName);
    if (prepare)
        prepare(dialog);
    platform::runModal(dialog);
    if (dialog.iRef_Action == -1) {
        idField->setText(QString::number(dialog.iRef_Object1));
        show(idField->text());
    }
    idField->setReadOnly(false);
}

QTableView* EditWindow::readOnlyGrid(const QString& name, QAbstractItemModel& model,
                                     const QList<db::ColumnSpec>& columns)
{
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
    view->setAlternatingRowColors(true);
    view->setMinimumHeight(view->verticalHeader()->defaultSectionSize() * 5 + 28);
    view->setModel(&model);
    for (int i = 0; i < columns.size(); ++i)
        view->setColumnWidth(i, platform::twipsX(*view, columns.at(i).widthTwips));
    return view;
}

bool EditWindow::checkListSelection(const QTreeWidget* list, const QString& action)
{
    if (list->topLevelItemCount() == 0) {
        shell::xMsg_No_Data(action, this);
        return false;
    }
    if (shell::selectedKey(list).isEmpty()) {
        shell::xMsg_No_Row_Selected(action, this);
        return false;
    }
    return true;
}

void EditWindow::focusField(QWidget* field)
{
    for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(field))
                tabs->setCurrentIndex(i);
        }
    }
    field->setFocus();
}

bool EditWindow::checkLink(QLineEdit* idField, const QString& shown, const QString& subject,
                           const std::function<std::optional<bool>(const QString&)>& find)
{
    if (m_mode != AddMode && idField->text() == shown)
        return true;
    const auto id = readRecordId(idField->text());
    if (!id) {
        shell::xMsg_Input_Error(subject, this);
        focusField(idField);
        return false;
    }
    const auto found = find(QString::number(*id));
    if (!found)
        return false; // the look-up itself failed and has said so
    if (!*found) {
        shell::xMsg_Data_Not_Found(subject, this);
        focusField(idField);
        return false;
    }
    return true;
}

bool EditWindow::Add_Proc()
{
    m_mode = AddMode;
    setWindowTitle(m_objID + QStringLiteral("の追加"));
    // A record is printed only once it has been saved.
    if (cmd_Print)
        cmd_Print->hide();
    if (mnu_Print)
        mnu_Print->setVisible(false);
    const auto opened = m_record.openNew(boundColumns());
    if (!opened) {
        report(opened.error());
        return false;
    }
    sDataID = QString::number(m_record.recordId());
    showBoundFields(*opened);
    Set_Initial_Mode();
    showRecord();
    return loadDocuments();
}

bool EditWindow::Update_Proc(const QString& sID)
{
    m_mode = UpdateMode;
    setWindowTitle(m_objID + QStringLiteral("の編集"));
    sDataID = sID;
    const auto opened = m_record.open(sID, boundColumns(), /*forChange*/ true);
    if (!opened) {
        report(opened.error());
        return false;
    }
    if (!*opened) {
        shell::xMsg_Not_Found(this);
        return false;
    }
    showBoundFields(**opened);
    Set_Update_Mode();
    showRecord();
    m_changedLine->clear(); // what is shown is what is stored (a reload comes here too)
    followOtherDesks();
    return loadDocuments();
}

void EditWindow::followOtherDesks()
{
    if (!m_context.watchChanges || m_following)
        return;
    m_following = true;
    const QString table = QStringLiteral("T_") + tableKind();
    new shell::ChangeFollower(
        *this, m_context.watchChanges(m_dbName), [table](const QStringList& tables) { return shell::namesAny(tables, {table}); },
        [this] {
            // Said once, and quietly: the user decides what to do with the edit in hand.
            if (!m_changedLine->text().isEmpty() || m_mode != UpdateMode)
                return;
            if (const auto changed = m_record.changedElsewhere(); changed && *changed)
                m_changedLine->setText(kChangedElsewhere);
        },
        shell::ChangeFollower::Disturbs::No);
}

bool EditWindow::loadDocuments()
{
    if (!m_documents)
        return true;
    const auto loaded = m_record.loadDocuments(m_objID);
    m_documents->showList();
    if (!loaded)
        report(loaded.error());
    return loaded.ok();
}

QStringList EditWindow::familyKinds() const
{
    QStringList kinds{m_objID};
    for (const MgObj& kind : cMgObjs()) {
        if (kind.Parent == m_family && !kinds.contains(kind.ID))
            kinds << kind.ID;
    }
    return kinds;
}

std::int16_t EditWindow::Delete_Proc(const QString& sID)
{
    if (RecordEdit::isPlaceholder(sID)) {
        shell::xMsg_Cannot_Delete(this);
        return 0;
    }
    m_mode = DeleteMode;
    sDataID = sID;
    const auto opened = m_record.open(sID, {nameColumn()}, /*forChange*/ false);
    if (!opened) {
        report(opened.error());
        return 0;
    }
    if (!*opened) {
        shell::xMsg_Not_Found(this);
        return 0;
    }
    const QString name = shell::Null_To_Str(opened->value().front());
    const auto answer = shell::Show_Message(m_objID + QStringLiteral("＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this);
    if (answer != shell::Answer::Yes)
        return 0;
    // Its documents hang under every kind it can be opened through (a vehicle under
    // 顧客所有車両, 在庫車両 and 車両).
    // Changed or deleted elsewhere since it was opened: the message, nothing deleted.
    const auto deleted = m_record.remove(familyKinds());
    if (!deleted)
        report(deleted.error());
    return deleted ? -1 : 0;
}

void EditWindow::Set_Initial_Mode()
{
    const QString today = db::dates::toDisplay(platform::clock().today());
    txt_Create_Date->setText(today);
    txt_Update_Date->setText(today);
}

void EditWindow::Set_Update_Mode()
{
    txt_Update_Date->setText(db::dates::toDisplay(platform::clock().today()));
}

void EditWindow::showRecord()
{
    for (QLineEdit* date : {txt_Update_Date, txt_Create_Date}) {
        QString text, era;
        shell::Check_Date(date->text(), text, era);
        date->setText(text);
    }
}

void EditWindow::Set_IMEMode()
{
    if (shell::settings().extra.Opt_IMEMode != 1)
        return;
    for (const auto& [field, mode] : m_imeFields) {
        shell::Set_IME_Mode(field, mode);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            shell::Set_IME_Mode(combo->lineEdit(), mode);
    }
}

// ---- OK, Cancel, closing -----------------------------------------------------------------------

bool EditWindow::runStep(const std::function<void()>& step)
{
    const auto done = db::attempt(step);
    if (!done)
        reportError(done.error());
    return done.ok();
}

void EditWindow::report(const EditRefusal& refusal)
{
    // A refusal of the child rows is about them, not about the record.
    if (!refusal.subject.isEmpty()) {
        shell::Report_DB_Error(refusal.error, refusal.subject, this);
        return;
    }
    reportError(refusal.error);
}

void EditWindow::reportError(const db::Error& error)
{
    // The record in hand was deleted meanwhile: the user is told so in the system's words.
    if (error.number == db::RowDeleted) {
        shell::xMsg_Not_Found(this);
        return;
    }
    // A busy file (3426) has been waited for and retried by the database layer already.
    shell::Report_DB_Error(error, m_objID, this);
}

void EditWindow::cmd_OK_Click()
{
    if (m_finished)
        return;
    if (!Check_Input_Data())
        return;
    const auto saved = m_record.save(boundValues());
    if (!saved && RecordEdit::refusedOverChange(saved.error())) {
        saveRefusedOverChange();
        return;
    }
    if (!saved)
        report(saved.error());
    finish(saved ? -1 : 0);
}

void EditWindow::saveRefusedOverChange()
{
    m_keepOpen = true;
    // Nothing was written. Going on editing keeps the window open with the user's input
    // (to copy out, then reload or cancel); reloading shows what the other desk saved.
    if (!shell::Ask_Reload_Changed(this))
        return;
    m_record.cancel();
    if (!Update_Proc(sDataID) && !m_record.source().hasCurrent()) {
        // Deleted elsewhere: nothing left to edit.
        finish(0);
    }
}

void EditWindow::cmd_Cancel_Click()
{
    if (m_finished)
        return;
    m_record.cancel();
    finish(0);
}

void EditWindow::finish(std::int16_t result)
{
    iReturn_Value = result;
    m_finished = true;
    hide(); // ends the modal display
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    // The close box confirms like OK; input that fails the check is dropped and the
    // window still closes, reporting 0.
    if (!m_finished) {
        cmd_OK_Click();
        // Refused over another desk's change: the user chose to go on editing (or has
        // just reloaded), so the window stays.
        if (!m_finished && m_keepOpen) {
            m_keepOpen = false;
            event->ignore();
            return;
        }
        if (!m_finished) {
            m_record.cancel();
            finish(0);
        }
    }
    event->accept();
}

void EditWindow::reject()
{
    // Esc: only the windows whose Cancel button answers it.
    if (m_escCancels)
        cmd_Cancel_Click();
}

void EditWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        windowActivated();
}

void EditWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused button presses it; no button presses itself from a text box.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The cursor starts in the first field: typing goes where reading begins.
    if (!m_shown && m_firstField)
        focusField(m_firstField);
    m_shown = true;
    windowActivated();
}

} // namespace mv::datafile
