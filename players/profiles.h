// What the shell asks of the championship room: its per-frame step and its commands.
#pragma once

#include "platform/win32/windows.h"

class CGame;
struct UserRecord;

// The championship room's per-frame step, and the pause and resign commands.
void StepTournamentRoom();
void PauseGame(CGame* game);
void ResignGame(CGame* game);
