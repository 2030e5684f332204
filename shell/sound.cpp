// Sound: one loader over the sound folder and four performances, with the two segment slots the
// performances' users share.
#include "shell/sound.h"

#include <cstdio>
#include <cstring>

#include "platform/dmusic/dmusic.h"
#include "platform/win32/codepage.h"
#include "shell/app_state.h"

namespace {

// Loads wave files by name and plays them on four performances that are opened and closed
// together. The play calls all go through PlayOn, which loads the file, keeps its segment in a
// slot shared by two performances and starts it on the one asked for. InitSoundIn has to succeed
// first; before it and after ShutdownSound, playing, stopping and setting volumes do no more than
// give DMUS_E_NOT_INIT. The season part draws a file by letter and chance and plays it through the
// same path.
enum SoundPerformance {
    kEffects = 0,
    kAmbiance = 1,
    kMusic = 2,
    kSeason = 3,
    kPerformanceCount = 4,
};

// Default path types of InitAudio, and the standard path each performance plays over.
const DWORD kDefaultPathType[kPerformanceCount] = {DMUS_APATH_DYNAMIC_STEREO, DMUS_APATH_SHARED_STEREOPLUSREVERB,
                                                   DMUS_APATH_SHARED_STEREOPLUSREVERB,
                                                   DMUS_APATH_SHARED_STEREOPLUSREVERB};
const DWORD kPerformanceChannels = 64;

} // namespace

// Non-null marks the services as started: InitSoundIn, ShutdownSound and PlayOn all test it first.
static IDirectMusicLoader8* s_loader = nullptr;
// An entry can be null even with a loader, since InitSoundIn goes on when one creation fails; each
// use therefore tests its own entry.
static IDirectMusicPerformance8* s_performances[kPerformanceCount] = {};
static IDirectMusicAudioPath8* s_paths[kPerformanceCount] = {};
// The segment loaded last by the short sounds (effects, season) and by the loops (ambiance, music).
static IDirectMusicSegment8* s_shortSegment = nullptr;
static IDirectMusicSegment8* s_loopSegment = nullptr;

// ---- start and stop

void InitSoundIn(LPCSTR soundFolder) {
    // A second call changes nothing, not even the folder; ShutdownSound has to come between.
    if (s_loader) return;
    CoInitialize(nullptr);
    DirectMusicUseNullDevice(ReadNoAudioSetting() != 0);
    if (DirectMusicCreateLoader(&s_loader) != S_OK) return;
    for (int p = 0; p < kPerformanceCount; ++p) DirectMusicCreatePerformance(&s_performances[p]);
    for (int p = 0; p < kPerformanceCount; ++p)
        if (s_performances[p])
            s_performances[p]->InitAudio(kDefaultPathType[p], kPerformanceChannels, DMUS_AUDIOF_ALL);
    // Season ambiance and ambiance share the reverb path type; music plays over a dynamic one.
    const struct {
        int performance;
        DWORD type;
    } kPaths[] = {{kSeason, DMUS_APATH_SHARED_STEREOPLUSREVERB},
                  {kAmbiance, DMUS_APATH_SHARED_STEREOPLUSREVERB},
                  {kMusic, DMUS_APATH_DYNAMIC_STEREO}};
    // The effects performance has no row, so its path stays null and PlayOn passes null, which
    // means the default path set up by InitAudio.
    for (const auto& path : kPaths)
        if (s_performances[path.performance])
            s_performances[path.performance]->CreateStandardAudioPath(path.type, kPerformanceChannels, TRUE,
                                                                      &s_paths[path.performance]);
    char folder[MAX_PATH] = "";
    // A null folder, or one of 260 characters or more, is left out instead of being cut, as strcpy
    // also needs room for the terminator.
    if (soundFolder && strlen(soundFolder) < sizeof folder) strcpy(folder, soundFolder);
    WCHAR wide[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH) > 0) s_loader->SetSearchDirectory(wide, FALSE);
}

void InitSound() {
    char folder[MAX_PATH] = "";
    LPCSTR program = GetProgramFolder();
    // snprintf returns the length the whole path needs, so a result of 260 or more shows that the
    // text was cut.
    if (program && snprintf(folder, sizeof folder, "%s\\%s", program, "Data\\Sound") >= (int)sizeof folder)
        folder[0] = 0; // a folder past MAX_PATH finds no sound
    InitSoundIn(folder);
}

// Undoes InitSoundIn in stages: performances are stopped, then closed, and only then released. The
// pointers go back to null, so a repeated call returns at once and InitSoundIn can start afresh.
void ShutdownSound() {
    if (!s_loader) return;
    for (IDirectMusicPerformance8* p : s_performances)
        if (p) p->Stop();
    for (IDirectMusicPerformance8* p : s_performances)
        if (p) p->CloseDown();
    s_loader->Release();
    s_loader = nullptr;
    for (int p = 0; p < kPerformanceCount; ++p) {
        if (s_paths[p]) s_paths[p]->Release();
        s_paths[p] = nullptr;
        if (s_performances[p]) s_performances[p]->Release();
        s_performances[p] = nullptr;
    }
    if (s_shortSegment) s_shortSegment->Release();
    if (s_loopSegment) s_loopSegment->Release();
    s_shortSegment = s_loopSegment = nullptr;
    // Comes last because the Release calls above still need COM.
    CoUninitialize();
}

// ---- playing

// Loads the file into the slot (the earlier segment there is released) and plays it on the
// performance; endless sets the endless repeat count.
static HRESULT PlayOn(int performance, IDirectMusicSegment8** slot, LPCSTR name, int repeat, bool endless) {
    IDirectMusicPerformance8* perf = s_performances[performance];
    if (!s_loader || !perf) return DMUS_E_NOT_INIT;
    if (!name || strlen(name) >= SOUND_NAME_SIZE) return DMUS_E_NAME_TOO_LONG;
    WCHAR wide[SOUND_NAME_SIZE] = {};
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, SOUND_NAME_SIZE) <= 0) return DMUS_E_NAME_TOO_LONG;
    IDirectMusicSegment8* segment = nullptr;
    // Loads into a local first: on failure the slot and whatever is playing stay as they were.
    HRESULT result = s_loader->LoadObjectFromFile(wide, &segment);
    if (result != S_OK) return result;
    // This may be the other performance's segment, for example the ambiance when music is loaded.
    // Only the slot's reference is dropped; nothing is stopped here.
    if (*slot) (*slot)->Release();
    *slot = segment;
    // The wave data must be on the performance before the segment can sound there.
    segment->Download(perf);
    // Repeats count the plays after the first: 0 plays once, 2 plays three times.
    segment->SetRepeats(endless ? DMUS_SEG_REPEAT_INFINITE : (DWORD)repeat);
    return perf->PlaySegmentEx(segment, 0, s_paths[performance]);
}

HRESULT PlaySoundEffect(LPCSTR name, int repeat) {
    return PlayOn(kEffects, &s_shortSegment, name, repeat, repeat == -1);
}

HRESULT PlaySoundEffectOnce(LPCSTR name) {
    return PlaySoundEffect(name, 0);
}

void PlayAmbianceLoop(LPCSTR name, int repeat) {
    PlayOn(kAmbiance, &s_loopSegment, name, repeat, repeat < 0);
}

void PlayMusic(LPCSTR name, int repeat) {
    PlayOn(kMusic, &s_loopSegment, name, repeat, repeat < 0);
}

HRESULT PlaySeasonAmbiance(LPCSTR name, int repeat) {
    // Here 100 stands for endless, unlike the negative values of the loops; 99 still means 100
    // plays in all.
    return PlayOn(kSeason, &s_shortSegment, name, repeat, repeat == 100);
}

static HRESULT StopPerformance(int performance) {
    // Stopping leaves the segment in its slot until the next load or ShutdownSound.
    return s_performances[performance] ? s_performances[performance]->Stop() : DMUS_E_NOT_INIT;
}

HRESULT StopAmbiance() {
    return StopPerformance(kAmbiance);
}

HRESULT StopMusic() {
    return StopPerformance(kMusic);
}

int GetSoundChannel(int performance) {
    if (performance < 0 || performance >= kPerformanceCount || !s_performances[performance]) return -1;
    return s_performances[performance]->Channel();
}

// ---- volumes

LONG SoundLevelToMasterVolume(int level) {
    // Each level is half a decibel. Nothing is clamped: level 101 would give +50.
    return (LONG)level * 50 - 5000;
}

static HRESULT SetLevel(int performance, int level) {
    if (!s_performances[performance]) return DMUS_E_NOT_INIT;
    LONG volume = SoundLevelToMasterVolume(level);
    return s_performances[performance]->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume);
}

HRESULT SetSoundVolume(int level) {
    return SetLevel(kEffects, level);
}

// Also overwrites the ambiance and season levels, so a separate SetAmbianceVolume has to follow
// this call to last.
void SetMusicVolume(int level) {
    SetLevel(kMusic, level);
    SetLevel(kAmbiance, level);
    SetLevel(kSeason, level);
}

// Only the season performance's result is returned.
HRESULT SetAmbianceVolume(int level) {
    SetLevel(kAmbiance, level);
    return SetLevel(kSeason, level);
}

// ---- season ambiance

namespace {

struct SeasonList {
    char letter;
    // One place for each ten draws from 1 to 90; a list of eight ends in null, which
    // PickSeasonFile hands on as no file.
    const char* files[9];
};

const SeasonList kSeasonLists[] = {
    {'h', {"AhivOS01.wav", "AhivOS02.wav", "AhivOS03.wav", "AhivOS04.wav", "AhivOS05.wav", "AhivOS06.wav",
           "AhivOS07.wav", "AhivOS08.wav", "AhivOS09.wav"}},
    {'a', {"AautOS01.wav", "AautOS02.wav", "AautOS03.wav", "AautOS04.wav", "AautOS05.wav", "AautOS06.wav",
           "AautOS07.wav", "AautOS08.wav", nullptr}},
    {'p', {"ApriOS01.wav", "ApriOS02.wav", "ApriOS03.wav", "ApriOS04.wav", "ApriOS05.wav", "ApriOS06.wav",
           "ApriOS07.wav", "AhivOS08.wav", nullptr}},
    {'e', {"AeteOS01.wav", "AeteOS02.wav", "AeteOS03.wav", "AeteOS04.wav", "AeteOS05.wav", "AeteOS06.wav",
           "AeteOS07.wav", "AeteOS08.wav", nullptr}},
};

} // namespace

// The season file that a draw r (0 to 99) picks, or none.
LPCSTR PickSeasonFile(LPCSTR season, int r) {
    // The season must be exactly one character: "pp" picks nothing.
    if (!season || season[0] == 0 || season[1] != 0) return nullptr;
    if (r < 1 || r > 90) return nullptr;
    // Draws 1 to 10 give 0, 11 gives 1 and 75 gives 7, the eighth file. The check above keeps the
    // result within 0 to 8.
    int position = (r - 1) / 10;
    for (const SeasonList& list : kSeasonLists)
        if (list.letter == season[0]) return list.files[position];
    return nullptr;
}

void PickSeasonAmbiance(LPCSTR season) {
    LxSrand((unsigned)LxTime(nullptr));
    int r = LxRand() % 100;
    LPCSTR file = PickSeasonFile(season, r);
    // Without a file nothing is called, so a season sound already playing goes on.
    if (file) PlaySeasonAmbiance(file, 0);
}
