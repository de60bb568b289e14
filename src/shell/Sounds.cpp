/*
 * Maps sound numbers 0 to 3 to paths from the initialisation settings and hands them to the
 * platform player.
 */
#include "Sounds.h"

#include "shell/core/Config.h"
#include "platform/core/Platform.h"

namespace mv::shell {

QString Sound_Path(int number)
{
    const IniPaths& paths = settings().paths;
    switch (number) {
    case 0: return paths.Sound_StartUp;
    case 1: return paths.Sound_Ending;
    case 2: return paths.Sound_Youkoso;
    case 3: return paths.Sound_BeginMsg;
    default: return {};
    }
}

void Play_Sound(int number)
{
    if (number < 0 || number > 3)
        return;
    // Only sound 3 ignores the option; sound 1 with Opt_Sound at 0 stays silent.
    if (number != 3 && settings().data.Opt_Sound != 1)
        return;
    const QString path = Sound_Path(number);
    if (path.isEmpty())
        return;
    platform::sound().play(path);
}

} // namespace mv::shell
