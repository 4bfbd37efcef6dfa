#include "viewer/ui/OutputCommands.h"

#include "viewer/ui/ViewerOutputCommands.h"
#include "viewer/ui/frmGV_Main.h"

void installOutputCommands(frmGV_Main& window)
{
    new ViewerOutputCommands(window); // the window's child
}
