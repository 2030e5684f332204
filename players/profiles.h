// What the shell asks of user profiles and rated play: the current user's record, connecting and
// saving a user, the statistics panel, and the championship room's step and commands.
#pragma once

#include "platform/win32/windows.h"

class CGame;
struct UserRecord;

// Allocates the current user record and hangs it on the application state; false without memory.
bool AllocUserRecord();
// Whether a profile of that name exists in the users folder (names compared without case).
bool UserExists(const char* name);
// Makes the user current (second argument none); false only when the user cancelled the layout
// question.
bool ConnectUser(const char* name, void* reserved);
// Saves and forgets the current user (argument none).
void DisconnectUser(void* reserved);
// Hands a user record to the statistics pane (slot 18).
void RefreshStatisticsWindow(UserRecord* record);
// The championship room's per-frame step, and the pause and resign commands.
void StepTournamentRoom();
void PauseGame(CGame* game);
void ResignGame(CGame* game);
