/*
 * Finds texts that do not fit by walking every descendant widget of a window that is visible
 * within it. Each widget is measured once, by a check chosen from its type; each check compares
 * the pixels the text needs with the room the control gives. Any shortfall becomes a one-line
 * message in `problems`. `cutTexts` shows the window and processes events so that layouts run
 * before the first walk. It then switches each visible tab widget through its pages and walks
 * again. Because `m_seen` skips widgets already checked, later walks add only controls that the
 * page switch made visible. Finally it restores the tab selection and the window's hidden state.
 */
#include "TextFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace mv::test {
namespace {

// A caption as drawn: the mnemonic marker "&" is not shown ("&&" shows one "&").
QString shownText(QString text)
{
    // "&&" is parked as \x01 before single "&" markers are removed, so the escaped ampersand
    // survives. For example, "Save && &Exit" becomes "Save \x01 &Exit", then "Save \x01 Exit",
    // then "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

QString describe(const QWidget* w)
{
    // An unnamed widget is identified by its class name.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Width of the widest line of `text` in `w`'s font.
int textWidth(const QWidget* w, const QString& text)
{
    const QFontMetrics metrics = w->fontMetrics();
    int widest = 0;
    // For "OK\nCancel" the width is that of "Cancel", the wider line.
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

class Checker {
public:
    explicit Checker(const QList<SampleText>& samples) : m_samples(samples) {}

    void visit(QWidget& root)
    {
        const auto all = root.findChildren<QWidget*>();
        for (QWidget* w : all) {
            // isVisibleTo(&root) skips controls on tab pages that are not shown yet. `m_seen`
            // keeps a widget from being checked, and reported, again on a later walk.
            if (!w->isVisibleTo(&root) || m_seen.contains(w))
                continue;
            m_seen.insert(w);
            check(w);
        }
    }

    QStringList problems;

private:
    void report(const QWidget* w, const QString& text, int needed, int room)
    {
        // Newlines are shown as ⏎ so that every problem stays on one line.
        problems << QStringLiteral("%1 「%2」 needs %3 px, has %4 px")
                        .arg(describe(w), QString(text).replace(u'\n', u'⏎'))
                        .arg(needed)
                        .arg(room);
    }

    void check(QWidget* w)
    {
        // At most one type-specific check applies to a widget. A tool button is checked only when
        // it shows its text, and a plain text box only when it is read-only. `checkSample` then
        // runs for every widget.
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (auto* button = qobject_cast<QPushButton*>(w))
            checkPushButton(button);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            checkIndicatorButton(static_cast<QAbstractButton*>(w));
        else if (auto* tool = qobject_cast<QToolButton*>(w); tool && !tool->text().isEmpty()
                 && tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            checkMinimum(tool, tool->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            checkGroup(group);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            checkTabs(tabs);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            checkHeader(header);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain && plain->isReadOnly())
            checkDescription(plain);
        checkSample(w);
    }

    void checkLabel(QLabel* label)
    {
        // Rich text is not measured. A word-wrapped label is checked only for height, which
        // `heightForWidth` gives at the label's current width.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        const QRect room = label->contentsRect();
        // The margin counts on both sides and the indent once. A negative indent, QLabel's
        // automatic setting, counts as 0.
        const int margins = 2 * label->margin() + std::max(label->indent(), 0);
        const QString text = label->text();
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                problems << QStringLiteral("%1 「%2」 needs %3 px of height, has %4 px")
                                .arg(describe(label), QString(text).replace(u'\n', u'⏎'))
                                .arg(needed)
                                .arg(label->height());
            return;
        }
        // Ampersands are treated as mnemonic markers only when the label has a buddy; otherwise
        // the text is measured as it stands.
        const QString shown = label->buddy() ? shownText(text) : text;
        const int needed = textWidth(label, shown) + margins;
        if (needed > room.width())
            report(label, shown, needed, room.width());
        const int lines = int(shown.count(u'\n')) + 1;
        // Needed height is one font height plus a line spacing for each further line. For example,
        // 3 lines with spacing 16 and height 15 need 2×16+15 = 47 px.
        const int neededHeight = label->fontMetrics().lineSpacing() * (lines - 1)
                                 + label->fontMetrics().height();
        if (neededHeight > room.height())
            problems << QStringLiteral("%1 「%2」 needs %3 px of height, has %4 px")
                            .arg(describe(label), QString(shown).replace(u'\n', u'⏎'))
                            .arg(neededHeight)
                            .arg(room.height());
    }

    void checkPushButton(QPushButton* button)
    {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return;
        const QStyle* style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // Needed width is the text plus the frame on both sides plus one button margin. An icon
        // adds its width and a 4 px gap.
        int needed = textWidth(button, text) + 2 * frame + margin;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (needed > button->width())
            report(button, text, needed, button->width());
    }

    // Check boxes and options measure the indicator, the gap and the text themselves.
    void checkIndicatorButton(QAbstractButton* button)
    {
        const QString text = shownText(button->text());
        if (!text.isEmpty())
            checkMinimum(button, text);
    }

    void checkMinimum(QWidget* w, const QString& text)
    {
        // The widget's own size hint serves as the needed width, so the style's sizes for the
        // indicator and spacing are included.
        const int needed = w->sizeHint().width();
        if (needed > w->width())
            report(w, shownText(text), needed, w->width());
    }

    void checkGroup(QGroupBox* group)
    {
        const QString title = shownText(group->title());
        if (title.isEmpty())
            return;
        // The style receives the raw title with its "&" markers, while the shown title is what
        // gets measured. The label rectangle's left edge gives the offset where the title starts,
        // which moves right when the group is checkable.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        const int needed = label.left() + textWidth(group, title);
        if (needed > group->width())
            report(group, title, needed, group->width());
    }

    void checkTabs(QTabBar* tabs)
    {
        // The style's horizontal tab padding is added once to each caption, and each tab is
        // compared with its own rectangle.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = shownText(tabs->tabText(i));
            const int needed = textWidth(tabs, text) + space;
            const int room = tabs->tabRect(i).width();
            if (needed > room)
                report(tabs, text, needed, room);
        }
    }

    void checkHeader(QHeaderView* header)
    {
        // Only horizontal headers that have a model are measured, and hidden sections and empty
        // captions are skipped.
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics(header->font());
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            int needed = 2 * margin;
            // Needed width is the widest caption line plus the header margin on both sides. The
            // report names the view holding the header, when there is one, with the column index.
            for (const QString& line : text.split(u'\n'))
                needed = std::max(needed, metrics.horizontalAdvance(line) + 2 * margin);
            const int room = header->sectionSize(i);
            if (needed > room)
                problems << QStringLiteral("%1 column %2 「%3」 needs %4 px, has %5 px")
                                .arg(describe(header->parentWidget() ? header->parentWidget() : header))
                                .arg(i)
                                .arg(text)
                                .arg(needed)
                                .arg(room);
        }
    }

    // A read-only description shows its whole text without scrolling.
    void checkDescription(QPlainTextEdit* box)
    {
        const QScrollBar* bar = box->verticalScrollBar();
        // Scrolling is detected by a scroll bar whose range is not empty. An empty box is never
        // reported.
        if (!box->toPlainText().isEmpty() && bar->maximum() > bar->minimum())
            problems << QStringLiteral("%1 「%2」 needs scrolling")
                            .arg(describe(box), box->toPlainText().replace(u'\n', u'⏎'));
    }

    void checkSample(QWidget* w)
    {
        for (const SampleText& sample : m_samples) {
            // Samples are matched by objectName, and every sample naming a widget is checked. A
            // matched widget of any other type is skipped.
            if (sample.objectName != w->objectName())
                continue;
            int room = 0;
            int needed = textWidth(w, sample.text);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                const QMargins margins = edit->textMargins();
                const int frame = edit->hasFrame()
                                      ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                                      : 0;
                // The room of a line edit is its width minus the frame on both sides, its text
                // margins and a further 4 px.
                room = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = combo->isEditable();
                // The room of a combo box is the width of the style's edit field minus 4 px.
                room = combo->style()
                           ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                           .width()
                       - 4;
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                // The room of a text box is its viewport width minus the document margin on both
                // sides.
                room = plain->viewport()->width() - 2 * int(plain->document()->documentMargin());
            } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
                room = rich->viewport()->width() - 2 * int(rich->document()->documentMargin());
            } else {
                continue;
            }
            if (needed > room)
                report(w, sample.text, needed, room);
        }
    }

    // Only a reference is kept, so the sample list must outlive the checker; in `cutTexts` it is
    // the caller's argument.
    const QList<SampleText>& m_samples;
    QSet<const QWidget*> m_seen;
};

} // namespace

QStringList cutTexts(QWidget& window, const QList<SampleText>& samples)
{
    const bool wasHidden = !window.isVisible();
    if (wasHidden)
        window.show();
    // Events are processed so that showing and layout finish before anything is measured.
    QApplication::processEvents();

    Checker checker(samples);
    checker.visit(window);
    // Pages of tab controls lay themselves out only when shown.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        // Tab widgets that are not visible within the window are left on their current page.
        if (!tabs->isVisibleTo(&window))
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // Events are processed after each page switch so the new page is laid out before the
            // walk.
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            checker.visit(window);
        }
        // The page that was selected before the walk is selected again.
        tabs->setCurrentIndex(current);
    }
    // Events are processed again so the restored page settles before the window is hidden.
    QApplication::processEvents();

    if (wasHidden)
        window.hide();
    return checker.problems;
}

} // namespace mv::test
