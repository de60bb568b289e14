#pragma once
// What the work schedule reaches in the data file, which stands beside it: the registry's
// kinds, the selection dialogs, the edit windows (through EditClass) and reading one
// record. The program fills it from the data file's context when it builds the
// application context; a link that is not given leaves its command without effect.

#include "db/DatabaseHandle.h"
#include "schedule/core/TaskEdit.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mv::schedule {

// A record chosen in a selection dialog: its data kind, ID and display texts.
struct PickedRecord {
    QString kind;
    qint32 id = 0;
    QString name;
    QString second;
};

// What an edit window opened on a record gave back: saved (EditClass's -1) and the
// record's display texts as saved.
struct OpenedRecord {
    bool saved = false;
    QString name;
    QString next;
};

struct DataFileAccess {
    // The data file: the database the task editor's selection dialogs list.
    db::DatabaseHandle database;
    // Find_Object: whether the registry has a data kind of that ID.
    std::function<bool(const QString& kind)> isKind;
    // form_Refer_Dialog on `kind` from the database `dbPath`, shown modal.
    std::function<std::optional<PickedRecord>(QWidget* parent, const QString& kind, const db::DatabaseHandle& dbPath)>
        refer;
    // form_OBjSel_Dialog with the caption, shown modal.
    std::function<std::optional<PickedRecord>(QWidget* parent, const QString& caption)> selectObject;
    // EditClass on the data file: Update_Function_Schedule (fromSchedule) or
    // Update_Function of record `id` of `kind`.
    std::function<OpenedRecord(const QString& kind, qint32 id, bool fromSchedule)> open;
    // A record of a kind from the data file, for the related links.
    LinkedReader read;
};

} // namespace mv::schedule
