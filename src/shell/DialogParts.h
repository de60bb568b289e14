#pragma once
// Small builders the dialogs and edit windows share: named text boxes and labels, and
// the grey read-only description box with its "説明" frame.

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QDialog;
class QGroupBox;
class QTabWidget;
class QTreeWidget;

class QWidget;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace mv::shell {

// A text box named `name` that stops typing at `maxLength` characters (0: no limit),
// `width` pixels wide when given.
QLineEdit* textBox(const QString& name, int maxLength = 0, int width = 0);

// A locked box in grey: it shows a value and takes no typing or focus.
QLineEdit* lockedBox(const QString& name);
void lockBox(QLineEdit* box);
// A box that shows text and never takes it, on the grey of `grey` (the button face of
// locked fields, the window's grey of a description line). With Qt::ClickFocus a click
// can still select its text to copy.
template <typename Box>
void readOnlyBox(Box* box, QPalette::ColorRole grey, Qt::FocusPolicy focus)
{
    box->setReadOnly(true);
    box->setFocusPolicy(focus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(grey));
    box->setPalette(palette);
}

QLabel* caption(const QString& name, const QString& text);

// A details view named `name`: one row per item, whole rows selected one at a time,
// no tree decoration, with these column captions.
QTreeWidget* detailsList(const QString& name, const QStringList& captions);

// The key (data of column 0, Qt::UserRole) of the selected row of a details view; empty
// when no row is selected.
QString selectedKey(const QTreeWidget* list);

// Selects the row whose key is `key` and makes it current (none when nothing matches).
void selectKey(QTreeWidget* list, const QString& key);

// A push button named `name` that Enter presses while it has the focus, and only then
// (never the dialog's default): Enter in a text box presses none of these.
QPushButton* plainButton(const QString& name, const QString& text);

// A read-only, grey description box `lines` lines high.
QPlainTextEdit* descriptionBox(const QString& name, int lines);

// The frame "説明" around a description box; it keeps the box's height.
QGroupBox* descriptionFrame(QPlainTextEdit* box);

// The row of ＯＫ (cmd_OK) and キャンセル (cmd_Cancel) at the foot of a settings dialog,
// right-aligned; the buttons are handed back for connecting. Neither is the default
// button: Enter in a text box does nothing, Enter on a focused button presses it, and
// Esc cancels.
QHBoxLayout* okCancelRow(QPushButton*& ok, QPushButton*& cancel);

// A tab control whose tab headers take no Tab stop: Tab moves through the fields of
// the page shown and the buttons below, Ctrl+Tab changes the page.
QTabWidget* tabControl(const QString& name);

// For a dialog without a default button: Enter in a text box (or any control that
// passes it on) presses nothing. Qt would otherwise make the last push button that had
// the focus the dialog's default, so that Enter after tabbing over ＯＫ and on into a
// text box would confirm a half-filled dialog. Enter on a focused button still presses it.
void noDefaultButton(QDialog* dialog);

// Tab visits `widgets` in this order (reading order where creation order differs).
void tabOrder(std::initializer_list<QWidget*> widgets);
void tabOrder(const std::vector<QWidget*>& widgets);

// Enter and Return press `button` while it has the focus, as Space does (push
// buttons in dialogs do this already; tool buttons do not).
void pressOnEnter(QAbstractButton* button);

// A list that chooses: Enter on its current row (while the list has the focus) or a
// double-click on a row runs `choose`, as the dialog's choosing button would.
void chooseOnEnterOrDoubleClick(QAbstractItemView* view, std::function<void()> choose);

} // namespace mv::shell
