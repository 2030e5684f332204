// Byte streams: a base with a name and a mode and a file stream on the run-time library's files,
// through which the engine's binary tables are read.
#pragma once

#include <cstddef>
#include <cstdio>

// Result codes of every stream operation.
constexpr int kStreamOk = 0;
constexpr int kStreamCannotOpen = 2;
constexpr int kStreamNotOpen = 4;
constexpr int kStreamShortRead = 5;
constexpr int kStreamShortWrite = 6;
constexpr int kStreamWrongMode = 7;

// Modes.
constexpr int kStreamRead = 0;
constexpr int kStreamWrite = 1;

class CByteStream {
public:
    CByteStream();
    // Stores the name and mode, then calls the open operation (the base's, which does nothing:
    // a stream is closed after construction).
    CByteStream(const char* name, int mode);
    virtual ~CByteStream();
    CByteStream(const CByteStream&) = delete;
    CByteStream& operator=(const CByteStream&) = delete;

    virtual int Open();
    virtual int Read(void* buffer, size_t n);
    virtual int Write(const void* data, size_t n);
    virtual int Close();

    const char* Name() const { return m_pName ? m_pName : ""; }
    int Mode() const { return m_nMode; }

protected:
    char* m_pName; // the file path
    int m_nMode;   // 0 read, 1 write
};

class CFileStream : public CByteStream {
public:
    CFileStream();
    CFileStream(const char* path, int mode);
    // Closes the file when it is still open.
    ~CFileStream() override;

    // Mode 0 opens for reading ("rb"), mode 1 for writing ("wb"); another mode gives 7, a file
    // that cannot be opened 2.
    int Open() override;
    // 7 unless the mode is 0; 0 when all n bytes were read, else 5 (also on a closed stream).
    int Read(void* buffer, size_t n) override;
    // 7 unless the mode is 1; 0 when all n bytes were written, else 6 (also on a closed stream).
    int Write(const void* data, size_t n) override;
    // 4 when the stream is not open; otherwise closes the file.
    int Close() override;

    bool IsOpen() const { return m_pFile != nullptr; }

private:
    FILE* m_pFile;
};
