/*
 * Maps each row status to the word written or shown for it, and reruns a write while the file
 * answers busy, calling `refresh` between tries.
 */
#include "datafile/core/RowStatus.h"

#include "db/Error.h"

namespace mv::datafile {

QString statusText(RowStatus status)
{
    switch (status) {
    case RowStatus::New:
        return QStringLiteral("NEW");
    case RowStatus::Old:
        return QStringLiteral("OLD");
    case RowStatus::Update:
        return QStringLiteral("UPDATE");
    case RowStatus::Delete:
        return QStringLiteral("DELETE");
    case RowStatus::Invalid:
        return QStringLiteral("INVALID");
    }
    return {};
}

void retryWhenBusy(const std::function<void()>& write, const std::function<void()>& refresh, int attempts)
{
    // The count starts at 1, so with attempts = 3 a third busy error is rethrown; attempts of 1 or
    // less rethrows the first one, and any other db::Exception is rethrown at once.
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const db::Exception& e) {
            if (!e.error().isBusy() || attempt >= attempts)
                throw;
        }
        if (refresh)
            refresh();
    }
}

} // namespace mv::datafile
