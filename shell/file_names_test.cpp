/*
 * Checks the name cleaning, the classification of directory entries and the type filters using
 * tables of inputs and expected results, without touching the disk. Cleaned wraps CleanFileName
 * for the name tests, and the test of the cut calls it directly with a tiny buffer. The kind tests
 * pass made-up headers to ClassifyFileKind, then ask KindMatchesType and TypeExtension about the
 * resulting kinds. Each table loop prints its input on failure, so the broken case can be found.
 */
#include "shell/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The buffer holds MAX_PATH bytes, so longer results would come back cut; the names used here are
// far shorter.
std::string Cleaned(const std::string& name) {
    char out[MAX_PATH];
    CleanFileName(name.c_str(), out, sizeof out);
    return out;
}

// Some cases depend on the order of steps: in "\x10  apr..." the control character goes first, and
// the blanks after it must still count as leading. "fin...  . " needs dots and blanks trimmed in
// one mixed loop, since trimming each sort once would leave some behind.
TEST(FileNames, AreCleanedOfWhatAFileNameCannotHold) {
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"partie", "partie"},
        {"   devant", "devant"},
        {"a/b", "a-b"},
        {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
        {"fin...  . ", "fin"},
        {"tab\there", "tabhere"},
        {"\x10  apr\xE8s un caract\xE8re de contr\xF4le", "apr\xE8s un caract\xE8re de contr\xF4le"},
        {"\xC9t\xE9 \xE0 Paris", "\xC9t\xE9 \xE0 Paris"},
        {"...", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Cleaned(c.typed), c.cleaned) << c.typed;
}

TEST(FileNames, OfTheUpperHalfBelow192OnlySevenCharactersStay) {
    // Repeats the list in KeptHighCharacter, so a change there must be made here too.
    const int kept[] = {138, 154, 156, 159, 161, 182, 191};
    for (int c = 128; c < 256; ++c) {
        // The letters on both sides keep the tested character away from the trimming at either
        // end, so only the character filter decides whether it stays.
        std::string name = std::string("x") + (char)c + "y";
        bool stays = c >= 192 || std::find(std::begin(kept), std::end(kept), c) != std::end(kept);
        EXPECT_EQ(Cleaned(name), stays ? name : std::string("xy")) << c;
    }
}

TEST(FileNames, TheCleanedNameIsCutToItsBuffer) {
    // Five bytes leave room for four characters and the NUL.
    char out[5];
    CleanFileName("abcdefgh", out, sizeof out);
    EXPECT_STREQ(out, "abcd");
}

TEST(FileKinds, ComeFromTheExtensionAndTheSavedGameFormatByte) {
    // Zero-filled, so only the format byte set below tells the two headers apart.
    BYTE current[SAVED_GAME_MIN_SIZE] = {}, older[SAVED_GAME_MIN_SIZE] = {};
    current[SAVED_GAME_KIND_BYTE] = 9;
    older[SAVED_GAME_KIND_BYTE] = 6;
    // "court.lxb" passes a size one byte short of the minimum, which must hide the file although
    // the array itself is long enough. "dossier.lxb" has no header, yet is a folder, because the
    // directory attribute is tested before the header.
    const struct {
        const char* name;
        DWORD attributes;
        const BYTE* header;
        DWORD size;
        int kind;
    } cases[] = {
        {"Partie.LXB", 0, current, SAVED_GAME_MIN_SIZE, FILE_KIND_GAME},
        {"vieille.lxb", 0, older, SAVED_GAME_MIN_SIZE, 6},
        {"court.lxb", 0, current, SAVED_GAME_MIN_SIZE - 1, FILE_KIND_HIDDEN},
        {"illisible.lxb", 0, nullptr, 0, FILE_KIND_HIDDEN},
        {"dossier.lxb", FILE_ATTRIBUTE_DIRECTORY, nullptr, 0, FILE_KIND_FOLDER},
        {"Tournois", FILE_ATTRIBUTE_DIRECTORY, nullptr, 0, FILE_KIND_FOLDER},
        {".cache", FILE_ATTRIBUTE_DIRECTORY, nullptr, 0, FILE_KIND_HIDDEN},
        {"secret.txt", FILE_ATTRIBUTE_HIDDEN, nullptr, 0, FILE_KIND_HIDDEN},
        {"notes.TXT", 0, nullptr, 0, FILE_KIND_TXT},
        {"image.bmp", 0, nullptr, 0, FILE_KIND_BMP},
        {"salle.lay", 0, nullptr, 0, FILE_KIND_LAY},
        {"sans extension", 0, nullptr, 0, FILE_KIND_OTHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFileKind(c.name, c.attributes, c.header, c.size), c.kind) << c.name;
}

TEST(FileKinds, EachTypeListsItsKindsAndFoldersAndAddsItsExtension) {
    EXPECT_TRUE(KindMatchesType(FILE_KIND_GAME, 2));
    // Kind 6 has no enumerator of its own; it lies between GAME_OLDEST (4) and GAME (9), the range
    // of type 2.
    EXPECT_TRUE(KindMatchesType(6, 2)) << "older games are listed (and refused on opening)";
    EXPECT_FALSE(KindMatchesType(FILE_KIND_TXT, 2));
    EXPECT_TRUE(KindMatchesType(FILE_KIND_FOLDER, 2));
    EXPECT_FALSE(KindMatchesType(FILE_KIND_HIDDEN, 0));
    EXPECT_TRUE(KindMatchesType(FILE_KIND_TXT, 0)) << "type 0 lists every file";
    EXPECT_FALSE(KindMatchesType(FILE_KIND_GAME, 4)) << "type 4 lists folders only";
    EXPECT_STREQ(TypeExtension(2), ".LXB");
    EXPECT_STREQ(TypeExtension(3), ".TXT");
    EXPECT_STREQ(TypeExtension(12), ".LAY");
    EXPECT_EQ(TypeExtension(0), nullptr);
}

} // namespace
