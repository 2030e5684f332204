// The condition and action languages of the panel items, and variable expansion.
#include "launcher/languages.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "launcher/ini_file.h"
#include "launcher/launcher_host.h"
#include "launcher/main_module.h"
#include "launcher/registry_module.h"
#include "launcher/shell_exe.h"
#include "launcher/text_functions.h"
#include "launcher/value_reading.h"
#include "platform/win32/codepage.h"

// Evaluates the visibility and action texts of panel items and replaces the variables in them.
// ExpandVariables comes first and puts marks around what it inserts; EvaluateVisibility and
// RunAction then work on a copy, cutting out one known term at a time through ExtractTerm and
// calling themselves on what is left. ValueDepth lets searching, splitting and display tell
// inserted values from written text, so the marks must stay in until a value is used. CurrentPage
// is shared state: page actions set it and page conditions read it.
extern char** environ;

// A self-referring variable would expand without end: each pass stops after this many
// replacements, or when the text has grown past this many characters.
static const int kMaxExpansionRounds = 64;
// Needed beside the round count because a value that names its own variable twice doubles the
// copies in each round, far too much text for 64 rounds.
static const size_t kMaxExpandedChars = 65536;

// Warnings raised while conditions are evaluated, which happens at every draw and mouse move:
// each distinct one is shown once, so a faulty item cannot bury the panel under boxes.
static std::set<std::string> s_shownConditionWarnings;

// ---- value marks ----

std::string StripValueMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != kValueStart && c != kValueEnd) out.push_back(c);
    return out;
}

// Tracks whether a scan is inside a marked value.
namespace {
// The marks are counted, not switched on and off, because they nest: a registry value holding
// ENV{X} ends up as start, start, value, end, end, and the depth runs 1, 2, 1, 0. Characters must
// go through Skip in order; a scan may jump only over a stretch that begins and ends at the same
// depth.
struct ValueDepth {
    int depth = 0;
    // Consumes c when it is a mark; true when c is a mark or lies inside a value.
    bool Skip(char c) {
        if (c == kValueStart) {
            ++depth;
            return true;
        }
        if (c == kValueEnd) {
            // An end mark without a start is consumed but leaves the depth at 0.
            if (depth > 0) --depth;
            return true;
        }
        return depth > 0;
    }
};
} // namespace

static bool MatchesAt(const std::string& text, size_t i, const std::string& what) {
    // The length test comes first so that a match cannot run past the end of text.
    return i + what.size() <= text.size() &&
           EqualsNoCase(std::string_view(text).substr(i, what.size()), what);
}

// First position of what in text, ignoring case, outside marked values when skipValues is set.
static size_t FindOutsideValues(const std::string& text, const std::string& what, bool skipValues) {
    if (!skipValues) return FindNoCase(text, what);
    ValueDepth values;
    for (size_t i = 0; i < text.size(); ++i) {
        if (values.depth == 0 && MatchesAt(text, i, what)) return i;
        values.Skip(text[i]);
    }
    return std::string::npos;
}

// text without any occurrence of what (ignoring case) that starts outside a marked value.
static std::string RemoveOutsideValues(const std::string& text, const std::string& what, bool skipValues) {
    if (!skipValues) return ReplaceNoCase(text, what, "");
    std::string out;
    ValueDepth values;
    for (size_t i = 0; i < text.size();) {
        if (values.depth == 0 && MatchesAt(text, i, what)) {
            // Jumping over the match leaves the depth untouched, which holds because an argument
            // starts and ends at depth 0. what must not be empty, or i would stay where it is and
            // the loop would not end.
            i += what.size();
            continue;
        }
        values.Skip(text[i]);
        out.push_back(text[i++]);
    }
    return out;
}

// Splits at sep where it stands outside marked values.
static std::vector<std::string> SplitOutsideValues(const std::string& text, char sep) {
    // Starts with one field, so even an empty text has a fields[0]; "a||b" gives three fields, the
    // middle one empty.
    std::vector<std::string> fields(1);
    ValueDepth values;
    for (char c : text) {
        // Skip has to see each character to keep the depth right. The marks stay in the fields for
        // the caller to strip.
        if (!values.Skip(c) && c == sep) {
            fields.emplace_back();
            continue;
        }
        fields.back().push_back(c);
    }
    return fields;
}

// ---- term extraction ----

static std::string ExtractTermIn(std::string& text, const std::string& name, const std::string& open,
                                 const std::string& close, bool skipValues) {
    if (open.empty() || close.empty()) {
        // The bare form knows no word boundaries. It returns name as the caller spells it, so a
        // non-empty result means found.
        if (name.empty() || FindOutsideValues(text, name, skipValues) == std::string::npos) return "";
        text = RemoveOutsideValues(text, name, skipValues);
        return name;
    }
    // Only the first name + open is tried: in "Run()&Run(x)" the empty argument gives "" and the
    // second term is not reached.
    size_t found = FindOutsideValues(text, name + open, skipValues);
    if (found == std::string::npos) return "";
    size_t s = FindNoCase(text, open, found) + open.size();
    // The argument runs to the close that brings the bracket depth back to 0.
    int depth = 1;
    size_t e = std::string::npos;
    ValueDepth values;
    // Traced on "Run(a(b)c)&x": s is 4, the bracket at 5 raises the depth to 2, the one at 7
    // brings it back to 1 and the one at 9 to 0, so e is 9 and the argument is "a(b)c".
    for (size_t i = s; i < text.size(); ++i) {
        // Brackets inside a marked value are not counted, so a lone ")" in it cannot end the
        // argument early.
        if (skipValues && values.Skip(text[i])) continue;
        if (text.compare(i, open.size(), open) == 0) {
            ++depth;
        } else if (text.compare(i, close.size(), close) == 0 && --depth == 0) {
            e = i;
            break;
        }
    }
    if (e == std::string::npos || e == s) return "";
    std::string argument = text.substr(s, e - s);
    // Removing all equal copies means a repeated term is evaluated once.
    text = RemoveOutsideValues(text, name + open + argument + close, skipValues);
    return argument;
}

std::string ExtractTerm(std::string& text, const std::string& name, const std::string& open,
                        const std::string& close) {
    // The languages search with values skipped; only ExpandVariables passes false, to find
    // variables inside inserted values.
    return ExtractTermIn(text, name, open, close, true);
}

// A leading "&" or "|" becomes the operator and is cut off with the spaces around the rest.
static void TakeOperator(std::string& text, char* op) {
    // Only the very first character counts: in " | IfPage(2)" the space hides the bar and the
    // operator in force stays.
    if (!text.empty() && (text[0] == '&' || text[0] == '|')) {
        *op = text[0];
        text = TrimSpaces(std::string_view(text).substr(1));
    }
}

// ---- visibility ----

static void ShowConditionWarning(const std::string& text) {
    // insert reports true only for a text that was not yet in the set.
    if (s_shownConditionWarnings.insert(text).second) ShowWarning(text);
}

void ResetConditionWarnings() {
    s_shownConditionWarnings.clear();
}

// The caller chooses warn: conditions pass ShowConditionWarning, which shows a text once, while
// expansion passes ShowWarning and reports at each call.
static std::string ReadRegistryReferenceWarning(const std::string& reference,
                                                void (*warn)(const std::string&));

// True when the page argument is a whole number equal to CurrentPage; any other text never matches.
static bool IsCurrentPage(const std::string& argument) {
    LONG page = 0;
    // A failed read ends the test at once, so the 0 in page is not compared with CurrentPage.
    return ReadWholeNumber(StripValueMarks(argument), INT16_MIN, INT16_MAX, &page) && page == CurrentPage;
}

// Terms are taken in the order of the branches, not of the text, and each call removes at least
// one before it recurses, so the recursion ends. op is inherited until a rest starts with its own
// operator. For "IfPage(1)|IfPage(2)" on page 2 the first call has '&' and own is false; the rest
// "|IfPage(2)" gives true, and false && true is false.
bool EvaluateVisibility(std::string& text, char op) {
    TakeOperator(text, &op);
    const bool bar = op == '|';
    std::string argument;
    // Each branch evaluates the rest first (which consumes the remaining terms), then its own test.
    if (!ExtractTerm(text, "Always", "", "").empty()) {
        // Kept in a variable of its own because a call written inside || or && could be skipped,
        // and the warnings of later terms with it.
        bool rest = EvaluateVisibility(text, op);
        return bar ? true : rest;
    }
    if (!ExtractTerm(text, "Never", "", "").empty()) {
        bool rest = EvaluateVisibility(text, op);
        return bar ? rest : false;
    }
    if (!(argument = ExtractTerm(text, "IfPage", "(", ")")).empty()) {
        bool rest = EvaluateVisibility(text, op);
        bool own = IsCurrentPage(argument);
        return bar ? (own || rest) : (own && rest);
    }
    if (!(argument = ExtractTerm(text, "IfFileExist", "(", ")")).empty()) {
        bool rest = EvaluateVisibility(text, op);
        bool own = FileExists(LauncherPath(StripValueMarks(argument)));
        return bar ? (rest || own) : (rest && own);
    }
    if (!(argument = ExtractTerm(text, "IfFileNotExist", "(", ")")).empty()) {
        bool rest = EvaluateVisibility(text, op);
        bool own = !FileExists(LauncherPath(StripValueMarks(argument)));
        return bar ? (rest || own) : (rest && own);
    }
    if (!(argument = ExtractTerm(text, "IfRegExist", "(", ")")).empty()) {
        bool rest = EvaluateVisibility(text, op);
        // A value exists here only when it reads as non-empty text; an empty one, or a faulty
        // reference after its warning, counts as missing.
        bool own = !ReadRegistryReferenceWarning(argument, ShowConditionWarning).empty();
        return bar ? (own || rest) : (own && rest);
    }
    if (!(argument = ExtractTerm(text, "IfRegNotExist", "(", ")")).empty()) {
        bool rest = EvaluateVisibility(text, op);
        bool own = ReadRegistryReferenceWarning(argument, ShowConditionWarning).empty();
        return bar ? (own || rest) : (own && rest);
    }
    // No known term is left, so an empty or unknown text is visible. A last term joined by '|'
    // therefore yields true whatever its own test gives.
    return true;
}

// ---- actions ----

bool SetCurrentPage(SHORT n) {
    // RunAction passes this on as the need to redraw; going to the page already shown gives false.
    bool changed = CurrentPage != n;
    CurrentPage = n;
    return changed;
}

bool AskYesNo(const std::string& arguments, char op) {
    if (arguments.empty()) return false;
    std::vector<std::string> fields = SplitOutsideValues(arguments, '|');
    // Question, yes action and no action. An unmarked '|' within either action would add a field,
    // and then nothing is asked.
    if (fields.size() != 3) return false;
    CLauncherHost* host = GetLauncherHost();
    // Without a host the answer counts as no, and the third field runs.
    bool yes = host && host->AskYesNoBox(ShownText(TrimSpaces(fields[0])), g_sWindowTitle);
    std::string chosen = TrimSpaces(yes ? fields[1] : fields[2]);
    return RunAction(chosen, op);
}

bool ShowMessage(const std::string& arguments) {
    // Only the first field is shown: " First | second " gives "First".
    std::vector<std::string> fields = SplitOutsideValues(arguments, '|');
    if (CLauncherHost* host = GetLauncherHost())
        host->ShowMessageBox(ShownText(TrimSpaces(fields[0])), g_sWindowTitle, eBoxPlain);
    return false;
}

// Nests its terms as EvaluateVisibility does, with true meaning redraw. YesNo is searched before
// the other branches because its argument holds actions of its own: cut out whole, they are not
// taken for terms of the outer text. Msgbox goes before Run and Quit for the same reason, so
// "Msgbox(Quit now)" closes nothing.
bool RunAction(std::string& text, char op) {
    TakeOperator(text, &op);
    // Searched over the whole text before anything runs, so the word in a message or in one branch
    // of a YesNo cancels the entire action.
    if (!ExtractTerm(text, "Nothing", "", "").empty()) return false;
    const bool bar = op == '|';
    bool result = true;
    std::string argument;
    // Each branch runs the rest first (so later terms run before this one), then its own term.
    if (!(argument = ExtractTerm(text, "YesNo", "(", ")")).empty()) {
        bool rest = RunAction(text, op);
        bool own = AskYesNo(argument, op);
        result = bar ? (rest || own) : (rest && own);
    } else if (!(argument = ExtractTerm(text, "Msgbox", "(", ")")).empty()) {
        bool rest = RunAction(text, op);
        ShowMessage(argument);
        // A message or a started command gives no reason to redraw. Under '&' the result is false
        // even if the rest changed the page; under '|' the rest decides.
        result = bar ? rest : false;
    } else if (!(argument = ExtractTerm(text, "Run", "(", ")")).empty()) {
        bool rest = RunAction(text, op);
        // The marks are left in the argument, because a started command takes a marked value as
        // one literal piece.
        RunCommand(argument);
        result = bar ? rest : false;
    } else if (!(argument = ExtractTerm(text, "ChangePage", "(", ")")).empty()) {
        bool rest = RunAction(text, op);
        LONG page = 0;
        // A text that is not a whole number in the SHORT range leaves the page alone and gives
        // false.
        bool own = ReadWholeNumber(StripValueMarks(argument), INT16_MIN, INT16_MAX, &page) &&
                   SetCurrentPage(static_cast<SHORT>(page));
        result = bar ? (rest || own) : (rest && own);
    }
    // The innermost call handles this, since the calls above it find their text used up; the panel
    // is therefore told to close before the outer terms run.
    if (!ExtractTerm(text, "Quit", "", "").empty()) {
        if (CLauncherHost* host = GetLauncherHost()) host->ClosePanel();
        return false;
    }
    return result;
}

bool HasAction(const std::string& action) {
    // ExtractTerm cuts the text it is given, hence the copy.
    std::string copy = action;
    return ExtractTerm(copy, "Nothing", "", "").empty();
}

// ---- variable expansion ----

static const char* const kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS"};
// Paired by index with kHiveNames, so both lists must change together. The names are in upper case
// because the hive is converted before it is compared.
static const HKEY kHives[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};

static std::string ReadRegistryReferenceWarning(const std::string& reference,
                                                void (*warn)(const std::string&)) {
    // Split while the marks are still in, so a '|' inside a marked value does not make a fourth
    // field.
    std::vector<std::string> fields = SplitOutsideValues(reference, '|');
    if (reference.empty() || fields.size() != 3) {
        warn("Could not convert : \r\n\r\nREG{" + StripValueMarks(reference) +
             "}\r\n\r\nThe number of parameters does not match\r\n"
             "The functions parameters are HKEY | KEY | VALUE");
        return "";
    }
    std::string hive = UpperCase(StripValueMarks(TrimSpaces(fields[0])));
    for (size_t i = 0; i < sizeof kHives / sizeof kHives[0]; ++i)
        if (hive == kHiveNames[i])
            return ReadRegistryValue(kHives[i], StripValueMarks(TrimSpaces(fields[1])),
                                     StripValueMarks(TrimSpaces(fields[2])));
    warn("Wrong Hive key\r\n\r\nPlease use : \r\n\tHKEY_CLASSES_ROOT\r\n\tHKEY_CURRENT_USER"
         "\r\n\tHKEY_LOCAL_MACHINE\r\n\tHKEY_USERS");
    return "";
}

std::string ReadRegistryReference(const std::string& reference) {
    return ReadRegistryReferenceWarning(reference, ShowWarning);
}

std::string ReadIniReference(const std::string& reference) {
    std::vector<std::string> fields = SplitOutsideValues(reference, '|');
    std::string shown = "Could not convert : \r\n\r\nINI{" + StripValueMarks(reference) + "}\r\n\r\n";
    if (reference.empty() || fields.size() != 3) {
        ShowWarning(shown + "The number of parameters does not match\r\n"
                            "The functions parameters are FILENAME | SECTION | KEY");
        return "";
    }
    // The launcher folder is put in front of any name, a full path included.
    std::string path = AddBackslash(GetLauncherFolder()) + StripValueMarks(TrimSpaces(fields[0]));
    if (!FileExists(path)) {
        ShowWarning(shown + "The filename provided does not exist");
        return "";
    }
    IniFile ini;
    ini.SetFilename(path);
    return ini.GetString(StripValueMarks(TrimSpaces(fields[1])), StripValueMarks(TrimSpaces(fields[2])), "");
}

// The value of an environment variable; names compare without regard to case when no variable
// has the name exactly as written, since Windows names are case-blind.
static std::string ReadEnvironmentVariable(const std::string& name) {
    // Item texts are in code page 1252 and the environment is read as UTF-8, so the name is
    // converted on the way in and the value on the way out.
    std::string hostName = Cp1252ToUtf8(name);
    if (const char* value = std::getenv(hostName.c_str())) return Utf8ToCp1252(value);
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view line(*entry);
        // The first '=' ends the name: "A=b=c" gives "b=c" for A.
        size_t equals = line.find('=');
        if (equals != std::string_view::npos && EqualsNoCase(line.substr(0, equals), hostName))
            return Utf8ToCp1252(line.substr(equals + 1));
    }
    return "";
}

static std::string ReadVariable(int pass, const std::string& argument) {
    // pass is the index into the name tables of ExpandVariables, so the order here must follow
    // theirs.
    switch (pass) {
    case 0: return ReadRegistryReference(argument);
    case 1: return ReadEnvironmentVariable(StripValueMarks(argument));
    default: return ReadIniReference(argument);
    }
}

std::string ExpandVariables(const std::string& text) {
    static const char* const kSearchNames[] = {"reg", "Env", "Ini"};
    static const char* const kVariableNames[] = {"REG", "ENV", "INI"};
    std::string result = text;
    for (int pass = 0; pass < 3; ++pass) {
        for (int round = 0;; ++round) {
            // The pass looks everywhere, inside values put in by earlier passes too.
            std::string copy = result;
            // Extraction removes the term, while the value has to go in at its place; the copy is
            // used just to learn the argument.
            std::string argument = ExtractTermIn(copy, kSearchNames[pass], "{", "}", false);
            // An empty or unclosed variable such as REG{} ends the pass too, and the variables
            // behind it stay unexpanded.
            if (argument.empty()) break;
            std::string variable = std::string(kVariableNames[pass]) + "{" + argument + "}";
            // Tested only once a further variable is found, so exactly 64 replacements raise no
            // warning. The variable that hits the limit stays in the text.
            if (round >= kMaxExpansionRounds || result.size() > kMaxExpandedChars) {
                ShowWarning("Could not convert : \r\n\r\n" + StripValueMarks(variable) +
                            "\r\n\r\nThe variable's value refers to the variable itself");
                break;
            }
            // Marks that the source value holds itself are dropped, so it cannot end its own
            // marked stretch early.
            std::string value = StripValueMarks(ReadVariable(pass, argument));
            std::string marked = value.empty() ? "" : kValueStart + value + kValueEnd;
            // All copies go in one round, in any letter case. The next round searches the new
            // text, so a value can bring in variables of this pass or a later one, but not of an
            // earlier one.
            result = ReplaceNoCase(result, variable, marked);
        }
    }
    return result;
}

std::string ExpandPath(const std::string& path) {
    const std::string folder = AddBackslash(GetLauncherFolder());
    // The prefix is left out of the expansion, so a launcher folder whose own name contains
    // something like ENV{X} still works. The comparison is exact, including letter case.
    size_t own = path.compare(0, folder.size(), folder) == 0 ? folder.size() : 0;
    return path.substr(0, own) + StripValueMarks(ExpandVariables(path.substr(own)));
}

std::string ShownText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    ValueDepth values;
    for (size_t i = 0; i < text.size(); ++i) {
        if (values.Skip(text[i])) {
            // Skip is also true for the marks themselves, which are dropped here while the value's
            // characters are kept.
            if (text[i] != kValueStart && text[i] != kValueEnd) out.push_back(text[i]);
            continue;
        }
        // A backslash at the very end stays. So does one directly before a marked value that
        // begins with "n", because the next character is then the mark.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
            out += "\r\n";
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}
