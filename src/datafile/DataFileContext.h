#pragma once
// What the data-file windows reach outside themselves: the edit protocol, the dialogs
// that live in other parts of the program (options, print),
// the search dialog and the system beep. main() builds one for the
// run; each window receives it when it is made and hands it to the windows it makes
// (data-file window -> list windows and search dialog, EditClass -> edit windows ->
// selection dialogs). A link that is not set leaves its command disabled.

#include "datafile/core/Family.h"
#include "db/DatabaseHandle.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace mv::db {
class ChangeWatcher;
}

namespace mv::datafile {

class form_List_Window;
class form_Refer_Dialog;

// How a list window adds, opens and deletes records: through EditClass with DBName set
// to the data file's handle. Each operation returns EditClass's result (-1 = done).
struct RecordEditor {
    std::function<bool(Family parent)> available;
    std::function<std::int16_t(const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls,
                               QString& dataID)>
        add;
    std::function<std::int16_t(const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls,
                               const QString& sID)>
        update;
    std::function<std::int16_t(const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls,
                               const QString& sID)>
        remove;
};

struct DataFileContext {
    // The data file every window of it reads and writes. The program sets it from the
    // settings when it opens the data-file or schedule window (the settings cannot change
    // while either is open); tests hand in their fixture's file.
    db::DatabaseHandle database;
    // The watcher of a database's changes, through which the lists, the selection dialog
    // and the edit windows follow the other desks; empty (tests), they show what they read.
    std::function<std::shared_ptr<db::ChangeWatcher>(const db::DatabaseHandle&)> watchChanges;
    RecordEditor recordEditor;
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
    // The selection dialog's 検索 / 絞り込み: run a search dialog modal for the dialog's
    // kind with action 1 or 2.
    std::function<void(form_Refer_Dialog& owner, std::int16_t action)> referSearch;
};

// The program's editor: EditClass, whose edit windows receive `context`. The context
// must outlive the editor's use (main() keeps it for the whole run).
RecordEditor editClassEditor(const DataFileContext& context);

} // namespace mv::datafile
