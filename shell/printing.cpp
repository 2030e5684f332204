// Printing: the printing library's routines looked up by name at every use, the default-printer
// check and the job texts of plain texts, move lists and certificates.
#include "shell/printing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/codepage.h"
#include "platform/zvprn/zvprn.h"
#include "shell/program_handles.h"
#include "shell/window_helpers.h"

#define IDS_PRINT_TITLE 2612
#define JOB_TEXT_MARGIN 512
#define MOVE_LIST_LINE_MAX 127 // a tournament line keeps at most this many characters
#define JOB_STOPS_MAX 64       // the text of a job's column stops

// GetProcAddress results are cast to these types unchecked, so each must match its routine's real
// signature.
typedef BOOL(WINAPI* LoadPaletteProc)(HPALETTE);
typedef BOOL(WINAPI* InitPrintProc)();
typedef BOOL(WINAPI* StartPrintProc)(LPCSTR, int, int);
typedef BOOL(WINAPI* MoveListProc)(LPCSTR, int);
typedef BOOL(WINAPI* CertIdProc)(int);
typedef BOOL(WINAPI* CertLoadProc)();
typedef BOOL(WINAPI* CertValueProc)(LPCSTR, int);

// One job text exists at a time, shared by plain texts and move list lines.
static HMODULE s_library = nullptr;
static char* s_jobText = nullptr;
static SIZE_T s_jobTextSize = 0;

// The library's routine of that name, or none.
template <typename Proc>
static Proc Routine(const char* name) {
    return s_library ? (Proc)GetProcAddress(s_library, name) : nullptr;
}

void LoadPrintingLibrary() {
    ZvprnRegisterModule();
    // The module is registered first so that the name can be found; the handle test keeps a second
    // call from taking another reference, which the single FreeLibrary would not release.
    if (!s_library) s_library = LoadLibraryA(ZVPRN_MODULE);
}

static void FreeJobText() {
    if (s_jobText) VirtualFree(s_jobText, 0, MEM_RELEASE);
    s_jobText = nullptr;
    s_jobTextSize = 0;
}

void FreePrintingLibrary() {
    if (s_library) FreeLibrary(s_library);
    // With the handle cleared, Routine answers none and later print calls skip the library.
    s_library = nullptr;
    FreeJobText();
    ZvprnShutdown();
}

// A zeroed job text of size bytes and a margin; none without memory.
static char* AllocJobText(SIZE_T size) {
    // The earlier text goes first, so a pointer from a previous call is dead after this one.
    // VirtualAlloc supplies the zeroes.
    FreeJobText();
    s_jobText = (char*)VirtualAlloc(nullptr, size + JOB_TEXT_MARGIN, MEM_COMMIT, PAGE_READWRITE);
    if (s_jobText) s_jobTextSize = size + JOB_TEXT_MARGIN;
    return s_jobText;
}

int IsPrinterAvailable() {
    return ZvprnHasDefaultDestination() ? 1 : 0;
}

// The palette, then the print of the job kind under the program's title.
static void StartJob(int kind) {
    if (auto load = Routine<LoadPaletteProc>("LoadPalette")) load(GetProgramPalette());
    if (auto start = Routine<StartPrintProc>("StartPrint")) start(LoadText2(IDS_PRINT_TITLE), 0, kind);
}

static void PrintJobTextAsMoveList() {
    if (auto init = Routine<InitPrintProc>("InitSBUPrint")) init();
    // The 1 goes with a whole text or the start of a list; PrintMoveListLine passes 0 for what it
    // adds.
    if (auto list = Routine<MoveListProc>("SetZVMoveList")) list(s_jobText, 1);
    StartJob(ZVPRN_JOB_TEXT);
}

void PrintPlainText(HWND owner, LPCSTR text) {
    PrintTabbedText(owner, text, nullptr);
}

void PrintTabbedText(HWND, LPCSTR text, LPCSTR stops) {
    if (!text) return;
    static const char kFont[] = "\n.f CG Omega 11\n", kNewLine[] = "\n.n l\n";
    // The longest line takes 3 + 64 + 1 characters and the terminator, 69 of these 72 bytes;
    // longer stops are cut at 64.
    char stopsLine[JOB_STOPS_MAX + 8] = "";
    if (stops && stops[0]) snprintf(stopsLine, sizeof stopsLine, ".t %.*s\n", JOB_STOPS_MAX, stops);
    size_t length = strlen(text), breaks = 0;
    // A break at index 0 is not counted here; the extra strlen(kNewLine) in the size pays for it.
    // For "a\nb" that gives 3 + 5 + 25 + 6 = 39 before the margin, and 24 characters are written.
    for (size_t i = 1; i < length; ++i) breaks += text[i] == '\n';
    // Every line break after the first character becomes five more characters.
    char* job = AllocJobText(length + 5 * breaks + 25 + strlen(kNewLine) + strlen(stopsLine));
    if (!job) return;
    size_t at = 0;
    auto put = [&](const char* s, size_t n) {
        // A piece that does not fit is dropped whole. The strict comparison keeps at below the
        // size, leaving room for the final zero.
        if (at + n < s_jobTextSize) {
            memcpy(job + at, s, n);
            at += n;
        }
    };
    put(kFont, strlen(kFont));
    put(stopsLine, strlen(stopsLine));
    for (size_t i = 0; i < length; ++i) {
        // "\r\n" thus yields a single line command.
        if (text[i] == '\r') continue;
        if (text[i] == '\n')
            put(kNewLine, strlen(kNewLine));
        else
            put(&text[i], 1);
    }
    job[at] = 0;
    PrintJobTextAsMoveList();
}

int PrintMoveListLine(HWND, LPCSTR line) {
    if (!line) return 1;
    auto list = Routine<MoveListProc>("SetZVMoveList");
    if (strcmp(line, "START") == 0) {
        if (list) list("", 1);
        // START itself is not printed: the font command takes its place and goes through the
        // common path below as the list's first entry.
        line = "\n.f CG Omega 12\n";
    } else if (strcmp(line, "DONE") == 0) {
        // The lines were handed over by earlier calls, so DONE only has to start the job.
        if (auto init = Routine<InitPrintProc>("InitSBUPrint")) init();
        StartJob(ZVPRN_JOB_TEXT);
        return 1;
    }
    char kept[MOVE_LIST_LINE_MAX + 1];
    size_t n = 0;
    // Characters of code 1 are skipped without counting towards the 127, so "Tournoi\x01 suisse"
    // keeps all its visible text.
    for (const char* p = line; *p && n < MOVE_LIST_LINE_MAX; ++p)
        if (*p != 1) kept[n++] = *p;
    kept[n] = 0;
    char* job = AllocJobText(n + 1);
    if (!job) return 1;
    memcpy(job, kept, n + 1);
    if (list) list(job, 0);
    return 1;
}

int GetLastPrintResult(char* file, size_t size) {
    // Emptied first, so the caller reads a name only with PRINT_KEPT_AS_FILE.
    if (file && size) file[0] = 0;
    if (ZvprnLastJob() > 0) return PRINT_SENT;
    std::string kept = ZvprnLastFile();
    if (kept.empty()) return PRINT_FAILED;
    if (file && size) snprintf(file, size, "%s", Utf8ToCp1252(kept).c_str());
    return PRINT_KEPT_AS_FILE;
}

int PrintCertificate(HWND, const void* userRecord, int kind, int number) {
    if (auto init = Routine<InitPrintProc>("InitSBUPrint")) init();
    if (auto value = Routine<CertValueProc>("SetZVCertValue")) {
        char name[29] = "";
        // The record must have 28 readable bytes, whatever the name's length; without a record the
        // name stays empty.
        if (userRecord) memcpy(name, userRecord, 28);
        name[28] = 0;
        value(name, ZVPRN_FIELD_NAME);
        SYSTEMTIME t;
        GetLocalTime(&t);
        char text[32];
        // Month first and unpadded: 5 March 2005 becomes "3/5/2005".
        snprintf(text, sizeof text, "%d/%d/%d", t.wMonth, t.wDay, t.wYear);
        value(text, ZVPRN_FIELD_DATE);
        snprintf(text, sizeof text, "%d", number);
        value(text, ZVPRN_FIELD_NUMBER);
    }
    if (auto init = Routine<InitPrintProc>("InitSBUPrint")) init();
    int background = kind == 0 ? 404 : 403;
    auto id = Routine<CertIdProc>("SetZVCertBGId");
    auto load = Routine<CertLoadProc>("LoadZVCertBackGround");
    // The background is loaded only once its number has been accepted; if not, the certificate job
    // is still started.
    if (id && load && id(background)) load();
    StartJob(kind == 0 ? ZVPRN_JOB_CERTIFICATE : ZVPRN_JOB_CERTIFICATE_ALT);
    return 1;
}
