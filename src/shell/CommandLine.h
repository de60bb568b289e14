#pragma once
// The parts of a command line as Make_Command_Line writes it, for the procedures that
// start it.

#include "shell/Utilities.h"

namespace mv::shell {

// The first double-quoted part (or word) is the program, the rest its arguments.
Command commandOfLine(const QString& commandLine);

} // namespace mv::shell
