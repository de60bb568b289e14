/*
 * Builds a fixed-size dialog that shows a picture, a bold blue name-and-version label and an OK
 * button that accepts it, then sizes the dialog to its contents and centres it on the screen.
 */
#include "AboutWindow.h"

#include "Pictures.h"
#include "shell/Windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::app {

form_About::form_About(QWidget* parent)
    // A fixed dialog without a control box that does not appear in the task bar.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_About"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(pictures::aboutPicture(64));

    auto* name = new QLabel(QStringLiteral("Ｍｏｔｏｒｖａｌｅ Ｖｅｒｓｉｏｎ1.1.A"));
    name->setObjectName(QStringLiteral("lbl_PP_Name"));
    QFont font = name->font();
    font.setBold(true);
    // The name is two points larger than the label's default font, and bold.
    font.setPointSize(font.pointSize() + 2);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: blue;"));

    auto* ok = new QPushButton(QStringLiteral("ＯＫ"));
    ok->setObjectName(QStringLiteral("cmd_OK"));
    // Default and auto-default make Enter press OK, which is the dialog's only button.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setMinimumWidth(90);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    // A stretch factor of 1 lets the name take any width the picture and the spacing leave.
    top->addWidget(name, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(bottom);

    // adjustSize lays the contents out first, so the size hint that setFixedSize then locks in
    // fits them exactly.
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
}

} // namespace mv::app
