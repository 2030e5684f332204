// zvprn: the job state the exports fill, the markup laid out into cairo PDF pages, and the job
// sent to CUPS or kept as a file.
#include "platform/zvprn/zvprn.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cups/cups.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/module.h"

namespace fs = std::filesystem;

namespace {

// Gathers a print job through the exports into the shared s_job, then turns it into a PDF with
// cairo. A text job goes through ParseMarkup into lines and through DrawTextPages onto portrait
// pages; a certificate is one landscape page from DrawCertificate. ZvStartPrint hands the PDF to
// the default CUPS destination or, without one, keeps it in a folder, and the ZvprnLast calls
// report the result. The job is filled and drawn under s_lock. A certificate picture needs
// ZvSetZVCertBGId first and ZvLoadZVCertBackGround after it.
const double kPortraitWidth = 595.28, kPortraitHeight = 841.89; // A4 in points
// Left free on all four sides, which leaves 483.28 points of text width; the page number stands
// inside the bottom margin.
const double kMargin = 56;
const char kFontFile[] = "lexadore.ttf";
// This exact name in the markup selects the font in kFontFile; other names are passed to cairo as
// they are.
const char kProgramFace[] = "CG Omega";

// ---- the job the exports fill

struct Job {
    std::string moveList;              // the markup (Windows-1252)
    // 0 means none, and ZvLoadZVCertBackGround fails while it is 0.
    int background = 0;                // 403 or 404 once chosen
    std::string backgroundFile;        // its picture, once loaded
    std::map<int, std::string> fields; // certificate fields by number
};

// Not recursive: WritePdfLocked and the functions it calls run with it held and must not take it
// again.
std::mutex s_lock;
Job s_job;
std::string s_programFolder;
std::string s_fallbackFolder;
std::string s_lastFile;
int s_lastJob = 0;
std::string s_lastError;
FT_Library s_freetype = nullptr;

// The folder that was set wins; otherwise it is the one holding the running executable, or "."
// when the link cannot be read.
std::string ProgramFolder() {
    if (!s_programFolder.empty()) return s_programFolder;
    std::error_code e;
    fs::path self = fs::read_symlink("/proc/self/exe", e);
    return e ? "." : self.parent_path().string();
}

// Draws with s_programFtFace, so that face has to outlive this one.
cairo_font_face_t* s_programFace = nullptr;
FT_Face s_programFtFace = nullptr;
bool s_fontTried = false;

// The program's font, or none (a plain face is used) when lexadore.ttf cannot be read.
cairo_font_face_t* ProgramFont() {
    if (!s_fontTried) {
        // Set before the attempt, so a missing font costs one try and not one per line.
        // ZvprnShutdown clears it again.
        s_fontTried = true;
        std::string path = (fs::path(ProgramFolder()) / kFontFile).string();
        if ((s_freetype || FT_Init_FreeType(&s_freetype) == 0) &&
            FT_New_Face(s_freetype, path.c_str(), 0, &s_programFtFace) == 0)
            s_programFace = cairo_ft_font_face_create_for_ft_face(s_programFtFace, 0);
    }
    return s_programFace;
}

void UseFont(cairo_t* cr, const std::string& face, double size) {
    cairo_font_face_t* program = face == kProgramFace ? ProgramFont() : nullptr;
    if (program)
        cairo_set_font_face(cr, program);
    else
        cairo_select_font_face(cr, face == kProgramFace ? "DejaVu Sans" : face.c_str(), CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// ---- laying out the markup

struct Line {
    std::string text; // UTF-8
    std::string face;
    double size;
    bool centred;
    // Each value is a distance from the stop before it: {10, 5} puts the stops at 10 and 15
    // characters from the margin.
    std::vector<double> tabs; // stops in characters
};

// The markup as lines: commands set the state, text goes on the current line.
std::vector<Line> ParseMarkup(const std::string& markup) {
    std::vector<Line> lines;
    // The running state, copied into the list whenever a line is finished. A line thus gets the
    // face, size and tabs in force at its end, even if its text came before the command that set
    // them.
    Line current{"", kProgramFace, 11, false, {}};
    // block makes every raw text line a line of its own; pending says that text has been gathered
    // and not yet finished.
    bool block = false, pending = false;
    // Clears the text alone; face, size, centring and tabs carry over to the next line.
    auto finish = [&] {
        lines.push_back(current);
        current.text.clear();
        pending = false;
    };
    std::istringstream in(markup);
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(' ');
        // A command is a dot in the first column or after a single blank. With two blanks before
        // it, the dot is ordinary text.
        bool command = start != std::string::npos && raw[start] == '.' && start <= 1;
        if (!command) {
            // Inside a block an empty raw line is kept as a blank line. Outside, empty ones are
            // dropped and the rest are joined with nothing between them, so "ab" and "cd" become
            // "abcd".
            if (block) {
                current.text = Cp1252ToUtf8(raw);
                finish();
            } else if (!raw.empty()) {
                current.text += Cp1252ToUtf8(raw);
                pending = true;
            }
            continue;
        }
        std::istringstream words(raw.substr(start + 1));
        std::string verb;
        words >> verb;
        if (verb == "f") {
            std::vector<std::string> parts;
            for (std::string w; words >> w;) parts.push_back(w);
            // The last word is the size and the words before it form the name: ".f CG Omega 12"
            // gives "CG Omega" at 12. A size that is no number reads as 0, fails the range check
            // and leaves the old size, while the face still changes.
            if (parts.size() >= 2) {
                double size = std::atof(parts.back().c_str());
                parts.pop_back();
                std::string face;
                for (const std::string& p : parts) face += (face.empty() ? "" : " ") + p;
                if (size > 2 && size < 200) current.size = size;
                current.face = Cp1252ToUtf8(face);
            }
        } else if (verb == "n") {
            std::string kind;
            int count = 1;
            // The first word is skipped and the second is the count; a missing or unusable count
            // means 1. With a count of 3, the first round ends the current text and the other two
            // add blank lines.
            words >> kind >> count;
            if (count < 1 || count > 50) count = 1;
            for (int i = 0; i < count; ++i) finish();
        } else if (verb == "j") {
            std::string how;
            words >> how;
            // Text gathered so far is finished first, so it keeps the alignment it was written
            // under.
            if (pending) finish();
            current.centred = how == "C";
        } else if (verb == "t") {
            current.tabs.clear();
            for (double stop; words >> stop;)
                if (stop > 0 && stop < 500) current.tabs.push_back(stop);
        } else if (verb == "D") {
            std::string which;
            words >> which;
            if (pending) finish();
            // Any word but "B" ends the block. Commands are recognised before the block is looked
            // at, so they work inside it too.
            block = which == "B";
        }
    }
    // Keeps a last line that no command has ended.
    if (pending) finish();
    return lines;
}

// Splits a line into pieces that fit the width (at spaces; a word too long stays whole).
std::vector<std::string> Wrap(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> out;
    std::string line, word;
    std::istringstream words(text);
    // Measures with the font now set on cr, so UseFont must have been called for this line before
    // Wrap.
    auto fits = [&](const std::string& s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        return e.x_advance <= width;
    };
    while (words >> word) {
        // A word wider than the line is cut where it reaches the edge.
        while (!fits(word) && word.size() > 1) {
            // The words already gathered go out first, so the pieces of the cut word follow them
            // in order.
            if (!line.empty()) {
                out.push_back(line);
                line.clear();
            }
            size_t n = word.size() - 1;
            while (n > 1 && !fits(word.substr(0, n))) --n;
            out.push_back(word.substr(0, n));
            word = word.substr(n);
        }
        std::string tried = line.empty() ? word : line + " " + word;
        if (!line.empty() && !fits(tried)) {
            out.push_back(line);
            line = word;
        } else {
            line = tried;
        }
    }
    // Pushed even when empty, so a blank line still yields one piece and takes up its height on
    // the page.
    out.push_back(line);
    return out;
}

void DrawTextPages(cairo_t* cr, const std::vector<Line>& lines) {
    double y = kMargin, width = kPortraitWidth - 2 * kMargin;
    int page = 1;
    // Switches the font to 8 points, so whoever goes on drawing has to set its own font again.
    auto footer = [&] {
        UseFont(cr, kProgramFace, 8);
        std::string n = std::to_string(page);
        cairo_text_extents_t e;
        cairo_text_extents(cr, n.c_str(), &e);
        cairo_move_to(cr, (kPortraitWidth - e.x_advance) / 2, kPortraitHeight - kMargin / 2);
        cairo_show_text(cr, n.c_str());
    };
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const Line& l : lines) {
        UseFont(cr, l.face, l.size);
        // At 11 points a line takes 14.3, so 51 such lines fit in the 729.89 points between the
        // margins.
        double height = l.size * 1.3;
        cairo_text_extents_t zero;
        // The width of "0" in the line's own font is the unit for its tab stops.
        cairo_text_extents(cr, "0", &zero);
        std::vector<std::string> pieces;
        // Wrap splits at tabs as well as blanks and would lose them, so a line with a tab stays
        // one piece and is not wrapped.
        if (l.text.find('\t') != std::string::npos)
            pieces.push_back(l.text);
        else
            pieces = Wrap(cr, l.text, width);
        for (const std::string& piece : pieces) {
            // Tested before y moves on, so the line that would cross the bottom margin becomes the
            // first of the next page.
            if (y + height > kPortraitHeight - kMargin) {
                footer();
                cairo_show_page(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                UseFont(cr, l.face, l.size);
                y = kMargin;
                ++page;
            }
            y += height;
            // Tabs put each part at the next stop (in character widths from the margin).
            double x = kMargin;
            size_t from = 0, stop = 0;
            while (true) {
                size_t tab = piece.find('\t', from);
                std::string part = piece.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
                cairo_text_extents_t e;
                cairo_text_extents(cr, part.c_str(), &e);
                double at = l.centred ? kMargin + (width - e.x_advance) / 2 : x;
                // The baseline sits 0.3 of the size above the bottom of the line's slot, leaving
                // room for descenders.
                cairo_move_to(cr, at, y - l.size * 0.3);
                cairo_show_text(cr, part.c_str());
                if (tab == std::string::npos) break;
                double column = 0;
                // Adds up the distances as far as this tab: with {10, 5} the first tab gives 10
                // and the second 15. Without stops, the next part starts four "0" widths after the
                // end of this one.
                for (size_t k = 0; k <= stop && k < l.tabs.size(); ++k) column += l.tabs[k];
                x = l.tabs.empty() ? at + e.x_advance + 4 * zero.x_advance : kMargin + column * zero.x_advance;
                ++stop;
                from = tab + 1;
            }
        }
    }
    // The loop puts out a page only when a further line needs room, so the last page is finished
    // here. Markup that yields no lines still gives one page numbered 1.
    footer();
    cairo_show_page(cr);
}

void DrawCertificate(cairo_t* cr, const Job& job, double w, double h) {
    if (!job.backgroundFile.empty()) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(job.backgroundFile.c_str());
        // A picture that cannot be read is left out and the fields are still drawn; the surface is
        // released in both cases.
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            double pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
            // The picture is stretched to the page in each direction separately. Restoring
            // afterwards keeps that scale away from the text.
            cairo_save(cr);
            cairo_scale(cr, w / pw, h / ph);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(picture);
    }
    cairo_set_source_rgb(cr, 0.15, 0.1, 0.02);
    // Places are fractions of the page and each text is centred on its x. On the landscape page
    // the name is centred at 420.945 across, with its baseline 297.64 down.
    const struct {
        int field;
        double x, y, size; // x: 0.5 centres
    } kPlaces[] = {{ZVPRN_FIELD_NAME, 0.5, 0.5, 36}, {ZVPRN_FIELD_DATE, 0.2, 0.8, 16}, {ZVPRN_FIELD_NUMBER, 0.8, 0.8, 16}};
    for (const auto& p : kPlaces) {
        auto it = job.fields.find(p.field);
        if (it == job.fields.end()) continue;
        std::string text = Cp1252ToUtf8(it->second);
        UseFont(cr, kProgramFace, p.size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        cairo_move_to(cr, p.x * w - e.x_advance / 2, p.y * h);
        cairo_show_text(cr, text.c_str());
    }
    cairo_show_page(cr);
}

// The caller holds s_lock. A text job without markup is refused before any file is created, while
// a certificate is drawn even with no fields set.
bool WritePdfLocked(const std::string& path, const std::string& title, int kind) {
    bool certificate = kind == ZVPRN_JOB_CERTIFICATE || kind == ZVPRN_JOB_CERTIFICATE_ALT;
    if (!certificate && s_job.moveList.empty()) return false;
    double w = certificate ? kPortraitHeight : kPortraitWidth, h = certificate ? kPortraitWidth : kPortraitHeight;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a surface object even on failure, and it has to be released too.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, Cp1252ToUtf8(title).c_str());
    cairo_t* cr = cairo_create(surface);
    if (certificate)
        DrawCertificate(cr, s_job, w, h);
    else
        DrawTextPages(cr, ParseMarkup(s_job.moveList));
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF, so the status is read after it to catch a failed
    // write.
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// A file name made of the title and the local time, keeping letters, digits and blanks.
std::string JobFileName(const std::string& title) {
    std::string name;
    // The cast matters for accented Windows-1252 letters, whose char value may be negative and is
    // then not allowed in isalnum. Slashes and dots fall away: "Cours 1/2" becomes "Cours 12".
    for (char c : title)
        if (std::isalnum((unsigned char)c) || c == ' ' || c == '-') name += c;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = "Impression";
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[64];
    snprintf(stamp, sizeof stamp, " %04u-%02u-%02u %02u-%02u-%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return name + stamp + ".pdf";
}

} // namespace

// ---- the exports

BOOL WINAPI ZvLoadPalette(HPALETTE) {
    return TRUE; // pages are true colour: the program's palette changes nothing
}

// Resets the background alone; the markup and the fields stay until ZvSetZVMoveList is called with
// startNew.
BOOL WINAPI ZvInitSBUPrint() {
    std::lock_guard<std::mutex> hold(s_lock);
    s_job.background = 0;
    s_job.backgroundFile.clear();
    return TRUE;
}

// Text is appended as it comes, so long markup can arrive over several calls. A nonzero startNew
// also empties the certificate fields, so those must be set after it.
BOOL WINAPI ZvSetZVMoveList(LPCSTR text, int startNew) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (startNew) {
        s_job.moveList.clear();
        s_job.fields.clear();
    }
    if (text) s_job.moveList += text;
    return TRUE;
}

// Remembers the number if its picture exists; on failure the earlier choice stays. The picture
// drawn does not change until ZvLoadZVCertBackGround is called.
BOOL WINAPI ZvSetZVCertBGId(int background) {
    if (background != 403 && background != 404) return FALSE;
    std::string file = (fs::path(ProgramFolder()) / "Print" / ("cert" + std::to_string(background) + ".png")).string();
    std::lock_guard<std::mutex> hold(s_lock);
    std::error_code e;
    if (!fs::is_regular_file(file, e)) return FALSE;
    s_job.background = background;
    return TRUE;
}

BOOL WINAPI ZvLoadZVCertBackGround() {
    std::lock_guard<std::mutex> hold(s_lock);
    if (!s_job.background) return FALSE;
    // Only the path is stored; the file is opened when the certificate is drawn.
    s_job.backgroundFile =
        (fs::path(ProgramFolder()) / "Print" / ("cert" + std::to_string(s_job.background) + ".png")).string();
    return TRUE;
}

BOOL WINAPI ZvSetZVCertValue(LPCSTR text, int field) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (!text) return FALSE;
    // A second value for the same number replaces the first. Any number is accepted, but only
    // those listed in DrawCertificate are printed.
    s_job.fields[field] = text;
    return TRUE;
}

// The default destination of the server the environment names now (CUPS_SERVER is read again).
static cups_dest_t* DefaultDestination() {
    cupsSetServer(nullptr);
    // Null when there is no default; otherwise the caller owns the result and releases it with
    // cupsFreeDests.
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
}

BOOL ZvprnHasDefaultDestination() {
    cups_dest_t* dest = DefaultDestination();
    if (!dest) return FALSE;
    cupsFreeDests(1, dest);
    return TRUE;
}

BOOL WINAPI ZvStartPrint(LPCSTR title, int, int kind) {
    std::string name = title ? title : "";
    // Looked up before the lock is taken, so a slow server does not hold up the other exports
    // during the lookup.
    cups_dest_t* dest = DefaultDestination();
    std::lock_guard<std::mutex> hold(s_lock);
    // Cleared first, so a job that fails does not leave the file or number of the one before.
    s_lastFile.clear();
    s_lastJob = 0;
    std::string folder = s_fallbackFolder;
    if (folder.empty()) folder = getenv("HOME") ? getenv("HOME") : ".";
    // With a destination the PDF is only a temporary file, named by process id to keep running
    // programs apart. Otherwise it goes to the fallback folder, then HOME, then the current
    // folder.
    std::string path = dest ? (fs::temp_directory_path() / ("lexadore-print-" + std::to_string(getpid()) + ".pdf")).string()
                            : (fs::path(folder) / JobFileName(name)).string();
    bool ok = WritePdfLocked(path, name, kind);
    if (ok && dest) {
        // Returns 0 when CUPS does not take the job, and the reason is then kept for
        // ZvprnLastError.
        s_lastJob = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, path.c_str(), Cp1252ToUtf8(name).c_str(), 0, nullptr);
        ok = s_lastJob > 0;
        s_lastError = ok ? "" : cupsLastErrorString();
        std::error_code e;
        // The file has already been sent by now, and with the error code a failed removal does not
        // throw.
        fs::remove(path, e);
    } else if (ok) {
        s_lastFile = path;
    }
    if (dest) cupsFreeDests(1, dest);
    return ok ? TRUE : FALSE;
}

// ---- set-up and tests

void ZvprnRegisterModule() {
    // The casts drop the signatures, so a caller must convert each pointer back to the type of its
    // function.
    static const BUILTIN_EXPORT kExports[] = {
        {"LoadPalette", (FARPROC)ZvLoadPalette},
        {"InitSBUPrint", (FARPROC)ZvInitSBUPrint},
        {"StartPrint", (FARPROC)ZvStartPrint},
        {"SetZVMoveList", (FARPROC)ZvSetZVMoveList},
        {"SetZVCertBGId", (FARPROC)ZvSetZVCertBGId},
        {"LoadZVCertBackGround", (FARPROC)ZvLoadZVCertBackGround},
        {"SetZVCertValue", (FARPROC)ZvSetZVCertValue},
    };
    RegisterBuiltinModule(ZVPRN_MODULE, kExports, (int)(sizeof kExports / sizeof kExports[0]));
}

void ZvprnShutdown() {
    std::lock_guard<std::mutex> hold(s_lock);
    // Released in order of dependence: the cairo face, the FreeType face under it, then the
    // library. Clearing the pointers and s_fontTried lets a later job load the font again.
    if (s_programFace) cairo_font_face_destroy(s_programFace);
    if (s_programFtFace) FT_Done_Face(s_programFtFace);
    if (s_freetype) FT_Done_FreeType(s_freetype);
    s_programFace = nullptr;
    s_programFtFace = nullptr;
    s_freetype = nullptr;
    s_fontTried = false;
    cairo_debug_reset_static_data();
    FcFini();
}

// Call it before the first page is drawn: once the font has been tried, a new folder does not make
// it load again. An empty string goes back to the executable's folder.
void ZvprnSetProgramFolder(const std::string& hostFolder) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_programFolder = hostFolder;
}

void ZvprnSetFallbackFolder(const std::string& hostFolder) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_fallbackFolder = hostFolder;
}

// Draws the same pages as ZvStartPrint but leaves CUPS and the recorded last file, job and error
// alone.
BOOL ZvprnWritePdf(const std::string& hostPath, LPCSTR title, int kind) {
    std::lock_guard<std::mutex> hold(s_lock);
    return WritePdfLocked(hostPath, title ? title : "", kind) ? TRUE : FALSE;
}

std::string ZvprnLastFile() {
    std::lock_guard<std::mutex> hold(s_lock);
    return s_lastFile;
}

std::string ZvprnLastError() {
    std::lock_guard<std::mutex> hold(s_lock);
    return s_lastError;
}

// 0 when the last job was kept as a file or failed.
int ZvprnLastJob() {
    std::lock_guard<std::mutex> hold(s_lock);
    return s_lastJob;
}
