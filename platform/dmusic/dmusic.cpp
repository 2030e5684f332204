// The loader, segments and performances over the mixer's channels.
#include "platform/dmusic/dmusic.h"

#include <cstring>
#include <mutex>

#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"

// Guards s_channelTaken, the table of mixer channels that performances hold. InitAudio claims an
// entry and CloseDown frees it, both under this lock, so two performances cannot end up with the
// same channel.
static std::mutex s_channelsLock;
static bool s_channelTaken[MIXER_CHANNEL_COUNT] = {};
static bool s_useNull = false;

// The count starts at 1 for the creator. The result comes from a local copy because m_refs is gone
// once the object deletes itself.
ULONG CDmusObject::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// A wide name as the program's Windows-1252 text; false when it does not fit MAX_PATH.
static bool Narrow(LPCWSTR wide, std::string* text) {
    if (!wide) return false;
    size_t length = 0;
    while (wide[length] != 0) {
        // Stops counting at MAX_PATH, so an overlong name is refused before the conversion into
        // the fixed buffer.
        if (++length >= MAX_PATH) return false;
    }
    char buffer[MAX_PATH];
    int n = WideCharToMultiByte(CP_ACP, 0, wide, (int)length, buffer, MAX_PATH - 1, nullptr, nullptr);
    // The count must match the input length, one byte for each wide character; a failed or
    // shortened conversion is refused.
    if (n < 0 || (size_t)n != length) return false;
    text->assign(buffer, (size_t)n);
    return true;
}

// ---- segments

HRESULT IDirectMusicSegment8::SetRepeats(DWORD repeats) {
    m_repeats = repeats;
    return S_OK;
}

HRESULT IDirectMusicSegment8::Download(IDirectMusicPerformance8*) {
    return S_OK;
}

// ---- the loader

HRESULT IDirectMusicLoader8::SetSearchDirectory(LPCWSTR folder, BOOL) {
    std::string text;
    if (!Narrow(folder, &text)) return DMUS_E_NAME_TOO_LONG;
    m_folder = text;
    return S_OK;
}

HRESULT IDirectMusicLoader8::LoadObjectFromFile(LPCWSTR fileName, IDirectMusicSegment8** segment) {
    // Cleared first, so the caller holds null after any later failure.
    if (!segment) return E_POINTER;
    *segment = nullptr;
    std::string name;
    if (!Narrow(fileName, &name)) return DMUS_E_NAME_TOO_LONG;
    std::string path = m_folder.empty() ? name : m_folder + "\\" + name;
    std::string host;
    if (path.size() >= MAX_PATH || !MapPathToHost(path.c_str(), &host)) return DMUS_E_NAME_TOO_LONG;
    auto wave = std::make_shared<CWave>();
    std::string error;
    if (!ReadWaveFile(host, wave.get(), &error)) {
        // The reader gives one failure for every cause, so a second open tells a file that cannot
        // be opened from one whose content is refused.
        FILE* f = fopen(host.c_str(), "rb");
        if (!f) return DMUS_E_LOADER_FAILEDOPEN;
        fclose(f);
        return DMUS_E_LOADER_FORMATNOTSUPPORTED;
    }
    auto* s = new IDirectMusicSegment8;
    s->m_wave = std::move(wave);
    s->m_file = name;
    *segment = s;
    return S_OK;
}

// ---- performances

IDirectMusicPerformance8::~IDirectMusicPerformance8() {
    CloseDown();
}

HRESULT IDirectMusicPerformance8::InitAudio(DWORD, DWORD, DWORD) {
    // A repeated call keeps the channel already held.
    if (m_channel >= 0) return S_OK;
    MixerOpen(s_useNull);
    std::lock_guard<std::mutex> hold(s_channelsLock);
    // The loop stops short of DMUS_STREAM_CHANNEL, the last channel, which stays reserved for the
    // wave stream. When all the others are taken m_channel stays -1, and later calls answer
    // DMUS_E_NOT_INIT.
    for (int c = 0; c < DMUS_STREAM_CHANNEL; ++c) {
        if (s_channelTaken[c]) continue;
        s_channelTaken[c] = true;
        m_channel = c;
        // Full volume, so a setting left by the channel's previous holder does not carry over.
        MixerSetVolume(c, 0);
        return S_OK;
    }
    return E_OUTOFMEMORY;
}

HRESULT IDirectMusicPerformance8::CreateStandardAudioPath(DWORD type, DWORD, BOOL, IDirectMusicAudioPath8** path) {
    if (m_channel < 0) return DMUS_E_NOT_INIT;
    auto* p = new IDirectMusicAudioPath8;
    p->m_type = type;
    if (path)
        *path = p;
    else
        p->Release();
    return S_OK;
}

HRESULT IDirectMusicPerformance8::PlaySegmentEx(IDirectMusicSegment8* segment, DWORD, IDirectMusicAudioPath8*) {
    if (m_channel < 0) return DMUS_E_NOT_INIT;
    if (!segment || !segment->Wave()) return E_POINTER;
    // The repeat count is read here, so SetRepeats has to come before the play it is meant for.
    MixerPlay(m_channel, segment->Wave(), segment->FileName(), segment->GetRepeats());
    return S_OK;
}

HRESULT IDirectMusicPerformance8::Stop() {
    if (m_channel < 0) return DMUS_E_NOT_INIT;
    MixerStop(m_channel);
    return S_OK;
}

HRESULT IDirectMusicPerformance8::SetGlobalParam(DmusGlobalParam param, const void* data, DWORD size) {
    if (m_channel < 0) return DMUS_E_NOT_INIT;
    if (param != GUID_PerfMasterVolume || !data || size != sizeof(LONG)) return E_INVALIDARG;
    LONG volume;
    memcpy(&volume, data, sizeof volume);
    // Out-of-range volumes are clamped, not refused: 500 becomes 0 and -12000 becomes -10000.
    if (volume < DMUS_VOLUME_MIN) volume = DMUS_VOLUME_MIN;
    if (volume > DMUS_VOLUME_MAX) volume = DMUS_VOLUME_MAX;
    MixerSetVolume(m_channel, volume);
    return S_OK;
}

HRESULT IDirectMusicPerformance8::CloseDown() {
    if (m_channel < 0) return S_OK;
    // Stop comes before the channel is given back; in the other order a new holder's sound could
    // be the one stopped.
    MixerStop(m_channel);
    std::lock_guard<std::mutex> hold(s_channelsLock);
    s_channelTaken[m_channel] = false;
    m_channel = -1;
    return S_OK;
}

HRESULT DirectMusicCreateLoader(IDirectMusicLoader8** loader) {
    if (!loader) return E_POINTER;
    *loader = new IDirectMusicLoader8;
    return S_OK;
}

HRESULT DirectMusicCreatePerformance(IDirectMusicPerformance8** performance) {
    if (!performance) return E_POINTER;
    *performance = new IDirectMusicPerformance8;
    return S_OK;
}

void DirectMusicUseNullDevice(bool useNull) {
    // Takes effect at the next MixerOpen, which InitAudio and DirectMusicStreamPlay call.
    s_useNull = useNull;
}

// ---- the wave stream

BOOL DirectMusicStreamPlay(LPCSTR path) {
    std::string host;
    if (!path || !MapPathToHost(path, &host)) return FALSE;
    auto wave = std::make_shared<CWave>();
    // A file that cannot be read returns before MixerPlay, so a clip already on the stream channel
    // is left alone.
    if (!ReadWaveFile(host, wave.get(), nullptr)) return FALSE;
    MixerOpen(s_useNull);
    std::string name = path;
    // The mixer gets the bare file name: "C:\voice\a.wav" plays as "a.wav".
    size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    MixerPlay(DMUS_STREAM_CHANNEL, std::move(wave), name, 0);
    return TRUE;
}

void DirectMusicStreamPause(BOOL paused) {
    MixerPause(DMUS_STREAM_CHANNEL, paused != FALSE);
}

void DirectMusicStreamStop() {
    MixerStop(DMUS_STREAM_CHANNEL);
}

BOOL DirectMusicStreamIsPlaying() {
    return MixerIsPlaying(DMUS_STREAM_CHANNEL) ? TRUE : FALSE;
}

DWORD DirectMusicStreamPosition() {
    return MixerPosition(DMUS_STREAM_CHANNEL);
}
