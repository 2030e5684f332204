// Narration: scripts turned into voice clips, loaded one brace group per idle pass, played by
// their timed events, and freed on every road with their caller told of the end once.
#include "shell/narration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/game.h"
#include "core/game_registry.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/audio_stream.h"
#include "shell/cursor_manager.h"
#include "shell/idle_jobs.h"
#include "shell/loop_state.h"
#include "shell/mem_helpers.h"
#include "shell/pane_registry.h"
#include "shell/splash.h"
#include "shell/window_helpers.h"

#define IDLE_LOAD_QUEUE 0
#define IDLE_PLAY_QUEUE 1
#define GAME_FLAG_NO_NARRATION_END 0x1000 // a game that hears no end of narration
#define MOVES_SLOT 16

static const char kBuzzMp3[] = "buzz.mp3";
static const char kBuzzRaw[] = "buzz.raw";

// ---- small helpers

static void SetBusyCursors(int index) {
    SetWindowCursor(cwGetAppMainWindow(), index);
    // The room view is a window of its own, so it gets the cursor as well as the main window.
    SetWindowCursor(GetPaneWindow(PANE_ROOM_VIEW), index);
}

// A [debug] switch of the current ini (default 1) or of the global one (NoAudio, default 0).
static int DebugSwitch(LPCSTR key, int fallback, bool global) {
    LPCSTR ini = global ? GetGlobalIniPath() : GetCurrentIniPath();
    // Without an ini path the fallback decides, just as it does for a missing key.
    return ini ? (int)GetPrivateProfileIntA("debug", key, fallback, ini) : fallback;
}

DWORD VoiceItemMilliseconds(DWORD size) {
    const DWORD kBytesPerSecond = VOICE_SAMPLE_RATE * VOICE_BYTES_PER_SAMPLE;
    // Multiplying first keeps the milliseconds, and 4294967 is the largest size whose product with
    // 1000 still fits a DWORD (4294967000). Larger sizes are divided first, which rounds down to
    // whole seconds but cannot wrap.
    return size <= 4294967u ? size * 1000u / kBytesPerSecond : size / kBytesPerSecond * 1000u;
}

static void FreeEvents(NarrationScript* script) {
    // Each event owns its text, a program-heap copy made by AddTextEvent, so the texts must go
    // before the list is cleared.
    for (NarrationEvent& e : script->events) memFree_rel(e.text);
    script->events.clear();
}

static void FreeScript(VoiceClip* clip) {
    if (!clip->script) return;
    FreeEvents(clip->script);
    memFree_rel(clip->script->copy);
    delete clip->script;
    clip->script = nullptr;
}

// Tells the caller the clip has ended, once.
static void ReportEnd(VoiceClip* clip) {
    if (clip->endReported) return;
    // Set before the call, so that a callback which stops the clip again does not hear the end
    // twice.
    clip->endReported = true;
    if (clip->callback) clip->callback(1, clip->value);
}

static IdleJob* FindJob(int queue, int firstKey) {
    return FindIdleJob(nullptr, queue, firstKey, NARRATION_SECOND_KEY, 3);
}

// ---- loading

static bool AddTextEvent(NarrationScript* s, const char* text, size_t length) {
    char* copy = (char*)memAlloc_rel(length + 1, PROGRAM_HEAP_TAG);
    if (!copy) return false;
    memcpy(copy, text, length);
    copy[length] = 0;
    // The event is due at the voice time so far plus the delays since the last cue. At time 2000,
    // "D:500" is itself due at 2000 and moves the next text to 2500.
    s->events.push_back({s->time + s->delay, copy});
    if ((length >= 2 && (copy[0] == 'D' || copy[0] == 'd') && copy[1] == ':')) s->delay += (DWORD)atoi(copy + 2);
    return true;
}

// A voice cue: the item's samples join the wave file and its length the script's time.
static void LoadVoiceCue(NarrationScript* s, const char* name) {
    if (DebugSwitch("DoIVAAudio", 1, false) == 0) {
        // With voices switched off a cue adds no time, so the texts are spaced by their delays
        // alone.
        s->hasVoice = 0;
        return;
    }
    char item[NARRATION_NAME_SIZE + 8];
    snprintf(item, sizeof item, "%s.raw", name);
    void* data = nullptr;
    DWORD kind = 0, extra = 0, size = 0;
    bool fallback = false;
    if (!LoadArchiveItem(item, s->slot, &data, &kind, &extra, &size)) {
        // A closed slot skips the cue; an item missing from an open slot is replaced by the buzz
        // sound, whose length then times the script.
        if (!IsArchiveSlotOpen(s->slot)) return;
        OpenCatalogueArchive(ARCHIVE_SLOT_SETS);
        fallback = true;
        if (!LoadArchiveItem(kBuzzMp3, ARCHIVE_SLOT_SETS, &data, &kind, &extra, &size) &&
            !LoadArchiveItem(kBuzzRaw, ARCHIVE_SLOT_SETS, &data, &kind, &extra, &size))
            return;
    }
    DWORD length = 0;
    bool known = true;
    if (kind == ARCHIVE_KIND_RAW || kind == ARCHIVE_KIND_ADPCM)
        length = size;
    else if (kind == ARCHIVE_KIND_MP3 || kind == ARCHIVE_KIND_IMA)
        length = extra;
    else
        known = false;
    // The fallback item, or any item under NoAudio, is not written to the wave file, yet its
    // length still counts below, so the texts keep their pace.
    if (known && !fallback && DebugSwitch("NoAudio", 0, true) == 0) {
        if (kind == ARCHIVE_KIND_RAW) {
            if (AppendWaveFile(data, size, s->wavePath, 0, 0, FALSE)) s->waveWritten = 1;
        } else if (kind == ARCHIVE_KIND_MP3) {
            // Without a decoder the item's own second length stands for the decoded one.
            int decoded = DecodeMp3Item(data, size, s->wavePath);
            if (decoded >= 0) length = (DWORD)decoded;
        }
    }
    FreeArchiveItem(data);
    if (!known) return;
    // Later texts fall due when this voice ends: a cue of 1500 ms at time 2000 moves the script to
    // 3500. Delays gathered before the cue are dropped, as they were counted from the old time.
    s->time += VoiceItemMilliseconds(length);
    s->delay = 0;
    s->hasVoice = 1;
}

// One brace group per call: FALSE to be called again, TRUE when loading is over.
static BOOL LoadStep(void* user) {
    auto* clip = (VoiceClip*)user;
    NarrationScript* s = clip ? clip->script : nullptr;
    if (!s || !s->copy) return TRUE;
    const char* text = s->copy;
    size_t n = strlen(text);
    auto over = [] {
        // Gives back the pump mode that StartClip raised, so a load that ends by itself must leave
        // through here just once.
        RaisePumpMode(FALSE);
        return TRUE;
    };
    if (s->cursor >= n) return over();
    // Text between groups is skipped; only what stands in braces is narrated.
    if (text[s->cursor] != '{') {
        const char* next = strchr(text + s->cursor, '{');
        if (!next) return over();
        s->cursor = (size_t)(next - text);
    }
    size_t at = ++s->cursor;
    // This is the terminator when the brace is the last character, and text[at + 1] is read only
    // after a letter, so both reads stay within the string.
    char first = text[at];
    bool voice = (first == 'W' || first == 'w' || first == 'Z' || first == 'z') && text[at + 1] == ':';
    bool ok = true;
    if (voice) {
        size_t nameStart = at + 2, end = nameStart;
        while (end < n && text[end] != '}' && text[end] != ':') ++end;
        // A name that does not fit with its terminator drops the cue, but the rest of the group is
        // still read.
        if (end - nameStart < NARRATION_NAME_SIZE) {
            char name[NARRATION_NAME_SIZE];
            memcpy(name, text + nameStart, end - nameStart);
            name[end - nameStart] = 0;
            LoadVoiceCue(s, name);
        }
        at = end;
        // In "{W:hello:Good}" the cue is "hello" and the event text is ":Good". The voice has been
        // loaded first, so the text is due at its end.
        if (at < n && text[at] == ':') {
            // The rest of the group, colon included, is a text event.
            size_t close = at;
            while (close < n && text[close] != '}') ++close;
            if (close - at < NARRATION_TEXT_SIZE) ok = AddTextEvent(s, text + at, close - at);
            at = close;
        }
    } else if (first == 'W' || first == 'w' || first == 'Z' || first == 'z') {
        while (at < n && text[at] != '}') ++at; // a cue without its colon is skipped
    } else {
        // A text event: up to the closing brace, nested groups kept whole with their braces.
        size_t end = at;
        int depth = 0;
        // The depth count keeps inner groups in the text: "{a{b}c}" gives "a{b}c". An unclosed
        // group runs to the end of the script.
        while (end < n && (text[end] != '}' || depth > 0)) {
            if (text[end] == '{') ++depth;
            if (text[end] == '}') --depth;
            ++end;
        }
        // A text too long for the limit is left out without ending the load; only a failed
        // allocation clears ok.
        if (end - at < NARRATION_TEXT_SIZE) ok = AddTextEvent(s, text + at, end - at);
        at = end;
    }
    s->cursor = at < n ? at + 1 : n;
    // Ends the loading alone: goOn stays set, so NarrationLoaded can still play the events
    // gathered so far.
    if (!ok || s->stopRequest) return over();
    return FALSE;
}

// ---- playback

static BOOL PlaybackStep(void* user);
static void FinishNarrationPlayback(void* user);

static void StartPlayback(VoiceClip* clip) {
    NarrationScript* s = clip->script;
    auto* p = new (std::nothrow) PlaybackState{};
    if (!p) {
        ReportEnd(clip);
        FreeScript(clip);
        memFree_rel(clip);
        return;
    }
    // A pause asked for during loading is kept, while the loading or optional state gives way to
    // playing.
    clip->state = (clip->state & VOICE_STATE_PAUSED) | VOICE_STATE_PLAYING;
    p->boardView = GetCurrentBoardView();
    p->startTick = GetTickCount();
    // From here RequestVoiceStop sets the flag in the playback state instead of the one in the
    // script.
    clip->playback = p;
    if (s->hasVoice && s->waveWritten && DebugSwitch("NoAudio", 0, true) == 0 && IsFileReadable(s->wavePath))
        s->stream = OpenWaveStream(s->wavePath);
    IdleJob job = {NARRATION_PLAY_KEY, NARRATION_SECOND_KEY, 0, PlaybackStep, FinishNarrationPlayback, clip};
    p->playbackJob = AddIdleJob(IDLE_PLAY_QUEUE, &job);
    RaisePumpMode(TRUE);
    if (clip->callback) clip->callback(0, clip->value);
    // A clip paused while loading had no stream to pause then, so the pause is applied to the
    // stream just opened.
    if ((clip->state & VOICE_STATE_PAUSED) && s->stream) PauseStream(s->stream);
    if (!p->playbackJob) FinishNarrationPlayback(clip);
}

static void NarrationLoaded(void* user) {
    auto* clip = (VoiceClip*)user;
    // Runs when LoadStep is over and also when StopVoicePlayback finishes the job early; goOn
    // tells the two apart.
    if (!clip || !clip->script) return;
    NarrationScript* s = clip->script;
    memFree_rel(s->copy);
    // Cleared so that FreeScript does not free the same copy again.
    s->copy = nullptr;
    s->loaderJob = nullptr;
    SetWindowCursor(cwGetAppMainWindow(), CURSOR_ARROW);
    if (s->slot != MOVES_SLOT) ClearStatusLine();
    if (!s->goOn || !GetCurrentBoardView() || !GetCurrentGame()) {
        // Stopped, or nothing to play it over: the caller hears the end and the clip goes.
        CloseStream(s->stream);
        ReportEnd(clip);
        FreeScript(clip);
        memFree_rel(clip);
        return;
    }
    StartPlayback(clip);
}

static BOOL PlaybackStep(void* user) {
    auto* clip = (VoiceClip*)user;
    NarrationScript* s = clip ? clip->script : nullptr;
    PlaybackState* p = clip ? clip->playback : nullptr;
    auto over = [] {
        RaisePumpMode(FALSE);
        return TRUE;
    };
    if (!s || !p || !p->boardView) return over();
    // No event passes while the clip is paused, but a stop request is still heard.
    if (clip->state & VOICE_STATE_PAUSED) return p->stopRequest ? over() : FALSE;
    if (p->eventsPassed >= (int)s->events.size()) return over();
    // A clip marked done stops waiting for event times and passes the remaining events one per
    // idle pass.
    if (clip->state != VOICE_STATE_DONE) {
        // The unsigned difference holds across the tick counter's wrap: from 0xFFFFFF00 to 0x100
        // is 512 ms. While the stream plays, its own position replaces this, so the events follow
        // the voice.
        DWORD elapsed = GetTickCount() - p->startTick;
        if (s->stream && GetStreamState(s->stream) == STREAM_STATE_PLAYING) elapsed = GetStreamPosition(s->stream);
        if (s->events[(size_t)p->eventsPassed].time > elapsed) return p->stopRequest ? over() : FALSE;
    }
    if (p->stopRequest) return over();
    ++p->eventsPassed;
    return FALSE;
}

static void FinishNarrationPlayback(void* user) {
    auto* clip = (VoiceClip*)user;
    if (!clip) return;
    NarrationScript* s = clip->script;
    // Read now because FreeScript below deletes the script that holds it.
    bool release = s && s->releaseBoardInput;
    if (!clip->playback) {
        if (release) SetViewMouseMoveFilter(GetCurrentBoardView(), FALSE);
        ReportEnd(clip);
        FreeScript(clip);
        memFree_rel(clip);
        return;
    }
    CGame* game = GetCurrentGame();
    // With no current game, or one carrying the flag, the end is not reported here unless the clip
    // belongs to MOVES_SLOT. StopVoicePlayback avoids this condition by reporting before it
    // finishes the job.
    if ((game && !(game->m_nFlags & GAME_FLAG_NO_NARRATION_END)) || (s && s->slot == MOVES_SLOT)) ReportEnd(clip);
    if (s && s->stream) {
        // The stream is closed first because Windows does not normally delete a file that is still
        // held open.
        CloseStream(s->stream);
        s->stream = 0;
        DeleteFileA(s->wavePath);
    }
    // Uses the view noted when playback began, as the current view may have changed since.
    if (release) SetViewMouseMoveFilter(clip->playback->boardView, FALSE);
    FreeScript(clip);
    delete clip->playback;
    clip->playback = nullptr;
    clip->state = 0;
    memFree_rel(clip);
}

// ---- starting

static VoiceClip* StartClip(int slot, LPCSTR text, VoiceClipCallback callback, void* value, bool releaseInput,
                            DWORD initialState) {
    // Only sets a flag: an earlier clip ends in its own idle pass, not here. A null text therefore
    // does nothing but ask for that stop.
    RequestVoiceStop(nullptr);
    if (!text) return nullptr;
    auto* clip = (VoiceClip*)memAlloc_rel(sizeof(VoiceClip), PROGRAM_HEAP_TAG);
    if (!clip) return nullptr;
    // The clip lives in program-heap memory and goes back through memFree_rel, while its script
    // and playback state are made with new and need delete.
    new (clip) VoiceClip{};
    clip->state = initialState;
    SetBusyCursors(CURSOR_BUSY);
    // The callback is stored only after the job is queued, so a failed start is known to the
    // caller by the null result alone.
    auto fail = [&]() -> VoiceClip* {
        SetBusyCursors(CURSOR_ARROW);
        FreeScript(clip);
        memFree_rel(clip);
        return nullptr;
    };
    auto* s = new (std::nothrow) NarrationScript{};
    if (!s) return fail();
    // Attached before it is filled, so that every later fail() frees it along with the clip.
    clip->script = s;
    s->copy = memStrdup_rel(text, PROGRAM_HEAP_TAG);
    s->slot = slot;
    s->goOn = 1;
    s->releaseBoardInput = releaseInput ? 1 : 0;
    if (!s->copy) return fail();
    // The voice slots open under their catalogue names so their items and the fallback load.
    if (slot != NARRATION_NO_SLOT) {
        OpenCatalogueArchive(slot);
        if (!ResolveArchivePath(slot, 1)) return fail();
    }
    LPCSTR data = GetDataFolder();
    if (!data) return fail();
    int tries = 0;
    // Voice samples are appended to this file, so an unused name is looked for. A taken name moves
    // the number on by one more for each try, up to 1000, and a path that would be cut short fails
    // the start.
    do {
        if (snprintf(s->wavePath, sizeof s->wavePath, "%s\\stream_%x.wav", data, (unsigned)(timeGetTime() + tries)) >=
            (int)sizeof s->wavePath)
            return fail();
    } while (IsFileReadable(s->wavePath) && ++tries < 1000);
    IdleJob job = {NARRATION_LOAD_KEY, NARRATION_SECOND_KEY, 0, LoadStep, NarrationLoaded, clip};
    s->loaderJob = AddIdleJob(IDLE_LOAD_QUEUE, &job);
    if (!s->loaderJob) return fail();
    clip->callback = callback;
    clip->value = value;
    SetStatusText(0, LoadText2(NARRATION_STATUS_TEXT));
    RaisePumpMode(TRUE);
    return clip;
}

VoiceClip* StartVoiceClip(int slot, LPCSTR script, VoiceClipCallback callback, void* value) {
    return StartClip(slot, script, callback, value, true, VOICE_STATE_LOADING);
}

VoiceClip* StartPlainVoiceClip(int slot, LPCSTR script) {
    return StartClip(slot, script, nullptr, nullptr, false, VOICE_STATE_LOADING);
}

VoiceClip* StartVoiceClipIfEnabled(int slot, LPCSTR script) {
    if (DebugSwitch("DoIVA", 1, false) == 0 || !script || !script[0]) return nullptr;
    return StartClip(slot, script, nullptr, nullptr, true, VOICE_STATE_OPTIONAL);
}

// ---- asking about and stopping clips

VoiceClip* GetActiveVoiceClip() {
    // The loading clip comes first: just after a new start the earlier clip may still be playing
    // out its stop request.
    IdleJob* load = FindJob(IDLE_LOAD_QUEUE, NARRATION_LOAD_KEY);
    if (load) return (VoiceClip*)load->userValue;
    IdleJob* play = FindJob(IDLE_PLAY_QUEUE, NARRATION_PLAY_KEY);
    return play ? (VoiceClip*)play->userValue : nullptr;
}

int RequestVoiceStop(VoiceClip* clip) {
    if (!clip) {
        IdleJob* load = FindJob(IDLE_LOAD_QUEUE, NARRATION_LOAD_KEY);
        if (load && ((VoiceClip*)load->userValue)->script) {
            clip = (VoiceClip*)load->userValue;
        } else {
            IdleJob* play = FindJob(IDLE_PLAY_QUEUE, NARRATION_PLAY_KEY);
            // Returns 0 when no clip is loading or playing, so there is nothing to ask.
            if (!play || !((VoiceClip*)play->userValue)->playback) return 0;
            clip = (VoiceClip*)play->userValue;
        }
    }
    if (clip->playback)
        clip->playback->stopRequest = 1;
    else if (clip->script)
        clip->script->stopRequest = 1;
    else
        return 0;
    return 1;
}

int StopVoicePlayback() {
    IdleJob* load = FindJob(IDLE_LOAD_QUEUE, NARRATION_LOAD_KEY);
    if (load) {
        auto* clip = (VoiceClip*)load->userValue;
        // Makes NarrationLoaded drop the clip instead of starting it.
        if (clip->script) clip->script->goOn = 0;
        // Reported before the job is finished, because finishing it frees the clip.
        ReportEnd(clip);
        FinishIdleJob(IDLE_LOAD_QUEUE, load);
        // LoadStep did not reach its own end, so the pump mode raised in StartClip is given back
        // here.
        RaisePumpMode(FALSE);
        return 1;
    }
    IdleJob* play = FindJob(IDLE_PLAY_QUEUE, NARRATION_PLAY_KEY);
    if (play) {
        ReportEnd((VoiceClip*)play->userValue);
        FinishIdleJob(IDLE_PLAY_QUEUE, play);
        RaisePumpMode(FALSE);
        return 1;
    }
    return 0;
}

int PauseVoiceClip(VoiceClip* clip) {
    if (!clip) return 0;
    // Set even while the clip is loading; StartPlayback carries it over, although the result is 0
    // until playback has begun.
    clip->state |= VOICE_STATE_PAUSED;
    if (clip->script && clip->script->stream && GetStreamState(clip->script->stream) != STREAM_STATE_PAUSED)
        PauseStream(clip->script->stream);
    return (clip->state & VOICE_STATE_PLAYING) ? 1 : 0;
}

int ResumeVoiceClip(VoiceClip* clip) {
    if (!clip) return 0;
    clip->state &= ~(DWORD)VOICE_STATE_PAUSED;
    if (clip->script && clip->script->stream) ResumeStream(clip->script->stream);
    return (clip->state & VOICE_STATE_PLAYING) ? 1 : 0;
}

int MarkVoiceClipDone(VoiceClip* clip) {
    if (!clip || !(clip->state & VOICE_STATE_PLAYING)) return 0;
    // Replaces the whole state, a pause included, so that PlaybackStep can run through the
    // remaining events.
    clip->state = VOICE_STATE_DONE;
    return 1;
}

DWORD GetVoiceClipState(VoiceClip* clip) {
    return clip ? clip->state : 0;
}
