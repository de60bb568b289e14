#include "shell/core/WriteFailure.h"

#include <cerrno>
#include <cstring>

namespace mv::shell {

QString diskFullText()
{
    return QStringLiteral("ディスクの空き容量が不足しています。");
}

QString writeFailureReason(const QFileDevice& file, int error)
{
    // EFBIG: the file may grow no further, which to the user is the same as a full disk.
    if (file.error() == QFileDevice::ResourceError || error == ENOSPC || error == EDQUOT || error == EFBIG)
        return diskFullText();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return file.errorString();
}

} // namespace mv::shell
