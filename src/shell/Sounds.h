#pragma once
// The system's four sounds, by number:
//   0 start-up, 1 ending, 2 welcome  - played only when the sound option is on
//   3 start announcement             - always (its path is also handed to the notifier)

#include <QString>

namespace mv::shell {

// The file of a sound number as the initialisation files set it; "" for a number
// outside 0..3 or a path that was never set.
QString Sound_Path(int number);

// Starts playing the sound without waiting for it. Plays nothing for another
// number, an empty path, or sounds 0-2 while Opt_Sound is not 1.
void Play_Sound(int number);

} // namespace mv::shell
