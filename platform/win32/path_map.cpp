// Windows paths to operating-system paths: separators, drive letters, case and the config folder.
#include "platform/win32/path_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"

// ---- Case and wildcards ----

char FoldCase1252(char c) {
    unsigned char u = (unsigned char)c;
    if (u >= 'A' && u <= 'Z') return (char)(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return (char)(u + 32);
    switch (u) {
    case 0x8A: return (char)0x9A; // S caron
    case 0x8C: return (char)0x9C; // OE
    case 0x8E: return (char)0x9E; // Z caron
    case 0x9F: return (char)0xFF; // Y diaeresis
    default: return c;
    }
}

int CompareNoCase1252(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)FoldCase1252(a[i]);
        unsigned char y = (unsigned char)FoldCase1252(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// '*' and '?' matching with backtracking to the last star (linear for one star, quadratic at worst).
static bool MatchStars(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldCase1252(pattern[p]) == FoldCase1252(name[n]))) {
            p++;
            n++;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') p++;
    return p == pattern.size();
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    if (MatchStars(pattern, name)) return true;
    // "name.*" also stands for a name without any extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchStars(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// ---- Path text ----

std::string TranslatePathText(std::string_view windowsPath) {
    std::string_view rest = windowsPath;
    bool drive = rest.size() >= 2 && rest[1] == ':' &&
                 ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    if (drive) rest.remove_prefix(2);
    std::string utf8 = Cp1252ToUtf8(rest);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out.empty()) out = drive ? "." : "";
    return out;
}

std::string HostPathToWindows(std::string_view hostPath) {
    std::string text = Utf8ToCp1252(hostPath);
    for (char& c : text)
        if (c == '/') c = '\\';
    if (!text.empty() && text[0] == '\\') text = "C:" + text;
    return text;
}

std::string PathAsShown(LPCSTR windowsPath) {
    std::string host;
    if (!windowsPath) return host;
    if (!MapPathToHost(windowsPath, &host)) return windowsPath;
    return Utf8ToCp1252(host);
}

// ---- Look-up on disc ----

static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals component without regard to case; the first in byte
// order when several do. Empty when none does.
static std::string FindNoCase(const std::string& folder, const std::string& component) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string wanted = Utf8ToCp1252(component);
    std::string best;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (CompareNoCase1252(Utf8ToCp1252(name), wanted) != 0) continue;
        if (best.empty() || name < best) best = name;
    }
    closedir(dir);
    return best;
}

bool MapPathToHost(LPCSTR windowsPath, std::string* hostPath) {
    if (!windowsPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t length = strlen(windowsPath);
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::string path = TranslatePathText(std::string_view(windowsPath, length));
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (Exists(path)) {
        *hostPath = path;
        return true;
    }
    // Rebuild the path one component at a time, taking each as found in its folder.
    std::string result = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    bool lost = false;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty()) continue;
        std::string folder = result;
        std::string candidate = result + component;
        if (!lost && component != "." && component != ".." && !Exists(candidate)) {
            std::string found = FindNoCase(folder, component);
            if (!found.empty())
                candidate = result + found;
            else
                lost = true;
        }
        result = candidate;
        if (pos <= path.size()) result += '/';
    }
    *hostPath = result;
    return true;
}

// ---- The configuration folder ----

static void MakeFolders(const std::string& path) {
    for (size_t pos = 1; pos <= path.size(); pos++) {
        if (pos == path.size() || path[pos] == '/') mkdir(path.substr(0, pos).c_str(), 0700);
    }
}

std::string GetUserConfigFolder(bool create) {
    std::string base;
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        if (!home || !*home) {
            struct passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    std::string folder = base + "/lexadore";
    if (create) MakeFolders(folder);
    return folder;
}

// ---- Whole files ----

FILE* OpenStreamFile(LPCSTR windowsPath, const char* mode) {
    std::string host;
    if (!MapPathToHost(windowsPath, &host)) return nullptr;
    FILE* file = fopen(host.c_str(), mode);
    if (!file) SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return file;
}

bool ReadWholeFile(const std::string& hostPath, std::string* contents) {
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    contents->clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return false;
        }
        if (got == 0) break;
        contents->append(buffer, (size_t)got);
    }
    close(fd);
    return true;
}

static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= (size_t)put;
    }
    return true;
}

// The temporary file of a write is the file's name + ".tmp" + six characters from mkstemp.
static const char kTempSuffix[] = ".tmp";
static const size_t kTempUniqueChars = 6;
// A writer killed between making its temporary file and renaming it leaves the file behind. A
// live writer's file is seconds old at most; one older than this is such a leftover.
static const time_t kLeftoverAgeSeconds = 10 * 60;

// Whether a folder entry is the temporary file of a write of the file `name` (any file when name
// is empty): "<name>.tmp" and the six characters mkstemp chose.
static bool IsTempFileOf(std::string_view entryName, std::string_view name) {
    const size_t tail = sizeof kTempSuffix - 1 + kTempUniqueChars;
    if (entryName.size() <= tail) return false;
    std::string_view base = entryName.substr(0, entryName.size() - tail);
    std::string_view suffix = entryName.substr(base.size(), sizeof kTempSuffix - 1);
    if (suffix != kTempSuffix || (!name.empty() && base != name)) return false;
    for (char c : entryName.substr(entryName.size() - kTempUniqueChars))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the leftover temporary files of earlier writes of the file `name` (of any file when
// name is empty) older than minimumAge seconds (plain files only); the count removed.
static int RemoveLeftoverTempFiles(const std::string& folder, std::string_view name, time_t minimumAge) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    const time_t now = LxTime(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTempFileOf(entry->d_name, name)) continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // With no minimum age every leftover goes: the program's clock may stand a second behind
        // the file system's, which would keep a file just written.
        bool oldEnough = minimumAge == 0 || now - info.st_mtime >= minimumAge;
        if (oldEnough && unlink(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

int RemoveAbandonedTempFiles(const std::string& hostFolder) {
    return RemoveLeftoverTempFiles(hostFolder, std::string_view(), 0);
}

// The new contents go to "<name>.tmpXXXXXX", flushed to disc, which is then renamed over the file,
// so a reader sees the whole old file or the whole new one. Temporary files of earlier writes that
// were killed before their rename, and are older than a few minutes, are removed first.
bool WriteWholeFileAtomically(const std::string& hostPath, std::string_view contents, unsigned mode) {
    size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
    RemoveLeftoverTempFiles(folder, slash == std::string::npos ? hostPath : hostPath.substr(slash + 1),
                            kLeftoverAgeSeconds + 1);
    std::string temp = hostPath + kTempSuffix + std::string(kTempUniqueChars, 'X');
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old;
    if (stat(hostPath.c_str(), &old) == 0) mode = old.st_mode & 07777;
    bool ok =
        WriteAll(fd, contents.data(), contents.size()) && fchmod(fd, (mode_t)mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), hostPath.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}
