// Files, paths, directories, file search and the Windows-1252 / UTF-8 conversion at the operating system.
//
// Paths are Windows paths in Windows-1252: backslashes or slashes, doubled separators allowed,
// an optional drive letter. Every drive letter names the one root "/" ("C:\home" is "/home");
// paths the layer hands out (GetModuleFileName, GetCurrentDirectory) read "C:\home\...". A name
// not found as written is matched component by component without regard to case. A path of
// MAX_PATH bytes or more is refused with ERROR_FILENAME_EXCED_RANGE; an output that does not fit
// its buffer is refused, never cut (see each call).
#pragma once

#include "platform/win32/codepage.h"
#include "platform/win32/handle.h"
#include "platform/win32/path_map.h"
#include "platform/win32/win32_types.h"

// Access rights, share modes and creation dispositions of CreateFile.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// File attributes and flags.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

// SetFilePointer and GetFileSize.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// GetDriveType.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Overlapped input and output is not offered: the calls accept only a null OVERLAPPED.
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;

// Opening, reading and writing files. Share modes hold within this process: a file opened with
// share mode 0 cannot be opened again (ERROR_SHARING_VIOLATION) until it is closed.
// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS.
// FILE_FLAG_WRITE_THROUGH makes every write reach the disc before WriteFile returns.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
// CloseHandle is declared in handle.h.

// Files and directories by name.
BOOL DeleteFileA(LPCSTR fileName);
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR pathName);
// READONLY is the owner's write permission; HIDDEN is a name that begins with "." (it cannot be
// set or cleared); ARCHIVE, NORMAL and the others are accepted and not kept.
DWORD GetFileAttributesA(LPCSTR fileName);
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes);

// File search with the Windows wildcards: '*' any run of characters, '?' any one, compared
// without regard to case; a pattern ending in ".*" also matches a name with no dot ("*.*" is
// every name). Entries come sorted by name; "." and ".." are listed as Windows lists them.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

// The current directory. GetCurrentDirectory returns the length without the terminator, or,
// when the buffer is too small, the size needed (terminator included) and fills nothing.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// The C run-time's drive change: every drive letter is the one root, so drives 1 to 26 succeed
// (0) and leave the current directory alone; any other number fails (-1).
int _chdrive(int drive);

// Drives: the one fixed drive "C:" stands for the root.
DWORD GetLogicalDrives();
UINT GetDriveTypeA(LPCSTR rootPathName);
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);
// No drive is a network connection: always ERROR_NOT_CONNECTED.
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length);

// The program's own file: module must be null (this program). Writes "C:\...\lexadore" and
// returns its length; when it does not fit in size bytes, writes an empty string, returns 0
// and sets ERROR_INSUFFICIENT_BUFFER (a cut path would name another folder).
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The plain names are the ANSI forms.
inline HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                         LPSECURITY_ATTRIBUTES security, DWORD creationDisposition, DWORD flagsAndAttributes,
                         HANDLE templateFile) {
    return CreateFileA(fileName, desiredAccess, shareMode, security, creationDisposition, flagsAndAttributes,
                       templateFile);
}
inline BOOL DeleteFile(LPCSTR fileName) {
    return DeleteFileA(fileName);
}
inline BOOL CopyFile(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
    return CopyFileA(existingFileName, newFileName, failIfExists);
}
inline BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
    return CreateDirectoryA(pathName, security);
}
inline BOOL RemoveDirectory(LPCSTR pathName) {
    return RemoveDirectoryA(pathName);
}
inline DWORD GetFileAttributes(LPCSTR fileName) {
    return GetFileAttributesA(fileName);
}
inline BOOL SetFileAttributes(LPCSTR fileName, DWORD fileAttributes) {
    return SetFileAttributesA(fileName, fileAttributes);
}
inline HANDLE FindFirstFile(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
    return FindFirstFileA(fileName, findData);
}
inline BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
    return FindNextFileA(findFile, findData);
}
inline DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
    return GetCurrentDirectoryA(bufferLength, buffer);
}
inline BOOL SetCurrentDirectory(LPCSTR pathName) {
    return SetCurrentDirectoryA(pathName);
}
inline UINT GetDriveType(LPCSTR rootPathName) {
    return GetDriveTypeA(rootPathName);
}
inline BOOL GetVolumeInformation(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                                 LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                                 LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer,
                                 DWORD fileSystemNameSize) {
    return GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeNameSize, volumeSerialNumber,
                                 maximumComponentLength, fileSystemFlags, fileSystemNameBuffer,
                                 fileSystemNameSize);
}
inline DWORD WNetGetConnection(LPCSTR localName, LPSTR remoteName, LPDWORD length) {
    return WNetGetConnectionA(localName, remoteName, length);
}
inline DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
    return GetModuleFileNameA(module, fileName, size);
}
