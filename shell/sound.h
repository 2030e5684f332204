// Sound: the interface sounds, the lobby's and the credits' music and the looping ambiance of the
// current theme, on four performances (effects, ambiance, music, season ambiance) that load wave
// files by name from the sound folder ("Data\Sound" of the program folder). File names are the
// program's Windows-1252 texts of at most 259 characters; longer names are refused.
#pragma once

#include "platform/win32/windows.h"

#define SOUND_NAME_SIZE MAX_PATH
#define SOUND_LEVEL_MAX 100

// Starts the services over the program's sound folder (start-up), or over the given folder.
void InitSound();
void InitSoundIn(LPCSTR soundFolder);
// Stops and releases everything (the last step of shutdown).
void ShutdownSound();
// Plays the file once, repeat times more (-1 endless) on the effects performance, in place of the
// effect playing. The load's failure code, else the play's (S_OK).
HRESULT PlaySoundEffect(LPCSTR name, int repeat);
HRESULT PlaySoundEffectOnce(LPCSTR name);
// Loops (a negative repeat: endlessly) on the ambiance / music performance, replacing what it
// plays.
void PlayAmbianceLoop(LPCSTR name, int repeat);
void PlayMusic(LPCSTR name, int repeat);
HRESULT StopAmbiance();
HRESULT StopMusic();
// Levels 0 to 100; the master volume is level x 50 - 5000 hundredths of a decibel.
HRESULT SetSoundVolume(int level);
void SetMusicVolume(int level);
HRESULT SetAmbianceVolume(int level);
// The season ambiance: repeat 100 is endless.
HRESULT PlaySeasonAmbiance(LPCSTR name, int repeat);
// Plays one season file picked at random for "h", "a", "p" or "e".
void PickSeasonAmbiance(LPCSTR season);
// The file that draw r (0 to 99) picks for a season letter: r 1 to 10 the first file, 11 to 20
// the second and so on; none for r 0, 91 to 99, a place past the season's list or another letter.
LPCSTR PickSeasonFile(LPCSTR season, int r);
// The performances, and the mixer channel each plays on (-1 before InitSound): what a record of
// the null device is read by.
#define SOUND_EFFECTS 0
#define SOUND_AMBIANCE 1
#define SOUND_MUSIC 2
#define SOUND_SEASON 3
int GetSoundChannel(int performance);
// The master volume of a level, in hundredths of a decibel.
LONG SoundLevelToMasterVolume(int level);
