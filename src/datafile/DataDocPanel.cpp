/*
 * Puts one attachments::DocumentPanel into a horizontal layout and feeds it from the record's
 * DataDocuments. The panel reads its rows through rowsOf and sends add, change and remove back
 * into the same object. showList, tabChain and DataDoc_Command_Proc pass straight through to the
 * panel.
 */
#include "datafile/DataDocPanel.h"

#include <QHBoxLayout>

namespace mv::datafile {

DataDocPanel::DataDocPanel(DataDocuments& documents, QWidget* parent)
    : QWidget(parent),
      m_documents(documents)
{
    setObjectName(QStringLiteral("pnl_DataDoc"));
    // The callbacks capture this and reach m_documents by reference, so they work only while the
    // panel and its documents live. The add callback hands DataDocuments::add's result back to the
    // panel.
    m_panel = new attachments::DocumentPanel({.list = QStringLiteral("lvwDataDoc"),
                                       .buttons = QStringLiteral("cmdDataDoc(%1)"),
                                       .updateCaption = QStringLiteral("変更"),
                                       .contentTwips = 3000,
                                       .pathTwips = 6000,
                                       .buttonsBeside = true},
                                      {.rows = [this] { return attachments::rowsOf(m_documents.documents()); },
                                       .add = [this](const QString& content, const QString& path) {
                                           return m_documents.add(content, path);
                                       },
                                       .change = [this](const QString& key, const QString& content,
                                                        const QString& path) { m_documents.change(key, content, path); },
                                       .remove = [this](const QString& key) { m_documents.remove(key); },
                                       .command = [this](int index) { DataDoc_Command_Proc(index); }});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_panel);
}

std::vector<QWidget*> DataDocPanel::tabChain() const
{
    return m_panel->tabChain();
}

void DataDocPanel::showList()
{
    m_panel->showList();
}

void DataDocPanel::DataDoc_Command_Proc(int index)
{
    m_panel->runCommand(index);
}

} // namespace mv::datafile
