// Starting programs and opening documents, never through a shell: a command line is split into
// arguments by the Windows rules and the program is started directly (posix_spawn).
#pragma once

#include <string>
#include <vector>

#include "platform/win32/kernel_file.h"
#include "platform/win32/win32_types.h"

// Show commands (kept for the callers; a started Linux program shows itself as it likes).
#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#endif

// Splits a command line as the Windows C run-time does: arguments are separated by blanks or
// tabs; a double quote starts or ends a quoted run in which blanks are kept; 2n backslashes
// before a quote give n backslashes and the quote acts, 2n+1 give n backslashes and a literal
// quote; backslashes elsewhere are literal; inside a quoted run "" gives one quote. The first
// argument (the program) ends at the first blank outside quotes and takes no escapes.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// The program a command line names, as the operating system's path: a path with a folder is
// mapped like a file name (path_map.h, ".exe" dropped when the file is not found with it); a bare
// name is looked up in PATH (also without ".exe"). Empty when nothing executable is found.
std::string ResolveProgramPath(const std::string& program);

// Runs a command line (as CreateProcess does, without waiting for the program); values above 31
// mean it started. 0 when out of resources,
// ERROR_FILE_NOT_FOUND (2) for a missing program, ERROR_BAD_FORMAT (11) for a file that cannot
// be run.
UINT WinExec(LPCSTR commandLine, UINT showCommand);

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
#define STARTF_USESHOWWINDOW 0x00000001

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define NORMAL_PRIORITY_CLASS 0x00000020

// Starts a program. The program is applicationName when given, else the first argument of the
// command line; the arguments come from the command line split as above (its first is the
// program's own name). The current directory, when given, is a Windows path. The process handle
// is signalled when the program ends (GetExitCodeProcess then gives its exit status); the thread
// handle stands for the same process. The program inherits no open file of this program, only
// the standard input, output and error (inheritHandles is not offered). The standard handles, the environment
// block and the creation flags other than CREATE_SUSPENDED are not offered (CREATE_SUSPENDED fails with
// ERROR_NOT_SUPPORTED); a program that cannot be found fails with ERROR_FILE_NOT_FOUND.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// The pseudo-handle of this program ((HANDLE)-1, never closed).
HANDLE GetCurrentProcess();

// Waits until a process is idle for input. For a started program the layer cannot tell, so it
// returns 0 at once. For this program (GetCurrentProcess) it asks the routine the message layer
// sets (0 when its queue is idle, WAIT_TIMEOUT otherwise); without one it returns 0.
typedef DWORD (*INPUT_IDLE_ROUTINE)(DWORD milliseconds);
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
void SetInputIdleRoutine(INPUT_IDLE_ROUTINE routine);

// Opens a document or web address with the desktop's opener ("xdg-open", given the file or
// address as its one argument); only the verb "open" (or none) is offered. A file is a Windows
// path. Returns a value above 32 on success, else SE_ERR_NOASSOC (31) when the opener cannot
// start, ERROR_FILE_NOT_FOUND (2) for a missing file.
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

// The opener program and the argument list it is given (tests point it at a recorder). The
// default is "xdg-open". Set from the environment variable LEXADORE_OPENER when it is set.
void SetDocumentOpener(const char* programPath);

inline UINT WinExecA(LPCSTR commandLine, UINT showCommand) {
    return WinExec(commandLine, showCommand);
}
inline BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                          LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                          LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                          LPPROCESS_INFORMATION processInformation) {
    return CreateProcessA(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                          creationFlags, environment, currentDirectory, startupInfo, processInformation);
}
inline HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT showCommand) {
    return ShellExecuteA(window, operation, file, parameters, directory, showCommand);
}
