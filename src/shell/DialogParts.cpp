/*
 * Builds the common widgets of dialogs and lists and sets their keyboard rules. Each builder names
 * its widget, sets it up and hands it back without a parent, ready for a layout. Enter handling
 * rests on three event filters, each parented to the object it watches: one presses a focused
 * button, one keeps a dialog without a default button, and one runs a list's choice. okCancelRow
 * depends on noDefaultButton: its buttons stay auto-default until the dialog is shown, and then
 * each becomes a button that presses itself on Enter.
 */
#include "shell/DialogParts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mv::shell {

QLineEdit* textBox(const QString& name, int maxLength, int width)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    // Zero or less sets no limit, and a width of zero or less leaves the width free.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

void lockBox(QLineEdit* box)
{
    // The button-face grey marks a field the user cannot change, and NoFocus makes Tab skip it.
    readOnlyBox(box, QPalette::Button, Qt::NoFocus);
}

QLineEdit* lockedBox(const QString& name)
{
    QLineEdit* box = textBox(name);
    lockBox(box);
    return box;
}

QLabel* caption(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QTreeWidget* detailsList(const QString& name, const QStringList& captions)
{
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(captions);
    return list;
}

QString selectedKey(const QTreeWidget* list)
{
    const auto selected = list->selectedItems();
    // Only the first selected row counts. A row with no key in column 0's UserRole data gives an
    // empty string, the same as no selection.
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

void selectKey(QTreeWidget* list, const QString& key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // An empty key matches nothing, so every row is deselected. Rows sharing the key are all
        // selected, and the last of them becomes current.
        const bool match = !key.isEmpty() && item->data(0, Qt::UserRole).toString() == key;
        item->setSelected(match);
        if (match)
            list->setCurrentItem(item);
    }
}

QPushButton* plainButton(const QString& name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    // Not auto-default, so Qt's own Enter handling skips it: it presses itself instead.
    pressOnEnter(button);
    return button;
}

QPlainTextEdit* descriptionBox(const QString& name, int lines)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    // The height is lines times the line spacing plus 14 pixels of margin: at a spacing of 16,
    // three lines give 62 pixels.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 14);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #f0f0f0; }"));
    return box;
}

QGroupBox* descriptionFrame(QPlainTextEdit* box)
{
    auto* frame = new QGroupBox(QStringLiteral("説明"));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    return frame;
}

QHBoxLayout* okCancelRow(QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("ＯＫ"));
    ok->setObjectName(QStringLiteral("cmd_OK"));
    cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {ok, cancel}) {
        // Auto-default here marks both buttons for noDefaultButton, which clears it at show and
        // makes each press itself on Enter. Without that filter, one of them would become the
        // dialog's default.
        b->setAutoDefault(true);
        b->setMinimumWidth(100);
        row->addWidget(b);
    }
    return row;
}

QTabWidget* tabControl(const QString& name)
{
    auto* tabs = new QTabWidget;
    tabs->setObjectName(name);
    // The tab headers take no focus, so Tab passes over them.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    return tabs;
}

void tabOrder(std::initializer_list<QWidget*> widgets)
{
    tabOrder(std::vector<QWidget*>(widgets));
}

void tabOrder(const std::vector<QWidget*>& widgets)
{
    // Each widget follows the one before it, so a list of none or one widget changes nothing.
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

namespace {

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    // This filter is installed only on buttons, by pressOnEnter, so the watched object is cast to
    // a button without a check.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        // Enter is swallowed even on a disabled button, so it never goes on up to the dialog.
        if (button->isEnabled())
            button->click();
        return true;
    }
};

// Keeps a dialog without a default button. Qt makes the first auto-default push button
// the default when a dialog is shown, and the last one that had the focus afterwards;
// so no button is auto-default, each presses itself on Enter while it has the focus,
// and Enter that no child took is dropped.
class NoDefaultButton final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // This runs on every show. A button whose auto-default is already cleared, such as a
            // plainButton or one handled at an earlier show, gets no second filter.
            for (QPushButton* button : static_cast<QWidget*>(watched)->findChildren<QPushButton*>()) {
                button->setDefault(false);
                if (button->autoDefault()) {
                    button->setAutoDefault(false);
                    pressOnEnter(button);
                }
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter with any modifier is dropped here, while other keys pass on.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

bool isPlainEnter(const QKeyEvent* key)
{
    // The keypad flag is masked out so keypad Enter counts, but Enter with Shift, Ctrl or Alt does
    // not.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterChooses final : public QObject {
public:
    EnterChooses(QAbstractItemView* view, std::function<void()> choose)
        : QObject(view), m_view(view), m_choose(std::move(choose))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent*>(event)))
            return false;
        // Without a current row there is nothing to choose, and Enter does nothing.
        if (m_view->currentIndex().isValid())
            m_choose();
        return true;
    }

private:
    QAbstractItemView* m_view;
    std::function<void()> m_choose;
};

} // namespace

void chooseOnEnterOrDoubleClick(QAbstractItemView* view, std::function<void()> choose)
{
    view->installEventFilter(new EnterChooses(view, choose));
    // A double-click off any row gives an invalid index and runs nothing. choose is copied into
    // both the filter and this connection.
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [choose](const QModelIndex& index) {
        if (index.isValid())
            choose();
    });
}

void noDefaultButton(QDialog* dialog)
{
    dialog->installEventFilter(new NoDefaultButton(dialog));
}

void pressOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterPresses(button));
}

} // namespace mv::shell
