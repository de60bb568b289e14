#pragma once
// The settings procedures the rest of the program calls: reading, writing and loading the
// settings file through the core's ConfigFile, with its messages shown.

#include "shell/core/Config.h"

#include <cstdint>

namespace mv::shell {

// What Read_Config answers.
inline constexpr std::int16_t kConfigRead = 0;       // memory holds the file's records
inline constexpr std::int16_t kConfigMissing = 1;    // no file, or a damaged one that was moved aside and reported
inline constexpr std::int16_t kConfigUnreadable = 3; // the file is there but cannot be read: reported, left in place
// Reads the file into memory. A damaged or short file is moved aside (kept beside
// it, never overwritten), reported, and treated as missing. A file that cannot be
// read (no permission, a folder of that name, an I/O error) is not damage: it is
// reported and left where it is, and the caller must not write defaults over it.
// Memory is unchanged unless the file was read.
std::int16_t Read_Config();
// Writes the whole file atomically. False (after a message) when a text cannot be
// held in the file's code page or the file cannot be written; the file on disk is
// then unchanged.
bool Write_Config();
// 0 = loaded, 2 = first run (after the first-run message), 3 = the file could not
// be read (reported; no first run, so that nothing is written over it).
std::int16_t Load_Config();

} // namespace mv::shell
