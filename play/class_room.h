// The class room (room 3): its enter, leave and release routines, the command handler of its
// activities (Rules, Tips, Exercices, Commented games, the Library), the library menu, the
// class-room font, the frame its floating windows share, and the quiz window its main page
// opens.
#pragma once

#include "platform/win32/windows.h"

struct RoomContext;
struct LessonRecord;
struct ExerciseRecord;

// The activities, by the command that opens them (the value of g_nClassRoomActivity).
constexpr int kActivityNone = -1;
constexpr int kActivityMainMenu = 1835;
constexpr int kActivityRules = 1853;
constexpr int kActivityTips = 1854;
constexpr int kActivityExercises = 1855;
constexpr int kActivityCommentedGames = 1866;
constexpr int kActivityLibrary = 1871;

// The commands of the class room's mode routine besides the activities.
constexpr int kClassRoomQuitCommand = 1849;     // "Quit" of the library menu, the second page's Back
constexpr int kClassRoomLoadGameCommand = 1872; // "Load game" of the library menu
constexpr int kLibraryMenu = 1870;
constexpr int kClassRoomAccelerators = 1556;
constexpr int kLibraryMenuKind = 2;

// A lesson sets these flags on the class room's game.
constexpr int32_t kLessonGameFlags = 0x20003800;

// Texts.
constexpr int kTextClassRoomDataMissing = 3123;
constexpr int kTextWindowNotOpened = 20101;

// The room's private record: the open lesson and the exercise last chosen.
struct ClassRoomState {
    LessonRecord* lesson;
    ExerciseRecord* exercise;
};

// The class room's state, none before its first entry.
ClassRoomState* GetClassRoomState();

// The room's routines (enter may set the room up; leave always allows leaving; the release
// routine frees the state, with current set when the class room is the current room).
int EnterClassRoom(RoomContext* context);
int LeaveClassRoom(RoomContext* context);
int DestroyClassRoomState(RoomContext* context, int current);
// Registers the class room's routines and its buttons' commands into the room table.
void RegisterClassRoom();

// The mode command routine of the class room: TRUE when it handled the command.
BOOL ClassRoomCommand(HWND window, WPARAM wParam, LPARAM lParam);
BOOL ClassRoomLibraryCommand(HWND window, WPARAM wParam, LPARAM lParam);

// The Library button: the library menu (kind 2, loaded once) installed, then the library opened.
void SetClassRoomMenu(int kind);
void EnterLibrary();
// The library menu once loaded, else none.
HMENU GetLibraryMenu();

// Closes the Rules activity: its windows, the room's grids and tile objects.
void CloseRules();

// Every player of the room's game made a human reset for a new game, player 1 to move, the
// history emptied.
void ResetRoomPlayers(int room);

// The class-room font ("CG Omega", 12, 600) on every class-room list, text and tree.
void CreateTutorialFont();
void ApplyTutorialFont(HWND control);
void DeleteTutorialFont();
HFONT GetTutorialFont();

// The frame of the class room's floating windows: registered in the slot, moved to its stored
// rectangle, the class-room font on the main control and the title from the string table.
void OpenClassRoomPanel(HWND window, int slot, int control, int titleText);
// WM_SIZE, WM_WINDOWPOSCHANGED (the main control stretched with a 2-pixel margin, bottom margin
// as given), WM_GETMINMAXINFO (minimum as given, none for 0), WM_CLOSE (destroyed) and
// WM_DESTROY (hidden, unregistered). True when the message was the frame's.
bool HandleClassRoomPanel(HWND window, int slot, int control, UINT message, WPARAM wParam, LPARAM lParam,
                          int bottomMargin = 2, int minimumSide = 100);

// ---- The quiz

// Opens the quiz window over the room window and makes the current game a quiz.
void StartQuiz();
// Destroys the quiz window when there is one and rebuilds the class room's first page of buttons.
void CloseQuiz();
// The quiz window over the whole room window, its controls placed.
void LayoutQuizWindow();
HWND GetQuizWindow();
