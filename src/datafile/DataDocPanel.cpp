#include "datafile/DataDocPanel.h"

#include "platform/Twips.h"
#include "datafile/EditField.h"
#include "docs/DocumentDialog.h"
#include "docs/DocumentOpen.h"
#include "platform/Platform.h"
#include "shell/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

const char* const kTags[] = {"Update", "Add", "Delete", "Open"};
const char* const kTexts[] = {"変更", "追加", "削除", "開く"};

} // namespace

DataDocPanel::DataDocPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl_DataDoc"));
    lvwDataDoc = shell::detailsList(QStringLiteral("lvwDataDoc"), {QStringLiteral("ドキュメント"), QStringLiteral("ファイル")});
    lvwDataDoc->setColumnWidth(0, platform::twipsX(*lvwDataDoc, 3000));
    lvwDataDoc->setColumnWidth(1, platform::twipsX(*lvwDataDoc, 6000));
    lvwDataDoc->setMinimumHeight(120);
    lvwDataDoc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    connect(lvwDataDoc, &QTreeWidget::itemDoubleClicked, this, [this] { DataDoc_Command_Proc(3); });

    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmdDataDoc[i] = shell::plainButton(QStringLiteral("cmdDataDoc(%1)").arg(i), QString::fromUtf8(kTexts[i]));
        cmdDataDoc[i]->setProperty("Tag", QString::fromLatin1(kTags[i]));
        cmdDataDoc[i]->setMinimumWidth(80);
        connect(cmdDataDoc[i], &QPushButton::clicked, this, [this, i] { DataDoc_Command_Proc(i); });
    }
    // Read order: add first, then change, delete, open.
    for (int i : {1, 0, 2, 3})
        buttons->addWidget(cmdDataDoc[i]);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lvwDataDoc, 1);
    layout->addLayout(buttons);
    const auto chain = tabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

std::vector<QWidget*> DataDocPanel::tabChain() const
{
    return {lvwDataDoc, cmdDataDoc[1], cmdDataDoc[0], cmdDataDoc[2], cmdDataDoc[3]};
}

void DataDocPanel::bindAndLoad(const db::Database& database, const QString& objectId, qint64 tableId)
{
    m_documents.bind(objectId, tableId);
    showList();
    m_documents.load(database);
    showList();
}

void DataDocPanel::showList()
{
    lvwDataDoc->clear();
    for (const DataDocument& document : m_documents.documents()) {
        auto* item = new QTreeWidgetItem(lvwDataDoc, {document.内容, document.パス});
        item->setData(0, Qt::UserRole, document.Key);
    }
}

void DataDocPanel::reselect(const QString& key)
{
    shell::selectKey(lvwDataDoc, key);
    lvwDataDoc->setFocus();
}

void DataDocPanel::DataDoc_Command_Proc(int index)
{
    if (index < 0 || index > 3)
        return;
    const QString tag = cmdDataDoc[index]->property("Tag").toString();
    const QString key = shell::selectedKey(lvwDataDoc);
    if (tag != u"Add") {
        if (m_documents.isEmpty()) {
            shell::Show_Message(QStringLiteral("ドキュメントが登録されていません。"), shell::Icon::Exclamation,
                                shell::Buttons::Ok, shell::kMessageTitle, window());
            return;
        }
        if (key.isEmpty()) {
            shell::xMsg_No_Row_Selected(QStringLiteral("「編集」または「開く」"), window());
            return;
        }
    }
    if (tag == u"Update")
        updateDocument(key);
    else if (tag == u"Add")
        addDocument(key);
    else if (tag == u"Delete")
        deleteDocument(key);
    else if (tag == u"Open")
        docs::Open_Document(m_documents.find(key)->パス, window());
}

void DataDocPanel::updateDocument(const QString& key)
{
    const DataDocument* document = m_documents.find(key);
    docs::form_Document_Dialog dialog(window());
    dialog.txtContent->setText(document->内容);
    dialog.txtPath->setText(document->パス);
    platform::runModal(dialog);
    if (dialog.iRetValue == -1) {
        m_documents.change(key, dialog.txtContent->text(), dialog.txtPath->text());
        showList();
    }
    reselect(key);
}

void DataDocPanel::addDocument(const QString& previousKey)
{
    docs::form_Document_Dialog dialog(window());
    platform::runModal(dialog);
    if (dialog.iRetValue == -1) {
        const QString key = m_documents.add(dialog.txtContent->text(), dialog.txtPath->text());
        showList();
        reselect(key);
    } else {
        reselect(previousKey);
    }
}

void DataDocPanel::deleteDocument(const QString& key)
{
    const DataDocument* document = m_documents.find(key);
    const auto answer = shell::Show_Message(QStringLiteral("「") + document->内容 + QStringLiteral("」を削除してもよろしいですか？"),
                                            shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, window());
    if (answer != shell::Answer::Yes)
        return;
    m_documents.remove(key);
    showList();
}

} // namespace mv::datafile
