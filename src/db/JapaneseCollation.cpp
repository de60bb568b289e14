#include "db/JapaneseCollation.h"

#include "db/WidthFold.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace mv::db {
namespace {

UCollator* openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("ja", &status);
    if (U_FAILURE(status)) {
        if (collator)
            ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// SQLite hands the texts over as native UTF-16, which is ICU's own form.
int collate(void* context, int leftBytes, const void* left, int rightBytes, const void* right)
{
    auto* collator = static_cast<UCollator*>(context);
    const auto* l = static_cast<const UChar*>(left);
    const auto* r = static_cast<const UChar*>(right);
    const int32_t ll = leftBytes / 2;
    const int32_t rl = rightBytes / 2;
    if (!collator) {
        // Without ICU data fall back to code-point order rather than refusing to sort.
        const int n = std::min(ll, rl);
        for (int i = 0; i < n; ++i) {
            if (l[i] != r[i])
                return l[i] < r[i] ? -1 : 1;
        }
        return ll == rl ? 0 : (ll < rl ? -1 : 1);
    }
    switch (ucol_strcoll(collator, l, ll, r, rl)) {
    case UCOL_LESS:
        return -1;
    case UCOL_GREATER:
        return 1;
    default:
        return 0;
    }
}

void closeCollator(void* context)
{
    if (context)
        ucol_close(static_cast<UCollator*>(context));
}

// JAPANESE_KEY(text): the sort key blob; NULL stays NULL.
void sortKey(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* collator = static_cast<UCollator*>(sqlite3_user_data(context));
    const auto* text = static_cast<const UChar*>(sqlite3_value_text16(argv[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const int32_t length = sqlite3_value_bytes16(argv[0]) / 2;
    if (!collator) {
        sqlite3_result_blob(context, text, length * 2, SQLITE_TRANSIENT);
        return;
    }
    uint8_t small[256];
    int32_t size = ucol_getSortKey(collator, text, length, small, int32_t(sizeof small));
    if (size <= int32_t(sizeof small)) {
        sqlite3_result_blob(context, small, size, SQLITE_TRANSIENT);
        return;
    }
    QByteArray large(size, Qt::Uninitialized);
    size = ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t*>(large.data()), size);
    sqlite3_result_blob(context, large.constData(), size, SQLITE_TRANSIENT);
}

} // namespace

// One collator per connection: a collator is not to be used from two threads at once,
// and each connection belongs to one thread.
void registerJapaneseFunctions(sqlite3* db)
{
    detail::registerWidthFold(db);
    UCollator* collator = openCollator();
    const QByteArray name = kJapaneseCollation.toUtf8();
    if (sqlite3_create_collation_v2(db, name.constData(), SQLITE_UTF16, collator, collate, closeCollator) != SQLITE_OK) {
        if (collator)
            ucol_close(collator);
        return;
    }
    // The collation owns the collator; the function borrows it for the connection's life.
    const QByteArray function = kJapaneseSortKey.toUtf8();
    sqlite3_create_function_v2(db, function.constData(), 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, collator, sortKey,
                               nullptr, nullptr, nullptr);
}

int japaneseCollationVersion()
{
    static const int version = [] {
        UCollator* collator = openCollator();
        if (!collator)
            return 0;
        UVersionInfo info{};
        ucol_getVersion(collator, info);
        ucol_close(collator);
        // Four version bytes in one non-negative number.
        return int((quint32(info[0]) << 23) | (quint32(info[1]) << 16) | (quint32(info[2]) << 8) | quint32(info[3]));
    }();
    return version;
}

QByteArray japaneseSortKey(const QString& text)
{
    // One collator per thread, as a connection has its own.
    thread_local std::unique_ptr<UCollator, void (*)(UCollator*)> collator(openCollator(), [](UCollator* c) {
        if (c)
            ucol_close(c);
    });
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = int32_t(text.size());
    if (!collator)
        return QByteArray(reinterpret_cast<const char*>(chars), length * 2);
    QByteArray key(256, Qt::Uninitialized);
    int32_t size = ucol_getSortKey(collator.get(), chars, length, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(collator.get(), chars, length, reinterpret_cast<uint8_t*>(key.data()), size);
    }
    key.resize(size);
    return key;
}

int compareJapanese(const QString& a, const QString& b)
{
    static UCollator* collator = openCollator();
    return collate(collator, int(a.size() * 2), a.utf16(), int(b.size() * 2), b.utf16());
}

} // namespace mv::db
