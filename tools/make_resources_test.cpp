// The resource compiler: the program's own table (texts byte for byte, the version block), and
// scripts compiled by the tool here and read back through the window layer's loaders.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/module.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"
#include "platform/win32/windows.h"
#include "shell/program_resources.h"
#include "testing/test_support.h"

// Checks two sources of resources through the same loaders. The first group of tests registers the
// program's own table, then reads strings, dialogs, menus, accelerators and the version block back
// and compares them with values written out here, and it also scans resource texts and source
// literals for UTF-8 bytes. The second group goes through a fixture that writes a script to a
// temporary folder, runs the resource tool on it as a child process, registers the resulting table
// and loads from it. In both groups registration has to come before a load, because the loaders
// are asked by id or name and not handed the table.
extern char** environ;

namespace {

// Builds the string from the returned length, so an id without text gives an empty string. A
// caller cannot tell a missing id from an empty text through this helper.
std::string Load(UINT id) {
    char buffer[2048];
    int n = LoadStringA(nullptr, id, buffer, sizeof buffer);
    return std::string(buffer, (size_t)n);
}

// Expected texts are spelled as Windows-1252 bytes. A literal is split after a hex escape when the
// next letter is itself a hex digit: in "\xC9" "dition" the d would otherwise be read as part of
// the escape.
TEST(ProgramResources, GivenTextsAreStoredByteForByteInWindows1252) {
    ASSERT_TRUE(RegisterProgramResources());
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {1850, "LEXADORE\xAE \xC9"
               "dition 2005"},
        {1852, "LEXADORE\xAE"},
        {1853, "&Oui"},
        {1857, "&Ignorer"},
        {1859, "Lexadore"},
        {1947, "Un autre utilisateur a lanc\xE9 LEXADORE\xAE \xC9"
               "dition 2005. Vous ne pouvez pas le lancer "
               "pour le moment."},
        {2132, "Une erreur fatale s'est produite pendant le chargement des ressources de LEXADORE\xAE. Le "
               "programme va se fermer."},
        {2038, "%s a fait %d\n"},
        {1946, "Votre score : \r\n%d\r\n"},
        {2040, "\nTop du Top :  "},
        {2167, "%s' est un nom r\xE9serv\xE9.\r\nVeuillez choisir un autre nom."},
        {2432, "Les noms de joueurs ne peuvent contenir \\ / : * ? "},
        {3035, "Pour acc\xE9"
               "der au menu, appuyer sur la touche \"Echap\"."},
        {3103, "L'option \"Tour perdu si mot non valide\" a \xE9t\xE9 s\xE9lectionn\xE9"
               "e !"},
        {2964, "\t\t\t        STANDARD\t\t        DUPLICATE\r\n\r\n"},
        {2074, "F\xC9LICITATIONS !\n %s"},
        {3030, "[Ma\xEEtre]"},
        {2049, "Nul"},
        {3021, "%s a gagn\xE9."},
        {2996, "moves list"},
        {2612, "Impression LEXADORE\xAE"},
        {2940, "Quitter maintenant ?"},
        {3123, "Le chargement des donn\xE9"
               "es a \xE9"
               "chou\xE9.\nUn fichier de donn\xE9"
               "es est introuvable."},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every wrong
    // string with its id.
    for (const Case& c : cases) EXPECT_EQ(Load(c.id), c.text) << "string " << c.id;
}

TEST(ProgramResources, IdsWithoutTextHaveNone) {
    ASSERT_TRUE(RegisterProgramResources());
    // 2941 is shown on the status line and must stay empty; 1861 and 1864 are panes never saved.
    for (UINT id : {2941u, 1861u, 1864u}) {
        // The buffer starts as "x" so that the second check proves something: it passes only if
        // the call writes a terminator even when it returns 0.
        char buffer[16] = "x";
        EXPECT_EQ(LoadStringA(nullptr, id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
}

// Read independently of the tool: every "id, text" line of the script's string table.
TEST(ProgramResources, ScriptGivesNoStringIdTwice) {
    // The table is registered as well as the script read, because each id found in the text is
    // also loaded below to show that it reached the program.
    ASSERT_TRUE(RegisterProgramResources());
    std::ifstream in(std::string(LEXADORE_SOURCE_DIR) + "/data/lexadore.rc");
    ASSERT_TRUE(in);
    std::map<int, int> seen;
    std::string line;
    bool inTable = false;
    int lineNo = 0, count = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // rfind with position 0 tests whether the line starts with the word. The flag limits the
        // scan to string tables, so numbered lines inside dialogs or menus are not taken for
        // string ids.
        if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
        if (inTable && line.rfind("END", 0) == 0) inTable = false;
        size_t p = line.find_first_not_of(' ');
        // Entries count only when their first character after the spaces is a digit. BEGIN, blank
        // lines and comments drop out here, as does an entry that gives its id by a defined name.
        if (!inTable || p == std::string::npos || !isdigit((unsigned char)line[p])) continue;
        // atoi stops at the first character that is not a digit, so a line starting "    1850, "
        // gives 1850.
        int id = atoi(line.c_str() + p);
        ++count;
        // emplace leaves an existing entry alone and returns false, so on a repeat seen[id] still
        // holds the line of the first use and the message can name both lines.
        EXPECT_TRUE(seen.emplace(id, lineNo).second)
            << "string " << id << " on lines " << seen[id] << " and " << lineNo;
        // Id 2941 is exempt because its text is meant to be empty. Another numbered id that loads
        // as empty fails, whether its text is blank or it never reached the table.
        EXPECT_FALSE(Load((UINT)id).empty() && id != 2941) << "string " << id << " did not load";
    }
    // Without this the test would also pass if the layout of the script changed and no line
    // matched.
    EXPECT_GT(count, 0);
}

// Where a text holds a byte sequence of UTF-8 (a lead byte and its continuation bytes): the
// text was stored as the script spells it, not in Windows-1252. npos when it holds none.
size_t Utf8SequenceAt(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // char may be signed, in which case 0xC3 would be negative and none of the range tests
        // below would match.
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: C3 needs one, E2 two, F0 three. C0, C1 and F5
        // upwards cannot start a sequence in UTF-8 and get 0, like ASCII and stray continuation
        // bytes.
        size_t follow = c >= 0xC2 && c <= 0xDF   ? 1
                        : c >= 0xE0 && c <= 0xEF ? 2
                        : c >= 0xF0 && c <= 0xF4 ? 3
                                                 : 0;
        // A sequence cut off by the end of the text does not count. In "fin \xC3" the size is 5
        // and the lead byte is at 4, so 4 + 1 >= 5 skips it.
        if (follow == 0 || i + follow >= text.size()) continue;
        bool all = true;
        // Continuation bytes have the top bits 10, so masking with C0 must leave 80. This is what
        // separates the encodings: in Windows-1252 "\xE9" "di", E9 looks like a lead byte, but d
        // is 0x64 and masks to 0x40.
        for (size_t k = 1; k <= follow; ++k) all &= (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (all) return i;
    }
    return std::string::npos;
}

TEST(ProgramResources, Utf8SequenceIsFoundOnlyInUtf8) {
    // Six ASCII letters come before the pair C3 A9, so the answer is the offset of the lead byte,
    // 6.
    EXPECT_EQ(Utf8SequenceAt("Interm\xC3\xA9"
                             "diaire"),
              6u);
    EXPECT_EQ(Utf8SequenceAt("\xE2\x80\x99"), 0u);
    // The accented letters here are single bytes: the first E9 is followed by plain letters, C0 is
    // no lead byte, and the last E9 has no room for two more bytes.
    EXPECT_EQ(Utf8SequenceAt("Interm\xE9"
                             "diaire \xC0 \xE9t\xE9"),
              std::string::npos);
    EXPECT_EQ(Utf8SequenceAt("fin \xC3"), std::string::npos);
}

// The menu texts of a menu and its popups, each prefixed with the path that leads to it.
void CollectMenuTexts(HMENU menu, const std::string& path,
                      std::vector<std::pair<std::string, std::string>>* out) {
    // Walks by position because separators and popups have no command id to ask for. A popup's own
    // title is recorded first and its items after it, so a failure reported at "menu 1870/0/1"
    // means the second item of the first popup.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Cleared for each item, so an item without text is recorded as empty and not with the
        // text of the one before.
        char text[256] = "";
        GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        out->push_back({path + "/" + std::to_string(i), text});
        if (HMENU sub = GetSubMenu(menu, i)) CollectMenuTexts(sub, path + "/" + std::to_string(i), out);
    }
}

// The names of the dialogs the scripts name by word rather than by number.
std::vector<std::string> NamedDialogs() {
    std::vector<std::string> names;
    for (const char* script :
         {"lexadore", "shell", "media", "players", "play", "panels", "view", "crossagrams"}) {
        std::ifstream in(std::string(LEXADORE_SOURCE_DIR) + "/data/" + script + ".rc");
        std::string line;
        while (std::getline(in, line)) {
            // The name is what stands before the keyword, so "IDD_MESSAGEBOX DIALOG 0, 0" gives
            // "IDD_MESSAGEBOX". Lines starting with a digit are left out because the caller tries
            // the numbered dialogs itself, and lines starting with a space are not at the top
            // level. Reading line[0] is valid since a match means the line is not empty.
            size_t at = line.find(" DIALOG ");
            if (at != std::string::npos && !std::isdigit(static_cast<unsigned char>(line[0])) &&
                line[0] != ' ')
                names.push_back(line.substr(0, at));
        }
    }
    return names;
}

// Every text the program can show from its resources: the string table, the dialogs' captions and
// controls, the menus and the credits. The program's texts are Windows-1252; a UTF-8 sequence in
// one would be drawn as two or three wrong characters ("IntermÃ©diaire").
TEST(ProgramResources, NoShownTextHoldsUtf8) {
    ASSERT_TRUE(RegisterProgramResources());
    std::vector<std::pair<std::string, std::string>> texts;
    int strings = 0, dialogs = 0, menus = 0;
    // Resource ids are 16 bits wide, so trying each value finds strings without depending on a
    // list that would have to be kept up to date.
    for (UINT id = 0; id < 0x10000; ++id) {
        std::string text = Load(id);
        if (!text.empty()) {
            texts.push_back({"string " + std::to_string(id), text});
            ++strings;
        }
    }
    // Shared by the numbered and the named dialogs. A name without a template returns quietly,
    // which lets the loop below try each number. The ASSERT leaves only the lambda, so a template
    // that cannot be read fails the test but the scan goes on with the next one.
    auto addDialog = [&](LPCSTR name, const std::string& label) {
        DWORD size = 0;
        const BYTE* data = ResourceBytes(name, RT_DIALOG, &size);
        if (data == nullptr) return;
        CDialogTemplate t;
        ASSERT_TRUE(ReadDialogTemplate(data, size, &t)) << label;
        ++dialogs;
        texts.push_back({label + " caption", t.caption});
        for (const CDialogItemTemplate& item : t.items)
            texts.push_back({label + " control " + std::to_string(item.id), item.text});
    };
    // Starts at 1 because MAKEINTRESOURCEA(0) is a null pointer and not a usable name.
    for (UINT id = 1; id < 0x10000; ++id) addDialog(MAKEINTRESOURCEA(id), "dialog " + std::to_string(id));
    for (const std::string& name : NamedDialogs()) addDialog(name.c_str(), "dialog " + name);
    for (UINT id = 1; id < 0x10000; ++id) {
        // Looking for the resource first separates a number that has no menu, which is skipped,
        // from a menu that exists but does not load, which fails below.
        if (FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_MENU) == nullptr) continue;
        HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr) << id;
        CollectMenuTexts(menu, "menu " + std::to_string(id), &texts);
        // Destroying the top menu also destroys its popups. The collected texts are std::string
        // copies and outlive it.
        DestroyMenu(menu);
        ++menus;
    }
    DWORD size = 0;
    const BYTE* credits = ResourceBytes("CREDITS", RT_RCDATA, &size);
    ASSERT_NE(credits, nullptr);
    // Raw data carries a size and need not end in a zero byte, so the text is built from pointer
    // and length.
    texts.push_back({"credits", std::string(reinterpret_cast<const char*>(credits), size)});
    // The tables are all there: a loop that found nothing would prove nothing.
    EXPECT_GT(strings, 300);
    // The limits are floors and not exact counts, so adding resources needs no change here, while
    // a scan that suddenly finds very little fails.
    EXPECT_GT(dialogs, 50) << dialogs;
    EXPECT_GT(menus, 3) << menus;
    for (const auto& [where, text] : texts) {
        size_t at = Utf8SequenceAt(text);
        EXPECT_EQ(at, std::string::npos) << where << ": " << text;
    }
}

// The program's own sources (its tests and roads aside) hand their texts to boxes, lists and
// captions as they are written:
// a literal there holds no byte of UTF-8 (an accented letter is written "\xE9"), so that no
// text the program shows from its code is drawn as two characters.
TEST(ProgramResources, NoProgramLiteralHoldsUtf8) {
    int files = 0;
    // Each folder is read without its subfolders. Code put in a new folder is covered only once
    // that folder is named here.
    for (const char* folder :
         {"shell", "core", "view", "play", "players", "netplay", "online_sdk", "launcher"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(LEXADORE_SOURCE_DIR) + "/" + folder)) {
            std::string name = entry.path().filename().string();
            // The length test requires at least five characters, so a bare ".cpp" is not taken for
            // a source file.
            bool source = name.size() > 4 && (name.ends_with(".cpp") || name.ends_with(".h"));
            if (!source || name.find("_test") != std::string::npos ||
                name.find("test_support") != std::string::npos || name.find("_e2e") != std::string::npos)
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                // The literals of the line, up to a comment outside them.
                bool inside = false;
                // Collects the text between the quotes of one line, with the source spelling kept.
                // An accent written as the escape \xE9 is four ASCII characters here and passes,
                // while one typed directly arrives as its UTF-8 bytes and is caught.
                std::string literal;
                for (size_t i = 0; i < line.size(); ++i) {
                    char c = line[i];
                    // Two slashes start a comment only outside a literal, so text after "//"
                    // within quotes is still checked, and accents in comments are ignored.
                    if (!inside && c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
                    // Jumps over character literals, because '"' would otherwise open a string
                    // that never closes. The index lands on the closing quote, two further for 'x'
                    // and three further for an escaped one such as '\n', and the loop's own step
                    // then passes it.
                    if (!inside && c == '\'' && i + 2 < line.size()) {
                        i += line[i + 1] == '\\' ? 3 : 2;
                        continue;
                    }
                    // A quote after a backslash is part of the text, unless that backslash is
                    // itself escaped. In "a\\" the two characters before the last quote are both
                    // backslashes, so the literal ends there.
                    if (c == '"' && (i == 0 || line[i - 1] != '\\' || (i > 1 && line[i - 2] == '\\'))) {
                        inside = !inside;
                        continue;
                    }
                    if (inside) literal += c;
                }
                EXPECT_EQ(Utf8SequenceAt(literal), std::string::npos)
                    << folder << "/" << name << ":" << number;
            }
        }
    }
    // Guards against a wrong source folder or filter, which would leave nothing to check.
    EXPECT_GT(files, 200);
}

TEST(ProgramResources, VersionBlockAnswersVerQueryValue) {
    ASSERT_TRUE(RegisterProgramResources());
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    // Starts at 1 so that the check for 0 below shows that the call really wrote to it.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

    LPVOID value = nullptr;
    UINT length = 0;
    // The middle part of the path joins language and code page in hex: 0809, then 04e4, which is
    // 1252. It has to agree with the Translation value checked further down, since callers build
    // this path from that value.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080904e4\\FileVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "1.0.0.1");
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080904e4\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Lexadore\xAE 2005");

    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    // The root block is the fixed version structure of thirteen 32-bit fields, hence 52 bytes.
    ASSERT_EQ(length, 52u);
    const BYTE* fixed = static_cast<const BYTE*>(value);
    // Puts field i together from its bytes, low byte first, so the result depends neither on the
    // alignment of the block nor on the byte order of the machine.
    auto dword = [&](int i) {
        return (DWORD)fixed[i * 4] | ((DWORD)fixed[i * 4 + 1] << 8) | ((DWORD)fixed[i * 4 + 2] << 16) |
               ((DWORD)fixed[i * 4 + 3] << 24);
    };
    EXPECT_EQ(dword(0), 0xFEEF04BDu);
    EXPECT_EQ(dword(2), 0x00010000u); // 1.0
    EXPECT_EQ(dword(3), 0x00000001u); // .0.1

    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Four bytes are exactly one pair of 16-bit values, language then code page. A second
    // translation would make the length 8.
    ASSERT_EQ(length, 4u);
    const BYTE* t = static_cast<const BYTE*>(value);
    EXPECT_EQ(t[0] | (t[1] << 8), 0x809);
    EXPECT_EQ(t[2] | (t[3] << 8), 1252);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\080904e4\\NoSuchKey", &value, &length));
}

TEST(ProgramResources, GivenDialogTemplates) {
    ASSERT_TRUE(RegisterProgramResources());
    DWORD size = 0;
    // This dialog is looked up by name, the two further down by number. Both kinds of key go
    // through the same call.
    const BYTE* data = ResourceBytes("IDD_MESSAGEBOX", RT_DIALOG, &size);
    ASSERT_NE(data, nullptr);
    CDialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(data, size, &t));
    EXPECT_EQ(t.className, "ZVOMSGBOX");
    EXPECT_EQ(t.caption, "LEXADORE\xAE \xC9"
                         "dition 2005");
    EXPECT_EQ(t.face, "CG Omega");
    EXPECT_EQ(t.pointSize, 10);
    EXPECT_EQ(t.cx, 220);
    EXPECT_EQ(t.cy, 107);
    struct Item {
        DWORD id;
        const char* text;
        SHORT x, y, cx, cy;
    };
    const Item items[] = {
        {1, "&OK", 80, 80, 56, 12},
        {2, "&Annuler", 157, 80, 56, 12},
        {162,
         "&R\xE9"
         "essayer",
         2, 80, 56, 12},
        {163, "", 10, 10, 200, 60},
    };
    // Must stop the test on a mismatch, because the loop below indexes t.items by the length of
    // the expected list. Controls are compared by position, so their order in the script matters
    // too.
    ASSERT_EQ(t.items.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.items[i].id, items[i].id);
        EXPECT_EQ(t.items[i].text, items[i].text);
        EXPECT_EQ(t.items[i].x, items[i].x);
        EXPECT_EQ(t.items[i].y, items[i].y);
        EXPECT_EQ(t.items[i].cx, items[i].cx);
        EXPECT_EQ(t.items[i].cy, items[i].cy);
    }

    data = ResourceBytes(MAKEINTRESOURCEA(78), RT_DIALOG, &size);
    ASSERT_NE(data, nullptr);
    // The same t is filled again. The exact counts here and for the next dialog hold only if
    // reading replaces the items: four were left from the message box, three are expected now and
    // none after that.
    ASSERT_TRUE(ReadDialogTemplate(data, size, &t));
    EXPECT_EQ(t.caption, "Contr\xF4le du mode vid\xE9o de LEXADORE\xAE 2005");
    EXPECT_EQ(t.face, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.cx, 357);
    EXPECT_EQ(t.cy, 47);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[1].id, 1u);
    EXPECT_EQ(t.items[1].text, "Oui");
    // The kind of button sits in the low bits of the style next to flags such as WS_TABSTOP, so it
    // is masked out before comparing.
    EXPECT_EQ(t.items[1].style & BS_TYPEMASK, (DWORD)BS_DEFPUSHBUTTON);
    EXPECT_EQ(t.items[2].id, 8u);
    EXPECT_EQ(t.items[2].text, "Quitter");

    data = ResourceBytes(MAKEINTRESOURCEA(3014), RT_DIALOG, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(ReadDialogTemplate(data, size, &t));
    EXPECT_EQ(t.cx, 249);
    EXPECT_EQ(t.cy, 175);
    EXPECT_TRUE(t.items.empty());
}

TEST(ProgramResources, GivenMenusAndAccelerators) {
    ASSERT_TRUE(RegisterProgramResources());
    HMENU library = LoadMenuA(nullptr, MAKEINTRESOURCEA(1870));
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(GetMenuItemCount(library), 1);
    char text[64];
    // A popup title has no command id, so it is read by position. The items inside it can be read
    // by command, as done for 1872 below.
    GetMenuStringA(library, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Fichier");
    HMENU file = GetSubMenu(library, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(GetMenuItemID(file, 0), 1849u);
    EXPECT_EQ(GetMenuItemID(file, 1), 1872u);
    GetMenuStringA(file, 1872, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Charger une partie");
    DestroyMenu(library);

    HMENU lobby = LoadMenuA(nullptr, MAKEINTRESOURCEA(1550));
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(GetMenuItemCount(lobby), 2);
    GetMenuStringA(GetSubMenu(lobby, 0), 1618, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Quitter\tAlt+F4");
    // The state is a set of bits, so only the grayed bit is tested and other flags do not disturb
    // the check.
    EXPECT_TRUE(GetMenuState(GetSubMenu(lobby, 1), 1566, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(lobby);

    struct Table {
        UINT id;
        WORD key;
        WORD command;
    };
    for (const Table& t : {Table{1556, VK_ESCAPE, 1873}, Table{1568, VK_F11, 1588}}) {
        HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(t.id));
        ASSERT_NE(accel, nullptr) << t.id;
        // Has room for more than the one entry expected, so an extra entry would show up in the
        // returned count.
        ACCEL entries[4];
        ASSERT_EQ(CopyAcceleratorTableA(accel, entries, 4), 1) << t.id;
        // Compared for equality and not by mask, so an added modifier such as FCONTROL would fail
        // as well.
        EXPECT_EQ(entries[0].fVirt, FVIRTKEY) << t.id;
        EXPECT_EQ(entries[0].key, t.key) << t.id;
        EXPECT_EQ(entries[0].cmd, t.command) << t.id;
        DestroyAcceleratorTable(accel);
    }
}

// ---- scripts compiled by the tool

class ResourceTool : public ::testing::Test {
protected:
    // The stream is a temporary destroyed at the end of its statement, so the file is flushed and
    // closed before the path is returned and the tool can open it. Binary mode keeps the bytes as
    // given.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the tool on a script; the exit status, with its error text in *error.
    int Compile(const std::string& script, std::vector<BYTE>* table, std::string* error = nullptr,
                const std::vector<std::string>& more = {}) {
        std::string rc = Write("test.rc", script);
        // The names are the same for each call, so a second Compile in one test writes over the
        // files of the first. *table is meaningful only when the status is 0, since after a
        // refusal the blob may still be the earlier one.
        std::string blob = m_folder + "/test.bin", errors = m_folder + "/errors.txt";
        std::string tool = std::string(LEXADORE_BINARY_DIR) + "/tools/make_resources";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends only the child's standard error to the file. O_TRUNC drops the messages of an
        // earlier run, which would otherwise mix with the new ones.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {tool, rc, "--blob", blob};
        args.insert(args.end(), more.begin(), more.end());
        // The pointers refer into the strings of args, so args must be complete before this loop:
        // a later insert could move the strings and leave them dangling. The closing null ends the
        // list for the child.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns its error code directly and does not search PATH, so the tool is
        // given by its full path. The child inherits the environment of the test.
        int rcSpawn = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rcSpawn != 0) return -1;
        int status = 0;
        // Waits for the tool to end, so both files are complete before they are read below.
        waitpid(pid, &status, 0);
        std::ifstream e(errors);
        std::stringstream ss;
        ss << e.rdbuf();
        if (error != nullptr) *error = ss.str();
        std::ifstream b(blob, std::ios::binary);
        if (table != nullptr) {
            table->assign(std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
        }
        // A tool killed by a signal gives -1, as does one that could not be started. Tests that
        // expect a refusal compare with 1, so a crash does not pass for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Compiles and registers a script that must be good.
    void Register(const std::string& script) {
        // A failed ASSERT returns from this helper only, and the calling test carries on to its
        // own checks. Nothing in the fixture takes a registered table back, so a new script should
        // use ids and names that no other test registers.
        std::vector<BYTE> table;
        std::string error;
        ASSERT_EQ(Compile(script, &table, &error), 0) << error;
        m_tables.push_back(table); // the layer copies the resources; kept anyway for the test's life
        ASSERT_TRUE(ResourceRegisterData(m_tables.back().data(), m_tables.back().size()));
    }

    // Must stay declared before m_folder: members are initialised in the order of declaration, and
    // m_folder takes its path from this one.
    test_support::CTempFolder m_Temp{"make_resources_test"};
    std::string m_folder = m_Temp.String();
    // When the outer vector grows, the inner ones are moved and keep their buffers, so data
    // pointers handed out for earlier tables remain valid.
    std::vector<std::vector<BYTE>> m_tables;
};

TEST_F(ResourceTool, StringTableEscapesAndDefines) {
    // Two layers of escapes meet here. \xC3\xA9 is resolved by C++, so the script holds UTF-8 that
    // the tool must convert to E9, and E2 82 AC becomes 80, the euro sign. \\xE9 reaches the tool
    // as a written escape, whose byte goes into the text unconverted. Quotes are tried in both
    // spellings, \" and doubled.
    Register("#define IDS_FIRST 60001\n"
             "STRINGTABLE DISCARDABLE\n"
             "BEGIN\n"
             "    IDS_FIRST, \"caf\xC3\xA9 \xE2\x82\xAC \\\"cit\xC3\xA9\\\" \"\"bis\"\"\"\n"
             "    IDS_FIRST + 1 \"tab\\there\\r\\nline \\\\ end\"  // no comma is fine\n"
             "    60003, \"\\xE9\\x80\"\n"
             "END\n");
    EXPECT_EQ(Load(60001), "caf\xE9 \x80 \"cit\xE9\" \"bis\"");
    EXPECT_EQ(Load(60002), "tab\there\r\nline \\ end");
    EXPECT_EQ(Load(60003), "\xE9\x80");
}

TEST_F(ResourceTool, DialogTemplateKeepsStylesFontAndControls) {
    Register(
        "#define IDC_NAME 1001\n"
        "TESTDIALOG DIALOGEX 10, 20, 220, 107\n"
        "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
        "CAPTION \"R\xC3\xA9glages\"\n"
        "FONT 8, \"MS Sans Serif\", 700, 1\n"
        "CLASS \"ZVOMSGBOX\"\n"
        "BEGIN\n"
        "    LTEXT \"&Nom :\", IDC_STATIC, 7, 9, 40, 8\n"
        "    EDITTEXT IDC_NAME, 50, 7, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER\n"
        "    DEFPUSHBUTTON \"&Oui\", IDOK, 80, 80, 56, 12\n"
        "    AUTOCHECKBOX \"Son\", 1002, 7, 30, 50, 10, WS_DISABLED\n"
        "    CONTROL \"\", 1003, \"msctls_trackbar32\", 0x1 | WS_TABSTOP, 7, 50, 100, 15, WS_EX_CLIENTEDGE\n"
        "    COMBOBOX 1004, 7, 70, 60, 80, CBS_DROPDOWNLIST | WS_VSCROLL\n"
        "END\n"
        "77 DIALOG 0, 0, 100, 50\n"
        "BEGIN\n"
        "    PUSHBUTTON \"Quitter\", 8, 10, 10, 40, 14\n"
        "END\n");
    DWORD size = 0;
    // The script says TESTDIALOG, so this also shows that names are matched without regard to
    // case.
    const BYTE* data = ResourceBytes("TestDialog", RT_DIALOG, &size);
    ASSERT_NE(data, nullptr);
    CDialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(data, size, &t));
    // DS_SETFONT is not in the script's STYLE line. The FONT statement brings it in, as it marks a
    // template that carries font data.
    EXPECT_EQ(t.style, (DWORD)(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.cx, 220);
    EXPECT_EQ(t.cy, 107);
    EXPECT_EQ(t.caption, "R\xE9glages");
    EXPECT_EQ(t.className, "ZVOMSGBOX");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.face, "MS Sans Serif");
    EXPECT_EQ(t.weight, 700);
    EXPECT_EQ(t.italic, 1);
    struct Item {
        const char* className;
        DWORD id;
        DWORD style;
        DWORD exStyle;
        const char* text;
        SHORT x, y, cx, cy;
    };
    // Each control starts from these two styles and its keyword adds more: the edit, button and
    // combo keywords bring WS_TABSTOP, LTEXT brings WS_GROUP, and CONTROL adds nothing beyond what
    // is written. NOT WS_BORDER takes away the edit's border, so it is missing from the expected
    // style. IDC_STATIC is -1, stored as 0xFFFFFFFF.
    const DWORD base = WS_CHILD | WS_VISIBLE;
    const Item items[] = {
        {"STATIC", 0xFFFFFFFFu, base | SS_LEFT | WS_GROUP, 0, "&Nom :", 7, 9, 40, 8},
        {"EDIT", 1001, base | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL, 0, "", 50, 7, 100, 12},
        {"BUTTON", IDOK, base | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, "&Oui", 80, 80, 56, 12},
        {"BUTTON", 1002, base | BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 0, "Son", 7, 30, 50, 10},
        {"msctls_trackbar32", 1003, base | 0x1 | WS_TABSTOP, WS_EX_CLIENTEDGE, "", 7, 50, 100, 15},
        {"COMBOBOX", 1004, base | CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0, "", 7, 70, 60, 80},
    };
    ASSERT_EQ(t.items.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        const CDialogItemTemplate& got = t.items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.className, items[i].className);
        EXPECT_EQ(got.id, items[i].id);
        EXPECT_EQ(got.style, items[i].style);
        EXPECT_EQ(got.exStyle, items[i].exStyle);
        EXPECT_EQ(got.text, items[i].text);
        EXPECT_EQ(got.x, items[i].x);
        EXPECT_EQ(got.y, items[i].y);
        EXPECT_EQ(got.cx, items[i].cx);
        EXPECT_EQ(got.cy, items[i].cy);
    }
    // A DIALOG without STYLE gets the default popup style; numbered templates are found by number.
    data = ResourceBytes(MAKEINTRESOURCEA(77), RT_DIALOG, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(ReadDialogTemplate(data, size, &t));
    // This dialog has no FONT either, so DS_SETFONT must be absent, unlike in the first one.
    EXPECT_EQ(t.style, (DWORD)(WS_POPUP | WS_BORDER | WS_SYSMENU));
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].style, base | BS_PUSHBUTTON | WS_TABSTOP);
}

TEST_F(ResourceTool, MenuLoadsWithPopupsAndStates) {
    // In the title of the inner popup, "ce" is written \x63\x65 because a plain c after \xA9 would
    // be read as a further hex digit. In "R\xC3\xA9seau" the s ends the escape by itself.
    Register("1950 MENU\n"
             "BEGIN\n"
             "    POPUP \"&Fichier\"\n"
             "    BEGIN\n"
             "        MENUITEM \"&Ouvrir...\\tCtrl+O\", 101\n"
             "        MENUITEM SEPARATOR\n"
             "        MENUITEM \"&Son\", 102, CHECKED\n"
             "        MENUITEM \"&R\xC3\xA9seau\", 103, GRAYED\n"
             "        POPUP \"R\xC3\xA9\x63\x65nts\"\n"
             "        BEGIN\n"
             "            MENUITEM \"Un\", 110\n"
             "        END\n"
             "    END\n"
             "    MENUITEM \"&Quitter\", 199\n"
             "END\n");
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(1950));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 1), 199u);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    // The separator and the inner popup count as items, which gives five and puts the popup at
    // position 4.
    ASSERT_EQ(GetMenuItemCount(file), 5);
    char text[64];
    GetMenuStringA(file, 101, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Ouvrir...\tCtrl+O");
    GetMenuStringA(file, 103, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&R\xE9seau");
    // Read by position, since a separator has no command to look it up by.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(file, 102, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(file, 103, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(file, 101, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    HMENU recent = GetSubMenu(file, 4);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(GetMenuItemID(recent, 0), 110u);
    // Frees the popups along with the menu, so file and recent must not be used after this.
    DestroyMenu(menu);
}

TEST_F(ResourceTool, AcceleratorsKeepKeysAndModifiers) {
    Register("1951 ACCELERATORS\n"
             "BEGIN\n"
             "    VK_ESCAPE, 1873, VIRTKEY, NOINVERT\n"
             "    \"s\", 1801, VIRTKEY, CONTROL\n"
             "    \"^Z\", 1802\n"
             "    \"a\", 1803\n"
             "    VK_F4, 1804, VIRTKEY, ALT, SHIFT\n"
             "END\n");
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(1951));
    ASSERT_NE(table, nullptr);
    ACCEL got[8];
    // Covers how a quoted key is stored. With VIRTKEY, "s" becomes the key code 'S'. Without it
    // the character stays as typed, so "a" is 'a' with no flags, and "^Z" becomes the control
    // character 90 - 64 = 26. Entries are compared in script order.
    ASSERT_EQ(CopyAcceleratorTableA(table, got, 8), 5);
    const ACCEL want[] = {
        {FVIRTKEY | FNOINVERT, VK_ESCAPE, 1873},
        {FVIRTKEY | FCONTROL, 'S', 1801},
        {0, 26, 1802},
        {0, 'a', 1803},
        {FVIRTKEY | FALT | FSHIFT, VK_F4, 1804},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i].fVirt, want[i].fVirt) << i;
        EXPECT_EQ(got[i].key, want[i].key) << i;
        EXPECT_EQ(got[i].cmd, want[i].cmd) << i;
    }
    DestroyAcceleratorTable(table);
}

// A 3 x 2 picture, 24 bits, rows bottom-up and padded to 4 bytes.
std::string SmallBmp() {
    std::string b;
    // Writes the low byte first, as the format requires whatever the byte order of the machine.
    // The 32-bit writer below sends its low half through this one first.
    auto u16 = [&](unsigned v) {
        b.push_back((char)(v & 0xFF));
        b.push_back((char)(v >> 8));
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Three pixels of 3 bytes make 9, padded to 12 per row, so two rows take 24 bytes and the
    // whole file 14 + 40 + 24 = 78. The fields that follow must stay in this order, because the
    // format finds them by offset alone.
    const unsigned rowBytes = 12, pixels = rowBytes * 2;
    b += "BM";
    u32(14 + 40 + pixels);
    u32(0);
    u32(14 + 40);
    u32(40);
    u32(3);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    b.append(pixels, '\x40');
    return b;
}

TEST_F(ResourceTool, FilesBecomeResources) {
    // Both files go into the folder that will hold test.rc, because the script names them relative
    // to itself. They must exist before Register runs the tool.
    Write("pal.bmp", SmallBmp());
    Write("raw.dat", std::string("\x01\x02\x03", 3));
    Register("TESTPICTURE BITMAP \"pal.bmp\"\n"
             "TESTRAW RCDATA \"raw.dat\"\n");
    DWORD size = 0;
    const BYTE* dib = ResourceBytes("TESTPICTURE", RT_BITMAP, &size);
    ASSERT_NE(dib, nullptr);
    // A bitmap resource starts at the info header: of the 78 bytes in the file, the first 14 are
    // dropped and 64 remain. The first byte is then 40, the size of that header.
    EXPECT_EQ(size, 40u + 24u); // the file header is gone
    EXPECT_EQ(dib[0], 40);
    HBITMAP bitmap = LoadBitmapA(nullptr, "TestPicture");
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    DeleteObject(bitmap);
    const BYTE* raw = ResourceBytes("TESTRAW", RT_RCDATA, &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), size), std::string("\x01\x02\x03", 3));
}

TEST_F(ResourceTool, FurtherScriptsShareOneTableAndFindMadePictures) {
    // The picture lies in a folder below the scripts, so the bare name "made.bmp" is not found
    // beside them and has to come from the folder given with --search.
    std::string made = m_folder + "/made";
    ASSERT_EQ(mkdir(made.c_str(), 0700), 0);
    std::string picture = made + "/made.bmp";
    std::ofstream(picture, std::ios::binary) << SmallBmp();
    std::string second = Write("second.rc", "#define IDS_SECOND 60021\n"
                                            "STRINGTABLE\nBEGIN\n IDS_SECOND, \"two\"\nEND\n"
                                            "MADEPICTURE BITMAP \"made.bmp\"\n");
    std::vector<BYTE> table;
    std::string error;
    int status = Compile("STRINGTABLE\nBEGIN\n 60020, \"one\"\nEND\n", &table, &error,
                         {"--also", second, "--search", made});
    // The picture and its folder are removed before the status is asserted, so that a failed
    // compile does not leave them behind.
    unlink(picture.c_str());
    rmdir(made.c_str());
    ASSERT_EQ(status, 0) << error;
    m_tables.push_back(table);
    ASSERT_TRUE(ResourceRegisterData(m_tables.back().data(), m_tables.back().size()));
    EXPECT_EQ(Load(60020), "one");
    EXPECT_EQ(Load(60021), "two");
    DWORD size = 0;
    EXPECT_NE(ResourceBytes("MADEPICTURE", RT_BITMAP, &size), nullptr);

    // An id given in two scripts is refused, naming the second script's line.
    std::string repeat = Write("repeat.rc", "STRINGTABLE\nBEGIN\n 60020, \"again\"\nEND\n");
    EXPECT_EQ(Compile("STRINGTABLE\nBEGIN\n 60020, \"one\"\nEND\n", &table, &error, {"--also", repeat}), 1);
    EXPECT_NE(error.find("repeat.rc:3: string 60020 given twice"), std::string::npos) << error;
}

TEST_F(ResourceTool, BadScriptsAreRefusedWithTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The messages are matched as substrings, leaving out the path in front of the line number.
    // Numbers are tried past their limits: 65536 and 70000 do not fit 16 bits, and 40000 exceeds
    // 32767, the largest signed 16-bit coordinate. A valid character with no Windows-1252
    // counterpart and a broken sequence get the same message.
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n", ":4: string 1 given twice"},
        {"STRINGTABLE\nBEGIN\n 1, \"\xE6\xBC\xA2\"\nEND\n", ":3: text has a character outside Windows-1252"},
        {"STRINGTABLE\nBEGIN\n 1, \"\xC3\"\nEND\n", ":3: text has a character outside Windows-1252"},
        {"STRINGTABLE\nBEGIN\n IDS_NOWHERE, \"a\"\nEND\n", ":3: unknown name IDS_NOWHERE"},
        {"STRINGTABLE\nBEGIN\n 1, \"open\nEND\n", ":3: unterminated text"},
        {"STRINGTABLE\nBEGIN\n 1, \"a\"\n", "STRINGTABLE without END"},
        {"X BITMAP \"../secret.bmp\"\n", ":1: resource files are named relative to the script"},
        {"X BITMAP \"missing.bmp\"\n", ":1: cannot read"},
        {"X DIALOG 0, 0, 10, 10\nBEGIN\n SLIDER 1, 0, 0, 1, 1\nEND\n", ":3: unsupported control SLIDER"},
        {"X MENU\nBEGIN\n MENUITEM \"a\", 1\n MENUITEM \"b\", 2\nEND\nX MENU\nBEGIN\nEND\n",
         ":6: resource X of type 4 given twice"},
        {"X ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", ":3: an accelerator key is one character"},
        {"#if 0\n", ":1: unsupported directive #if"},
        {"X WAVE \"a.wav\"\n", ":1: unsupported resource type WAVE"},
        {"70000 MENU\nBEGIN\nEND\n", ":1: resource number 70000 out of range"},
        {"X DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", ":1: coordinate out of range"},
        {"STRINGTABLE\nBEGIN\n 65536, \"a\"\nEND\n", ":3: string id out of range"},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> table;
        std::string error;
        // Exactly 1 is the tool's own refusal. Compile gives -1 when the tool crashes or does not
        // start, which fails here.
        EXPECT_EQ(Compile(c.script, &table, &error), 1) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << "script:\n" << c.script << "error: " << error;
    }
}

} // namespace
