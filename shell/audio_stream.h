// The audio stream layer of the narration: wave streams played on a channel of their own through
// the sound layer's mixer, the temporary wave files the narration assembles, and the clean-up of
// those files. Every operation first looks at the backend selector: AUDIO_BACKEND_NONE answers
// "no stream" everywhere, AUDIO_BACKEND_MIXER (the default) plays.
#pragma once

#include "platform/win32/windows.h"

#define AUDIO_BACKEND_NONE 0
#define AUDIO_BACKEND_MIXER 1

// Stream states.
#define STREAM_STATE_NONE 0
#define STREAM_STATE_PLAYING 1
#define STREAM_STATE_ENDED 2
#define STREAM_STATE_PAUSED 5

#define WAVE_HEADER_SIZE 44
// The format of the voice items: 22050 samples a second, 16 bits, one channel.
#define VOICE_SAMPLE_RATE 22050
#define VOICE_BYTES_PER_SAMPLE 2

void SetAudioBackend(int backend);

// Opens a wave file as a stream and starts it: a stream handle, or 0.
int OpenWaveStream(LPCSTR path);
int PauseStream(int stream);
int ResumeStream(int stream);
// Milliseconds played, and the state (STREAM_STATE_*).
DWORD GetStreamPosition(int stream);
int GetStreamState(int stream);
// 0 for no stream, else 1.
int CloseStream(int stream);
// An MP3 item decoded into the wave file: the decoded length, or -1 (no decoder here).
int DecodeMp3Item(const void* data, DWORD size, LPCSTR wavePath);

// Fills the fixed parts of the canonical 44-byte PCM wave header (sizes 0).
void BuildWaveHeader(BYTE* header, WORD formatTag, WORD channels, DWORD samplesPerSecond, WORD blockAlign);

// Appends wave data to a wave file: size bytes of data, either a RIFF wave (its samples are
// appended) or raw samples of the voice format; offset bytes are skipped at the start of the
// samples and trim bytes left off at the end. create starts the file anew. The data's format must
// match the file's, and a RIFF wave must hold its format and samples whole. The file's new size,
// or 0 when nothing was written (the file is then unchanged).
DWORD AppendWaveFile(const void* data, DWORD size, LPCSTR path, DWORD offset, DWORD trim, BOOL create);
DWORD AppendWaveData(const void* data, DWORD size, LPCSTR path);

// Deletes every "stream_*.wav" of the folder.
void DeleteStreamFiles(LPCSTR folder);
