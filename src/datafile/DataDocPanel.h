#pragma once
// The "ドキュメント" tab of the customer, vehicle, policy and partner windows: the
// record's documents in lvwDataDoc and the buttons cmdDataDoc(0..3) "変更", "追加",
// "削除", "開く". Changes stay in memory (DataDocuments) until the window's OK applies
// them with the record; Cancel drops them.

#include "datafile/core/DataDocuments.h"

#include <QWidget>

#include <array>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace mv::datafile {

class DataDocPanel : public QWidget {
    Q_OBJECT
public:
    explicit DataDocPanel(QWidget* parent = nullptr);

    // DataDoc_Set_Object + DataDoc_Load_Proc: binds the record and shows its documents.
    // Throws db::Exception when they cannot be read.
    void bindAndLoad(const db::Database& database, const QString& objectId, qint64 tableId);
    // A bound record whose ID is known only later (never: an add reserves its ID first).
    DataDocuments& documents() { return m_documents; }

    // The commands by their tags "Update", "Add", "Delete", "Open" (cmdDataDoc(0..3)).
    void DataDoc_Command_Proc(int index);
    // The page's controls in reading order: the list, then 追加, 変更, 削除, 開く.
    std::vector<QWidget*> tabChain() const;

private:
    void showList();
    void reselect(const QString& key);
    void updateDocument(const QString& key);
    void addDocument(const QString& previousKey);
    void deleteDocument(const QString& key);

    DataDocuments m_documents;
    QTreeWidget* lvwDataDoc = nullptr;
    std::array<QPushButton*, 4> cmdDataDoc{};
};

} // namespace mv::datafile
