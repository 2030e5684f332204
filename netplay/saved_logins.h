// The saved logins: the file "orvnetaccounts.dat" in the connected user's folder, remembering up
// to ten accounts with, when the player asks to keep it, the password enciphered; and the password
// cipher over the SDK's Blowfish with a random key of this user's own.
//
// The file is exactly kSavedLoginsFileBytes, little-endian, written whole: the count of valid
// entries, the index of the entry used last, the index of the slot the next new login takes, then
// kSavedLoginSlots entries of kSavedLoginBytes (name 16, enciphered password 51, keep flag 1).
// A password is stored only when its keep flag is set; otherwise its field is zeros.
//
// The cipher key is kPasswordKeyBytes random bytes in "orvnetaccounts.key" beside the file,
// readable by its owner alone (mode 0600); the first cipher made for a folder without one makes it.
//
// State: one image of the file and one prepared entry, per process, used from the window thread.
#pragma once

#include "platform/win32/win32_types.h"

#include <cstdint>

constexpr int kSavedLoginSlots = 10;
constexpr int kSavedLoginNameBytes = 16;      // 15 characters and the NUL
constexpr int kSavedPasswordBytes = 51;       // the cipher's output, zero-filled
constexpr int kLoginPasswordMaxChars = 16;
constexpr int kSavedLoginBytes = 68;
constexpr int kSavedLoginsHeaderBytes = 12;
constexpr int kSavedLoginsFileBytes = kSavedLoginsHeaderBytes + kSavedLoginSlots * kSavedLoginBytes; // 692
constexpr int kPasswordKeyBytes = 16;
constexpr const char* kSavedLoginsFileName = "orvnetaccounts.dat";
constexpr const char* kPasswordKeyFileName = "orvnetaccounts.key";

struct SavedLogin {
    char name[kSavedLoginNameBytes];        // NUL-terminated
    uint8_t password[kSavedPasswordBytes];  // enciphered password and its NUL, or zeros
    uint8_t keep;                           // 1: "Garder le mot de passe" was ticked
};
static_assert(sizeof(SavedLogin) == kSavedLoginBytes);

struct SavedLoginsImage {
    uint32_t count;     // valid entries, 0 to kSavedLoginSlots
    uint32_t lastUsed;  // selected when the login window opens, below count
    uint32_t nextSlot;  // taken by the next new login, 0 to kSavedLoginSlots - 1, round robin
    SavedLogin entries[kSavedLoginSlots];
};

// ---- the password cipher

// Makes the cipher with the key of the folder's key file (made when missing or damaged; a
// damaged key file is replaced, and passwords kept under the old key read as empty). FALSE when
// no key can be read or made, or the cipher cannot be created: passwords then are neither
// enciphered nor deciphered.
BOOL CreatePasswordCipher(LPCSTR folder);
void DestroyPasswordCipher();
// kSavedPasswordBytes bytes holding the cipher's output for the text (at most
// kLoginPasswordMaxChars characters) with its NUL, zero-filled; all zeros without a cipher. The
// buffer is shared: the next call overwrites it.
const uint8_t* EncryptPassword(LPCSTR text);
// The password text of a stored field, or "" when the field holds no password this key wrote.
// Shared like the other.
LPCSTR DecryptPassword(const uint8_t* stored);

// ---- the file

// Decodes file bytes into an image: missing bytes count as zero; the count, the last-used and
// the next-slot indices are brought into range, every name is terminated, and an entry without
// the keep flag loses its password.
void ReadSavedLoginsImage(const uint8_t* bytes, size_t size, SavedLoginsImage& image);
void WriteSavedLoginsImage(const SavedLoginsImage& image, uint8_t bytes[kSavedLoginsFileBytes]);

// Clears the image, then reads the folder's file into it (at most kSavedLoginsFileBytes). FALSE
// when there is no file to read.
BOOL LoadSavedLogins(LPCSTR folder);
const SavedLoginsImage& GetSavedLogins();

// The entry stored after the next successful login: the name (cut to 15 characters), and the
// enciphered password only when keep is set.
void PrepareSavedLogin(LPCSTR name, LPCSTR password, BOOL keep);
const SavedLogin& GetPreparedLogin();
// Stores the prepared entry in the next slot (the eleventh overwrites the oldest), makes it the
// last used and writes the file. FALSE, the image and the file unchanged, when it cannot be written.
BOOL SaveNewLogin(LPCSTR folder);
// Stores the prepared entry over the valid entry of the same name, or as a new login when none
// has it; it becomes the last used; the file is written as above.
BOOL SaveLogin(LPCSTR folder);
