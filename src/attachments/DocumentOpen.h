#pragma once
// Opening a document with the program associated with its extension (the associations
// of the options dialog). The program and the file travel apart: the file is exactly one
// argument of its own, never a shell word, so a name with quotes, spaces, a leading "-"
// or "$(...)" reaches the program as it is.

#include <QString>

class QWidget;

namespace mv::attachments {

struct OpenResult {
    enum class Outcome {
        Started,
        NoAssociation, // no association applies to the file's extension
        FileMissing,   // the document's file is not on disk
        StartFailed,   // the program could not be started
    };
    Outcome outcome = Outcome::Started;
    QString program;     // what was (or would have been) started
    int number = 0;      // StartFailed: the platform's error number
    QString description; // StartFailed: its description
};

// Starts the associated program on `path` through the process seam, without waiting.
OpenResult openDocument(const QString& path);

// The same, with every outcome but Started shown as a message on `parent`. True when
// the program was started.
bool Open_Document(const QString& path, QWidget* parent);

} // namespace mv::attachments
