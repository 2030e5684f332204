// The 3D board view of the current game and the game screen around it.
#pragma once

#include "view/view_services.h"

struct RoomContext;

bool IsBoardViewStarted();
// The main loop's presentation: the rendered frame when the renderer drew it anew, nothing when
// it repeats the frame the window already shows.
void PresentChangedBoardView();
