// The sound layer, in the shape the system's sound code expects of DirectMusic: a loader that
// reads wave files by name from its search folder into segments, and performances that each play
// one primary segment at a time (a new one replaces what the performance plays) at a master
// volume. Underneath, each performance is a channel of the mixer (mixer.h); a wave stream (the
// narration's clips) plays on a channel of its own.
//
// Objects are counted references: Release frees an object when its last holder lets it go.
#pragma once

#include <memory>
#include <string>

#include "platform/dmusic/mixer.h"
#include "platform/win32/win32_types.h"

#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003L)
#endif

#define DMUS_APATH_SHARED_STEREOPLUSREVERB 1
#define DMUS_APATH_DYNAMIC_STEREO 8
#define DMUS_AUDIOF_ALL 0x3F
#define DMUS_SEG_REPEAT_INFINITE 0xFFFFFFFFu
#define DMUS_VOLUME_MIN (-10000) // hundredths of a decibel: silence
#define DMUS_VOLUME_MAX 0

// Results beside S_OK.
#define DMUS_E_LOADER_FAILEDOPEN ((HRESULT)0x88781171L) // the file is missing or unreadable
#define DMUS_E_LOADER_FORMATNOTSUPPORTED ((HRESULT)0x88781172L) // not a wave file we play
#define DMUS_E_NOT_INIT ((HRESULT)0x88781185L)            // the performance has no audio yet
#define DMUS_E_NAME_TOO_LONG ((HRESULT)0x887811A0L)       // a name or path past MAX_PATH

// The global parameters a performance takes; only the master volume (a 4-byte LONG).
enum DmusGlobalParam {
    GUID_PerfMasterVolume = 1,
};

class IDirectMusicPerformance8;

class CDmusObject {
public:
    ULONG AddRef() { return ++m_refs; }
    ULONG Release();
protected:
    virtual ~CDmusObject() = default;
private:
    ULONG m_refs = 1;
};

// A wave loaded by the loader.
class IDirectMusicSegment8 : public CDmusObject {
public:
    // Plays n + 1 times; DMUS_SEG_REPEAT_INFINITE loops until stopped.
    HRESULT SetRepeats(DWORD repeats);
    // Nothing to download for a wave; kept for the callers' order of calls.
    HRESULT Download(IDirectMusicPerformance8* performance);
    DWORD GetRepeats() const { return m_repeats; }
    const std::string& FileName() const { return m_file; }
    std::shared_ptr<const CWave> Wave() const { return m_wave; }

private:
    friend class IDirectMusicLoader8;
    std::shared_ptr<const CWave> m_wave;
    std::string m_file;
    DWORD m_repeats = 0;
};

class IDirectMusicAudioPath8 : public CDmusObject {
public:
    DWORD PathType() const { return m_type; }
private:
    friend class IDirectMusicPerformance8;
    DWORD m_type = 0;
};

class IDirectMusicPerformance8 : public CDmusObject {
public:
    // Opens the device on the first performance and takes a mixer channel. The default path
    // type, channel count and flags are kept but change nothing here.
    HRESULT InitAudio(DWORD defaultPathType, DWORD performanceChannels, DWORD flags);
    HRESULT CreateStandardAudioPath(DWORD type, DWORD performanceChannels, BOOL activate,
                                    IDirectMusicAudioPath8** path);
    // Starts the segment as this performance's primary segment, replacing what it plays.
    HRESULT PlaySegmentEx(IDirectMusicSegment8* segment, DWORD flags, IDirectMusicAudioPath8* path);
    // Ends everything the performance plays at once.
    HRESULT Stop();
    HRESULT SetGlobalParam(DmusGlobalParam param, const void* data, DWORD size);
    HRESULT CloseDown();
    // The mixer channel this performance plays on, -1 before InitAudio.
    int Channel() const { return m_channel; }

protected:
    ~IDirectMusicPerformance8() override;

private:
    int m_channel = -1;
};

class IDirectMusicLoader8 : public CDmusObject {
public:
    // The folder (a Windows path in wide characters) that names are looked up in.
    HRESULT SetSearchDirectory(LPCWSTR folder, BOOL clear);
    // Reads the wave file of that name (relative to the search folder) into a new segment.
    HRESULT LoadObjectFromFile(LPCWSTR fileName, IDirectMusicSegment8** segment);
private:
    std::string m_folder;
};

HRESULT DirectMusicCreateLoader(IDirectMusicLoader8** loader);
HRESULT DirectMusicCreatePerformance(IDirectMusicPerformance8** performance);
// Makes the next device opened the null device (the program's [debug] NoAudio); the tests always
// get it.
void DirectMusicUseNullDevice(bool useNull);

// ---- the wave stream (one at a time, on its own mixer channel)

#define DMUS_STREAM_CHANNEL (MIXER_CHANNEL_COUNT - 1)

// Opens a wave file (a Windows path) and starts playing it: TRUE when it plays.
BOOL DirectMusicStreamPlay(LPCSTR path);
void DirectMusicStreamPause(BOOL paused);
void DirectMusicStreamStop();
BOOL DirectMusicStreamIsPlaying();
// Milliseconds played.
DWORD DirectMusicStreamPosition();
