/*
 * Builds a page that lists the owner's document rows and carries out four button commands on them
 * through the DocumentRows callbacks. A button click or a double click goes to clicked. clicked
 * hands the index to the owner's command procedure when one is set, and otherwise calls runCommand
 * directly. runCommand checks the selected key against a fresh copy of the owner's rows, then
 * opens the document dialog, asks before deleting, or opens the file. After each change, showList
 * rebuilds the list from rows() and reselect puts the selection back. The layout and tabChain both
 * follow m_order.
 */
#include "attachments/DocumentPanel.h"

#include "attachments/DocumentDialog.h"
#include "attachments/DocumentOpen.h"
#include "platform/core/Platform.h"
#include "platform/Twips.h"
#include "shell/DialogParts.h"
#include "shell/Messages.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace mv::attachments {
namespace {

// The values are button indexes; kTags is indexed by them too, so the two must stay in the same
// order.
enum Command { Update = 0, Add = 1, Delete = 2, Open = 3 };
const char* const kTags[] = {"Update", "Add", "Delete", "Open"};

} // namespace

DocumentPanel::DocumentPanel(const DocumentPanelLook& look, DocumentRows rows, QWidget* parent)
    : QWidget(parent),
      m_rows(std::move(rows))
{
    m_list = shell::detailsList(look.list, {QStringLiteral("ドキュメント"), QStringLiteral("ファイル")});
    // The look gives widths in twips; they are converted to pixels against the list itself.
    m_list->setColumnWidth(0, platform::twipsX(*m_list, look.contentTwips));
    m_list->setColumnWidth(1, platform::twipsX(*m_list, look.pathTwips));
    // Goes through clicked rather than runCommand, so an owner's command procedure also sees a
    // double click as Open.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { clicked(Open); });

    const QString captions[4] = {look.updateCaption, QStringLiteral("追加"), QStringLiteral("削除"),
                                 QStringLiteral("開く")};
    for (int i = 0; i < 4; ++i) {
        // The object name comes from the look's pattern filled with the index, e.g.
        // "cmdDataDoc(%1)" gives "cmdDataDoc(2)" for Delete.
        m_buttons[i] = shell::plainButton(look.buttons.arg(i), captions[i]);
        m_buttons[i]->setProperty("Tag", QString::fromLatin1(kTags[i]));
        // i is captured by value, so each button keeps its own index after the loop ends.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { clicked(i); });
    }

    auto* buttons = new QBoxLayout(look.buttonsBeside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Only the visual order changes; the indexes stay the same. Because tabChain reads m_order,
    // the tab order follows the buttons as they stand.
    m_order = look.buttonsBeside ? std::array<int, 4>{Add, Update, Delete, Open}
                                 : std::array<int, 4>{Update, Add, Delete, Open};
    for (int i : m_order) {
        if (look.buttonsBeside)
            m_buttons[i]->setMinimumWidth(80);
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch(1);

    // The outer layout runs across from the button layout: list left of a column of buttons, or
    // list above a row of them.
    auto* layout = new QBoxLayout(look.buttonsBeside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (look.buttonsBeside) {
        m_list->setMinimumHeight(120);
        // With Ignored, the list's height comes from the layout and not from its contents; the 120
        // minimum keeps a few rows visible.
        m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    shell::tabOrder(tabChain());
}

std::vector<QWidget*> DocumentPanel::tabChain() const
{
    std::vector<QWidget*> chain{m_list};
    for (int i : m_order)
        chain.push_back(m_buttons[i]);
    return chain;
}

QString DocumentPanel::selectedKey() const
{
    return shell::selectedKey(m_list);
}

void DocumentPanel::showList()
{
    m_list->clear();
    for (const DocumentRow& row : m_rows.rows()) {
        // The row's key is kept in column 0's UserRole, out of sight of the two shown columns.
        auto* item = new QTreeWidgetItem(m_list, {row.content, row.path});
        item->setData(0, Qt::UserRole, row.key);
    }
}

void DocumentPanel::reselect(const QString& key)
{
    shell::selectKey(m_list, key);
    m_list->setFocus();
}

void DocumentPanel::clicked(int index)
{
    if (m_rows.command)
        m_rows.command(index);
    else
        runCommand(index);
}

void DocumentPanel::runCommand(int index)
{
    // An index outside the four commands does nothing.
    if (index < 0 || index > 3)
        return;
    const QString key = selectedKey();
    // Add needs no selection, so it also works when the list is empty.
    if (index == Add) {
        edit(key, true);
        return;
    }
    // The rows are read fresh from the owner. A selected key that the owner has dropped since
    // showList is treated as no selection.
    const std::vector<DocumentRow> rows = m_rows.rows();
    if (rows.empty()) {
        shell::Show_Message(QStringLiteral("ドキュメントが登録されていません。"), shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, window());
        return;
    }
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const DocumentRow& r) { return r.key == key; });
    // An empty key or a key missing from the rows ends here, for Update, Delete and Open alike.
    if (key.isEmpty() || row == rows.end()) {
        shell::xMsg_No_Row_Selected(QStringLiteral("「編集」または「開く」"), window());
        return;
    }
    switch (index) {
    case Update:
        edit(key, false);
        break;
    case Delete:
        remove(key, row->content);
        break;
    case Open:
        // The file is one argument of its own; a missing file or program is told plainly.
        Open_Document(row->path, window());
        break;
    }
}

void DocumentPanel::edit(const QString& key, bool adding)
{
    form_Document_Dialog dialog(window());
    if (!adding) {
        // Fills the dialog from the row with this key; if nothing matches, the fields stay blank.
        for (const DocumentRow& row : m_rows.rows()) {
            if (row.key == key) {
                dialog.txtContent->setText(row.content);
                dialog.txtPath->setText(row.path);
            }
        }
    }
    platform::runModal(dialog);
    QString shown = key;
    // Only -1 applies the dialog's text to the owner. Any other value leaves the rows and the list
    // untouched.
    if (dialog.iRetValue == -1) {
        if (adding)
            shown = m_rows.add(dialog.txtContent->text(), dialog.txtPath->text());
        else
            m_rows.change(key, dialog.txtContent->text(), dialog.txtPath->text());
        showList();
    }
    // Runs after a cancel as well, which puts focus back on the list at the same row.
    reselect(shown);
}

void DocumentPanel::remove(const QString& key, const QString& content)
{
    const auto answer = shell::Show_Message(QStringLiteral("「") + content + QStringLiteral("」を削除してもよろしいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, window());
    if (answer != shell::Answer::Yes)
        return;
    // The owner's row is removed only after a Yes; any other answer returns above.
    m_rows.remove(key);
    showList();
}

} // namespace mv::attachments
