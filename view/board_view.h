// The 3D board view of the current game and the game screen around it.
#pragma once

struct RoomContext;

bool IsBoardViewStarted();
// Advances the scene by the frame time and renders it; with 0 renders five times with frame
// presentations between (the caller then presents the frame itself).
void RenderBoardView(float seconds);
// Presents the rendered frame of the board window.
void PresentBoardView();
// The main loop's presentation: the rendered frame when the renderer drew it anew, nothing when
// it repeats the frame the window already shows.
void PresentChangedBoardView();
void RedrawBoardViewIfVisible();
void SetUpBoardView(RoomContext* room, int flag);
void SetUpGameScreen();
