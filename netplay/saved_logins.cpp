// The saved logins: the password cipher and its per-user key, the file image, and storing logins.
#include "netplay/saved_logins.h"

#include "online_sdk/crypto_service.h"
#include "platform/win32/path_map.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- state

static PWCRYPTOHANDLE s_cipher = 0;
static uint8_t s_enciphered[kSavedPasswordBytes];
static char s_deciphered[kSavedPasswordBytes];

static SavedLoginsImage s_image;
static SavedLogin s_prepared;

// ---- files

namespace {

constexpr mode_t kPrivateMode = 0600;

// The host path of a file in the folder; false when the folder cannot be mapped.
bool FileInFolder(LPCSTR folder, const char* name, std::string& path) {
    if (!MapPathToHost(folder, &path)) return false;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return true;
}

// Writes the bytes to a temporary file of mode 0600 beside the path and renames it over the path,
// so the old file stays whole until the new one is.
bool WritePrivateFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::string temporary = path + ".new";
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (fd < 0) return false;
    bool written = fchmod(fd, kPrivateMode) == 0;
    size_t done = 0;
    while (written && done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    written = written && done == size && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Reads at most size bytes of a regular file; -1 when it cannot be opened or is no regular file.
long ReadSmallFile(const std::string& path, uint8_t* bytes, size_t size, struct stat* info = nullptr) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    // A key file that others may read is made private again.
    if (info) {
        *info = st;
        if ((st.st_mode & 077) != 0) fchmod(fd, kPrivateMode);
    }
    close(fd);
    return long(done);
}

// The folder's password key: read when the key file holds exactly kPasswordKeyBytes, otherwise a
// new random key written in its place.
bool ReadOrMakeKey(LPCSTR folder, uint8_t key[kPasswordKeyBytes]) {
    std::string path;
    if (!folder || !FileInFolder(folder, kPasswordKeyFileName, path)) return false;
    uint8_t bytes[kPasswordKeyBytes + 1];
    struct stat info;
    if (ReadSmallFile(path, bytes, sizeof bytes, &info) == kPasswordKeyBytes && info.st_size == kPasswordKeyBytes) {
        std::memcpy(key, bytes, kPasswordKeyBytes);
        return true;
    }
    size_t got = 0;
    while (got < size_t(kPasswordKeyBytes)) {
        ssize_t n = getrandom(key + got, kPasswordKeyBytes - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return WritePrivateFile(path, key, kPasswordKeyBytes);
}

uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLE32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

} // namespace

// ---- the password cipher

BOOL CreatePasswordCipher(LPCSTR folder) {
    DestroyPasswordCipher();
    uint8_t key[kPasswordKeyBytes];
    if (!ReadOrMakeKey(folder, key)) return FALSE;
    s_cipher = pwCipherCreate(kCipherBlowfish, key, kPasswordKeyBytes);
    std::memset(key, 0, sizeof key);
    return s_cipher != 0;
}

void DestroyPasswordCipher() {
    if (s_cipher) pwCipherDestroy(s_cipher);
    s_cipher = 0;
}

const uint8_t* EncryptPassword(LPCSTR text) {
    std::memset(s_enciphered, 0, sizeof s_enciphered);
    if (!s_cipher || !text) return s_enciphered;
    uint32_t length = uint32_t(strnlen(text, kLoginPasswordMaxChars));
    char plain[kLoginPasswordMaxChars + 1] = {};
    std::memcpy(plain, text, length);
    // Asked once for the size; an output that would not fit the field is not stored at all.
    uint32_t needed = 0;
    pwCipherEncrypt(s_cipher, reinterpret_cast<const uint8_t*>(plain), length + 1, nullptr, &needed);
    if (needed == 0 || needed > sizeof s_enciphered ||
        !pwCipherEncrypt(s_cipher, reinterpret_cast<const uint8_t*>(plain), length + 1, s_enciphered, &needed))
        std::memset(s_enciphered, 0, sizeof s_enciphered);
    std::memset(plain, 0, sizeof plain);
    return s_enciphered;
}

// The stored field has no length of its own: the cipher's output is whole blocks and a 2-byte
// plaintext length, then zeros. The block count is the first whose length word fits it, whose
// tail is all zeros, and whose deciphered text ends at its NUL with no other control character.
LPCSTR DecryptPassword(const uint8_t* stored) {
    std::memset(s_deciphered, 0, sizeof s_deciphered);
    if (!s_cipher || !stored) return s_deciphered;
    constexpr uint32_t kBlock = 8, kTrailer = 2;
    for (uint32_t blocks = 1; blocks * kBlock + kTrailer <= uint32_t(kSavedPasswordBytes); ++blocks) {
        uint32_t cipherLength = blocks * kBlock + kTrailer;
        uint32_t plain = uint32_t(stored[blocks * kBlock]) | uint32_t(stored[blocks * kBlock + 1]) << 8;
        if (plain == 0 || plain > uint32_t(kLoginPasswordMaxChars + 1) || (plain + kBlock - 1) / kBlock != blocks)
            continue;
        bool tailClear = true;
        for (uint32_t i = cipherLength; i < uint32_t(kSavedPasswordBytes); ++i) tailClear = tailClear && stored[i] == 0;
        if (!tailClear) continue;
        uint32_t size = 0;
        pwCipherDecrypt(s_cipher, stored, cipherLength, nullptr, &size);
        if (size != plain || size > sizeof s_deciphered) continue;
        char out[kSavedPasswordBytes] = {};
        if (!pwCipherDecrypt(s_cipher, stored, cipherLength, reinterpret_cast<uint8_t*>(out), &size)) continue;
        bool text = out[size - 1] == 0;
        for (uint32_t i = 0; text && i + 1 < size; ++i) text = static_cast<unsigned char>(out[i]) >= 0x20;
        if (text) std::memcpy(s_deciphered, out, size);
        std::memset(out, 0, sizeof out);
        if (text) break;
    }
    return s_deciphered;
}

// ---- the file image

void ReadSavedLoginsImage(const uint8_t* bytes, size_t size, SavedLoginsImage& image) {
    uint8_t file[kSavedLoginsFileBytes] = {};
    if (bytes) std::memcpy(file, bytes, size < sizeof file ? size : sizeof file);
    std::memset(&image, 0, sizeof image);
    image.count = ReadLE32(file);
    image.lastUsed = ReadLE32(file + 4);
    image.nextSlot = ReadLE32(file + 8);
    for (int i = 0; i < kSavedLoginSlots; ++i) {
        const uint8_t* entry = file + kSavedLoginsHeaderBytes + i * kSavedLoginBytes;
        SavedLogin& login = image.entries[i];
        std::memcpy(login.name, entry, kSavedLoginNameBytes);
        std::memcpy(login.password, entry + kSavedLoginNameBytes, kSavedPasswordBytes);
        login.keep = entry[kSavedLoginNameBytes + kSavedPasswordBytes] != 0;
        login.name[kSavedLoginNameBytes - 1] = 0;
        if (!login.keep) std::memset(login.password, 0, kSavedPasswordBytes);
    }
    // The slots fill in order, so until all are taken the next one is the first free one.
    if (image.count > uint32_t(kSavedLoginSlots)) image.count = kSavedLoginSlots;
    if (image.count < uint32_t(kSavedLoginSlots)) image.nextSlot = image.count;
    else if (image.nextSlot >= uint32_t(kSavedLoginSlots)) image.nextSlot = 0;
    if (image.lastUsed >= image.count) image.lastUsed = 0;
    for (uint32_t i = image.count; i < uint32_t(kSavedLoginSlots); ++i)
        std::memset(&image.entries[i], 0, sizeof(SavedLogin));
}

void WriteSavedLoginsImage(const SavedLoginsImage& image, uint8_t bytes[kSavedLoginsFileBytes]) {
    std::memset(bytes, 0, kSavedLoginsFileBytes);
    WriteLE32(bytes, image.count);
    WriteLE32(bytes + 4, image.lastUsed);
    WriteLE32(bytes + 8, image.nextSlot);
    for (int i = 0; i < kSavedLoginSlots; ++i) {
        uint8_t* entry = bytes + kSavedLoginsHeaderBytes + i * kSavedLoginBytes;
        const SavedLogin& login = image.entries[i];
        std::memcpy(entry, login.name, kSavedLoginNameBytes);
        entry[kSavedLoginNameBytes - 1] = 0;
        if (login.keep) std::memcpy(entry + kSavedLoginNameBytes, login.password, kSavedPasswordBytes);
        entry[kSavedLoginNameBytes + kSavedPasswordBytes] = login.keep ? 1 : 0;
    }
}

BOOL LoadSavedLogins(LPCSTR folder) {
    std::memset(&s_image, 0, sizeof s_image);
    std::string path;
    if (!folder || !FileInFolder(folder, kSavedLoginsFileName, path)) return FALSE;
    uint8_t bytes[kSavedLoginsFileBytes] = {};
    long got = ReadSmallFile(path, bytes, sizeof bytes);
    if (got < 0) return FALSE;
    ReadSavedLoginsImage(bytes, size_t(got), s_image);
    return TRUE;
}

const SavedLoginsImage& GetSavedLogins() { return s_image; }

// ---- storing logins

void PrepareSavedLogin(LPCSTR name, LPCSTR password, BOOL keep) {
    std::memset(&s_prepared, 0, sizeof s_prepared);
    if (name) std::memcpy(s_prepared.name, name, strnlen(name, kSavedLoginNameBytes - 1));
    s_prepared.keep = keep ? 1 : 0;
    if (keep) std::memcpy(s_prepared.password, EncryptPassword(password), kSavedPasswordBytes);
}

const SavedLogin& GetPreparedLogin() { return s_prepared; }

namespace {

// Writes the changed image and keeps it only once the file holds it.
BOOL StoreImage(LPCSTR folder, const SavedLoginsImage& changed) {
    std::string path;
    if (!folder || !FileInFolder(folder, kSavedLoginsFileName, path)) return FALSE;
    uint8_t bytes[kSavedLoginsFileBytes];
    WriteSavedLoginsImage(changed, bytes);
    if (!WritePrivateFile(path, bytes, sizeof bytes)) return FALSE;
    s_image = changed;
    return TRUE;
}

} // namespace

BOOL SaveNewLogin(LPCSTR folder) {
    SavedLoginsImage changed = s_image;
    uint32_t slot = changed.nextSlot < uint32_t(kSavedLoginSlots) ? changed.nextSlot : 0;
    changed.entries[slot] = s_prepared;
    changed.lastUsed = slot;
    changed.nextSlot = (slot + 1) % kSavedLoginSlots;
    if (changed.count < uint32_t(kSavedLoginSlots)) ++changed.count;
    return StoreImage(folder, changed);
}

BOOL SaveLogin(LPCSTR folder) {
    uint32_t count = s_image.count < uint32_t(kSavedLoginSlots) ? s_image.count : kSavedLoginSlots;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strncmp(s_image.entries[i].name, s_prepared.name, kSavedLoginNameBytes) != 0) continue;
        SavedLoginsImage changed = s_image;
        changed.entries[i] = s_prepared;
        changed.lastUsed = i;
        return StoreImage(folder, changed);
    }
    return SaveNewLogin(folder);
}
