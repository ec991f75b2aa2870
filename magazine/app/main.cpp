// Orvel: the magazine program. The check of the data folders, the setup (dialog over "Orvel.cfg"),
// the intro when asked, then the window, the load sequence, the stages and the teardown; the
// allocation report at the end.
#include "magazine/app/data_folders.h"
#include "magazine/app/engine_setup_run.h"
#include "magazine/app/engine_stuff.h"

#include "hubrik.h"
#include "ostrel.h"
#include "zunda_intro.h"

#include <SDL.h>
#include <cstdlib>
#include <ctime>

namespace
{
// Filled before the window exists, read only after the dialog.
c_PROGRAM_SETUP ProgramSetup;
} // namespace

int main(int, char**)
{
    const std::time_t now = std::time(nullptr);
    ZV_LOG("AppExecution begins at:\n\n%s\n", std::ctime(&now));
    RequireDataFolders();
    zvOstrelInit();
    if (!RunEngineSetup(&ProgramSetup))
    {
        zvOstrelDeInit();
        return 0;
    }
    const c_ENGINE_SETUP& setup = ProgramSetup.Setup;
    if (setup.PlayIntroOutro)
    {
        int width = 0, height = 0;
        ResolutionSize(setup.Resolution, &width, &height);
        ZUNDA_ExternalIntro(width, height, setup.FullScreen, setup.SoundSupport);
    }
    std::atexit(SDL_Quit);
    RunMagazineWindow(ProgramSetup);
    zvOstrelDeInit();
    FinalAllocRaport();
    ZV_LOG("App finished normaly !");
    return 0;
}
