#pragma once
// Reading and writing the settings file without showing anything: each call returns
// what happened and the text the user is to be told, and the procedures of Config.h
// show it.

#include "shell/core/Config.h"

#include <optional>

namespace mv::shell {

// How reading the settings file went (Read_Config's 0, 1 and 3).
enum class ConfigRead {
    Read,       // memory holds the file's records
    Missing,    // no file, or a damaged one that was moved aside and reported
    Unreadable, // the file is there but cannot be read: reported, left in place
};

struct ConfigFileRead {
    ConfigRead status = ConfigRead::Missing;
    QString message; // to be shown (damaged file set aside, unreadable file); empty when none
};

// Reads the settings file into `s` (see Read_Config for the cases); `s` is unchanged
// unless the file was read.
ConfigFileRead readConfigFile(Settings& s);

// Writes `s` whole and atomically: nothing when written, else the message to show
// (a text the file cannot hold, or the file cannot be written; the file on disk is
// then unchanged).
std::optional<QString> writeConfigFile(const Settings& s);

} // namespace mv::shell
