// The settings procedures the rest of the program calls: they read and write through
// ConfigFile and show its messages.

#include "shell/LoadConfig.h"

#include "platform/core/Platform.h"
#include "shell/core/ConfigFile.h"

namespace mv::shell {
namespace {

using platform::MessageBoxes;

const QString MessageTitle = QStringLiteral("メッセージ");

void showWarning(const QString& text)
{
    platform::messages().show(nullptr, MessageTitle, text, MessageBoxes::Icon::Exclamation,
                              MessageBoxes::Buttons::Ok);
}

} // namespace

std::int16_t Read_Config()
{
    const ConfigFileRead read = readConfigFile(settings());
    // The file's message is shown whatever the status, so a damaged file that was moved aside is
    // reported and then treated as missing.
    if (!read.message.isEmpty())
        showWarning(read.message);
    switch (read.status) {
    case ConfigRead::Read: return kConfigRead;
    case ConfigRead::Missing: return kConfigMissing;
    // Unreadable leaves the switch and falls through to return kConfigUnreadable.
    case ConfigRead::Unreadable: break;
    }
    return kConfigUnreadable;
}

bool Write_Config()
{
    // Any text handed back means the write was refused; it is shown and false is returned.
    if (const auto refused = writeConfigFile(settings())) {
        showWarning(*refused);
        return false;
    }
    return true;
}

std::int16_t Load_Config()
{
    const std::int16_t read = Read_Config();
    // The codes are mapped: a read file 0 stays 0, missing 1 becomes 2 after the first-run notice,
    // and unreadable 3 stays 3 with no first-run notice.
    if (read == kConfigUnreadable)
        return 3;
    if (read == kConfigMissing) {
        platform::messages().show(nullptr, MessageTitle,
                                  QStringLiteral("ご利用ありがとうございます。まず実行環境の設定が必要となります。\r\n"
                                                 "［ＯＫ］を応答すると、環境設定ウィンドウを開きますので、環境情報を設定ください。"),
                                  MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok);
        return 2;
    }
    return 0;
}

} // namespace mv::shell
