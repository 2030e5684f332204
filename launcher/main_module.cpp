// The launcher's start-up and program-wide state: the entry, the configuration loader, and the
// file and path functions every part of the launcher shares.
#include "launcher/main_module.h"

#include <cstdlib>

#include "launcher/composite_images.h"
#include "launcher/ini_file.h"
#include "launcher/labels.h"
#include "launcher/languages.h"
#include "launcher/launcher_host.h"
#include "launcher/temp_fonts.h"
#include "launcher/text_functions.h"
#include "launcher/value_reading.h"
#include "platform/win32/kernel_file.h"

// Main turns an ini file into window settings and item collections, then hands control to the
// host's panel. SetLauncherIdentity has to run first, since ChooseIniFile builds its paths from
// the folder and executable name stored there. LoadConfiguration looks a key up in the section of
// the user's language, then in INT, then takes the built-in default, and writes the results to the
// globals and the three collections. When it returns false it has set the exit code itself, so an
// early end can still be a normal one. Messages go through the host; without a host they are
// dropped.
const char kLauncherProductName[] = "Lexadore Autorun";

// ---- program-wide state ----

std::string g_sWindowTitle;
LONG g_lBackColor = 0;
LONG g_lWindowState = eWindowNormal;
SHORT CurrentPage = 0;

static std::string s_sLauncherFolder;
static std::string s_sExecutableName;
static std::string s_sProductName = kLauncherProductName;

// Built-in defaults of the configuration keys.
static const char kDefaultBackColor[] = "&H8000000F&";
static const char kDefaultWindowState[] = "0";
static const char kDefaultCount[] = "0";
// A non-empty default also keeps a missing key quiet: the ini reader warns when neither section
// has the key and the default is empty.
static const char kDefaultImageRecord[] = "Default,0,0,,,,Nothing,Always";
static const char kDefaultLabelRecord[] =
    "Default,0,0,,Verdana,20,0,0,&H00FFFFFF&,&H000000FF&,&H0000FFFF&,,Nothing,Always";
// The fall-back section of every key.
static const char kFallbackSection[] = "INT";
// The most items of one kind the launcher reads; a larger count is a damaged file.
static const LONG kMaxItems = 1000;
// The window class of a running installer, during which the launcher stays away.
static const char kInstallerWindowClass[] = "InstallShield_Win";

void SetLauncherIdentity(const std::string& folder, const std::string& executableName,
                         const std::string& productName) {
    s_sLauncherFolder = folder;
    s_sExecutableName = executableName;
    s_sProductName = productName;
}

// The reference is to the stored string itself, so a later SetLauncherIdentity changes what a kept
// reference reads.
const std::string& GetLauncherFolder() {
    return s_sLauncherFolder;
}
const std::string& GetExecutableName() {
    return s_sExecutableName;
}
const std::string& GetProductName() {
    return s_sProductName;
}

// The identity set by SetLauncherIdentity survives. LoadConfiguration empties no collection
// itself, so call this before loading a second time in one process.
void ResetLauncherState() {
    g_sWindowTitle.clear();
    g_lBackColor = 0;
    g_lWindowState = eWindowNormal;
    CurrentPage = 0;
    g_CompositeImages.Release();
    g_uLabels.Release();
    g_TempFonts.Release();
    ResetConditionWarnings();
}

// ---- shared functions ----

static void ShowBox(const std::string& text, LauncherBoxIcon icon) {
    if (CLauncherHost* host = GetLauncherHost()) host->ShowMessageBox(text, s_sProductName, icon);
}

void ShowWarning(const std::string& text) {
    ShowBox(text, eBoxWarning);
}

std::string AddBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + "\\";
}

std::string LauncherPath(const std::string& path) {
    // With the launcher in C:\Disc, Gfx\a.bmp becomes C:\Disc\Gfx\a.bmp, while D:\a.bmp and \a.bmp
    // stay as written.
    bool absolute =
        (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
    // An empty path stays empty, so an unset value does not turn into the launcher folder.
    return absolute || path.empty() ? path : AddBackslash(s_sLauncherFolder) + path;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    // Only files count: a listing with the normal, archive, system, hidden and read-only
    // attributes shows no folders.
    bool file = false;
    // The path may hold wildcards and the first match may be a folder, so the search goes on until
    // a file turns up or the matches run out.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) file = true;
    } while (!file && FindNextFileA(search, &found));
    FindClose(search);
    return file;
}

bool FolderExists(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.empty()) return false;
    if (folder.size() == 2 && folder[1] == ':') folder += '\\'; // a drive's root
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The English names of the languages, by their two-letter code.
static const struct {
    const char* code;
    const char* name;
} kLanguageNames[] = {
    {"ar", "Arabic"},  {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},    {"de", "German"},
    {"el", "Greek"},   {"en", "English"},    {"es", "Spanish"},   {"fi", "Finnish"},   {"fr", "French"},
    {"he", "Hebrew"},  {"hu", "Hungarian"},  {"is", "Icelandic"}, {"it", "Italian"},   {"ja", "Japanese"},
    {"ko", "Korean"},  {"nb", "Norwegian"},  {"nl", "Dutch"},     {"nn", "Norwegian"}, {"no", "Norwegian"},
    {"pl", "Polish"},  {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},   {"sk", "Slovak"},
    {"sv", "Swedish"}, {"tr", "Turkish"},    {"zh", "Chinese"},
};

std::string GetUserLanguageName() {
    // The locale of messages, as the C library chooses it: LC_ALL, then LC_MESSAGES, then LANG.
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable that is set and not empty decides, even when its language is unknown:
        // LC_ALL=xx_YY with LANG=fr_FR gives INT.
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return kFallbackSection;
    std::string code;
    // The code ends at the first separator and is lower-cased for the table: "de_DE@euro" gives
    // "de" and so German, while "C" gives "c", which has no row.
    for (const char* p = locale; *p && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p)
        code.push_back(static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p));
    for (const auto& language : kLanguageNames)
        if (code == language.code) return language.name;
    return kFallbackSection;
}

// The match is by substring, so "top-left" passes. The text stays upper case even when the result
// is false.
bool IsValidAlignment(std::string& text) {
    text = UpperCase(text);
    return text.find("CENTER") != std::string::npos || text.find("RIGHT") != std::string::npos ||
           text.find("LEFT") != std::string::npos;
}

// ---- configuration ----

// The item count of a key, bounded: a count above kMaxItems warns and reads kMaxItems items.
static LONG ItemCount(const std::string& key, const std::string& value) {
    // Zero and negative counts pass through unchanged, because the caller treats them differently.
    // 1000 is accepted without a warning; 1001 is cut to 1000.
    LONG count = LeadingNumber32(value);
    if (count > kMaxItems) {
        ShowWarning("You provided " + key + "=" + std::to_string(count) +
                    " which is too many items.\r\n\r\n"
                    "Only the first " +
                    std::to_string(kMaxItems) + " are read");
        count = kMaxItems;
    }
    return count;
}

bool LoadConfiguration(const std::string& path, int* exitCode) {
    if (!FileExists(path)) {
        ShowBox("There is no " + s_sExecutableName + ".ini" +
                    " file in the current folder\r\n\r\nSee the documentation for more information",
                eBoxInformation);
        *exitCode = 1;
        return false;
    }
    std::string language = GetUserLanguageName();
    IniFile ini;
    ini.SetFilename(path);
    auto read = [&](const std::string& key, const std::string& defaultValue) {
        return ini.GetOveruledSectionString(kFallbackSection, language, key, defaultValue);
    };

    g_sWindowTitle = read("WindowTitle", s_sProductName);
    CLauncherHost* host = GetLauncherHost();
    // This runs before WindowState is checked, so when a window with the title is already open the
    // program ends with code 0 and no error box, whatever the other settings hold.
    if (host && host->FindTopLevelWindow("", g_sWindowTitle, true)) {
        *exitCode = 0;
        return false;
    }
    g_lBackColor = LeadingNumber32(read("WindowBackGroundColor", kDefaultBackColor));
    g_lWindowState = LeadingNumber32(read("WindowState", kDefaultWindowState));
    // 1 is refused although it lies between the two valid values. The global already holds the
    // refused value when false is returned.
    if (g_lWindowState != eWindowNormal && g_lWindowState != eWindowMaximized) {
        ShowBox("You provided WindowState=" + std::to_string(g_lWindowState) +
                    " witch is an invalid value.\r\n\r\nValid values are 0 for a normal window or 2 for a "
                    "Maximized Window",
                eBoxError);
        *exitCode = 1;
        return false;
    }

    // A negative count reads the default record and no item.
    LONG count = ItemCount("nbCompositeImages", read("nbCompositeImages", kDefaultCount));
    // Zero skips the default record too, so a faulty default for an unused kind raises no warning.
    if (count != 0) {
        g_CompositeImages.LoadDefaultFromRawString(read("CompositeImageDefault", kDefaultImageRecord));
        // Keys are numbered from 1 and read with an empty default, so a gap in the numbering warns
        // and the loop goes on to the next key.
        for (LONG i = 1; i <= count; ++i)
            g_CompositeImages.Add(read("CompositeImage" + std::to_string(i), ""));
    }
    count = ItemCount("nbLabels", read("nbLabels", kDefaultCount));
    if (count != 0) {
        g_uLabels.LoadDefaultFromRawString(read("LabelDefault", kDefaultLabelRecord));
        for (LONG i = 1; i <= count; ++i) g_uLabels.Add(read("Label" + std::to_string(i), ""));
    }
    count = ItemCount("nbTempFonts", read("nbTempFonts", kDefaultCount));
    // Fonts have no default record, so a negative count reads nothing at all here.
    for (LONG i = 1; i <= count; ++i) g_TempFonts.Add(read("TempFont" + std::to_string(i), ""));
    *exitCode = 0;
    return true;
}

std::string ChooseIniFile(const std::string& commandLine) {
    std::string folder = AddBackslash(s_sLauncherFolder);
    // A command line that names no file falls back without a message; if the fallback is missing
    // too, LoadConfiguration reports it.
    if (!commandLine.empty() && FileExists(folder + commandLine)) return folder + commandLine;
    return folder + s_sExecutableName + ".ini";
}

// ---- the entry ----

int Main(const std::string& commandLine) {
    CLauncherHost* host = GetLauncherHost();
    if (!host) return 1;
    // Both of these early ends return 0 before the ini file is chosen or read.
    if (host->IsAnotherInstanceRunning()) return 0;
    if (host->FindTopLevelWindow(kInstallerWindowClass, "", false)) return 0;
    int exitCode = 0;
    if (!LoadConfiguration(ChooseIniFile(commandLine), &exitCode)) return exitCode;
    // The page has to be set before the panel runs, since IfPage reads it; during loading it has
    // not yet been set to 1.
    CurrentPage = 1;
    return host->RunPanel();
}
