#pragma once

class frmGV_Main;

/// Gives the viewer's output commands (Save to Text, Save to Excel, Save Graph, Data List, Print
/// Margin, Print) their actions through frmGV_Main::setCommandHandler. Called once by the window.
void installOutputCommands(frmGV_Main& window);
