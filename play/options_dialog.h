// The options dialog as the lobby opens it.
#pragma once

// Runs the options dialog over the main window: the change mask of what the user changed (the
// theme bit 0x200 among them), 0 when nothing changed.
int ShowOptionsDialog();
