#include "datafile/EditWindow.h"
#include "datafile/print/PrintDialog.h"

#include "datafile/DataDocPanel.h"
#include "datafile/Registry.h"

#include "db/Dates.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "platform/Platform.h"
#include "shell/Config.h"
#include "shell/DbErrors.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/Utilities.h"
#include "shell/Windows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// 印刷 and "印刷(&P)": the record in hand through the print dialog, modal. A record being
// added is printed only once it has been saved (the command is hidden then).
void printRecordInHand(QWidget* owner, bool adding, const QString& id, const QString& parent, const QString& cls,
                       db::RecordSource& data, const QString& dataId)
{
    if (adding)
        return;
    // The record's ID is the first column of the row in hand.
    Print_Record(owner, id, parent, cls, data, data.hasCurrent() ? shell::Null_To_Str(data.value(0)) : dataId);
}

enum EditCommand { Cut, Copy, Paste, Delete };

// The leading number of a text, as the system reads an ID typed or passed as text
// ("1", " 1", "1.0" and "01" are all 1); no number gives 0.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// Memo text as the file keeps it (CR LF between lines) and as the box shows it.
QString toStored(QString shown)
{
    shown.replace(QChar(QChar::ParagraphSeparator), u'\n');
    return shown.replace(u'\n', kCrLf);
}

QString toShown(QString stored)
{
    stored.replace(kCrLf, QStringLiteral("\n"));
    return stored.replace(u'\r', u'\n');
}

// A multi-line box holds at most `maxLength` characters in its stored form (a line
// break counts two); what goes beyond is taken back from just before the cursor, where
// the typing or pasting happened.
void limitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        int excess = int(toStored(box->toPlainText()).size()) - maxLength;
        if (excess <= 0)
            return;
        QTextCursor cursor = box->textCursor();
        cursor.clearSelection();
        while (excess > 0) {
            if (!cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor)) {
                cursor.movePosition(QTextCursor::End);
                cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            }
            const QString taken = cursor.selectedText();
            cursor.removeSelectedText();
            excess -= taken == QChar(QChar::ParagraphSeparator) ? 2 : int(taken.size());
        }
        box->setTextCursor(cursor);
    });
}

QPushButton* commandButton(const QString& name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // No button answers Enter in an edit window.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(96);
    return button;
}

} // namespace

void limitMemoLength(QPlainTextEdit* box, int maxLength)
{
    limitLength(box, maxLength);
}

QString memoToStored(QString shown)
{
    return toStored(std::move(shown));
}

EditWindow::EditWindow(const DataFileContext& context, Options options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context),
      m_tableKind(std::move(options.tableKind)),
      m_escCancels(options.escCancels)
{
    setWindowTitle(options.caption);
    setModal(true);
    shell::Set_Window_Tag(this, QStringLiteral("FORM_") + m_tableKind);

    addSource(dat_Edit);

    cmd_OK = commandButton(QStringLiteral("cmd_OK"), QStringLiteral("ＯＫ"));
    cmd_Cancel = commandButton(QStringLiteral("cmd_Cancel"), QStringLiteral("キャンセル"));
    connect(cmd_OK, &QPushButton::clicked, this, &EditWindow::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &EditWindow::cmd_Cancel_Click);
    if (options.print) {
        cmd_Print = commandButton(QStringLiteral("cmd_Print"), QStringLiteral("印刷"));
        connect(cmd_Print, &QPushButton::clicked, this, [this] { printRecordInHand(this, m_mode == AddMode, m_objID, m_objParent, m_objClass, dat_Edit, sDataID); });
    }

    txt_Create_Date = new QLineEdit;
    txt_Create_Date->setObjectName(QStringLiteral("txt_Create_Date"));
    txt_Update_Date = new QLineEdit;
    txt_Update_Date->setObjectName(QStringLiteral("txt_Update_Date"));
    for (QLineEdit* date : {txt_Create_Date, txt_Update_Date}) {
        lockField(date);
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
    }
    bindDate(txt_Create_Date, m_tableKind + QStringLiteral("_登録日"));
    bindDate(txt_Update_Date, m_tableKind + QStringLiteral("_更新日"));

    buildMenus();

    auto* buttons = new QHBoxLayout;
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
        connect(mnu_Print, &QAction::triggered, this, [this] { printRecordInHand(this, m_mode == AddMode, m_objID, m_objParent, m_objClass, dat_Edit, sDataID); });
        file->addSeparator();
    }
    QAction* exit = file->addAction(QStringLiteral("終了(&X)"));
    exit->setObjectName(QStringLiteral("mnu_Exit"));
    connect(exit, &QAction::triggered, this, &EditWindow::cmd_OK_Click);

    m_editMenu = m_menuBar->addMenu(QStringLiteral("編集(&E)"));
    m_editMenu->setObjectName(QStringLiteral("mnu_Edit"));
    m_cut = m_editMenu->addAction(QStringLiteral("切り取り(&T)"));
    m_cut->setObjectName(QStringLiteral("mnu_Cut"));
    m_cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copy = m_editMenu->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    m_copy->setObjectName(QStringLiteral("mnu_Copy"));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_paste = m_editMenu->addAction(QStringLiteral("貼り付け(&P)"));
    m_paste->setObjectName(QStringLiteral("mnu_Paste"));
    m_paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_delete = m_editMenu->addAction(QStringLiteral("削除(&L)"));
    m_delete->setObjectName(QStringLiteral("mnu_Delete"));
    connect(m_editMenu, &QMenu::aboutToShow, this, &EditWindow::editMenuAboutToShow);
    connect(m_cut, &QAction::triggered, this, [this] { editCommand(Cut); });
    connect(m_copy, &QAction::triggered, this, [this] { editCommand(Copy); });
    connect(m_paste, &QAction::triggered, this, [this] { editCommand(Paste); });
    connect(m_delete, &QAction::triggered, this, [this] { editCommand(Delete); });
}

void EditWindow::setBody(QWidget* body)
{
    m_body = body;
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, body);
}

QWidget* EditWindow::datesRow()
{
    auto* row = new QWidget;
    auto* grid = new QHBoxLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* created = new QLabel(QStringLiteral("作成日"));
    created->setObjectName(QStringLiteral("lbl_Create_Date"));
    auto* updated = new QLabel(QStringLiteral("更新日"));
    updated->setObjectName(QStringLiteral("lbl_Update_Date"));
    grid->addStretch();
    grid->addWidget(created);
    grid->addWidget(txt_Create_Date);
    grid->addSpacing(12);
    grid->addWidget(updated);
    grid->addWidget(txt_Update_Date);
    return row;
}

DataDocPanel* EditWindow::documentsPage()
{
    if (!m_documents)
        m_documents = new DataDocPanel;
    return m_documents;
}

void EditWindow::Form_Load()
{
    // Nothing opens before Set_DBName.
    for (db::RecordSource* source : m_sources)
        source->setDatabasePath(QString());
    Set_IMEMode();
    fillLists();
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
}

// ---- bindings ------------------------------------------------------------------------------

void EditWindow::bindValue(const QString& column, std::function<void(const QVariant&)> show,
                           std::function<QVariant()> read)
{
    m_bindings.push_back(Binding{column, std::move(show), std::move(read)});
}

void EditWindow::bindId(QLineEdit* field)
{
    lockField(field);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bindValue(m_tableKind + QStringLiteral("_ＩＤ"), [field](const QVariant& v) { field->setText(shell::Null_To_Str(v)); },
              {});
}

void EditWindow::bindText(QLineEdit* field, const QString& column)
{
    bindValue(column, [field](const QVariant& v) { field->setText(shell::Null_To_Str(v)); },
              [field] { return QVariant(field->text()); });
}

void EditWindow::bindText(QPlainTextEdit* field, const QString& column, int maxLength)
{
    if (maxLength > 0)
        limitLength(field, maxLength);
    bindValue(column, [field](const QVariant& v) { field->setPlainText(toShown(shell::Null_To_Str(v))); },
              [field] { return QVariant(toStored(field->toPlainText())); });
}

void EditWindow::bindDate(QLineEdit* field, const QString& column)
{
    bindValue(
        column, [field](const QVariant& v) { field->setText(db::dates::displayFromStorage(shell::Null_To_Str(v))); },
        [field]() -> QVariant {
            if (field->text().isEmpty())
                return {};
            const auto date = db::dates::parseTyped(field->text(), platform::clock().today());
            return date ? QVariant(db::dates::toStorage(*date)) : QVariant();
        });
}

void EditWindow::addImeField(QWidget* field, int mode)
{
    m_imeFields.emplace_back(field, mode);
}

void EditWindow::addSource(db::RecordSource& source)
{
    m_sources.push_back(&source);
}

void EditWindow::showBoundFields()
{
    for (const Binding& binding : m_bindings)
        binding.show(dat_Edit.value(binding.column));
}

void EditWindow::writeBoundFields()
{
    for (const Binding& binding : m_bindings) {
        if (binding.read)
            dat_Edit.setValue(binding.column, binding.read());
    }
}

void EditWindow::lockField(QLineEdit* field)
{
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
}

// ---- the protocol ----------------------------------------------------------------------------

void EditWindow::Set_DBName(const QString& sDBName)
{
    m_dbName = sDBName;
    for (db::RecordSource* source : m_sources)
        source->setDatabasePath(sDBName);
}

void EditWindow::Set_OBject_Information(const QString& sObjID, const QString& sObjParent, const QString& sObjClass)
{
    m_objID = sObjID;
    m_objParent = sObjParent;
    m_objClass = sObjClass;
    objectInformationSet();
}

std::pair<QString, QVariantList> EditWindow::recordStatement(const QVariant& id) const
{
    const QString table = QStringLiteral("T_") + m_tableKind;
    return {QStringLiteral("SELECT * FROM %1 WHERE ((%1.%2_ＩＤ = ?)) ;").arg(table, m_tableKind), {id}};
}

QString EditWindow::nameColumn() const
{
    return m_tableKind + QStringLiteral("_名前");
}

QVariant EditWindow::idValue(const QString& sID)
{
    bool ok = false;
    const qint64 id = sID.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(sID);
}

bool EditWindow::openRecord(const QVariant& id)
{
    auto [sql, values] = recordStatement(id);
    dat_Edit.setSource(sql, values);
    return runStep([&] { dat_Edit.refresh(); });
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
    // The table opened on its placeholder row only to add to it.
    if (!openRecord(qint64(1)))
        return false;
    if (!runStep([&] {
            sDataID = QString::number(dat_Edit.addNew());
            showBoundFields();
        })) {
        dat_Edit.cancel();
        return false;
    }
    Set_Initial_Mode();
    showRecord();
    return loadDocuments();
}

bool EditWindow::Update_Proc(const QString& sID)
{
    m_mode = UpdateMode;
    setWindowTitle(m_objID + QStringLiteral("の編集"));
    sDataID = sID;
    if (!openRecord(idValue(sID)))
        return false;
    if (!runStep([&] {
            dat_Edit.edit();
            showBoundFields();
        })) {
        dat_Edit.cancel();
        return false;
    }
    Set_Update_Mode();
    showRecord();
    return loadDocuments();
}

bool EditWindow::loadDocuments()
{
    if (!m_documents)
        return true;
    // During an add the documents hang under the counter reserved for the new row.
    if (runStep([&] { m_documents->bindAndLoad(dat_Edit.database(), m_objID, idValue(sDataID).toLongLong()); }))
        return true;
    dat_Edit.cancel();
    return false;
}

QStringList EditWindow::familyKinds() const
{
    QStringList kinds{m_objID};
    for (const MgObj& kind : cMgObjs()) {
        if (familyWord(kind.Parent) == m_objParent && !kinds.contains(kind.ID))
            kinds << kind.ID;
    }
    return kinds;
}

std::int16_t EditWindow::Delete_Proc(const QString& sID)
{
    if (leadingNumber(sID) == 1.0) {
        shell::xMsg_Cannot_Delete(this);
        return 0;
    }
    m_mode = DeleteMode;
    sDataID = sID;
    const QVariant id = idValue(sID);
    if (!openRecord(id))
        return 0;
    QString name;
    if (!runStep([&] { name = shell::Null_To_Str(dat_Edit.value(nameColumn())); }))
        return 0;
    const auto answer = shell::Show_Message(m_objID + QStringLiteral("＝ ") + name + QStringLiteral(" を削除してもいいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this);
    if (answer != shell::Answer::Yes)
        return 0;
    // The record's child rows and documents go with it, and stay with it when the record
    // is refused. Its documents hang under every kind it can be opened through (a vehicle
    // under 顧客所有車両, 在庫車両 and 車両).
    const bool deleted = runStep([&] {
        db::Transaction transaction(dat_Edit.database());
        deleteAttached(id);
        DataDocuments::deleteAll(dat_Edit.database(), familyKinds(), id.toLongLong());
        dat_Edit.deleteCurrent();
        transaction.commit();
    });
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
    try {
        step();
        return true;
    } catch (const db::Exception& e) {
        reportError(e.error());
        return false;
    }
}

void EditWindow::reportError(const db::Error& error)
{
    // A busy file (3426) has been waited for and retried by the database layer already.
    shell::Report_DB_Error(error, m_objID, this);
}

void EditWindow::cmd_OK_Click()
{
    if (m_finished)
        return;
    if (!Check_Input_Data())
        return;
    const bool inHand = dat_Edit.editMode() != db::EditMode::None;
    const bool saved = runStep([&] {
        db::Transaction transaction(dat_Edit.database());
        if (inHand) {
            writeBoundFields();
            dat_Edit.save();
        }
        saveAttached();
        if (m_documents)
            m_documents->documents().apply(dat_Edit.database());
        transaction.commit();
    });
    if (!saved) {
        dat_Edit.cancel();
        finish(0);
        return;
    }
    finish(-1);
}

void EditWindow::cmd_Cancel_Click()
{
    if (m_finished)
        return;
    dat_Edit.cancel();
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
        if (!m_finished) {
            dat_Edit.cancel();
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

void EditWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    windowActivated();
}

// ---- the edit menu -----------------------------------------------------------------------------

QWidget* EditWindow::focusedTextField() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        focused = focusWidget();
    if (!focused)
        return nullptr;
    if (qobject_cast<QPlainTextEdit*>(focused))
        return focused;
    // The text part of a combo box is not one of the window's text fields.
    if (qobject_cast<QLineEdit*>(focused) && !qobject_cast<QComboBox*>(focused->parentWidget()))
        return focused;
    return nullptr;
}

void EditWindow::editMenuAboutToShow()
{
    for (QAction* action : {m_cut, m_copy, m_paste, m_delete})
        action->setEnabled(false);
    m_paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    const bool textField = focusedTextField() != nullptr;
    m_cut->setEnabled(textField);
    m_copy->setEnabled(textField);
    m_delete->setEnabled(textField);
}

void EditWindow::editCommand(int command)
{
    QWidget* field = focusedTextField();
    if (!field)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* line = qobject_cast<QLineEdit*>(field);
    auto* box = qobject_cast<QPlainTextEdit*>(field);
    const QString selected = line ? line->selectedText() : toStored(box->textCursor().selectedText());
    // A locked field gives its text to the clipboard but is never changed.
    const bool locked = line ? line->isReadOnly() : box->isReadOnly();
    auto replaceSelection = [&](const QString& text) {
        if (locked)
            return;
        if (line) {
            line->insert(text);
        } else {
            QTextCursor cursor = box->textCursor();
            cursor.insertText(toShown(text));
            box->setTextCursor(cursor);
        }
    };
    switch (command) {
    case Cut:
        clipboard->clear();
        clipboard->setText(selected);
        if (!selected.isEmpty())
            replaceSelection(QString());
        break;
    case Copy:
        clipboard->clear();
        clipboard->setText(selected);
        break;
    case Paste:
        replaceSelection(clipboard->text());
        break;
    case Delete:
        if (!selected.isEmpty())
            replaceSelection(QString());
        break;
    }
}

} // namespace mv::datafile
