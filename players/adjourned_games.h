// Adjourned rated games: a rated game left before its end is saved in the user's adjourned-games
// folder and offered again; and the rated test games of the championship room's script.
#pragma once

#include <string>
#include <vector>

class CGame;

constexpr char kAdjournedGameExtension[] = "ADG";
constexpr int kTextAdjournedTitle = 2013;
constexpr int kTextGameAdjourned = 2016;
constexpr int kTextAdjournedOffer = 3017;
constexpr int kTextRatedCannotBeCancelled = 3078;
// The setting-changed message to the panes.
constexpr unsigned kSettingChangedMessage = 0x810E;

// The title of an adjourned game, "<first> contre. <second>, <date> (Inachevé)", made one safe
// file-name component: no folder separator or other forbidden character, no leading full stop,
// no trailing blank or full stop, at most kMaxAdjournedTitle characters.
constexpr int kMaxAdjournedTitle = 200;
std::string AdjournedGameTitle(CGame* game);
// "<folder>\<title>.ADG", or with " (2)", " (3)" ... before the extension, the first free one.
std::string FreeAdjournedGamePath(const std::string& folder, const std::string& title);

// Adjourns the current game when it is a rated game that is not over (after text 3078); 0.
int AdjournRunningRatedGame();
// Saves the current game (result code 8) as an adjourned game; true when it was written.
bool AdjournRatedGame();
bool HasAdjournedRatedGames();
// The adjourned games of the user, without their extension, in name order.
std::vector<std::string> ListAdjournedRatedGames();
// Offers the adjourned games (text 3017, then the chooser) and loads the one chosen: 1 when a
// game was loaded or the choice cancelled, 0 when nothing was loaded and the caller may go on.
int LoadAdjournedRatedGame();
// Loads an adjourned game file into the championship room and resumes it: the file is deleted,
// the opponent's rating and settings read again from its personality. 1, or 0 when the file
// cannot be opened (the room's game is then left as it was).
int ResumeAdjournedRatedGame(const char* path);

// Starts the rated test game of the script's section "Game<n>"; false without a user, when the
// user declines, or when no game starts (the room's script flag is then cleared).
bool StartScriptedRatedGame(int n);
