// What the floors below the view call on it (the game's calls back into the screen), declared
// here once so a caller needs nothing else of view/.
#pragma once

struct RoomContext;

// Makes room 0 to 4 current: the old room's leave routine runs and may refuse (false), then the
// room's music, context, enter routine, menu and accelerators. An enter routine that answers
// kRoomEntryRefused has said why; the old room is entered again and the answer is false.
bool SwitchRoom(int room);
// The room's background: the lobby's picture built from its wallpaper (the old one released
// unless keepOld), the 3D view sized and its background texture loaded in the other rooms.
void ApplyRoomBackground(RoomContext* room, int keepOld);
// Records whether a modal message box is open over the room window; returns the flag.
int SetModalBoxOpen(int flag);
