// The registry: one text file per hive in the user configuration folder.
//
// A hive file reads:
//   LEXADORE REGISTRY 1
//   [Software\Orvanti\Lexadore 2005]
//   Session%20Name=1:54657374476167650000
//   @=1:00
// one "[path]" line per key (the hive's own key is "[]"), then its values as
// "name=type:hex data", "@" for the default value. Names are percent-encoded outside
// the printable ASCII letters, so any name and any data survive.
#include "platform/win32/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"

// ---- The hives ----

static const char* const kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS"};
// The index into kHiveNames is also the predefined key's offset from 0x80000000, so
// HKEY_LOCAL_MACHINE (0x80000002) is entry 2. The order of the names and this count must stay in
// step with the constants in the header.
static const int kHiveCount = 4;
// LoadHive compares the first line with this text exactly. Even a trailing carriage return makes
// the hive count as damaged.
static const char* const kHiveHeader = "LEXADORE REGISTRY 1";

namespace {
// An empty name marks the key's default value. The data is raw bytes whatever the type, and a
// std::string keeps embedded zeros and the exact length.
struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};
} // namespace

namespace {
// Keys are not nested: the tree exists only in the path text, so a parent and its child are
// separate records in one flat list.
struct RegKeyRecord {
    std::string path; // names joined by "\", "" for the hive's own key
    std::vector<RegValue> values;
};
} // namespace

namespace {
// After a successful LoadHive there is a record with the path "", so the hive's own key can be
// found even when the file is missing.
struct Hive {
    std::vector<RegKeyRecord> keys;
};
} // namespace

// Changes of this process are one at a time; a lock file orders them with other processes.
static std::mutex s_registryLock;

// The index must be 0 to kHiveCount - 1, which PredefinedHive ensures for handles that resolve.
// Hive 1 gives "HKEY_CURRENT_USER.reg" in the configuration folder.
static std::string HivePath(int hive) {
    return GetUserConfigFolder(true) + "/" + kHiveNames[hive] + ".reg";
}

// An open key: its hive, its path and the rights it was opened with.
class CRegKeyObject : public CKernelObject {
public:
    int m_hive = 0;
    // The handle keeps a path and no pointer to a record, because every call loads its own
    // short-lived Hive and looks the path up again.
    std::string m_path;
    REGSAM m_access = 0;
};

// The predefined key's hive, or -1.
static int PredefinedHive(HKEY key) {
    // The cast through LONG sign-extends exactly as the header's macros do. Without it, the
    // comparison would fail where pointers are 64 bits wide.
    for (int i = 0; i < kHiveCount; i++)
        if (key == (HKEY)(ULONG_PTR)(LONG)(0x80000000u + (DWORD)i)) return i;
    return -1;
}

// Where a key handle points: hive, path and rights. False for a handle that is not open.
static bool ResolveKey(HKEY key, int* hive, std::string* path, REGSAM* access) {
    int predefined = PredefinedHive(key);
    // Predefined keys are values and not kernel objects, so they are recognised first and get the
    // empty path and full rights.
    if (predefined >= 0) {
        *hive = predefined;
        path->clear();
        *access = KEY_ALL_ACCESS;
        return true;
    }
    CRegKeyObject* object = LookupKernelObjectAs<CRegKeyObject>((HANDLE)key);
    if (!object) return false;
    *hive = object->m_hive;
    *path = object->m_path;
    *access = object->m_access;
    return true;
}

// ---- Names and text ----

static bool SameName(const std::string& a, const std::string& b) {
    // The comparison folds case in code page 1252, so byte 0xE9 in a name matches 0xC9 as well as
    // plain letters matching their capitals.
    return CompareNoCase1252(a, b) == 0;
}

// A sub-key path joined to its parent, with empty names (doubled, leading or trailing "\") dropped.
static std::string JoinPath(const std::string& parent, LPCSTR subKey) {
    // A null or empty sub-key gives the parent's own path. Under "A", the text "\B\\C\" becomes
    // "A\B\C".
    std::string path = parent;
    std::string name;
    // The loop has no end condition because the terminator must go through the body too: it
    // flushes the last name before the break.
    for (const char* p = subKey ? subKey : "";; p++) {
        if (*p == '\\' || *p == '\0') {
            if (!name.empty()) path += (path.empty() ? "" : "\\") + name;
            name.clear();
            if (*p == '\0') break;
        } else {
            name += *p;
        }
    }
    return path;
}

// Encode and Decode share this test, so the reader refuses any raw character the writer would have
// escaped. The excluded characters have a meaning in the file, and space is escaped too. A colon
// may stay plain because LoadHive looks for it only after the "=".
static bool IsPlainNameChar(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '%' && c != '[' && c != ']' && c != '=' && c != '@' && c != '\\';
}

static std::string Encode(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: byte 0xE9 then splits into 14 and 9 and gives "%E9", where a
    // negative char would index outside kHex.
    for (unsigned char c : name) {
        if (IsPlainNameChar(c)) {
            out += (char)c;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// On failure the output may hold the part decoded so far, so callers use it only after true.
static bool Decode(const std::string& text, std::string* name) {
    name->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            if (!IsPlainNameChar((unsigned char)text[i])) return false;
            *name += text[i];
            continue;
        }
        // Both digits must exist. In "bad%4" the "%" is at index 3 of 5 characters, so 3 + 2 >= 5
        // refuses it, while "%41" passes with 2 against 3.
        if (i + 2 >= text.size()) return false;
        int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        *name += (char)(high * 16 + low);
        i += 2;
    }
    return true;
}

// Two digits make one byte, so an odd length is refused. Empty text is valid and gives empty data,
// as in "@=1:".
static bool DecodeHex(const std::string& text, std::string* data) {
    if (text.size() % 2) return false;
    data->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        *data += (char)(high * 16 + low);
    }
    return true;
}

// ---- Reading and writing hive files ----

static RegKeyRecord* FindKey(Hive& hive, const std::string& path);

// Loads a hive; a missing file is an empty hive. False for a damaged file, which is then
// neither used nor overwritten.
static bool LoadHive(int hive, Hive* out) {
    out->keys.clear();
    // This record for the hive's own key is what a caller gets when there is no file to read.
    out->keys.push_back(RegKeyRecord());
    std::string text;
    if (!ReadWholeFile(HivePath(hive), &text)) return true;
    size_t pos = 0;
    bool first = true;
    RegKeyRecord* current = nullptr;
    out->keys.clear();
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its newline; pos then becomes one past the size and the loop
        // ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kHiveHeader) return false;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        if (line[0] == '[') {
            // A line of just "[" fails here as well, so the size minus 2 below cannot wrap around.
            if (line.back() != ']') return false;
            RegKeyRecord key;
            std::string body = line.substr(1, line.size() - 2), name;
            size_t start = 0;
            // Using <= lets a trailing "\" produce one more, empty name, which is refused like the
            // one in a doubled separator. The body of "[]" is empty, skips the loop and leaves the
            // path "".
            while (!body.empty() && start <= body.size()) {
                size_t cut = body.find('\\', start);
                if (cut == std::string::npos) cut = body.size();
                if (!Decode(body.substr(start, cut - start), &name) || name.empty()) return false;
                key.path += (key.path.empty() ? "" : "\\") + name;
                start = cut + 1;
            }
            out->keys.push_back(key);
            // The pointer is taken again after each push_back, since growing the vector may move
            // the records.
            current = &out->keys.back();
            continue;
        }
        // The colon is searched for from the "=" onwards, so a name such as "a:b" reads back
        // whole.
        size_t equals = line.find('='), colon = line.find(':', equals == std::string::npos ? 0 : equals);
        if (!current || equals == std::string::npos || colon == std::string::npos || colon == equals + 1)
            return false;
        RegValue value;
        std::string nameText = line.substr(0, equals);
        // A bare "@" leaves the name empty, meaning the default value. A value really named "@" is
        // written as "%40" and so cannot be confused with it.
        if (nameText != "@" && (nameText.empty() || !Decode(nameText, &value.name))) return false;
        std::string typeText = line.substr(equals + 1, colon - equals - 1);
        // Ten digits are enough for 4294967295 and keep std::stoull from throwing on overflow. A
        // number such as 9999999999 gets through here and is refused by the range check below.
        if (typeText.size() > 10 || typeText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        unsigned long long type = std::stoull(typeText);
        if (type > 0xFFFFFFFFull || !DecodeHex(line.substr(colon + 1), &value.data)) return false;
        value.type = (DWORD)type;
        current->values.push_back(value);
    }
    if (first && !text.empty()) return false;
    // A file without a "[]" line still gets its own key. Inserting at the front moves the records,
    // which is harmless only because parsing has finished with its pointer.
    if (!FindKey(*out, "")) out->keys.insert(out->keys.begin(), RegKeyRecord());
    return true;
}

// Writes the whole hive from memory, with keys and values in their current order. A REG_SZ "2"
// stored with its terminator under "Count" becomes "Count=1:3200".
static bool SaveHive(int hive, const Hive& in) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = std::string(kHiveHeader) + "\n";
    for (const RegKeyRecord& key : in.keys) {
        std::string path;
        size_t start = 0;
        // The path is split so that each name is encoded alone; encoding it whole would turn the
        // separators into "%5C".
        while (!key.path.empty() && start <= key.path.size()) {
            size_t cut = key.path.find('\\', start);
            if (cut == std::string::npos) cut = key.path.size();
            path += (path.empty() ? "" : "\\") + Encode(key.path.substr(start, cut - start));
            start = cut + 1;
        }
        text += "[" + path + "]\n";
        for (const RegValue& value : key.values) {
            text += (value.name.empty() ? "@" : Encode(value.name)) + "=" + std::to_string(value.type) + ":";
            for (unsigned char c : value.data) {
                text += kHex[c >> 4];
                text += kHex[c & 15];
            }
            text += "\n";
        }
    }
    return WriteWholeFileAtomically(HivePath(hive), text, 0600);
}

// The result points into the hive's vector and is valid only until a key is added or the hive is
// reloaded.
static RegKeyRecord* FindKey(Hive& hive, const std::string& path) {
    for (RegKeyRecord& key : hive.keys)
        if (SameName(key.path, path)) return &key;
    return nullptr;
}

static RegValue* FindValue(RegKeyRecord& key, LPCSTR name) {
    std::string wanted = name ? name : "";
    for (RegValue& value : key.values)
        if (SameName(value.name, wanted)) return &value;
    return nullptr;
}

// Holds the process lock and the hive's lock file for one read-modify-write.
class CHiveChange {
public:
    // The mutex is taken before the lock file, and members are destroyed after the destructor's
    // body, so the file lock is released first. The mutex is not recursive: while this object
    // lives, its holder must not make another registry call that locks.
    explicit CHiveChange(int hive) : m_guard(s_registryLock) {
        // A separate lock file leaves the hive file uncreated, so a missing hive still reads as an
        // empty one.
        std::string lockPath = HivePath(hive) + ".lock";
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) flock(m_fd, LOCK_EX);
    }
    ~CHiveChange() {
        if (m_fd >= 0) close(m_fd); // closing releases the lock
    }
    CHiveChange(const CHiveChange&) = delete;
    CHiveChange& operator=(const CHiveChange&) = delete;

private:
    std::lock_guard<std::mutex> m_guard;
    int m_fd = -1;
};

// ---- The calls ----

static HKEY OpenHandle(int hive, const std::string& path, REGSAM access) {
    CRegKeyObject* object = new CRegKeyObject();
    object->m_hive = hive;
    object->m_path = path;
    object->m_access = access;
    return (HKEY)RegisterKernelObject(object);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    (void)options;
    // The result is cleared before anything can fail, so a caller whose open is refused for a
    // later reason holds null and no stale handle.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int hive;
    std::string parent;
    REGSAM access;
    if (!ResolveKey(key, &hive, &parent, &access)) return ERROR_INVALID_HANDLE;
    std::string path = JoinPath(parent, subKey);
    // Reading takes only the process mutex. Other processes are not waited for, as a hive is
    // replaced atomically and a reader finds either the old or the new contents.
    std::lock_guard<std::mutex> lock(s_registryLock);
    Hive data;
    if (!LoadHive(hive, &data)) return ERROR_BADDB;
    RegKeyRecord* record = FindKey(data, path);
    if (!record) return ERROR_FILE_NOT_FOUND;
    *result = OpenHandle(hive, record->path, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
    (void)reserved;
    (void)keyClass;
    (void)options;
    (void)security;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int hive;
    std::string parent;
    REGSAM access;
    if (!ResolveKey(key, &hive, &parent, &access)) return ERROR_INVALID_HANDLE;
    std::string path = JoinPath(parent, subKey);
    // The lock must cover both the load and the save; otherwise a change made by another process
    // in between would be overwritten.
    CHiveChange change(hive);
    Hive data;
    if (!LoadHive(hive, &data)) return ERROR_BADDB;
    // An existing key is opened before the parent's rights are looked at, so a parent without
    // KEY_CREATE_SUB_KEY still serves here.
    if (RegKeyRecord* record = FindKey(data, path)) {
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        *result = OpenHandle(hive, record->path, desired);
        return ERROR_SUCCESS;
    }
    if (!(access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Every missing key on the way down is made.
    std::string partial;
    // For "a\b" the prefixes are "a" and then "a\b"; start becomes 4, past the size of 3, and the
    // loop ends. The path is not empty here, since the hive's own key would have been found above.
    for (size_t start = 0; start <= path.size();) {
        size_t cut = path.find('\\', start);
        if (cut == std::string::npos) cut = path.size();
        partial = path.substr(0, cut);
        if (!FindKey(data, partial)) {
            RegKeyRecord record;
            record.path = partial;
            data.keys.push_back(record);
        }
        start = cut + 1;
    }
    // The handle and the disposition are given out only after the save, so a failed write leaves
    // the result null.
    if (!SaveHive(hive, data)) return ERROR_WRITE_FAULT;
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
    *result = OpenHandle(hive, path, desired);
    return ERROR_SUCCESS;
}

namespace {
// An open key as one value call reaches it: resolved, its right checked, then (under the
// caller's lock) its hive loaded and the key found there.
struct KeyInHive {
    int hive = 0;
    std::string path;
    Hive data;
    // Points into data.keys of this same object; a copy of the struct would still point into the
    // original.
    RegKeyRecord* record = nullptr;
};
} // namespace

// Any shared bit is enough, which is exact because the callers each pass a single right.
static LSTATUS CheckKey(HKEY key, REGSAM right, KeyInHive* reached) {
    REGSAM access;
    if (!ResolveKey(key, &reached->hive, &reached->path, &access)) return ERROR_INVALID_HANDLE;
    return (access & right) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The caller must already hold the lock. A handle can outlive its key in the file, and that case
// gives ERROR_KEY_DELETED instead of ERROR_FILE_NOT_FOUND.
static LSTATUS LoadKey(KeyInHive* reached) {
    if (!LoadHive(reached->hive, &reached->data)) return ERROR_BADDB;
    reached->record = FindKey(reached->data, reached->path);
    return reached->record ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
    (void)reserved;
    KeyInHive reached;
    LSTATUS status = CheckKey(key, KEY_QUERY_VALUE, &reached);
    if (status != ERROR_SUCCESS) return status;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(s_registryLock);
    if ((status = LoadKey(&reached)) != ERROR_SUCCESS) return status;
    RegValue* value = FindValue(*reached.record, valueName);
    if (!value) return ERROR_FILE_NOT_FOUND;
    // The type is stored before the size is checked, so it is valid with ERROR_MORE_DATA too.
    if (type) *type = value->type;
    DWORD needed = (DWORD)value->data.size();
    if (!dataSize) return ERROR_SUCCESS;
    // For 9 stored bytes and a 4-byte buffer, the size becomes 9 and the buffer is left untouched,
    // so the caller can retry with enough room.
    if (data && *dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data) memcpy(data, value->data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    (void)reserved;
    KeyInHive reached;
    LSTATUS status = CheckKey(key, KEY_SET_VALUE, &reached);
    if (status != ERROR_SUCCESS) return status;
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    CHiveChange change(reached.hive);
    if ((status = LoadKey(&reached)) != ERROR_SUCCESS) return status;
    RegValue* value = FindValue(*reached.record, valueName);
    // Only a new value takes the caller's spelling. Setting "COUNT" over an existing "Count"
    // replaces type and data and keeps the name "Count".
    if (!value) {
        reached.record->values.push_back(RegValue());
        value = &reached.record->values.back();
        value->name = valueName ? valueName : "";
    }
    value->type = type;
    value->data.assign((const char*)data, data ? size : 0);
    return SaveHive(reached.hive, reached.data) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
    KeyInHive reached;
    LSTATUS status = CheckKey(key, KEY_SET_VALUE, &reached);
    if (status != ERROR_SUCCESS) return status;
    CHiveChange change(reached.hive);
    if ((status = LoadKey(&reached)) != ERROR_SUCCESS) return status;
    std::vector<RegValue>& values = reached.record->values;
    RegValue* value = FindValue(*reached.record, valueName);
    if (!value) return ERROR_FILE_NOT_FOUND;
    // FindValue returns a pointer into this vector, so subtracting data() gives the index to
    // erase.
    values.erase(values.begin() + (value - values.data()));
    return SaveHive(reached.hive, reached.data) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LSTATUS RegCloseKey(HKEY key) {
    if (PredefinedHive(key) >= 0) return ERROR_SUCCESS;
    // The lookup comes before CloseHandle so that closing a key twice reports
    // ERROR_INVALID_HANDLE. Predefined keys have nothing to release.
    if (!LookupKernelObjectAs<CRegKeyObject>((HANDLE)key)) return ERROR_INVALID_HANDLE;
    CloseHandle((HANDLE)key);
    return ERROR_SUCCESS;
}
