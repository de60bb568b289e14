#include "FileCopy.h"

#include "shell/core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace mv::app {
namespace {

CopyFailure failure(int number)
{
    switch (number) {
    case 53: return {53, QStringLiteral("ファイルが見つかりません。")};
    case 58: return {58, QStringLiteral("既に同名のファイルが存在しています。")};
    case 61: return {61, shell::diskFullText()};
    case 70: return {70, QStringLiteral("書き込みできません。")};
    case 76: return {76, QStringLiteral("パスが見つかりません。")};
    default: return {75, QStringLiteral("パス名またはファイル名が無効です。")};
    }
}

int numberForErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS: return 70;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case ENOENT:
    case ENOTDIR: return 76;
    default: return 75;
    }
}

// Qt reports a full disk (ENOSPC) as a resource error; errno may be gone by then.
int numberForWriteFailure(QFileDevice::FileError fileError, int error)
{
    if (fileError == QFileDevice::ResourceError)
        return 61;
    return numberForErrno(error);
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<CopyFailure> copyWholeFile(const QString& source, const QString& target, Overwrite overwrite)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.exists() || sourceInfo.isDir())
        return failure(53);
    if (target.isEmpty() || QFileInfo(target).isDir())
        return failure(75);
    if (overwrite == Overwrite::Refuse && QFileInfo::exists(target))
        return failure(58);
    if (!QFileInfo(target).absoluteDir().exists())
        return failure(76);

    // A source that exists but cannot be opened is protected or in use.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(70);

    QSaveFile out(target);
    // The temporary file must sit beside the target so that the final rename is atomic.
    out.setDirectWriteFallback(false);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        return failure(numberForErrno(errno ? errno : EACCES));

    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return failure(75);
        }
        errno = 0;
        if (out.write(buffer) != buffer.size()) {
            const int error = errno;
            const QFileDevice::FileError fileError = out.error();
            out.cancelWriting();
            return failure(numberForWriteFailure(fileError, error));
        }
    }
    errno = 0;
    if (!out.commit()) {
        // Writes are buffered: a full disk usually shows only here.
        return failure(numberForWriteFailure(out.error(), errno ? errno : EIO));
    }
    return std::nullopt;
}

} // namespace mv::app
