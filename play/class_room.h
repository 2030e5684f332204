// The class room as the rooms reach it: its enter and leave routines, the library and the quiz
// its buttons open, and the quiz window a room closes when it is left.
#pragma once

struct RoomContext;

int EnterClassRoom(RoomContext* context);
// 0 when the class room refuses to be left.
int LeaveClassRoom(RoomContext* context);
void EnterLibrary();
void StartQuiz();
void CloseQuiz();
// Registers the class room's routines and its buttons' commands into the room table.
void RegisterClassRoom();
