#include "shell/DialogParts.h"

#include <QGroupBox>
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
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

QLabel* caption(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QPlainTextEdit* descriptionBox(const QString& name, int lines)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 14);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #f0f0f0; }"));
    return box;
}

QGroupBox* descriptionFrame(QPlainTextEdit* box)
{
    auto* frame = new QGroupBox(QStringLiteral("説明"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    return frame;
}

QHBoxLayout* okCancelRow(QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("ＯＫ"));
    ok->setObjectName(QStringLiteral("cmd_OK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {ok, cancel}) {
        b->setMinimumWidth(100);
        row->addWidget(b);
    }
    return row;
}

} // namespace mv::shell
