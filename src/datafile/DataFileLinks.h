#pragma once
// What the data-file window and its list windows reach outside themselves: the dialogs
// that live in other parts of the program (options) or join later (search and
// narrowing, print), and the edit-window protocol. A link that is not set leaves its
// command disabled; nothing pretends to work.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace mv::datafile {

class form_List_Window;

struct DataFileLinks {
    // ﾂｰﾙ - ｵﾌﾟｼｮﾝ: load the options dialog, show it modal, unload it.
    std::function<void(QWidget* parent)> runOptions;
    // The list's search dialog (action 1) and narrowing dialog (action 2): show it
    // modeless and open it for the list's kind, handing it the list.
    std::function<void(form_List_Window& list)> openSearch;
    std::function<void(form_List_Window& list)> openNarrowing;
    // The print dialog: show it modeless with the list's kind, data source and grid.
    std::function<void(form_List_Window& list)> openPrint;
    // The system beep of a copy that has nothing to copy; empty = QApplication::beep().
    std::function<void()> beep;
};

// The process-wide links; the program sets them as the dialogs join.
DataFileLinks& dataFileLinks();

// How a list window adds, opens and deletes records: through EditClass with DBName set
// to the data file. Each operation returns EditClass's result (-1 = done).
struct RecordEditor {
    std::function<bool(const QString& parent)> available;
    std::function<std::int16_t(const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                               QString& dataID)>
        add;
    std::function<std::int16_t(const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                               const QString& sID)>
        update;
    std::function<std::int16_t(const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                               const QString& sID)>
        remove;
};

// EditClass itself.
RecordEditor editClassEditor();
// The editor the list windows use: editClassEditor() unless a test put a double here.
RecordEditor& recordEditor();

} // namespace mv::datafile
