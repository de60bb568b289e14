#pragma once
// Whole-file copies for creating a database from its template, backup and
// restore. The copy is written to a temporary file beside the target and takes
// the target's place only when it is whole, so a failed copy never leaves a
// half-written database or backup behind.

#include <QString>

#include <optional>

namespace mv::app {

struct CopyFailure {
    int number = 0;      // 53 source missing, 70 permission denied or in use, others as below
    QString description;
};

enum class Overwrite { Replace, Refuse };

// Nothing when the copy was made. Failure numbers follow the system's file errors:
// 53 the source file does not exist; 70 permission denied (the source cannot be
// read, or the target is in use or protected); 76 the target's folder does not exist; 61 the disk is full; 58 the
// target exists and Overwrite::Refuse was asked; 75 any other file access error.
std::optional<CopyFailure> copyWholeFile(const QString& source, const QString& target,
                                         Overwrite overwrite = Overwrite::Replace);

// True when both paths name the same file on disk (a copy onto itself would empty it).
bool isSameFile(const QString& a, const QString& b);

} // namespace mv::app
