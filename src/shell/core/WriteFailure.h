#pragma once
// Why a file could not be written, in the words the user is shown. Qt gives no error for a
// write cut short by a full disk (or by the largest file allowed): it returns fewer bytes
// and leaves the reason in errno, so the caller hands errno over as the write left it.

#include <QFileDevice>
#include <QString>

namespace mv::shell {

// The text the file copy shows for a full disk.
QString diskFullText();

// The reason a write to `file` failed; `error` is errno right after the failing call.
QString writeFailureReason(const QFileDevice& file, int error);

} // namespace mv::shell
