// Tests of the condition and action languages and of variable expansion.
#include "launcher/languages.h"

#include "launcher/main_module.h"
#include "launcher/test_fixture.h"

// Checks the term search first on plain strings, then the two languages and the expansion through
// a recording host. Most tests are tables whose rows run through ExtractTerm, Visible or Act,
// after which the result, CurrentPage and the boxes or events of the host are compared. The host
// and the page keep their state between rows, so the loops set or clear what they compare. Files,
// registry values and environment variables are created at the start of the tests that need them.
TEST(ExtractTerm, Table) {
    struct Case {
        const char *text, *name, *open, *close, *argument, *rest;
    } cases[] = {
        {"IfPage(2)", "IfPage", "(", ")", "2", ""},
        {"ifpage(2)&IFPAGE(2)", "IfPage", "(", ")", "2", "&"},          // every copy, any case
        {"IfPage(2)|IfPage(3)", "IfPage", "(", ")", "2", "|IfPage(3)"}, // only the same argument
        {"Run(a(b)c)&x", "Run", "(", ")", "a(b)c", "&x"},               // nesting counted
        {"Run()&Quit", "Run", "(", ")", "", "Run()&Quit"},              // empty argument
        {"Run(abc", "Run", "(", ")", "", "Run(abc"},                    // unclosed
        {"Msgbox(x)", "Run", "(", ")", "", "Msgbox(x)"},                // absent
        {"ReRun(x)", "Run", "(", ")", "x", "Re"},                       // found inside a word
        {"REG{HKEY_USERS|a|b}\\x", "reg", "{", "}", "HKEY_USERS|a|b", "\\x"},
        {"NeverMind Never", "Never", "", "", "Never", "Mind "}, // bare, anywhere
        {"IfFileExist(D:\\Never\\a.txt)", "Never", "", "", "Never", "IfFileExist(D:\\\\a.txt)"},
        {"Always", "Never", "", "", "", "Always"},
    };
    for (const Case& c : cases) {
        // The search changes its text, so each row works on a copy; rest is what must be left in
        // it.
        std::string text = c.text;
        EXPECT_EQ(ExtractTerm(text, c.name, c.open, c.close), c.argument) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// The marked value holds both a closing bracket and a complete term opening. Neither may count:
// Run is not found, and the argument of Msgbox runs on to the bracket behind the end mark.
TEST(ExtractTerm, MarkedValuesHoldNoTerms) {
    std::string marked = std::string("Msgbox(") + kValueStart + "a)&Run(evil" + kValueEnd + ")";
    std::string text = marked;
    EXPECT_EQ(ExtractTerm(text, "Run", "(", ")"), "");
    // The argument comes back with its marks, which later steps still need.
    EXPECT_EQ(ExtractTerm(text, "Msgbox", "(", ")"), std::string(1, kValueStart) + "a)&Run(evil" + kValueEnd);
    EXPECT_EQ(text, "");
    text = std::string("Always") + kValueStart + "Never" + kValueEnd;
    EXPECT_EQ(ExtractTerm(text, "Never", "", ""), "");
}

// Visible and Act expand the text first and then evaluate it with '&' as the starting operator,
// the same two steps a panel item goes through.
class LanguagesTest : public LauncherTest {
protected:
    bool Visible(const std::string& visibility) {
        std::string text = ExpandVariables(visibility);
        return EvaluateVisibility(text, '&');
    }
    bool Act(const std::string& action) {
        std::string text = ExpandVariables(action);
        return RunAction(text, '&');
    }
};

// The rows with "|IfPage(1)&IfPage(2)" show that a leading bar governs the first term and its
// rest. On page 3 the first test is false, the rest is false && true, and false || false hides the
// item; on page 2 the rest is true and shows it.
TEST_F(LanguagesTest, Visibility) {
    WriteFile("setup.exe", "x");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Path", "C:\\Game");
    // Present in the registry but empty, which IfRegExist treats as missing.
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Empty", "");
    struct Case {
        const char* text;
        SHORT page;
        bool expected;
    } cases[] = {
        {"", 1, true},
        {"unknown words", 1, true},
        {"Always", 1, true},
        {"Never", 1, false},
        {"Always|Never", 1, true},
        {"IfPage(1)|IfPage(2)", 1, true},
        {"IfPage(1)|IfPage(2)", 2, false},
        {"|IfPage(1)&IfPage(2)", 1, true},
        {"|IfPage(1)&IfPage(2)", 2, true},
        {"|IfPage(1)&IfPage(2)", 3, false},
        {"Always | IfPage(2)", 1, false}, // the bar is not the first character of the rest
        {"Always | IfPage(2)", 2, true},
        {"IfPage(x)", 1, false},
        {"IfFileExist(setup.exe)", 1, true}, // relative to the launcher folder
        {"IfFileExist(\\setup.exe)", 1, false},
        {"IfFileNotExist(nothing-here.txt)", 1, true},
        {"IfFileExist(D:\\Never\\a.txt)", 1, false},
        {"IfRegExist(HKEY_CURRENT_USER|Software\\Test|Path)", 1, true},
        {"IfRegExist(hkey_current_user | Software\\test | path)", 1, true},
        {"IfRegExist(HKEY_CURRENT_USER|Software\\Test|Empty)", 1, false},
        {"IfRegNotExist(HKEY_CURRENT_USER|Software\\Test|Missing)", 1, true},
        {"IfRegNotExist(HKEY_CURRENT_USER|Software\\Test|Path)&Always", 1, false},
        {"|IfRegNotExist(HKEY_CURRENT_USER|Software\\Test|Path)|IfPage(1)", 1, true},
        {"IfPage(2)&IfPage(2)", 2, true}, // repeated term evaluated once
    };
    for (const Case& c : cases) {
        // Conditions read the global page at the moment they are evaluated, so it has to be set
        // before Visible.
        CurrentPage = c.page;
        EXPECT_EQ(Visible(c.text), c.expected) << c.text << " on page " << c.page;
    }
    // Unknown words, a page that is no number and missing files or values are all silent; only a
    // faulty registry reference would raise a box here.
    EXPECT_TRUE(host.boxes.empty());
}

// The file is created with other capitals and a forward slash, yet must be found through a full
// path with backslashes in lower case.
TEST_F(LanguagesTest, VisibilityFilesAreThePlatformsPaths) {
    WriteFile("Data/Setup.EXE", "x");
    std::string path = folder + "\\data\\setup.exe";
    EXPECT_TRUE(Visible("IfFileExist(" + path + ")"));
    EXPECT_FALSE(Visible("IfFileNotExist(" + path + ")"));
    EXPECT_FALSE(Visible("IfFileExist(" + folder + "\\data)")); // a folder is not a file
}

TEST_F(LanguagesTest, RestIsEvaluatedEvenWhenNotNeeded) {
    // Never decides, yet the faulty registry reference in the rest still warns, once per run.
    EXPECT_FALSE(Visible("Never&IfRegExist(HKEY_NOWHERE|a|b)"));
    EXPECT_FALSE(Visible("Never&IfRegExist(HKEY_NOWHERE|a|b)"));
    // Two evaluations but one box: the second warning has the same text and is already in the set
    // of shown ones.
    ASSERT_EQ(host.boxes.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(host.boxes[0].text.rfind("Wrong Hive key\r\n\r\nPlease use : \r\n\tHKEY_CLASSES_ROOT", 0), 0u);
    EXPECT_EQ(host.boxes[0].caption, "Test Product");
    EXPECT_EQ(host.boxes[0].icon, eBoxWarning);
}

// events lists the calls to the host in order and shows that the rest runs first:
// "Msgbox(Hello)&Run(setup.exe)" opens the program before the box, and "Run(setup.exe)&Quit"
// closes the panel before the program is opened. redraw is the result of RunAction, which is true
// for an empty action because no term objects.
TEST_F(LanguagesTest, Actions) {
    // The file must exist for the "open:" events; "x" has no file and is reported as "run:x".
    WriteFile("setup.exe", "x");
    struct Case {
        const char* text;
        SHORT pageBefore;
        bool redraw;
        SHORT pageAfter;
        std::vector<std::string> events;
    } cases[] = {
        {"", 1, true, 1, {}},
        {"ChangePage(2)", 1, true, 2, {}},
        {"ChangePage(1)", 1, false, 1, {}},
        {"Run(x)&ChangePage(2)", 1, false, 2, {"run:x"}},
        {"|Run(setup.exe)&ChangePage(2)", 1, true, 2, {"open:" + folder + "\\setup.exe"}},
        {"Msgbox(Hello)&Run(setup.exe)", 1, false, 1, {"open:" + folder + "\\setup.exe", "box:Hello"}},
        {"Run(setup.exe)&Quit", 1, false, 1, {"close", "open:" + folder + "\\setup.exe"}},
        {"Msgbox(Quit now)", 1, false, 1, {"box:Quit now"}},
        {"Msgbox(Nothing to add)", 1, false, 1, {}},
        {"YesNo(Install?|Run(setup.exe)|Nothing)", 1, false, 1, {}},
        {"Msgbox( First | second )", 1, false, 1, {"box:First"}},
        {"ChangePage(x)", 1, false, 1, {}},
        {"Quit", 1, false, 1, {"close"}},
    };
    for (const Case& c : cases) {
        host.events.clear();
        CurrentPage = c.pageBefore;
        EXPECT_EQ(Act(c.text), c.redraw) << c.text;
        // Compared apart from the result, because "Run(x)&ChangePage(2)" does change the page
        // although it returns false.
        EXPECT_EQ(CurrentPage, c.pageAfter) << c.text;
        EXPECT_EQ(host.events, c.events) << c.text;
    }
}

// With yes, ChangePage(2) changes the page from 1 and gives true, and as it makes no event the
// question stays the last one. With no, the message box comes after the question and the result is
// false.
TEST_F(LanguagesTest, YesNoRunsTheChosenAction) {
    g_sWindowTitle = "Panel";
    struct Case {
        bool yes;
        bool redraw;
        SHORT page;
        std::string lastEvent;
    } cases[] = {{true, true, 2, "ask:Installer ?"}, {false, false, 1, "box:Annul\xE9"}};
    for (const Case& c : cases) {
        host.events.clear();
        host.answers = {c.yes};
        // Set back for each row, since ChangePage gives true only when the page really changes.
        CurrentPage = 1;
        EXPECT_EQ(Act("YesNo( Installer ? |ChangePage(2)|Msgbox(Annul\xE9))"), c.redraw);
        EXPECT_EQ(CurrentPage, c.page);
        EXPECT_EQ(host.events.back(), c.lastEvent);
    }
    // Not exactly three fields: false, and nothing is asked.
    host.questions.clear();
    // The question and a single action make two fields, so AskYesNo returns before it reaches the
    // host.
    EXPECT_FALSE(Act("YesNo(Install?|ChangePage(2))"));
    EXPECT_TRUE(host.questions.empty());
}

// An empty action still counts as one, as only the bare word Nothing switches it off. The last row
// finds that word inside a message, just as RunAction does.
TEST_F(LanguagesTest, HasAction) {
    EXPECT_TRUE(HasAction(""));
    EXPECT_TRUE(HasAction("ChangePage(2)"));
    EXPECT_FALSE(HasAction("Nothing"));
    EXPECT_FALSE(HasAction("Msgbox(Nothing to add)"));
}

// The passes run registry, environment, ini. What a pass inserts is seen by itself and by those
// after it, which is why the same kind of nesting expands in one direction and stays as text in
// the other.
TEST_F(LanguagesTest, ExpansionOrderAndStops) {
    setenv("LAUNCHER_TEST_VAR", "from-env", 1);
    // Removed explicitly, so that a variable inherited by the test process cannot change the
    // result.
    unsetenv("LAUNCHER_TEST_UNSET");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Env", "ENV{LAUNCHER_TEST_VAR}");
    SetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Test", "Path", "C:\\Game");
    // Key holds a registry variable that would expand if written directly in an item; by the time
    // the ini pass inserts it, the registry pass is over.
    WriteFile("other.ini", "[Main]\nKey=REG{HKEY_LOCAL_MACHINE|Software\\Test|Path}\nLine=a\\nb\n");
    struct Case {
        std::string text, expanded;
    } cases[] = {
        {"REG{HKEY_LOCAL_MACHINE|Software\\Test|Path}\\setup.exe", "C:\\Game\\setup.exe"},
        {"reg{hkey_local_machine|software\\test|path}", "C:\\Game"},
        {"ENV{LAUNCHER_TEST_VAR}/ENV{LAUNCHER_TEST_UNSET}/", "from-env//"},
        // A registry value is expanded by the later environment pass...
        {"REG{HKEY_CURRENT_USER|Software\\Test|Env}", "from-env"},
        // ...but an ini value is not expanded by the earlier registry pass.
        {"INI{other.ini|Main|Key}", "REG{HKEY_LOCAL_MACHINE|Software\\Test|Path}"},
        // "\n" stays as written: only a text that is shown breaks its lines.
        {"x\\ny\\N", "x\\ny\\N"},
        {"INI{other.ini|Main|Line}", "a\\nb"},
        // REG{} stops the registry pass: the later registry variable stays.
        {"REG{}REG{HKEY_LOCAL_MACHINE|Software\\Test|Path}ENV{LAUNCHER_TEST_VAR}",
         "REG{}REG{HKEY_LOCAL_MACHINE|Software\\Test|Path}from-env"},
        {"REG{HKEY_LOCAL_MACHINE|Software\\Test|Missing}!", "!"},
    };
    // Inserted values carry marks, in nested pairs for the row with ENV{...} inside a registry
    // value, so they are stripped before comparing.
    for (const Case& c : cases) EXPECT_EQ(StripValueMarks(ExpandVariables(c.text)), c.expanded) << c.text;
    // An unset environment variable and a missing registry value become empty text without a
    // warning.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LanguagesTest, ExpansionWarnings) {
    struct Case {
        std::string text, warningStart;
    } cases[] = {
        {"REG{HKEY_LOCAL_MACHINE|x}",
         "Could not convert : \r\n\r\nREG{HKEY_LOCAL_MACHINE|x}\r\n\r\nThe number "
         "of parameters does not match\r\nThe functions parameters are HKEY | KEY | "
         "VALUE"},
        {"REG{HKLM|a|b}", "Wrong Hive key\r\n\r\nPlease use : \r\n"},
        {"INI{a|b}", "Could not convert : \r\n\r\nINI{a|b}\r\n\r\nThe number of parameters does not match\r\n"
                     "The functions parameters are FILENAME | SECTION | KEY"},
        {"INI{missing.ini|a|b}",
         "Could not convert : \r\n\r\nINI{missing.ini|a|b}\r\n\r\nThe filename provided "
         "does not exist"},
    };
    for (const Case& c : cases) {
        // Needed for the count of one below. Expansion does not remember what it has shown, unlike
        // the conditions.
        host.boxes.clear();
        // A faulty variable is replaced by nothing. That also keeps the next round from finding it
        // again and raising a second box.
        EXPECT_EQ(StripValueMarks(ExpandVariables(c.text)), "") << c.text;
        ASSERT_EQ(host.boxes.size(), 1u) << c.text;
        EXPECT_EQ(host.boxes[0].text.rfind(c.warningStart, 0), 0u) << host.boxes[0].text;
    }
}

// Each value hits a different limit. Self adds three characters per round, its "x" and two marks,
// so the 41 characters grow to 41 + 64 x 3 = 233 and the round count stops it. Twice doubles its
// copies: after 10 rounds the text has 45054 characters, after 11 it has 90110, which is past the
// size limit.
TEST_F(LanguagesTest, SelfReferringExpansionStops) {
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Loop", "Self",
                      "REG{HKEY_CURRENT_USER|Software\\Loop|Self}x");
    SetRegistryString(
        HKEY_CURRENT_USER, "Software\\Loop", "Twice",
        "REG{HKEY_CURRENT_USER|Software\\Loop|Twice}REG{HKEY_CURRENT_USER|Software\\Loop|Twice}");
    for (const char* name : {"Self", "Twice"}) {
        host.boxes.clear();
        std::string result =
            ExpandVariables(std::string("REG{HKEY_CURRENT_USER|Software\\Loop|") + name + "}");
        // The size is tested before a replacement, not after it, so the result may exceed the
        // limit by one round's growth; the bound leaves room for that.
        EXPECT_LT(result.size(), 200000u) << name;
        // The warning ends the registry pass, and the two later passes find no variable of theirs
        // in what is left.
        ASSERT_EQ(host.boxes.size(), 1u) << name;
        EXPECT_NE(host.boxes[0].text.find("refers to the variable itself"), std::string::npos);
    }
}

TEST_F(LanguagesTest, QueryValueTypes) {
    const char* key = "Software\\Types";
    // A number is written as signed decimal, so with all bits set it reads -1.
    SetRegistryValue(HKEY_CURRENT_USER, key, "AllBits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF});
    // The low byte comes first: 0x2A + 0x01 x 256 = 42 + 256 = 298.
    SetRegistryValue(HKEY_CURRENT_USER, key, "Dword", REG_DWORD, {0x2A, 0x01, 0, 0});
    SetRegistryValue(HKEY_CURRENT_USER, key, "BigEndian", REG_DWORD_BIG_ENDIAN, {0x2A, 0, 0, 0});
    SetRegistryValue(HKEY_CURRENT_USER, key, "Binary", REG_BINARY, {'a', 'b', 'c'});
    SetRegistryValue(HKEY_CURRENT_USER, key, "EmptyBinary", REG_BINARY, {});
    // The text is returned as stored; the percent signs are not resolved.
    SetRegistryValue(HKEY_CURRENT_USER, key, "Expand", REG_EXPAND_SZ, {'%', 'X', '%', 0});
    // This type yields empty text, the same as a value that is missing.
    SetRegistryValue(HKEY_CURRENT_USER, key, "Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        const char *name, *text;
    } cases[] = {{"AllBits", "-1"},   {"Dword", "298"},  {"BigEndian", "42"}, {"Binary", "abc"},
                 {"EmptyBinary", ""}, {"Expand", "%X%"}, {"Qword", ""},       {"Missing", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(StripValueMarks(
                      ExpandVariables(std::string("REG{HKEY_CURRENT_USER|") + key + "|" + c.name + "}")),
                  c.text)
            << c.name;
}

// "\n" breaks the line of a text a box shows, never a path and never a value a variable put in.
TEST_F(LanguagesTest, LineBreaksOnlyInShownTexts) {
    // The folder starts with "n" on purpose: each path through it contains a backslash followed by
    // that letter, the pair that breaks a line in a shown text.
    WriteFile("new/Notes.txt", "notes");
    const std::string notes = folder + "\\new\\Notes.txt";
    SetRegistryString(HKEY_CURRENT_USER, "Software\\new", "Folder", folder + "\\new");
    setenv("LAUNCHER_TEST_FOLDER", "D:\\new", 1);
    struct Case {
        std::string action, event;
    } cases[] = {
        {"Msgbox(One\\nTwo\\NThree)", "box:One\r\nTwo\r\nThree"},
        {"Msgbox(In\\nREG{HKEY_CURRENT_USER|Software\\new|Folder})", "box:In\r\n" + folder + "\\new"},
        {"Msgbox(ENV{LAUNCHER_TEST_FOLDER}\\n)", "box:D:\\new\r\n"},
        {"YesNo(Read\\nnow?|ChangePage(2)|ChangePage(3))", "ask:Read\r\nnow?"},
        {"Run(new\\Notes.txt)", "open:" + notes},
        {"Run(REG{HKEY_CURRENT_USER|Software\\new|Folder}\\Notes.txt)", "open:" + notes},
    };
    // In the third row the marked value D:\new keeps its backslash and "n", while the pair written
    // behind the variable becomes CR LF.
    for (const Case& c : cases) {
        host.events.clear();
        Act(c.action);
        // Checked with ASSERT because events[0] is read next and must exist.
        ASSERT_FALSE(host.events.empty()) << c.action;
        EXPECT_EQ(host.events[0], c.event) << c.action;
    }
    // The environment belongs to the whole process, so the variable would otherwise still be set
    // for later tests.
    unsetenv("LAUNCHER_TEST_FOLDER");
    // Paths in conditions keep their "\n" too.
    EXPECT_TRUE(Visible("IfFileExist(new\\Notes.txt)"));
    // Different capitals still find the file, so the negated condition is false.
    EXPECT_FALSE(Visible("IfFileNotExist(NEW\\notes.txt)"));
    EXPECT_TRUE(Visible("IfRegExist(HKEY_CURRENT_USER|Software\\new|Folder)"));
}

// Expansion wraps the whole registry value in marks before RunAction searches. Nothing, Run and
// Quit are then invisible to the search, and the ")" after "hi" does not close the message, so
// Msgbox receives the full value as its argument.
TEST_F(LanguagesTest, VariablesCannotInjectTerms) {
    // A registry value that tries to close the message and add a command stays message text.
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Msg", "hi)&Run(rm -rf ~)&Quit&Nothing");
    EXPECT_FALSE(Act("Msgbox(REG{HKEY_CURRENT_USER|Software\\Test|Msg})"));
    EXPECT_TRUE(host.starts.empty());
    EXPECT_EQ(host.closes, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    // The box shows the value complete and without its marks, which ShownText drops.
    EXPECT_EQ(host.boxes[0].text, "hi)&Run(rm -rf ~)&Quit&Nothing");
    // Bare words inside a value count for nothing either.
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Dir", "C:\\Never");
    // If the word in the folder name counted, Never would be cut out first and the result would be
    // false. As it is, only the file test decides.
    EXPECT_TRUE(Visible("IfFileNotExist(REG{HKEY_CURRENT_USER|Software\\Test|Dir}\\a.txt)"));
}
