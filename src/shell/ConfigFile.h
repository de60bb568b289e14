#pragma once
// Reading and writing the settings file without showing anything: each call returns
// what happened and the text the user is to be told, and the procedures of Config.h
// show it.

#include "shell/Config.h"

#include <optional>

namespace mv::shell {

struct ConfigFileRead {
    ConfigRead status = ConfigRead::Missing;
    QString message; // to be shown (damaged file set aside, unreadable file); empty when none
};

// Reads the settings file into `s` (see readConfig for the cases); `s` is unchanged
// unless the file was read.
ConfigFileRead readConfigFile(Settings& s);

// Writes `s` whole and atomically: nothing when written, else the message to show
// (a text the file cannot hold, or the file cannot be written; the file on disk is
// then unchanged).
std::optional<QString> writeConfigFile(const Settings& s);

} // namespace mv::shell
