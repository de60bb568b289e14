#include "datafile/EditWindow.h"
#include "datafile/print/PrintDialog.h"

#include "datafile/DataDocPanel.h"
#include "datafile/DataFileContext.h"
#include "datafile/Registry.h"
#include "datafile/ReferDialog.h"
#include "platform/Twips.h"
#include "db/Dates.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "platform/Platform.h"
#include "shell/Config.h"
#include "shell/DbErrors.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/TextLimit.h"
#include "shell/Utilities.h"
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

QPushButton* commandButton(const QString& name, const QString& text)
{
    QPushButton* button = shell::plainButton(name, text);
    button->setMinimumWidth(96);
    return button;
}

} // namespace

void limitMemoLength(QPlainTextEdit* box, int maxLength)
{
    shell::TextLimit::attach(box, maxLength, 2);
}

QString memoToStored(QString shown)
{
    return toStored(std::move(shown));
}

DataDocPanel* EditWindow::documentsPage()
{
    if (!m_documents)
        m_documents = new DataDocPanel(m_record.useDocuments());
    return m_documents;
}

Field dateField(const DateSpec& date, int index, int area, int row)
{
    return {.name = QString::fromUtf16(date.name), .caption = QString::fromUtf16(date.label),
            .column = QString::fromUtf16(date.column), .maxLength = 10, .ime = kHalfAlnum, .kind = FieldKind::Date,
            .area = area, .row = row, .span = -1, .button = QStringLiteral("cmd_Date(%1)").arg(index)};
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
    bindDate(txt_Create_Date, tableKind() + QStringLiteral("_登録日"));
    bindDate(txt_Update_Date, tableKind() + QStringLiteral("_更新日"));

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

void EditWindow::setBody(QWidget* header, QWidget* content, int minimumWidth)
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(content);
    body->setMinimumWidth(minimumWidth);
    setBody(body);
}

QFrame* EditWindow::headerPanel(QGridLayout*& grid)
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    grid = new QGridLayout(header);
    return header;
}

QTabWidget* EditWindow::tabControl()
{
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Tab moves through the fields of the page shown; Ctrl+Tab changes the page.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    return tabs;
}

QGridLayout* EditWindow::addPage(QTabWidget* tabs, const QString& caption)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    tabs->addTab(page, caption);
    return grid;
}

QGroupBox* EditWindow::frame(const QString& name, const QString& title, QGridLayout*& grid)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    grid = new QGridLayout(box);
    return box;
}

void EditWindow::Form_Load()
{
    // Nothing opens before Set_DBName.
    for (db::RecordSource* source : m_sources)
        source->setDatabasePath(QString());
    Set_IMEMode();
    fillLists();
    alignLabels();
    orderTabStops();
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
}

// ---- the field table ---------------------------------------------------------------------------

FieldTable addressBlock(const QString& who, Family family, int area, int firstRow, int mailRow)
{
    auto field = [&](const char* name, const char16_t* caption, const char16_t* column, int maxLength, int ime,
                     int row, int pair, int span, FieldWidth width) {
        return Field{.name = QStringLiteral("txt_%1_%2").arg(who, QLatin1String(name)),
                     .caption = QString::fromUtf16(caption),
                     .column = familyWord(family) + u'_' + QString::fromUtf16(column),
                     .maxLength = maxLength,
                     .ime = ime,
                     .area = area,
                     .row = row,
                     .pair = pair,
                     .span = span,
                     .width = width};
    };
    return {
        field("Yubinn", u"郵便番号", u"郵便番号", 10, kHalfAlnum, firstRow, 0, 1, FieldWidth::Short),
        field("Todoufukenn", u"都道府県", u"都道府県", 8, kHiragana, firstRow + 1, 0, 1, FieldWidth::Short),
        field("Shichousonn", u"市町村名", u"市町村名", 50, kHiragana, firstRow + 2, 0, 3, FieldWidth::Fill),
        field("Tatemono", u"建物内住所", u"建物内住所", 50, kHiragana, firstRow + 3, 0, 3, FieldWidth::Fill),
        field("Tel_No", u"電話番号", u"電話番号", 14, kHalfAlnum, firstRow + 4, 0, 1, FieldWidth::Phone),
        field("Fax_No", u"ＦＡＸ番号", u"ＦＡＸ番号", 14, kHalfAlnum, firstRow + 4, 1, 1, FieldWidth::Phone),
        field("Keitai_No", u"携帯電話", u"携帯電話番号", 14, kHalfAlnum, firstRow + 5, 0, 1, FieldWidth::Phone),
        field("Mail", u"ﾒｰﾙｱﾄﾞﾚｽ", u"メールアドレス", 0, kHalfAlnum, mailRow, 0, 3, FieldWidth::Fill),
    };
}

namespace {

// Widths that follow the text a field holds, in the window's font.
int fixedWidth(const QWidget& w, FieldWidth width)
{
    const QFontMetrics metrics = w.fontMetrics();
    switch (width) {
    case FieldWidth::Id:
        return 90;
    case FieldWidth::Short:
        return metrics.horizontalAdvance(QStringLiteral("000-0000000")) + 16;
    case FieldWidth::Phone:
        return metrics.horizontalAdvance(QStringLiteral("0000-0000-00000")) + 16;
    case FieldWidth::Date:
        return metrics.horizontalAdvance(QStringLiteral("0000/00/00")) + 16;
    case FieldWidth::Money:
        return metrics.horizontalAdvance(QStringLiteral("￥000,000,000,000")) + 16;
    case FieldWidth::Fill:
    case FieldWidth::Name:
        break;
    }
    return 0;
}

QString showText(const QVariant& v)
{
    return shell::Null_To_Str(v);
}

} // namespace

void EditWindow::buildFields(const FieldTable& fields, const std::vector<QGridLayout*>& areas)
{
    m_areas = areas;
    for (const Field& field : fields)
        buildField(field, areas.at(std::size_t(field.area)));
    // Fields gather at the top of a page; a memo takes the page's height itself.
    for (std::size_t area = 1; area < areas.size(); ++area) {
        QGridLayout* grid = areas[area];
        if (!grid)
            continue; // an area without fields of the table
        const bool memo = std::any_of(fields.begin(), fields.end(), [&](const Field& f) {
            return f.area == int(area) && f.kind == FieldKind::Memo;
        });
        if (!memo)
            grid->setRowStretch(grid->rowCount(), 1);
    }
}

void EditWindow::buildField(const Field& field, QGridLayout* grid)
{
    const int labelColumn = 2 * field.pair;
    const int column = labelColumn + 1;
    const int fixed = fixedWidth(*this, field.width);
    const Qt::Alignment align = fixed > 0 ? Qt::AlignLeft : Qt::Alignment();
    if (!field.caption.isEmpty())
        grid->addWidget(shell::caption(QStringLiteral("lbl_") + field.name.mid(4), field.caption), field.row, labelColumn);

    TabStop stop{field.area, field.row, field.pair, {}};
    QWidget* imeTarget = nullptr;
    switch (field.kind) {
    case FieldKind::Memo:
    case FieldKind::Note: {
        auto* memo = new QPlainTextEdit;
        memo->setObjectName(field.name);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(true);
        // The file keeps CR LF, so a line break weighs two against the limit.
        shell::TextLimit* limit = field.maxLength > 0 ? shell::TextLimit::attach(memo, field.maxLength, 2) : nullptr;
        if (field.kind == FieldKind::Memo) {
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setMinimumHeight(fontMetrics().height() * 7);
            grid->addWidget(memo, field.row, 0, 1, -1);
            grid->setRowStretch(field.row, 1);
            grid->addWidget(datesRow(), field.row + 1, 0, 1, -1);
        } else {
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 2 + 2 * memo->frameWidth() + 8);
            grid->addWidget(memo, field.row, column, 1, field.span);
        }
        if (!field.column.isEmpty()) {
            // The value read is kept: a memo the user left as it was is written back as read.
            auto read = std::make_shared<QVariant>();
            bindValue(
                field.column,
                [memo, limit, read](const QVariant& v) {
                    *read = v;
                    const QString shown = toShown(showText(v));
                    if (limit)
                        limit->setTextUnchecked(shown);
                    else
                        memo->setPlainText(shown);
                },
                [memo, read] {
                    const QString shown = memo->toPlainText();
                    if (toStored(shown) != toStored(toShown(showText(*read))))
                        return QVariant(toStored(shown));
                    return read->isNull() ? QVariant(toStored(shown)) : *read;
                });
        }
        stop.widgets = {memo};
        imeTarget = memo;
        break;
    }
    case FieldKind::Combo: {
        auto* combo = new QComboBox;
        combo->setObjectName(field.name);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (field.maxLength > 0)
            combo->lineEdit()->setMaxLength(field.maxLength);
        if (fixed > 0)
            combo->setFixedWidth(fixed);
        grid->addWidget(combo, field.row, column, 1, field.span, align);
        stop.widgets = {combo};
        imeTarget = combo;
        break;
    }
    case FieldKind::ShownDate: {
        QLineEdit* date = shell::textBox(field.name, 0, fixedWidth(*this, FieldWidth::Date));
        QLineEdit* era = shell::textBox(field.name + u'1', 0,
                                        fontMetrics().horizontalAdvance(QStringLiteral("平成00年00月00日")) + 16);
        for (QLineEdit* box : {date, era})
            lockField(box);
        auto* row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(era);
        row->addStretch();
        grid->addLayout(row, field.row, column, 1, field.span);
        break;
    }
    case FieldKind::Date: {
        QLineEdit* date = shell::textBox(field.name, field.maxLength, fixedWidth(*this, FieldWidth::Date));
        QLineEdit* era = shell::textBox(field.name + u'1', 0,
                                        fontMetrics().horizontalAdvance(QStringLiteral("平成00年00月00日")) + 16);
        lockField(era);
        QPushButton* pick = shell::plainButton(field.button, QStringLiteral("Ｃ"));
        pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("Ｃ")) + 20);
        // The picker belongs to the work schedule; without it the button has nothing to open.
        pick->setEnabled(bool(m_context.calendarPicker));
        // A date typed by hand shows its era once the field is left; text that is no
        // date leaves the era empty (the check at OK names it).
        connect(date, &QLineEdit::editingFinished, this, [date, era] {
            QString shown, eraText;
            if (shell::Check_Date(date->text(), shown, eraText) == 1)
                era->setText(eraText);
            else
                era->clear();
        });
        connect(pick, &QPushButton::clicked, this, [this, date, era] {
            QDate picked;
            if (m_context.Open_Calender_Modal(platform::clock().today(), picked) != 0 || !picked.isValid())
                return;
            date->setText(db::dates::toDisplay(picked));
            era->setText(db::dates::toEra(picked));
        });
        auto* row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(era);
        row->addWidget(pick);
        row->addStretch();
        grid->addLayout(row, field.row, column, 1, field.span);
        if (!field.column.isEmpty())
            bindDate(date, field.column);
        stop.widgets = {date, pick};
        imeTarget = date;
        break;
    }
    default: {
        QLineEdit* box = shell::textBox(field.name, field.maxLength, fixed);
        if (field.width == FieldWidth::Name)
            box->setMinimumWidth(320);
        imeTarget = box;
        switch (field.kind) {
        case FieldKind::Hidden:
            // Kept with the area's controls, never laid out or shown.
            box->setParent(grid->parentWidget());
            box->setVisible(false);
            break;
        case FieldKind::Locked:
            lockField(box);
            break;
        case FieldKind::Counter:
            lockField(box);
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case FieldKind::Lookup:
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            stop.widgets = {box};
            break;
        }
        if (field.kind == FieldKind::Lookup) {
            QPushButton* refer = shell::plainButton(field.button, QStringLiteral("選択"));
            grid->addWidget(box, field.row, column);
            grid->addWidget(refer, field.row, column + 1);
            stop.widgets = {box, refer};
        } else if (field.kind != FieldKind::Hidden) {
            grid->addWidget(box, field.row, column, 1, field.span, align);
        }
        if (field.column.isEmpty())
            break;
        if (field.kind == FieldKind::Counter) {
            bindValue(field.column, [box](const QVariant& v) { box->setText(showText(v)); }, {});
        } else if (field.kind == FieldKind::Lookup) {
            // A link is stored as the number it was checked as ("０２" and "2.0" are record
            // 2); text that is no number is kept as typed (the check refuses it first).
            bindValue(
                field.column, [box](const QVariant& v) { box->setText(showText(v)); },
                [box] {
                    const auto id = readRecordId(box->text());
                    return id ? QVariant(*id) : QVariant(box->text());
                });
        } else {
            bindValue(field.column, [box](const QVariant& v) { box->setText(showText(v)); },
                      [box] { return QVariant(box->text()); });
        }
        break;
    }
    }
    if (field.ime != shell::ime::NoControl && imeTarget)
        addImeField(imeTarget, field.ime);
    if (!stop.widgets.empty())
        m_tabStops.push_back(std::move(stop));
}

std::vector<QGridLayout*> EditWindow::buildWindow(const FieldTable& fields, int headerStretch,
                                                  const std::vector<std::pair<QString, QWidget*>>& pages,
                                                  int minimumWidth, const std::vector<QGridLayout*>& frames)
{
    std::vector<QGridLayout*> areas(1);
    QFrame* header = headerPanel(areas[0]);
    areas[0]->setColumnStretch(headerStretch, 1);
    QWidget* content = nullptr;
    if (pages.empty()) {
        QGridLayout* memo = nullptr;
        content = frame(QStringLiteral("fra_Memo"), QStringLiteral("メモ"), memo);
        areas.push_back(memo);
    } else {
        QTabWidget* tabs = tabControl();
        for (const auto& [caption, own] : pages) {
            if (own)
                tabs->addTab(own, caption);
            areas.push_back(own ? nullptr : addPage(tabs, caption));
            if (own && own == m_documents) {
                const int area = int(areas.size()) - 1;
                for (QWidget* widget : m_documents->tabChain())
                    addTabStop(widget, area, 0);
            }
        }
        content = tabs;
    }
    areas.insert(areas.end(), frames.begin(), frames.end());
    buildFields(fields, areas);
    setBody(header, content, minimumWidth);
    return areas;
}

void EditWindow::addTabStop(QWidget* widget, int area, int row, int pair)
{
    m_tabStops.push_back(TabStop{area, row, pair, {widget}});
}

void EditWindow::orderTabStops()
{
    // Reading order: area by area, row by row, left before right; ties keep the table's order.
    std::stable_sort(m_tabStops.begin(), m_tabStops.end(), [](const TabStop& a, const TabStop& b) {
        return std::tie(a.area, a.row, a.pair) < std::tie(b.area, b.row, b.pair);
    });
    std::vector<QWidget*> chain;
    for (const TabStop& stop : m_tabStops)
        chain.insert(chain.end(), stop.widgets.begin(), stop.widgets.end());
    m_firstField = chain.empty() ? nullptr : chain.front();
    // The buttons below close the round.
    for (QPushButton* button : {cmd_OK, cmd_Cancel, cmd_Print}) {
        if (button)
            chain.push_back(button);
    }
    shell::tabOrder(chain);
}

void EditWindow::alignLabels()
{
    // One label column down the header and the pages, wide enough for the widest label;
    // areas without labels in that column (a frame of links) keep theirs.
    int width = 0;
    std::vector<QGridLayout*> labelled;
    for (QGridLayout* grid : m_areas) {
        for (int row = 0; grid && row < grid->rowCount(); ++row) {
            QLayoutItem* item = grid->itemAtPosition(row, 0);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()));
                if (labelled.empty() || labelled.back() != grid)
                    labelled.push_back(grid);
            }
        }
    }
    for (QGridLayout* grid : labelled)
        grid->setColumnMinimumWidth(0, width + 12);
}

// ---- bindings ------------------------------------------------------------------------------

void EditWindow::bindValue(const QString& column, std::function<void(const QVariant&)> show,
                           std::function<QVariant()> read)
{
    m_bindings.push_back(Binding{column, std::move(show), std::move(read)});
}

void EditWindow::bindDate(QLineEdit* field, const QString& column)
{
    bindValue(
        column, [field](const QVariant& v) { field->setText(db::dates::displayFromStorage(showText(v))); },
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

QStringList EditWindow::boundColumns() const
{
    QStringList columns;
    for (const Binding& binding : m_bindings)
        columns << binding.column;
    return columns;
}

void EditWindow::showBoundFields(const QVariantList& values)
{
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        m_bindings[i].show(values.at(qsizetype(i)));
}

std::vector<ColumnValue> EditWindow::boundValues() const
{
    std::vector<ColumnValue> values;
    for (const Binding& binding : m_bindings) {
        if (binding.read)
            values.emplace_back(binding.column, binding.read());
    }
    return values;
}

void EditWindow::lockField(QLineEdit* field)
{
    shell::readOnlyBox(field, QPalette::Window, Qt::NoFocus);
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
    return loadDocuments();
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
        if (familyWord(kind.Parent) == m_objParent && !kinds.contains(kind.ID))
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
    try {
        step();
        return true;
    } catch (const db::Exception& e) {
        reportError(e.error());
        return false;
    }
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
    if (!saved)
        report(saved.error());
    finish(saved ? -1 : 0);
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
