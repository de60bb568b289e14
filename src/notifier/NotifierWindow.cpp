/*
 * Builds the always-on-top dialog that announces one task: a heading beside an information icon,
 * the task's content in large bold type, a form of start, place, subject and memo rows, and a
 * close button. Every widget meant to be read gets an object name. shownTexts lists the window
 * title, then walks the dialog's direct children in creation order and pairs each named label,
 * memo or button with its text. Rows whose value is empty are never created, so they are absent
 * from shownTexts as well. The dialog has a fixed width and is centred on the primary screen's
 * available area.
 */
#include "notifier/NotifierWindow.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace mv::notifier {
namespace {

constexpr int kWidth = 400;

// Plain text makes a value containing "<" show as written rather than as markup; the mouse can
// select and copy it, but it cannot be edited.
QLabel* valueLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

NotifierWindow::NotifierWindow(const AnnouncedTask& task, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_MtrvlBegin"));
    setWindowTitle(QStringLiteral("着手通知"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Closing only hides the dialog, so the object outlives close and whoever made it must delete
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(10);

    // The heading with the system's information picture beside it.
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(10);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    headRow->addWidget(picture);
    auto* heading = new QLabel(QStringLiteral("作業の着手予定をお知らせします。"), this);
    heading->setObjectName(QStringLiteral("lbl_Heading"));
    headRow->addWidget(heading, 1);
    outer->addLayout(headRow);

    // The task itself, the first thing the eye should find.
    auto* content = valueLabel(QStringLiteral("lbl_Content"), task.content, this);
    QFont big = content->font();
    // A 9 pt font, for example, becomes 13.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    content->setFont(big);
    content->setFrameShape(QFrame::StyledPanel);
    content->setMargin(8);
    // The base colour, filled in behind the frame, sets the content apart from the dialog's own
    // background.
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    outer->addWidget(content);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(6);
    // A caption is made before its field so that the children stay in reading order.
    auto addRow = [&](const QString& caption, const QString& fieldName, auto makeField) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(fieldName + QStringLiteral("_Caption"));
        QWidget* field = makeField(fieldName);
        form->addRow(label, field);
        return field;
    };
    auto valueRow = [&](const QString& caption, const QString& fieldName, const QString& text) {
        return addRow(caption, fieldName, [&](const QString& name) { return valueLabel(name, text, this); });
    };
    // The start row is always added, even when startText is empty.
    QWidget* start = valueRow(QStringLiteral("着手予定"), QStringLiteral("lbl_Start"), startText(task));
    QFont bold = start->font();
    bold.setBold(true);
    start->setFont(bold);
    // Rows without a value are left out rather than shown empty.
    if (!task.place.isEmpty())
        valueRow(QStringLiteral("場所"), QStringLiteral("lbl_Place"), task.place);
    if (!task.subject.isEmpty())
        valueRow(QStringLiteral("対象"), QStringLiteral("lbl_Subject"), task.subject);
    if (!task.memo.isEmpty()) {
        addRow(QStringLiteral("メモ"), QStringLiteral("txt_Memo"), [&](const QString& name) {
            auto* memo = new QPlainTextEdit(this);
            memo->setObjectName(name);
            memo->setPlainText(task.memo);
            memo->setReadOnly(true);
            // Tab moves on to the next widget instead of being typed into the read-only memo.
            memo->setTabChangesFocus(true);
            // Newlines plus one, kept between 2 and 4: a one-line memo gets 2 lines of height, and
            // a six-line memo gets 4 and scrolls; the extra 12 pixels leave room for the frame.
            const int lines = std::clamp(int(task.memo.count(u'\n')) + 1, 2, 4);
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
            return memo;
        });
    }
    outer->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("cmd_Close"));
    // As the default button, Enter closes the dialog, and accept() ends exec() with Accepted.
    close->setDefault(true);
    close->setMinimumWidth(96);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // The width is fixed before adjustSize() so that the wrapped labels' height is measured at 400
    // pixels.
    setFixedWidth(kWidth);
    adjustSize();
    close->setFocus();
    // Centring comes after adjustSize() because rect() must already have the final size; without a
    // primary screen, the dialog is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QList<std::pair<QString, QString>> NotifierWindow::shownTexts() const
{
    // The title comes first, under the key "windowTitle".
    QList<std::pair<QString, QString>> lines{{QStringLiteral("windowTitle"), windowTitle()}};
    // Children in creation order are the reading order of this window.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Unnamed widgets, such as the icon, are skipped, and layouts are not widgets at all.
        if (!widget || widget->objectName().isEmpty())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            text = edit->toPlainText();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            text = button->text();
        else
            continue;
        lines.append({widget->objectName(), text});
    }
    return lines;
}

} // namespace mv::notifier
