#pragma once
// The "ドキュメント" tab of the customer, vehicle, policy and partner windows: the
// record's documents in lvwDataDoc and the buttons cmdDataDoc(0..3) "変更", "追加",
// "削除", "開く". Changes stay in memory (DataDocuments) until the window's OK applies
// them with the record; Cancel drops them.

#include "datafile/core/DataDocuments.h"
#include "attachments/DocumentPanel.h"

#include <QWidget>

#include <vector>

namespace mv::datafile {

class DataDocPanel : public QWidget {
    Q_OBJECT
public:
    // `documents` (the record's, loaded and saved with it) outlive the panel.
    explicit DataDocPanel(DataDocuments& documents, QWidget* parent = nullptr);

    // Shows the documents as they stand (after they were bound and loaded).
    void showList();
    DataDocuments& documents() { return m_documents; }

    // The commands by their tags "Update", "Add", "Delete", "Open" (cmdDataDoc(0..3)).
    void DataDoc_Command_Proc(int index);
    // The page's controls in reading order: the list, then 追加, 変更, 削除, 開く.
    std::vector<QWidget*> tabChain() const;

private:
    DataDocuments& m_documents;
    attachments::DocumentPanel* m_panel = nullptr;
};

} // namespace mv::datafile
