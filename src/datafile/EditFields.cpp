// The field table built into an edit window: one builder per kind of field, each making
// its controls, placing them, binding them to the record and handing them back; then
// the Tab order and the label column.

#include "datafile/EditWindow.h"

#include "calendar/CalendarDialog.h"
#include "datafile/DataDocPanel.h"
#include "datafile/DataFileContext.h"
#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "shell/DialogParts.h"
#include "shell/TextLimit.h"
#include "shell/core/Utilities.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace mv::datafile {
namespace {

// The line break the file stores, which memoToStored writes and memoToShown reads back.
const QString kCrLf = QStringLiteral("\r\n");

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

// Hands a built control to the window member that wants it, if any does.
template <typename T>
void hand(T** handle, T* control)
{
    // A null handle means the window wants no member for this control, and the control is then
    // reached through its field only.
    if (handle)
        *handle = control;
}

// The controls of a field side by side in its grid cell, the spare width after them.
void placeRow(QGridLayout* grid, const Field& field, std::initializer_list<QWidget*> widgets)
{
    // The trailing stretch keeps the controls at their own widths on the left. The row takes the
    // control column of the field's pair (1 or 3) and the field's span.
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    grid->addLayout(row, field.row, 2 * field.pair + 1, 1, field.span);
}

} // namespace

// The order matters: paragraph separators first become plain line feeds, then each line feed
// becomes CR LF, so "a\nb" is stored as "a\r\nb".
QString memoToStored(QString shown)
{
    shown.replace(QChar(QChar::ParagraphSeparator), u'\n');
    return shown.replace(u'\n', kCrLf);
}

// CR LF is turned back first; replacing lone CRs first would turn "a\r\nb" into two line breaks.
// After both steps, "a\r\nb\rc" shows as "a\nb\nc".
QString memoToShown(QString stored)
{
    stored.replace(kCrLf, QStringLiteral("\n"));
    return stored.replace(u'\r', u'\n');
}

// Weight 2 per line break, the same weight buildMemo uses, because each break is stored as CR LF.
void limitMemoLength(QPlainTextEdit* box, int maxLength)
{
    shell::TextLimit::attach(box, maxLength, 2);
}

// maxLength 10 is the length of "yyyy/mm/dd". The date takes the whole row (span -1), and its
// button is named after the index, so index 2 gives "cmd_Date(2)".
Field dateField(const DateSpec& date, int index, int area, int row, FieldHandles into)
{
    return {.name = QString::fromUtf16(date.name), .caption = QString::fromUtf16(date.label),
            .column = QString::fromUtf16(date.column), .maxLength = 10, .ime = kHalfAlnum, .kind = FieldKind::Date,
            .area = area, .row = row, .span = -1, .button = QStringLiteral("cmd_Date(%1)").arg(index), .into = into};
}

// Each name is "txt_" + who + "_" + part, and each column is the family's table word + "_" +
// column. Telephone and fax share row firstRow + 4 as the left and right pairs. Mobile sits on
// firstRow + 5, and the mail address on mailRow.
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

// ---- building ------------------------------------------------------------------------------

void EditWindow::buildFields(const FieldTable& fields, const std::vector<QGridLayout*>& areas)
{
    // m_areas is kept for alignLabels. Each field's area must index a non-null grid in areas; at()
    // throws for an area past the end.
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
    if (!field.caption.isEmpty()) {
        // mid(4) drops a four-character prefix, so "txt_Kokyaku_Mail" gets the label
        // "lbl_Kokyaku_Mail". Pair 0 puts the label in column 0 and pair 1 in column 2.
        QLabel* label = shell::caption(QStringLiteral("lbl_") + field.name.mid(4), field.caption);
        grid->addWidget(label, field.row, 2 * field.pair);
        hand(field.into.label, label);
    }
    // The builders return the widgets that join the Tab chain. An empty list leaves the field out
    // of the chain altogether: Locked, Counter, Hidden and ShownDate fields return none.
    std::vector<QWidget*> stops;
    switch (field.kind) {
    case FieldKind::Memo:
    case FieldKind::Note:
        stops = buildMemo(field, grid);
        break;
    case FieldKind::Combo:
        stops = buildCombo(field, grid);
        break;
    case FieldKind::Date:
    case FieldKind::ShownDate:
        stops = buildDate(field, grid);
        break;
    case FieldKind::Lookup:
        stops = buildLookup(field, grid);
        break;
    case FieldKind::Text:
    case FieldKind::Locked:
    case FieldKind::Counter:
    case FieldKind::Hidden:
        stops = buildTextBox(field, grid);
        break;
    }
    if (!stops.empty())
        m_tabStops.push_back(TabStop{field.area, field.row, field.pair, std::move(stops)});
}

void EditWindow::addFieldIme(const Field& field, QWidget* target)
{
    // NoControl leaves the widget out of m_imeFields, so no input mode is registered for it.
    if (field.ime != shell::ime::NoControl)
        addImeField(target, field.ime);
}

std::vector<QWidget*> EditWindow::buildMemo(const Field& field, QGridLayout* grid)
{
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(field.name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    // The file keeps CR LF, so a line break weighs two against the limit.
    shell::TextLimit* limit = field.maxLength > 0 ? shell::TextLimit::attach(memo, field.maxLength, 2) : nullptr;
    // A Memo takes the full width and all the spare height, and the created/updated dates row goes
    // right below it at row + 1. That row must therefore be free, and txt_Create_Date and
    // txt_Update_Date must already exist when the memo is built.
    if (field.kind == FieldKind::Memo) {
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setMinimumHeight(fontMetrics().height() * 7);
        grid->addWidget(memo, field.row, 0, 1, -1);
        grid->setRowStretch(field.row, 1);
        grid->addWidget(datesRow(), field.row + 1, 0, 1, -1);
    } else {
        // A Note is fixed at two lines plus the frame on both sides and a small margin.
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 2 + 2 * memo->frameWidth() + 8);
        grid->addWidget(memo, field.row, 2 * field.pair + 1, 1, field.span);
    }
    if (!field.column.isEmpty()) {
        // The value read is kept: a memo the user left as it was is written back as read.
        auto read = std::make_shared<QVariant>();
        bindValue(
            field.column,
            [memo, limit, read](const QVariant& v) {
                *read = v;
                const QString shown = memoToShown(showText(v));
                // When a limit is attached, the loaded text goes through it, so a stored value is
                // shown even if it is longer than the limit.
                if (limit)
                    limit->setTextUnchecked(shown);
                else
                    memo->setPlainText(shown);
            },
            [memo, read] {
                const QString shown = memo->toPlainText();
                if (memoToStored(shown) != memoToStored(memoToShown(showText(*read))))
                    return QVariant(memoToStored(shown));
                // An unchanged memo whose read value was null comes back as the box's text in
                // stored form, not as a null.
                return read->isNull() ? QVariant(memoToStored(shown)) : *read;
            });
    }
    addFieldIme(field, memo);
    return {memo};
}

std::vector<QWidget*> EditWindow::buildCombo(const Field& field, QGridLayout* grid)
{
    auto* combo = new QComboBox;
    combo->setObjectName(field.name);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the combo's item list. The combo gets no binding of its own
    // here; the window reaches it through field.into.combo.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (field.maxLength > 0)
        combo->lineEdit()->setMaxLength(field.maxLength);
    const int fixed = fixedWidth(*this, field.width);
    if (fixed > 0)
        combo->setFixedWidth(fixed);
    // A fixed-width control is pinned to the left of its cell; otherwise the default alignment
    // lets it fill the cell.
    grid->addWidget(combo, field.row, 2 * field.pair + 1, 1, field.span, fixed > 0 ? Qt::AlignLeft : Qt::Alignment());
    addFieldIme(field, combo);
    hand(field.into.combo, combo);
    return {combo};
}

std::vector<QWidget*> EditWindow::buildDate(const Field& field, QGridLayout* grid)
{
    // A date "yyyy/m/d" with its era beside it, locked.
    const bool shownOnly = field.kind == FieldKind::ShownDate;
    // A shown-only date gets no length limit, since it is locked and filled by code.
    QLineEdit* date = shell::textBox(field.name, shownOnly ? 0 : field.maxLength, fixedWidth(*this, FieldWidth::Date));
    QLineEdit* era = shell::textBox(field.name + u'1', 0,
                                    fontMetrics().horizontalAdvance(QStringLiteral("平成00年00月00日")) + 16);
    if (shownOnly)
        lockField(date);
    lockField(era);
    hand(field.into.box, date);
    hand(field.into.era, era);
    if (shownOnly) {
        // A linked row's date: shown, never typed or bound.
        placeRow(grid, field, {date, era});
        // No Tab stop and no binding, even when the field names a column.
        return {};
    }
    QPushButton* pick = shell::plainButton(field.button, QStringLiteral("Ｃ"));
    pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("Ｃ")) + 20);
    // A date typed by hand shows its era once the field is left; text that is no
    // date leaves the era empty (the check at OK names it).
    connect(date, &QLineEdit::editingFinished, this, [date, era] {
        QString shown, eraText;
        // Only a result of 1 from Check_Date fills the era. Any other result clears it, and the
        // date text stays as typed.
        if (shell::Check_Date(date->text(), shown, eraText) == 1)
            era->setText(eraText);
        else
            era->clear();
    });
    connect(pick, &QPushButton::clicked, this, [this, date, era] {
        QDate picked;
        // The calendar opens on today, not on the field's date. Any non-zero answer or an invalid
        // date leaves both boxes as they were.
        if (calendar::Open_Calender_Modal(platform::clock().today(), picked) != 0 || !picked.isValid())
            return;
        date->setText(db::dates::toDisplay(picked));
        era->setText(db::dates::toEra(picked));
    });
    placeRow(grid, field, {date, era, pick});
    if (!field.column.isEmpty())
        bindDate(date, field.column);
    addFieldIme(field, date);
    hand(field.into.button, pick);
    // Both the date and its button become Tab stops, in that order, so the "Ｃ" button comes right
    // after the date.
    return {date, pick};
}

QLineEdit* EditWindow::fieldBox(const Field& field)
{
    QLineEdit* box = shell::textBox(field.name, field.maxLength, fixedWidth(*this, field.width));
    // fixedWidth gives 0 for Name, so the box fills its columns but does not shrink below 320
    // pixels.
    if (field.width == FieldWidth::Name)
        box->setMinimumWidth(320);
    addFieldIme(field, box);
    hand(field.into.box, box);
    return box;
}

std::vector<QWidget*> EditWindow::buildLookup(const Field& field, QGridLayout* grid)
{
    QLineEdit* box = fieldBox(field);
    // The box takes a single column, with no span or alignment. The button goes in the next
    // column, which for pair 0 is the right pair's label column.
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPushButton* refer = shell::plainButton(field.button, QStringLiteral("選択"));
    grid->addWidget(box, field.row, 2 * field.pair + 1);
    grid->addWidget(refer, field.row, 2 * field.pair + 2);
    hand(field.into.button, refer);
    if (!field.column.isEmpty()) {
        // A link is stored as the number it was checked as ("０２" and "2.0" are record
        // 2); text that is no number is kept as typed (the check refuses it first).
        bindValue(
            field.column, [box](const QVariant& v) { box->setText(showText(v)); },
            [box] {
                // A text that readRecordId accepts is stored as the number it returns. Any other
                // text is stored as typed.
                const auto id = readRecordId(box->text());
                return id ? QVariant(*id) : QVariant(box->text());
            });
    }
    return {box, refer};
}

std::vector<QWidget*> EditWindow::buildTextBox(const Field& field, QGridLayout* grid)
{
    QLineEdit* box = fieldBox(field);
    if (field.kind == FieldKind::Hidden) {
        // Kept with the area's controls, never laid out or shown.
        box->setParent(grid->parentWidget());
        box->setVisible(false);
    } else {
        const int fixed = fixedWidth(*this, field.width);
        grid->addWidget(box, field.row, 2 * field.pair + 1, 1, field.span, fixed > 0 ? Qt::AlignLeft : Qt::Alignment());
    }
    if (field.kind == FieldKind::Locked || field.kind == FieldKind::Counter)
        lockField(box);
    if (field.kind == FieldKind::Counter)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!field.column.isEmpty()) {
        // The record's own ID is shown, never written.
        std::function<QVariant()> read;
        // A Counter gets no read function, so boundValues leaves its column out of what is
        // written.
        if (field.kind != FieldKind::Counter)
            read = [box] { return QVariant(box->text()); };
        bindValue(field.column, [box](const QVariant& v) { box->setText(showText(v)); }, std::move(read));
    }
    // Only plain text boxes join the Tab chain. Locked, counter and hidden boxes return no stops.
    if (field.kind == FieldKind::Text)
        return {box};
    return {};
}

std::vector<QGridLayout*> EditWindow::buildWindow(const FieldTable& fields, int headerStretch,
                                                  const std::vector<std::pair<QString, QWidget*>>& pages,
                                                  int minimumWidth, const std::vector<QGridLayout*>& frames)
{
    // Area 0 is the header; headerPanel fills it in through the reference.
    std::vector<QGridLayout*> areas(1);
    QFrame* header = headerPanel(areas[0]);
    areas[0]->setColumnStretch(headerStretch, 1);
    QWidget* content = nullptr;
    // Without pages, a single "メモ" frame becomes area 1.
    if (pages.empty()) {
        QGridLayout* memo = nullptr;
        content = frame(QStringLiteral("fra_Memo"), QStringLiteral("メモ"), memo);
        areas.push_back(memo);
    } else {
        QTabWidget* tabs = tabControl();
        for (const auto& [caption, own] : pages) {
            if (own)
                tabs->addTab(own, caption);
            // A page that brings its own widget gets a null grid, so no field may name that area.
            // buildFields skips null grids when adding stretch.
            areas.push_back(own ? nullptr : addPage(tabs, caption));
            if (own && own == m_documents) {
                const int area = int(areas.size()) - 1;
                // The document panel's controls all sort as row 0, pair 0 of their area; the
                // stable sort keeps them in the panel's own order.
                for (QWidget* widget : m_documents->tabChain())
                    addTabStop(widget, area, 0);
            }
        }
        content = tabs;
    }
    // Frames are numbered after the pages. Example: two pages and one frame give header 0, pages 1
    // and 2, and frame 3.
    areas.insert(areas.end(), frames.begin(), frames.end());
    buildFields(fields, areas);
    // The body is placed only after the fields are built, so the header and pages already hold
    // their controls.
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
    // The first field is taken before the buttons are appended. It is null when the window has no
    // field stops.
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
        // Only column 0 is measured, so labels of the right pair (column 2) do not widen the label
        // column. A null grid skips the loop.
        for (int row = 0; grid && row < grid->rowCount(); ++row) {
            QLayoutItem* item = grid->itemAtPosition(row, 0);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()));
                // Each grid's rows are visited together, so comparing with the last grid added is
                // enough to list each grid once.
                if (labelled.empty() || labelled.back() != grid)
                    labelled.push_back(grid);
            }
        }
    }
    for (QGridLayout* grid : labelled)
        grid->setColumnMinimumWidth(0, width + 12);
}

// ---- layout ------------------------------------------------------------------------------

void EditWindow::setBody(QWidget* body)
{
    m_body = body;
    // The window's layout must be a QVBoxLayout. Inserting at 0 puts the body above whatever the
    // layout already holds.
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
    // The leading stretch pushes the two dates to the right edge. Both date boxes must already
    // exist, because they are only placed here.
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
    // The minimum width is set on the body, so the header and the content share it.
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
    // Columns 1 and 3 hold the controls and take the spare width; the label columns 0 and 2 keep
    // their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    tabs->addTab(page, caption);
    return grid;
}

QGroupBox* EditWindow::frame(const QString& name, const QString& title, QGridLayout*& grid)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    // Unlike addPage, no column stretch is set, so the frame's columns keep their natural widths.
    grid = new QGridLayout(box);
    return box;
}

// ---- bindings ------------------------------------------------------------------------------

void EditWindow::bindValue(const QString& column, std::function<void(const QVariant&)> show,
                           std::function<QVariant()> read)
{
    // Bindings keep the order they were added, and boundColumns and showBoundFields both rely on
    // that order.
    m_bindings.push_back(Binding{column, std::move(show), std::move(read)});
}

void EditWindow::bindDate(QLineEdit* field, const QString& column)
{
    bindValue(
        column, [field](const QVariant& v) { field->setText(db::dates::displayFromStorage(showText(v))); },
        [field]() -> QVariant {
            // An empty field is saved as null, and so is a text that parseTyped cannot read.
            // Parsing uses today's date from the platform clock.
            if (field->text().isEmpty())
                return {};
            const auto date = db::dates::parseTyped(field->text(), platform::clock().today());
            return date ? QVariant(db::dates::toStorage(*date)) : QVariant();
        });
}

void EditWindow::addImeField(QWidget* field, int mode)
{
    // The widget is recorded with its mode and is not changed here.
    m_imeFields.emplace_back(field, mode);
}

void EditWindow::addSource(db::RecordSource& source)
{
    // Only the address is kept, so the source must outlive the window.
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
    // `values` must line up with boundColumns(): one value per binding, in the same order.
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        m_bindings[i].show(values.at(qsizetype(i)));
}

std::vector<ColumnValue> EditWindow::boundValues() const
{
    std::vector<ColumnValue> values;
    for (const Binding& binding : m_bindings) {
        // Bindings without a read function, such as counters, are left out, so the list can be
        // shorter than boundColumns().
        if (binding.read)
            values.emplace_back(binding.column, binding.read());
    }
    return values;
}

} // namespace mv::datafile
