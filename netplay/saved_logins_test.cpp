// The saved logins: the 692-byte file written and read back, damaged files, no password unless
// kept, and the private random key beside the file.
#include "netplay/saved_logins.h"

#include "online_sdk/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// A file that cannot be opened gives an empty vector, not an error, so the tests assert the size
// before they index into the result.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation makes shorter content really end early, with no tail of the old file behind it; a
// file that already exists keeps its mode.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t LE32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Slot 0 starts at byte 12, slot 1 at 80 and slot 2 at 148. Inside an entry the password starts at
// +16 and the keep flag is the last byte, +67.
size_t EntryAt(int slot) { return size_t(kSavedLoginsHeaderBytes + slot * kSavedLoginBytes); }

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

} // namespace

// Gives each test a folder, key and cipher of its own. The image belongs to the whole process, so
// SetUp must also empty it, or logins saved by an earlier test would still be there.
class SavedLogins : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lexadore_logins_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_file = m_folder + "/" + kSavedLoginsFileName;
        m_key = m_folder + "/" + kPasswordKeyFileName;
        ASSERT_TRUE(CreatePasswordCipher(m_folder.c_str()));
        // The new folder holds no file yet, so this returns FALSE; it is called because it clears
        // the image first.
        LoadSavedLogins(m_folder.c_str());
    }
    void TearDown() override {
        DestroyPasswordCipher();
        unlink(m_file.c_str());
        unlink(m_key.c_str());
        rmdir(m_folder.c_str());
    }
    // The assertion returns from this helper only: a failed save is recorded, but the calling test
    // goes on.
    void Save(const char* name, const char* password, bool keep) {
        PrepareSavedLogin(name, password, keep);
        ASSERT_TRUE(SaveLogin(m_folder.c_str()));
    }
    std::string m_folder, m_file, m_key;
};

TEST_F(SavedLogins, TheFileIsWrittenWholeAndReadBack) {
    Save("Dora", "secret12", true);
    Save("Maximilien", "abcdef", false);
    Bytes file = ReadBytes(m_file);
    ASSERT_EQ(file.size(), size_t(kSavedLoginsFileBytes));
    EXPECT_EQ(LE32(file, 0), 2u);  // count
    EXPECT_EQ(LE32(file, 4), 1u);  // last used
    EXPECT_EQ(LE32(file, 8), 2u);  // next slot
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[EntryAt(0)]), "Dora");
    EXPECT_EQ(file[EntryAt(0) + 67], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[EntryAt(1)]), "Maximilien");
    EXPECT_EQ(file[EntryAt(1) + 67], 0);
    // Slots 2 to 9 were never filled: 692 - 148 = 544 zero bytes.
    EXPECT_TRUE(AllZero(&file[EntryAt(2)], size_t(kSavedLoginsFileBytes) - EntryAt(2)));

    // The kept password is the SDK's Blowfish of the text and its NUL under the key file's bytes.
    Bytes key = ReadBytes(m_key);
    ASSERT_EQ(key.size(), size_t(kPasswordKeyBytes));
    CBlowFish oracle;
    ASSERT_TRUE(oracle.SetKey(key.data(), key.size()));
    uint8_t expected[kSavedPasswordBytes] = {};
    uint32_t length = sizeof expected;
    // Nine bytes are the eight characters and the NUL: padded to 16, plus the 2-byte length, they
    // make 18. The length goes in as the room in the buffer and comes out as the bytes written.
    ASSERT_TRUE(oracle.Encrypt(reinterpret_cast<const uint8_t*>("secret12"), 9, expected, length));
    EXPECT_EQ(length, 18u);
    EXPECT_EQ(std::memcmp(&file[EntryAt(0) + 16], expected, sizeof expected), 0);

    ASSERT_TRUE(LoadSavedLogins(m_folder.c_str()));
    const SavedLoginsImage& image = GetSavedLogins();
    EXPECT_EQ(image.count, 2u);
    EXPECT_EQ(image.lastUsed, 1u);
    EXPECT_EQ(image.nextSlot, 2u);
    EXPECT_STREQ(DecryptPassword(image.entries[0].password), "secret12");
    EXPECT_STREQ(DecryptPassword(image.entries[1].password), "");
    uint8_t again[kSavedLoginsFileBytes];
    WriteSavedLoginsImage(image, again);
    EXPECT_EQ(std::memcmp(again, file.data(), sizeof again), 0);
}

TEST_F(SavedLogins, NoPasswordIsStoredUnlessKeepIsTicked) {
    Save("Dora", "secret12", false);
    EXPECT_TRUE(AllZero(GetPreparedLogin().password, kSavedPasswordBytes));
    Bytes file = ReadBytes(m_file);
    ASSERT_EQ(file.size(), size_t(kSavedLoginsFileBytes));
    EXPECT_TRUE(AllZero(&file[EntryAt(0) + 16], kSavedPasswordBytes + 1));
    // An old file with a password but no keep flag loses the password on reading.
    PutLE32(file, 0, 1);
    // The keep flag behind these bytes is still 0 from the save above, which is what makes the
    // reader drop them.
    std::memset(&file[EntryAt(0) + 16], 0x5A, kSavedPasswordBytes);
    WriteBytes(m_file, file);
    ASSERT_TRUE(LoadSavedLogins(m_folder.c_str()));
    EXPECT_TRUE(AllZero(GetSavedLogins().entries[0].password, kSavedPasswordBytes));
}

TEST_F(SavedLogins, TheEleventhNewLoginTakesTheOldestSlotAndASavedNameIsReplacedInPlace) {
    // Joueur0 to Joueur9 fill slots 0 to 9 and the next slot wraps to 0. Joueur10 then overwrites
    // Joueur0 there, so the count stays 10, the last used is 0 and the next slot is 1.
    for (int i = 0; i < 11; ++i) {
        std::string name = "Joueur" + std::to_string(i);
        PrepareSavedLogin(name.c_str(), "motdepasse", true);
        ASSERT_TRUE(SaveNewLogin(m_folder.c_str()));
    }
    const SavedLoginsImage& image = GetSavedLogins();
    EXPECT_EQ(image.count, 10u);
    EXPECT_EQ(image.lastUsed, 0u);
    EXPECT_EQ(image.nextSlot, 1u);
    EXPECT_STREQ(image.entries[0].name, "Joueur10");
    EXPECT_STREQ(image.entries[1].name, "Joueur1");

    // The name is found in slot 5 and the entry is replaced there: the count and the next slot
    // stay, only the last used moves.
    Save("Joueur5", "autremot", true);
    ASSERT_TRUE(LoadSavedLogins(m_folder.c_str()));
    EXPECT_EQ(image.count, 10u);
    EXPECT_EQ(image.lastUsed, 5u);
    EXPECT_EQ(image.nextSlot, 1u);
    EXPECT_STREQ(DecryptPassword(image.entries[5].password), "autremot");
    // A name over 15 characters and a password over 16 are cut to their fields.
    PrepareSavedLogin("UnNomBienTropLongPourLeChamp", "12345678901234567890", true);
    EXPECT_STREQ(GetPreparedLogin().name, "UnNomBienTropLo");
    // Sixteen characters and the NUL are 17 bytes, padded to 24; with the trailer that makes 26 of
    // the field's 51.
    EXPECT_STREQ(DecryptPassword(GetPreparedLogin().password), "1234567890123456");
}

TEST_F(SavedLogins, DamagedFilesAreBroughtIntoRange) {
    auto file = [](uint32_t count, uint32_t last, uint32_t next, size_t size = kSavedLoginsFileBytes) {
        Bytes b(size, 0);
        if (size >= 12) {
            PutLE32(b, 0, count);
            PutLE32(b, 4, last);
            PutLE32(b, 8, next);
        }
        return b;
    };
    Bytes unterminated = file(1, 0, 1);
    std::memset(&unterminated[EntryAt(0)], 'A', kSavedLoginBytes);  // name, password and keep all 'A'
    // The file ends after 17 bytes, five into the first name, so the NUL behind "Dora!" has to
    // come from missing bytes counting as zero.
    Bytes shortEntry = file(1, 0, 1, EntryAt(0) + 5);
    std::memcpy(&shortEntry[EntryAt(0)], "Dora!", 5);
    Bytes longer = file(2, 1, 2, 1000);
    std::memset(&longer[kSavedLoginsFileBytes], 0xEE, 1000 - kSavedLoginsFileBytes);
    // The expected values follow three rules. The count is capped at 10. A last-used index not
    // below the count becomes 0. While slots are free the next slot must equal the count, so 3, 5,
    // 7 reads as 3, 0, 3; with all ten taken a slot in range is kept, so 4 stays, but 77 becomes
    // 0.
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t count, last, next;
        const char* firstName;
    } cases[] = {
        {"empty file", {}, 0, 0, 0, ""},
        {"header cut", {7, 0, 0}, 7, 0, 7, ""},
        {"count far too large", file(0xFFFFFFFF, 99, 77), 10, 0, 0, ""},
        {"count 11, slots in range", file(11, 9, 4), 10, 9, 4, ""},
        {"next slot not after the last entry", file(3, 5, 7), 3, 0, 3, ""},
        {"last used beyond the count", file(2, 2, 2), 2, 0, 2, ""},
        {"name without its NUL", unterminated, 1, 0, 1, "AAAAAAAAAAAAAAA"},
        {"entry cut short", shortEntry, 1, 0, 1, "Dora!"},
        {"bytes past the end", longer, 2, 1, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(m_file, c.bytes);
        // Even the empty file counts as read. From the second case on, the image still holds the
        // login saved by the case before, so loading must replace all of it.
        ASSERT_TRUE(LoadSavedLogins(m_folder.c_str()));
        const SavedLoginsImage& image = GetSavedLogins();
        EXPECT_EQ(image.count, c.count);
        EXPECT_EQ(image.lastUsed, c.last);
        EXPECT_EQ(image.nextSlot, c.next);
        EXPECT_STREQ(image.entries[0].name, c.firstName);
        for (const SavedLogin& entry : image.entries) EXPECT_EQ(entry.name[kSavedLoginNameBytes - 1], 0);
        // A password that this key never wrote reads as nothing.
        EXPECT_STREQ(DecryptPassword(image.entries[0].password), "");
        // The next login lands inside the ten slots and the file stays 692 bytes.
        Save("Nouveau", "nouveau1", true);
        EXPECT_EQ(ReadBytes(m_file).size(), size_t(kSavedLoginsFileBytes));
        EXPECT_LE(GetSavedLogins().count, 10u);
        EXPECT_LT(GetSavedLogins().lastUsed, GetSavedLogins().count);
        EXPECT_STREQ(GetSavedLogins().entries[GetSavedLogins().lastUsed].name, "Nouveau");
    }
}

TEST_F(SavedLogins, StoredFieldsThatAreNoPasswordOfOursDecipherToNothing) {
    uint8_t field[kSavedPasswordBytes];
    std::memcpy(field, EncryptPassword("secret12"), sizeof field);
    ASSERT_STREQ(DecryptPassword(field), "secret12");
    // For these 9 bytes the field holds two blocks at 0 to 15, the length at 16 and 17, and zeros
    // from 18 to 50. Each case spoils one byte: a length of 40 exceeds the 16 block bytes, 0
    // leaves out even the NUL, and the other two break the zero fill.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"length word over the blocks", 16, 40},
        {"length word zero", 16, 0},
        {"a byte after the trailer", 30, 1},
        {"the last byte of the field", 50, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t damaged[kSavedPasswordBytes];
        std::memcpy(damaged, field, sizeof damaged);
        damaged[c.at] = c.value;
        EXPECT_STREQ(DecryptPassword(damaged), "");
    }
    uint8_t full[kSavedPasswordBytes];
    std::memset(full, 0xFF, sizeof full);
    EXPECT_STREQ(DecryptPassword(full), "");
    // Without a cipher nothing is enciphered or deciphered.
    DestroyPasswordCipher();
    // TearDown destroys the cipher once more, so that call must also work when there is none.
    EXPECT_TRUE(AllZero(EncryptPassword("secret12"), kSavedPasswordBytes));
    EXPECT_STREQ(DecryptPassword(field), "");
}

TEST_F(SavedLogins, TheKeyIsRandomPrivateAndKeptAcrossSessions) {
    Save("Dora", "secret12", true);
    EXPECT_EQ(ModeOf(m_key), mode_t(0600));
    EXPECT_EQ(ModeOf(m_file), mode_t(0600));
    Bytes key = ReadBytes(m_key);
    ASSERT_EQ(key.size(), size_t(kPasswordKeyBytes));

    // The next session reads the same key, and a key file others can read is made private.
    ASSERT_EQ(chmod(m_key.c_str(), 0644), 0);
    ASSERT_TRUE(CreatePasswordCipher(m_folder.c_str()));
    EXPECT_EQ(ReadBytes(m_key), key);
    EXPECT_EQ(ModeOf(m_key), mode_t(0600));
    ASSERT_TRUE(LoadSavedLogins(m_folder.c_str()));
    EXPECT_STREQ(DecryptPassword(GetSavedLogins().entries[0].password), "secret12");

    // Another user's folder gets a key of its own.
    char pattern[] = "/tmp/lexadore_logins_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string other = pattern;
    // From here the cipher works under the other folder's key, until it is made again for the
    // first folder. The image still holds the field written under the first key.
    ASSERT_TRUE(CreatePasswordCipher(other.c_str()));
    Bytes otherKey = ReadBytes(other + "/" + kPasswordKeyFileName);
    EXPECT_EQ(otherKey.size(), size_t(kPasswordKeyBytes));
    EXPECT_NE(otherKey, key);
    EXPECT_STRNE(DecryptPassword(GetSavedLogins().entries[0].password), "secret12");
    unlink((other + "/" + kPasswordKeyFileName).c_str());
    rmdir(other.c_str());

    // A damaged key file is replaced by a new private key.
    WriteBytes(m_key, {1, 2, 3, 4, 5});
    // Five bytes cannot be a 16-byte key, so a new one is made, and the password saved under the
    // old key no longer reads back.
    ASSERT_TRUE(CreatePasswordCipher(m_folder.c_str()));
    EXPECT_EQ(ReadBytes(m_key).size(), size_t(kPasswordKeyBytes));
    EXPECT_EQ(ModeOf(m_key), mode_t(0600));
    EXPECT_STRNE(DecryptPassword(GetSavedLogins().entries[0].password), "secret12");
}

TEST_F(SavedLogins, AMissingFileOrAnUnwritableFolderChangesNothing) {
    EXPECT_FALSE(LoadSavedLogins(m_folder.c_str()));
    EXPECT_EQ(GetSavedLogins().count, 0u);
    Save("Dora", "secret12", true);
    std::string nowhere = m_folder + "/absent";
    PrepareSavedLogin("Max", "abcdef", true);
    // A folder that does not exist refuses the write for any user, root included. Max would have
    // taken slot 1; after the failed write the count, the next slot and that entry must be as
    // Dora's save left them.
    EXPECT_FALSE(SaveNewLogin(nowhere.c_str()));
    EXPECT_EQ(GetSavedLogins().count, 1u);
    EXPECT_EQ(GetSavedLogins().nextSlot, 1u);
    EXPECT_STREQ(GetSavedLogins().entries[1].name, "");
    EXPECT_FALSE(CreatePasswordCipher(nowhere.c_str()));
    EXPECT_FALSE(LoadSavedLogins(nullptr));
}
