// The ini profile functions: reading keys, sections and lists, and line-preserving writes.
#include "platform/win32/profile.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"

// Writes of this process are one at a time, so two threads never lose each other's change.
static std::mutex s_writeLock;

// ---- The file as lines ----

namespace {
struct IniFile {
    std::vector<std::string> lines; // without their line ends
    std::string newline = "\r\n";   // the file's own line end, kept on writing
    bool exists = false;
};
} // namespace

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

static std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) begin++;
    while (end > begin && IsBlank(text[end - 1])) end--;
    return text.substr(begin, end - begin);
}

// "[name]" after optional blanks; the name runs to the first ']' (or the line's end) and is trimmed.
static bool ParseSection(const std::string& line, std::string* name) {
    size_t begin = 0;
    while (begin < line.size() && IsBlank(line[begin])) begin++;
    if (begin >= line.size() || line[begin] != '[') return false;
    size_t end = line.find(']', begin + 1);
    if (end == std::string::npos) end = line.size();
    *name = Trim(line.substr(begin + 1, end - begin - 1));
    return true;
}

// "key = value": a line with '=' that is neither a section nor a comment (';' first). The value
// loses its blanks and one pair of matching quotes.
static bool ParseKey(const std::string& line, std::string* key, std::string* value) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return false;
    size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return false;
    *key = Trim(trimmed.substr(0, equals));
    std::string text = Trim(trimmed.substr(equals + 1));
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    *value = text;
    return true;
}

static bool SameName(const std::string& a, const char* b) {
    return CompareNoCase1252(a, b) == 0;
}

// Where an ini name lies: a bare name in the user configuration folder (standing for the
// Windows folder), anything with a folder or drive as CreateFile would take it.
static bool ResolveIniPath(LPCSTR fileName, std::string* hostPath) {
    if (!fileName) fileName = "win.ini";
    if (!strpbrk(fileName, "\\/:")) {
        std::string folder = HostPathToWindows(GetUserConfigFolder(true));
        return MapPathToHost((folder + "\\" + fileName).c_str(), hostPath);
    }
    return MapPathToHost(fileName, hostPath);
}

static IniFile LoadIni(const std::string& hostPath) {
    IniFile file;
    std::string text;
    if (!ReadWholeFile(hostPath, &text)) return file;
    file.exists = true;
    size_t lf = text.find('\n');
    file.newline = lf != std::string::npos && (lf == 0 || text[lf - 1] != '\r') ? "\n" : "\r\n";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file.lines.push_back(line);
        pos = end + 1;
    }
    return file;
}

static bool SaveIni(const std::string& hostPath, const IniFile& file) {
    std::string text;
    for (const std::string& line : file.lines) text += line + file.newline;
    return WriteWholeFileAtomically(hostPath, text);
}

// The line index of the first section named appName, or -1.
static int FindSection(const IniFile& file, const char* appName) {
    std::string name;
    for (size_t i = 0; i < file.lines.size(); i++)
        if (ParseSection(file.lines[i], &name) && SameName(name, appName)) return (int)i;
    return -1;
}

// The end (one past the last line) of the section whose header is at line header.
static int SectionEnd(const IniFile& file, int header) {
    std::string name;
    size_t i = (size_t)header + 1;
    while (i < file.lines.size() && !ParseSection(file.lines[i], &name)) i++;
    return (int)i;
}

// ---- Handing out text ----

// Copies a value into a buffer of size characters: cut to size - 1; returns the count copied.
template <class Char>
static DWORD CopyValue(const std::basic_string<Char>& value, Char* out, DWORD size) {
    if (!out || size == 0) return 0;
    size_t count = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(out, value.data(), count * sizeof(Char));
    out[count] = 0;
    return (DWORD)count;
}

// Copies names as a double-NUL list. When the list does not fit, the last name that fits in part
// is cut, two NULs end the buffer and the count is size - 2.
template <class Char>
static DWORD CopyList(const std::vector<std::basic_string<Char>>& names, Char* out, DWORD size) {
    if (!out || size == 0) return 0;
    std::basic_string<Char> list;
    for (const auto& name : names) {
        list += name;
        list += Char(0);
    }
    if (list.size() + 1 <= size) {
        memcpy(out, list.data(), list.size() * sizeof(Char));
        out[list.size()] = 0;
        if (list.empty() && size >= 2) out[1] = 0;
        return (DWORD)list.size();
    }
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, list.data(), (size - 2) * sizeof(Char));
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

// ---- Reading ----

enum class IniQuery { Value, KeyList, SectionList, SectionLines };

namespace {
// The answer of a read: a value, or a list of names or lines. found tells whether the key was
// there (for a value) or the section (for the key and line lists).
struct IniAnswer {
    std::string value;
    std::vector<std::string> list;
    bool found = false;
};
} // namespace

static IniAnswer QueryIni(IniQuery query, LPCSTR appName, LPCSTR keyName, LPCSTR fileName) {
    IniAnswer answer;
    std::string host;
    if (!ResolveIniPath(fileName, &host)) return answer;
    IniFile file = LoadIni(host);
    if (!file.exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return answer;
    }
    std::string name, key, value;
    if (query == IniQuery::SectionList) {
        for (const std::string& line : file.lines)
            if (ParseSection(line, &name)) answer.list.push_back(name);
        answer.found = true;
        return answer;
    }
    int header = FindSection(file, appName);
    if (header < 0) return answer;
    int end = SectionEnd(file, header);
    if (query != IniQuery::Value) answer.found = true;
    for (int i = header + 1; i < end; i++) {
        if (!ParseKey(file.lines[i], &key, &value)) continue;
        if (query == IniQuery::KeyList) {
            answer.list.push_back(key);
        } else if (query == IniQuery::SectionLines) {
            answer.list.push_back(Trim(file.lines[i]));
        } else if (SameName(key, keyName)) {
            answer.value = value;
            answer.found = true;
            return answer;
        }
    }
    return answer;
}

// The answer of GetPrivateProfileString before it is copied out.
static IniAnswer QueryString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPCSTR fileName,
                             IniQuery* query) {
    *query = !appName ? IniQuery::SectionList : (!keyName ? IniQuery::KeyList : IniQuery::Value);
    IniAnswer answer = QueryIni(*query, appName, keyName, fileName);
    if (*query == IniQuery::Value && !answer.found) {
        // The default, less its trailing blanks.
        std::string text = defaultValue ? defaultValue : "";
        while (!text.empty() && IsBlank(text.back())) text.pop_back();
        answer.value = text;
    }
    return answer;
}

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName) {
    IniQuery query;
    IniAnswer answer = QueryString(appName, keyName, defaultValue, fileName, &query);
    if (query == IniQuery::Value) return CopyValue(answer.value, returned, size);
    return CopyList(answer.list, returned, size);
}

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName) {
    std::string app = appName ? WideToCp1252(appName) : "";
    std::string key = keyName ? WideToCp1252(keyName) : "";
    std::string fallback = defaultValue ? WideToCp1252(defaultValue) : "";
    std::string file = fileName ? WideToCp1252(fileName) : "";
    IniQuery query;
    IniAnswer answer = QueryString(appName ? app.c_str() : nullptr, keyName ? key.c_str() : nullptr,
                                   fallback.c_str(), fileName ? file.c_str() : nullptr, &query);
    if (query == IniQuery::Value) return CopyValue(Cp1252ToWide(answer.value), returned, size);
    std::vector<std::u16string> names;
    for (const std::string& name : answer.list) names.push_back(Cp1252ToWide(name));
    return CopyList(names, returned, size);
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
    if (!appName || !keyName) return (UINT)defaultValue;
    IniAnswer answer = QueryIni(IniQuery::Value, appName, keyName, fileName);
    if (!answer.found || answer.value.empty()) return (UINT)defaultValue;
    // Leading decimal digits after an optional sign; the 32-bit value wraps as Windows keeps it.
    const std::string& text = answer.value;
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    uint32_t number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        number = number * 10u + (uint32_t)(text[pos++] - '0');
    return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName) {
    if (!appName) return CopyList(std::vector<std::string>(), returned, size);
    return CopyList(QueryIni(IniQuery::SectionLines, appName, nullptr, fileName).list, returned, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR returned, DWORD size, LPCSTR fileName) {
    return CopyList(QueryIni(IniQuery::SectionList, nullptr, nullptr, fileName).list, returned, size);
}

// ---- Writing ----

BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
    if (!appName) {
        // All three null flushes the cache, which this layer does not keep.
        if (!keyName && !value) return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    if (!ResolveIniPath(fileName, &host)) return FALSE;
    std::lock_guard<std::mutex> lock(s_writeLock);
    IniFile file = LoadIni(host);
    int header = FindSection(file, appName);
    std::string key, old;
    if (!keyName) {
        // Delete the section, its header and every line up to the next section.
        if (header < 0) return TRUE;
        file.lines.erase(file.lines.begin() + header, file.lines.begin() + SectionEnd(file, header));
    } else if (!value) {
        if (header < 0) return TRUE;
        int end = SectionEnd(file, header);
        bool changed = false;
        for (int i = end - 1; i > header; i--) {
            if (ParseKey(file.lines[i], &key, &old) && SameName(key, keyName)) {
                file.lines.erase(file.lines.begin() + i);
                changed = true;
            }
        }
        if (!changed) return TRUE;
    } else if (header < 0) {
        // A new section at the end, after a blank line when the file has text.
        if (!file.lines.empty() && !Trim(file.lines.back()).empty()) file.lines.push_back("");
        file.lines.push_back(std::string("[") + appName + "]");
        file.lines.push_back(std::string(keyName) + "=" + value);
    } else {
        int end = SectionEnd(file, header);
        int lastKey = header;
        bool replaced = false;
        for (int i = header + 1; i < end && !replaced; i++) {
            if (!ParseKey(file.lines[i], &key, &old)) continue;
            lastKey = i;
            if (SameName(key, keyName)) {
                if (old == value && file.lines[i] == key + "=" + value) return TRUE;
                file.lines[i] = key + "=" + value; // the file's spelling of the key stays
                replaced = true;
            }
        }
        if (!replaced)
            file.lines.insert(file.lines.begin() + lastKey + 1, std::string(keyName) + "=" + value);
    }
    if (!SaveIni(host, file)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// ---- win.ini ----

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size) {
    return GetPrivateProfileStringA(appName, keyName, defaultValue, returned, size, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value) {
    return WritePrivateProfileStringA(appName, keyName, value, "win.ini");
}
