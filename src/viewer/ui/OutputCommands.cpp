#include "viewer/ui/OutputCommands.h"

#include "viewer/ui/frmGV_Main.h"

// The export, printing and data list commands are added here; until then they do nothing.
void installOutputCommands(frmGV_Main& window)
{
    (void)window;
}
