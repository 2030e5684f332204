// zvprn, the printing library: print jobs written in a small text markup, laid out by cairo into
// PDF pages and sent to the default CUPS destination, or, without one, kept as a PDF file in the
// user's folder. The program reaches it only through the module table ("zvprn.dll") and the
// exports below, looked up by name.
//
// Markup: a line that begins with "." (or " .") is a command, every other line is text added to
// the current line. ".f FACE SIZE" sets the font (the program's "CG Omega" is lexadore.ttf of the
// program folder) and size in points; ".n l" / ".n L" ends the line (".n L 2": two lines); ".j C"
// and ".j L" centre or left-align the lines that follow; ".t A B C" sets tab stops (in characters)
// for text holding tabs; ".D B" and ".D E" begin and end a block printed as it stands.
#pragma once

#include <string>

#include "platform/win32/windows.h"

#define ZVPRN_MODULE "zvprn.dll"
#define ZVPRN_JOB_TEXT 2       // StartPrint kinds: a text or move list
#define ZVPRN_JOB_CERTIFICATE 3
#define ZVPRN_JOB_CERTIFICATE_ALT 4
#define ZVPRN_FIELD_NAME 2
#define ZVPRN_FIELD_DATE 8
#define ZVPRN_FIELD_NUMBER 11

// Registers "zvprn.dll" and its seven exports in the module table. Called by start-up before the
// library is loaded; a later call registers the same exports again.
void ZvprnRegisterModule();

// The exports, by their names in the table.
BOOL WINAPI ZvLoadPalette(HPALETTE palette);
BOOL WINAPI ZvInitSBUPrint();
BOOL WINAPI ZvStartPrint(LPCSTR title, int reserved, int kind);
BOOL WINAPI ZvSetZVMoveList(LPCSTR text, int startNew);
BOOL WINAPI ZvSetZVCertBGId(int background);
BOOL WINAPI ZvLoadZVCertBackGround();
BOOL WINAPI ZvSetZVCertValue(LPCSTR text, int field);

// Lets go of the fonts and the caches the page layout keeps (the program's exit).
void ZvprnShutdown();

// Whether CUPS names a default destination.
BOOL ZvprnHasDefaultDestination();

// ---- for the program's set-up and the tests

// The folder of the certificate backgrounds ("cert403.png", "cert404.png") and of lexadore.ttf:
// by default the program's own folder and its "Print" sub-folder (operating-system path).
void ZvprnSetProgramFolder(const std::string& hostFolder);
// Where a job goes without a CUPS destination (default: the user's home folder).
void ZvprnSetFallbackFolder(const std::string& hostFolder);
// Lays the job out into a PDF file without sending it (operating-system path): what StartPrint
// would print. FALSE when there is nothing to print or the file cannot be written.
BOOL ZvprnWritePdf(const std::string& hostPath, LPCSTR title, int kind);
// The last job: the PDF file kept (no destination) or the CUPS job id ("" and 0 when none).
std::string ZvprnLastFile();
int ZvprnLastJob();
// Why the last job could not be sent ("" when it was).
std::string ZvprnLastError();
