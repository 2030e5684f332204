// Narration: a script whose brace groups name voice recordings ({W:name}) and timed text events,
// loaded in the background one group per pass of idle queue 0 (the recordings gathered into a
// temporary wave file), then played by stepping through its events in idle queue 1 while the
// recordings play on the sound layer's stream channel. Its caller hears phase 0 when playback
// starts and phase 1, exactly once, when the clip ends.
#pragma once

#include <vector>

#include "platform/win32/windows.h"

class CTileGrid3D;

#define NARRATION_NO_SLOT 9999
#define NARRATION_NAME_SIZE 256   // a voice cue's name: at most 255 characters
#define NARRATION_TEXT_SIZE 8192  // a text event: at most 8191 characters
#define NARRATION_PATH_SIZE 256
#define NARRATION_STATUS_TEXT 2941
// Idle-job keys of the loading and playback jobs.
#define NARRATION_LOAD_KEY 11
#define NARRATION_PLAY_KEY 12
#define NARRATION_SECOND_KEY 10

// Clip states.
#define VOICE_STATE_LOADING 0
#define VOICE_STATE_PLAYING 1
#define VOICE_STATE_PAUSED 2
#define VOICE_STATE_DONE 8
#define VOICE_STATE_OPTIONAL 16

typedef void (*VoiceClipCallback)(int phase, void* value);

struct NarrationEvent {
    DWORD time;  // milliseconds from the start of playback
    char* text;  // Heapwell copy
};

struct NarrationScript {
    struct IdleJob* loaderJob;
    std::vector<NarrationEvent> events; // in order
    int hasVoice;
    DWORD time;     // the voice recordings' length so far
    char wavePath[NARRATION_PATH_SIZE];
    size_t cursor;  // the loader's place in the copy
    char* copy;     // Heapwell copy of the script
    DWORD delay;    // added by delay groups since the last voice cue
    int slot;
    int goOn;
    int stopRequest;
    int releaseBoardInput;
    int stream;
    int waveWritten; // the wave file holds samples
};

struct PlaybackState {
    struct IdleJob* playbackJob;
    CTileGrid3D* boardView;
    int eventsPassed;
    DWORD startTick;
    int stopRequest;
};

struct VoiceClip {
    NarrationScript* script;
    PlaybackState* playback;
    DWORD state;
    VoiceClipCallback callback;
    void* value;
    bool endReported; // phase 1 told
};

VoiceClip* StartVoiceClip(int slot, LPCSTR script, VoiceClipCallback callback, void* value);
VoiceClip* StartPlainVoiceClip(int slot, LPCSTR script);
// None when [debug] DoIVA of the current ini is 0 or the text is empty.
VoiceClip* StartVoiceClipIfEnabled(int slot, LPCSTR script);
int RequestVoiceStop(VoiceClip* clip);
int StopVoicePlayback();
int PauseVoiceClip(VoiceClip* clip);
int ResumeVoiceClip(VoiceClip* clip);
int MarkVoiceClipDone(VoiceClip* clip);
DWORD GetVoiceClipState(VoiceClip* clip);
VoiceClip* GetActiveVoiceClip();

// The length in milliseconds of size bytes of 22050 Hz 16-bit samples, in 32-bit arithmetic.
DWORD VoiceItemMilliseconds(DWORD size);

// The view's mouse-move filter: on, the board view lets every message through but mouse moves.
void SetViewMouseMoveFilter(CTileGrid3D* view, BOOL on);
