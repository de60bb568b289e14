#pragma once
// Small builders the dialogs and edit windows share: named text boxes and labels, and
// the grey read-only description box with its "説明" frame.

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace mv::shell {

// A text box named `name` that stops typing at `maxLength` characters (0: no limit),
// `width` pixels wide when given.
QLineEdit* textBox(const QString& name, int maxLength = 0, int width = 0);

QLabel* caption(const QString& name, const QString& text);

// A read-only, grey description box `lines` lines high.
QPlainTextEdit* descriptionBox(const QString& name, int lines);

// The frame "説明" around a description box.
QGroupBox* descriptionFrame(QPlainTextEdit* box);

// The row of ＯＫ (cmd_OK, the default button) and キャンセル (cmd_Cancel) at the foot of a
// settings dialog, right-aligned; the buttons are handed back for connecting.
QHBoxLayout* okCancelRow(QPushButton*& ok, QPushButton*& cancel);

} // namespace mv::shell
