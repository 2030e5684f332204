// The resource compiler: reads the program's resource script (a subset of the Windows resource-script
// language, UTF-8) and writes the compiled table the window layer loads (resource_format.h) as a C++
// source file holding the bytes and a registration function, and optionally as a plain file.
//
//   make_resources SCRIPT.rc [OUTPUT.cpp] [--also MORE.rc]... [--search FOLDER]... [--blob OUTPUT.bin]
//                  [--function NAME]
//
// Each subsystem keeps its resources in a script of its own (--also); they are compiled into one table,
// and a name, id or string id given in two scripts is an error. Files a script names are looked for
// beside it, then in the --search folders (pictures the build's tools make).
//
// The script may hold: #define NAME value, #include "file" (its #define lines), STRINGTABLE, DIALOG and
// DIALOGEX (CONTROL and the usual shorthand controls), MENU, ACCELERATORS, ICON, CURSOR, ANICURSOR,
// BITMAP and RCDATA file references, and VERSIONINFO. Texts are stored in Windows-1252; a text with a
// character the code page lacks is an error, as are a repeated string id or resource name.
//
// The tool is built on its own (the generated source is part of a library that tools link), so it
// uses only headers of the window layer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"
#include "platform/win32/user_controls.h"
#include "tools/tool_options.h"

namespace {

// Compiles resource scripts into one byte table, in layers that pull from the one below. The
// reader makes tokens on demand and carries out # directives while it skips blanks, so a
// definition is in force before the next token is seen. The parser looks one token ahead and turns
// statements into entries of type, name and bytes. The entries, the defines and the sets that
// catch repeats are shared by all scripts of a run and serialised after the last one. A script
// error is thrown as this exception, which reaches main before any output is written.
struct CError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- text

// The Unicode characters of bytes 0x80-0x9F of Windows-1252 (0 where the code page has none).
const char32_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF have the same number in both sets and pass straight
// through; the rest are searched in kHigh1252. U+20AC is at index 0 and becomes 0x80, U+2019 at
// index 18 becomes 0x92. What the code page lacks, U+0081 for one, gives -1.
int ToCp1252(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (int)u;
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] != 0 && kHigh1252[i] == u) return 0x80 + i;
    return -1;
}

// UTF-8 to Windows-1252; false for malformed UTF-8 or a character outside the code page.
bool Utf8To1252(const std::string& in, std::string* out) {
    // The lead byte gives the length n and the first bits, and each following byte adds six more:
    // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, stored as one byte. When the answer is false, out
    // may already hold the start of the text and must not be used.
    out->clear();
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = (unsigned char)in[i];
        char32_t u;
        size_t n;
        if (c < 0x80) {
            u = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text must be refused before the loop reads its
        // following bytes.
        if (i + n > in.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = (unsigned char)in[i + k];
            if ((d & 0xC0) != 0x80) return false;
            u = (u << 6) | (d & 0x3F);
        }
        // The smallest character that needs n bytes, indexed by n. C0 80 decodes to 0 with n = 2,
        // which is below 0x80, so it is refused.
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (u < kMin[n]) return false; // overlong
        int b = ToCp1252(u);
        if (b < 0) return false;
        out->push_back((char)b);
        i += n;
    }
    return true;
}

// The way back from ToCp1252 for whole texts, used for the version block. The loop variable is
// unsigned, so bytes from 0x80 up index kHigh1252 correctly instead of turning negative.
std::u16string Cp1252To16(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out.push_back((char16_t)(c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c));
    return out;
}

// ---- tokens

enum class Tok { End, Number, Name, String, Punct };

// The default kind is End, so a token the reader leaves untouched at the end of the text already
// says so. The line is where the token starts; messages use it because the reader may have moved
// on by then.
struct CToken {
    Tok kind = Tok::End;
    std::string text; // names and punctuation as written; strings decoded (UTF-8)
    long long value = 0;
    int line = 0;
};

// The constants the scripts name: styles, dialog results and virtual keys.
#define K(name)                                                                                              \
    { #name, (long long)(name) }
// K writes a name once as the key and once as the expression, so the two cannot drift apart and a
// constant missing from the headers stops the build. The table is built on the first call and
// kept. IDC_STATIC is entered by hand as -1, which becomes 0xFFFFFFFF when a control id is cast to
// DWORD.
const std::map<std::string, long long>& BuiltInConstants() {
    static const std::map<std::string, long long> table = {
        K(BS_3STATE),
        K(BS_AUTO3STATE),
        K(BS_AUTOCHECKBOX),
        K(BS_AUTORADIOBUTTON),
        K(BS_BITMAP),
        K(BS_CENTER),
        K(BS_CHECKBOX),
        K(BS_DEFPUSHBUTTON),
        K(BS_FLAT),
        K(BS_GROUPBOX),
        K(BS_LEFT),
        K(BS_LEFTTEXT),
        K(BS_MULTILINE),
        K(BS_NOTIFY),
        K(BS_OWNERDRAW),
        K(BS_PUSHBUTTON),
        K(BS_PUSHLIKE),
        K(BS_RADIOBUTTON),
        K(BS_RIGHT),
        K(BS_TYPEMASK),
        K(BS_USERBUTTON),
        K(CBS_AUTOHSCROLL),
        K(CBS_DROPDOWN),
        K(CBS_DROPDOWNLIST),
        K(CBS_HASSTRINGS),
        K(CBS_NOINTEGRALHEIGHT),
        K(CBS_OWNERDRAWFIXED),
        K(CBS_OWNERDRAWVARIABLE),
        K(CBS_SIMPLE),
        K(CBS_SORT),
        K(DS_3DLOOK),
        K(DS_ABSALIGN),
        K(DS_CENTER),
        K(DS_CENTERMOUSE),
        K(DS_CONTEXTHELP),
        K(DS_CONTROL),
        K(DS_FIXEDSYS),
        K(DS_LOCALEDIT),
        K(DS_MODALFRAME),
        K(DS_NOFAILCREATE),
        K(DS_NOIDLEMSG),
        K(DS_SETFONT),
        K(DS_SETFOREGROUND),
        K(DS_SHELLFONT),
        K(DS_SYSMODAL),
        K(ES_AUTOHSCROLL),
        K(ES_AUTOVSCROLL),
        K(ES_CENTER),
        K(ES_LEFT),
        K(ES_LOWERCASE),
        K(ES_MULTILINE),
        K(ES_NOHIDESEL),
        K(ES_NUMBER),
        K(ES_PASSWORD),
        K(ES_READONLY),
        K(ES_RIGHT),
        K(ES_UPPERCASE),
        K(ES_WANTRETURN),
        K(IDABORT),
        K(IDCANCEL),
        K(IDCLOSE),
        K(IDCONTINUE),
        K(IDHELP),
        K(IDIGNORE),
        K(IDNO),
        K(IDOK),
        K(IDRETRY),
        K(IDTIMEOUT),
        K(IDTRYAGAIN),
        K(IDYES),
        K(LBS_DISABLENOSCROLL),
        K(LBS_EXTENDEDSEL),
        K(LBS_HASSTRINGS),
        K(LBS_MULTICOLUMN),
        K(LBS_MULTIPLESEL),
        K(LBS_NOINTEGRALHEIGHT),
        K(LBS_NOREDRAW),
        K(LBS_NOSEL),
        K(LBS_NOTIFY),
        K(LBS_OWNERDRAWFIXED),
        K(LBS_OWNERDRAWVARIABLE),
        K(LBS_SORT),
        K(LBS_STANDARD),
        K(LBS_USETABSTOPS),
        K(LBS_WANTKEYBOARDINPUT),
        K(SS_BITMAP),
        K(SS_BLACKFRAME),
        K(SS_BLACKRECT),
        K(SS_CENTER),
        K(SS_CENTERIMAGE),
        K(SS_ETCHEDFRAME),
        K(SS_GRAYRECT),
        K(SS_ICON),
        K(SS_LEFT),
        K(SS_LEFTNOWORDWRAP),
        K(SS_NOPREFIX),
        K(SS_NOTIFY),
        K(SS_OWNERDRAW),
        K(SS_RIGHT),
        K(SS_SIMPLE),
        K(SS_SUNKEN),
        K(SS_TYPEMASK),
        K(SS_WHITERECT),
        K(VK_ADD),
        K(VK_APPS),
        K(VK_BACK),
        K(VK_CANCEL),
        K(VK_CAPITAL),
        K(VK_CLEAR),
        K(VK_CONTROL),
        K(VK_DECIMAL),
        K(VK_DELETE),
        K(VK_DIVIDE),
        K(VK_DOWN),
        K(VK_END),
        K(VK_ESCAPE),
        K(VK_F1),
        K(VK_F10),
        K(VK_F11),
        K(VK_F12),
        K(VK_F2),
        K(VK_F3),
        K(VK_F4),
        K(VK_F5),
        K(VK_F6),
        K(VK_F7),
        K(VK_F8),
        K(VK_F9),
        K(VK_HELP),
        K(VK_HOME),
        K(VK_INSERT),
        K(VK_LBUTTON),
        K(VK_LCONTROL),
        K(VK_LEFT),
        K(VK_LMENU),
        K(VK_LSHIFT),
        K(VK_LWIN),
        K(VK_MBUTTON),
        K(VK_MENU),
        K(VK_MULTIPLY),
        K(VK_NEXT),
        K(VK_NUMLOCK),
        K(VK_NUMPAD0),
        K(VK_NUMPAD1),
        K(VK_NUMPAD2),
        K(VK_NUMPAD3),
        K(VK_NUMPAD4),
        K(VK_NUMPAD5),
        K(VK_NUMPAD6),
        K(VK_NUMPAD7),
        K(VK_NUMPAD8),
        K(VK_NUMPAD9),
        K(VK_OEM_1),
        K(VK_OEM_102),
        K(VK_OEM_2),
        K(VK_OEM_3),
        K(VK_OEM_4),
        K(VK_OEM_5),
        K(VK_OEM_6),
        K(VK_OEM_7),
        K(VK_OEM_COMMA),
        K(VK_OEM_MINUS),
        K(VK_OEM_PERIOD),
        K(VK_OEM_PLUS),
        K(VK_PAUSE),
        K(VK_PRINT),
        K(VK_PRIOR),
        K(VK_RBUTTON),
        K(VK_RCONTROL),
        K(VK_RETURN),
        K(VK_RIGHT),
        K(VK_RMENU),
        K(VK_RSHIFT),
        K(VK_RWIN),
        K(VK_SCROLL),
        K(VK_SELECT),
        K(VK_SEPARATOR),
        K(VK_SHIFT),
        K(VK_SNAPSHOT),
        K(VK_SPACE),
        K(VK_SUBTRACT),
        K(VK_TAB),
        K(VK_UP),
        K(WS_BORDER),
        K(WS_CAPTION),
        K(WS_CHILD),
        K(WS_CHILDWINDOW),
        K(WS_CLIPCHILDREN),
        K(WS_CLIPSIBLINGS),
        K(WS_DISABLED),
        K(WS_DLGFRAME),
        K(WS_EX_ACCEPTFILES),
        K(WS_EX_APPWINDOW),
        K(WS_EX_CLIENTEDGE),
        K(WS_EX_CONTEXTHELP),
        K(WS_EX_CONTROLPARENT),
        K(WS_EX_DLGMODALFRAME),
        K(WS_EX_LAYERED),
        K(WS_EX_LEFT),
        K(WS_EX_MDICHILD),
        K(WS_EX_NOPARENTNOTIFY),
        K(WS_EX_RIGHT),
        K(WS_EX_STATICEDGE),
        K(WS_EX_TOOLWINDOW),
        K(WS_EX_TOPMOST),
        K(WS_EX_TRANSPARENT),
        K(WS_EX_WINDOWEDGE),
        K(WS_GROUP),
        K(WS_HSCROLL),
        K(WS_ICONIC),
        K(WS_MAXIMIZE),
        K(WS_MAXIMIZEBOX),
        K(WS_MINIMIZE),
        K(WS_MINIMIZEBOX),
        K(WS_OVERLAPPED),
        K(WS_OVERLAPPEDWINDOW),
        K(WS_POPUP),
        K(WS_POPUPWINDOW),
        K(WS_SIZEBOX),
        K(WS_SYSMENU),
        K(WS_TABSTOP),
        K(WS_THICKFRAME),
        K(WS_VISIBLE),
        K(WS_VSCROLL),
        {"IDC_STATIC", -1},
    };
    return table;
}
#undef K

class CScript {
public:
    // Reads the whole script into memory, so the reader can look ahead by index. The defines
    // belong to the caller, which must keep them alive as long as the script.
    CScript(std::string path, std::map<std::string, long long>* defines)
        : m_path(std::move(path)), m_defines(defines) {
        std::ifstream in(m_path, std::ios::binary);
        if (!in) throw CError("cannot read " + m_path);
        std::stringstream ss;
        ss << in.rdbuf();
        m_text = ss.str();
        // A UTF-8 byte order mark is stepped over; left in place, its first byte would come out as
        // punctuation and fail the first statement.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) m_pos = 3;
    }

    [[noreturn]] void Fail(const std::string& what, int line = 0) const {
        throw CError(m_path + ":" + std::to_string(line ? line : m_line) + ": " + what);
    }

    // Holds one token of look-ahead. The reference is to m_peek, whose contents change when a
    // later token is read, so copy a token that must survive that.
    const CToken& Peek() {
        if (!m_havePeek) {
            m_peek = Read();
            m_havePeek = true;
        }
        return m_peek;
    }
    // Hands out a copy and marks the look-ahead as used without reading further, so directives
    // behind the token wait until the next Peek. At the end of the text it goes on returning End
    // tokens, which is why loops over a block must test for End themselves.
    CToken Next() {
        Peek();
        m_havePeek = false;
        return m_peek;
    }
    bool IsPunct(const char* p) { return Peek().kind == Tok::Punct && Peek().text == p; }
    // Keywords match in either case, while Lookup compares names exactly: begin works as BEGIN,
    // but ws_child is not WS_CHILD.
    bool IsWord(const char* w) { return Peek().kind == Tok::Name && strcasecmp(Peek().text.c_str(), w) == 0; }
    bool TakePunct(const char* p) {
        if (!IsPunct(p)) return false;
        Next();
        return true;
    }
    bool TakeWord(const char* w) {
        if (!IsWord(w)) return false;
        Next();
        return true;
    }
    void ExpectPunct(const char* p) {
        if (!TakePunct(p)) Fail(std::string("expected '") + p + "'", Peek().line);
    }
    // A block may open with BEGIN and close with }, since neither side remembers which form was
    // used.
    void ExpectBegin() {
        if (!TakeWord("BEGIN") && !TakePunct("{")) Fail("expected BEGIN", Peek().line);
    }
    bool TakeEnd() { return TakeWord("END") || TakePunct("}"); }

    std::string String() {
        CToken t = Next();
        if (t.kind != Tok::String) Fail("expected a quoted text", t.line);
        return t.text;
    }
    // The text in Windows-1252.
    std::string Text() {
        int line = Peek().line;
        std::string s = String(), out;
        if (!Utf8To1252(s, &out)) Fail("text has a character outside Windows-1252", line);
        return out;
    }

    // A numeric expression: terms joined by |, +, - and &; a term is a number, a defined name, a
    // parenthesised expression, ~term, -term or NOT term (NOT clears the bits from what is on its left).
    long long Expr() {
        // The operators share one level and work from left to right: 1 | 1 + 1 gives (1 | 1) + 1 =
        // 2, not 3 as in C. The first token that is no operator ends the expression and stays
        // unread, so callers can go on with a comma, a text or the next keyword.
        long long v = Term();
        for (;;) {
            if (TakePunct("|")) {
                v |= Term();
            } else if (TakePunct("+")) {
                v += Term();
            } else if (TakePunct("-")) {
                v -= Term();
            } else if (TakePunct("&")) {
                v &= Term();
            } else if (IsWord("NOT")) {
                Next();
                v &= ~Term();
            } else {
                return v;
            }
        }
    }
    // A style: terms joined by | (or +) added to the default; NOT term takes its bits away.
    long long Style(long long base) {
        // Starting from the default lets a script switch a default bit off: with base WS_CHILD |
        // WS_VISIBLE, the style NOT WS_VISIBLE | WS_BORDER gives WS_CHILD | WS_BORDER. Terms apply
        // in the order written, so a bit cleared first and named later is set again.
        long long v = base;
        do {
            if (TakeWord("NOT")) {
                v &= ~Term();
            } else {
                v |= Term();
            }
        } while (TakePunct("|") || TakePunct("+"));
        return v;
    }
    // The signs ~ and - bind to the single term after them, so -2 + 5 is 3. Names are resolved at
    // the moment of use, so a #define has to stand before the line that needs it.
    long long Term() {
        CToken t = Next();
        if (t.kind == Tok::Number) return t.value;
        if (t.kind == Tok::Punct && t.text == "(") {
            long long v = Expr();
            ExpectPunct(")");
            return v;
        }
        if (t.kind == Tok::Punct && t.text == "~") return ~Term();
        if (t.kind == Tok::Punct && t.text == "-") return -Term();
        if (t.kind == Tok::Name) {
            long long v;
            if (Lookup(t.text, &v)) return v;
            Fail("unknown name " + t.text, t.line);
        }
        Fail("expected a number", t.line);
    }
    // The defines are searched first, so a #define can override a built-in constant of the same
    // name. v is left untouched when neither table has the name.
    bool Lookup(const std::string& name, long long* v) const {
        auto d = m_defines->find(name);
        if (d != m_defines->end()) {
            *v = d->second;
            return true;
        }
        auto b = BuiltInConstants().find(name);
        if (b != BuiltInConstants().end()) {
            *v = b->second;
            return true;
        }
        return false;
    }
    const std::string& Path() const { return m_path; }

private:
    // Get and Look give characters as 0 to 255 and -1 at the end, a range the isalpha family
    // accepts. Get does not count lines; m_line stays right because newlines are left to
    // SkipSpace, and a text with a raw newline fails.
    int Get() { return m_pos < m_text.size() ? (unsigned char)m_text[m_pos++] : -1; }
    int Look(size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? (unsigned char)m_text[m_pos + ahead] : -1;
    }

    // Runs until a token or the end is next. A # is a directive while m_lineStart is set, that is
    // at the start of the text or after a newline with no token since; elsewhere it comes out as
    // punctuation.
    void SkipSpace() {
        for (;;) {
            int c = Look();
            if (c == '\n') {
                ++m_line;
                ++m_pos;
                m_lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
                ++m_pos;
            } else if (c == '/' && Look(1) == '/') {
                while (Look() != -1 && Look() != '\n') ++m_pos;
            } else if (c == '/' && Look(1) == '*') {
                m_pos += 2;
                while (Look() != -1 && !(Look() == '*' && Look(1) == '/')) {
                    if (Look() == '\n') ++m_line;
                    ++m_pos;
                }
                if (Look() == -1) Fail("unterminated comment");
                m_pos += 2;
            } else if (c == '#' && m_lineStart) {
                Directive();
            } else {
                m_lineStart = false;
                return;
            }
        }
    }

    // Leaves the newline for SkipSpace to count. The line comment is cut off before the trailing
    // blanks go, so that blanks in front of // go too.
    std::string RestOfLine() {
        std::string s;
        while (Look() != -1 && Look() != '\n') s.push_back((char)Get());
        size_t cut = s.find("//");
        if (cut != std::string::npos) s.resize(cut);
        while (!s.empty() && isspace((unsigned char)s.back())) s.pop_back();
        return s;
    }

    // Works on the rest of the line as plain text, not as tokens, so it can run in the middle of a
    // Peek without disturbing m_peek.
    void Directive() {
        ++m_pos;
        std::string line = RestOfLine();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "define") {
            std::string name, value;
            words >> name;
            std::getline(words, value);
            if (name.empty()) Fail("#define without a name");
            long long v = 0;
            // In the script itself a define that is not a number is an error, while IncludeDefines
            // passes over it. A second define of a name replaces the first value.
            if (!EvaluateDefine(value, &v)) Fail("#define " + name + ": not a number");
            (*m_defines)[name] = v;
        } else if (word == "include") {
            std::string rest;
            std::getline(words, rest);
            size_t a = rest.find_first_of("\"<"), b = rest.find_last_of("\">");
            if (a == std::string::npos || b <= a) Fail("#include needs a file name");
            std::string file = rest.substr(a + 1, b - a - 1);
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is
            // empty and the path stays relative to the current one. With a slash it is kept:
            // res/app.rc gives res/.
            std::string folder = m_path.substr(0, m_path.find_last_of('/') + 1);
            IncludeDefines(folder + file);
        } else if (word == "pragma" || word == "undef") {
            // code pages and the like: the script is UTF-8 whatever it says
        } else {
            Fail("unsupported directive #" + word);
        }
    }

    // An included header: only its #define lines of numbers count.
    void IncludeDefines(const std::string& path) {
        std::ifstream in(path);
        if (!in) Fail("cannot read included " + path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string hash, name, value;
            words >> hash;
            // Lines whose first word is something else are passed over, conditionals included, so
            // a define inside an #if block counts whatever the condition says.
            if (hash != "#define") continue;
            words >> name;
            std::getline(words, value);
            size_t cut = value.find("//");
            if (cut != std::string::npos) value.resize(cut);
            long long v;
            // A ( in the name marks a macro with parameters, which has no single value. Empty
            // include guards and quoted texts fail EvaluateDefine and are skipped in silence;
            // using such a name in an expression then gives "unknown name".
            if (!name.empty() && name.find('(') == std::string::npos && EvaluateDefine(value, &v))
                (*m_defines)[name] = v;
        }
    }

    // Understands one number or an already defined name, with optional outer parentheses and a
    // minus sign: (-1) gives -1 and 0x10L gives 16. Sums and other expressions are refused, and v
    // is written on success alone.
    bool EvaluateDefine(const std::string& text, long long* v) {
        // A small script of its own: the value's tokens.
        std::string t = text;
        while (!t.empty() && isspace((unsigned char)t.front())) t.erase(t.begin());
        while (!t.empty() && isspace((unsigned char)t.back())) t.pop_back();
        if (t.empty()) return false;
        long long sign = 1;
        if (t[0] == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
        if (!t.empty() && t[0] == '-') {
            sign = -1;
            t.erase(t.begin());
        }
        if (!t.empty() && isdigit((unsigned char)t[0])) {
            char* end = nullptr;
            // strtoll reports overflow through errno and does not clear it on success, so it is
            // zeroed first. Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8.
            errno = 0;
            long long n = strtoll(t.c_str(), &end, 0);
            while (*end == 'L' || *end == 'l' || *end == 'U' || *end == 'u') ++end;
            if (errno != 0 || *end != 0) return false;
            *v = sign * n;
            return true;
        }
        long long n;
        if (Lookup(t, &n)) {
            *v = sign * n;
            return true;
        }
        return false;
    }

    // The first character decides the token: a quote starts a text, a digit a number, a letter or
    // underscore a name, and anything else is punctuation one character long. A minus sign is
    // therefore never part of a number; the expression code applies it.
    CToken Read() {
        SkipSpace();
        CToken t;
        t.line = m_line;
        int c = Look();
        if (c == -1) return t;
        if (c == '"') {
            ++m_pos;
            t.kind = Tok::String;
            for (;;) {
                int d = Get();
                // A text must end on the line it starts on, so a forgotten quote is reported there
                // instead of swallowing the lines that follow.
                if (d == -1 || d == '\n') Fail("unterminated text", t.line);
                if (d == '"') {
                    if (Look() == '"') { // "" stands for one quote
                        ++m_pos;
                        t.text.push_back('"');
                        continue;
                    }
                    break;
                }
                if (d == '\\') {
                    int e = Get();
                    switch (e) {
                    case 'n': t.text.push_back('\n'); break;
                    case 'r': t.text.push_back('\r'); break;
                    case 't': t.text.push_back('\t'); break;
                    case 'a': t.text.push_back('\b'); break; // right-aligned menu text marker
                    case '\\': t.text.push_back('\\'); break;
                    case '"': t.text.push_back('"'); break;
                    case '0': t.text.push_back('\0'); break;
                    // Takes at most two hex digits, so \x41B is A followed by B.
                    case 'x': {
                        int v = 0, n = 0;
                        while (n < 2 && isxdigit(Look())) {
                            int h = Get();
                            v = v * 16 + (isdigit(h) ? h - '0' : (tolower(h) - 'a' + 10));
                            ++n;
                        }
                        if (n == 0) Fail("\\x without digits", t.line);
                        // A byte of the code page: stored as its UTF-8 form, turned back later.
                        char32_t u = v >= 0x80 && v < 0xA0 ? kHigh1252[v - 0x80] : (char32_t)v;
                        // Catches the gaps of the code page, such as \x81, and also \x00; a zero
                        // byte is written \0.
                        if (u == 0) Fail("\\x names a byte Windows-1252 lacks", t.line);
                        // Texts stay in UTF-8 until they are converted, and a raw byte here would
                        // then be refused as malformed. \x80 becomes U+20AC, stored as E2 82 AC,
                        // which converts back to 0x80. Nothing in kHigh1252 is above U+FFFF, so
                        // three bytes are enough.
                        if (u < 0x80) {
                            t.text.push_back((char)u);
                        } else if (u < 0x800) {
                            t.text.push_back((char)(0xC0 | (u >> 6)));
                            t.text.push_back((char)(0x80 | (u & 0x3F)));
                        } else {
                            t.text.push_back((char)(0xE0 | (u >> 12)));
                            t.text.push_back((char)(0x80 | ((u >> 6) & 0x3F)));
                            t.text.push_back((char)(0x80 | (u & 0x3F)));
                        }
                        break;
                    }
                    default: Fail("unknown escape in text", t.line);
                    }
                    continue;
                }
                t.text.push_back((char)d);
            }
            return t;
        }
        if (isdigit(c)) {
            t.kind = Tok::Number;
            // The whole run of letters and digits is taken, so hex digits and suffixes come along,
            // and 12abc fails as one bad number instead of splitting into a number and a name.
            size_t start = m_pos;
            while (isalnum(Look())) ++m_pos;
            std::string digits = m_text.substr(start, m_pos - start);
            // L and U are no hex digits, so dropping them from the end cannot shorten a hex value:
            // 0x1FUL becomes 0x1F.
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                                       digits.back() == 'u'))
                digits.pop_back();
            char* end = nullptr;
            errno = 0;
            t.value = strtoll(digits.c_str(), &end, 0);
            if (errno != 0 || digits.empty() || *end != 0) Fail("bad number " + digits, t.line);
            t.text = digits;
            return t;
        }
        if (isalpha(c) || c == '_') {
            t.kind = Tok::Name;
            while (isalnum(Look()) || Look() == '_' || Look() == '$') t.text.push_back((char)Get());
            return t;
        }
        t.kind = Tok::Punct;
        t.text.push_back((char)Get());
        return t;
    }

    std::string m_path;
    std::string m_text;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_lineStart = true;
    bool m_havePeek = false;
    CToken m_peek;
    // Not owned: it points at the compiler's m_defines, which is how a define from one script
    // reaches the next.
    std::map<std::string, long long>* m_defines;
};

// ---- the compiled table

struct CEntry {
    // The type is a number in the form #n, such as #5 for a dialog. The name has that form too, or
    // is a word in capitals.
    std::string type;
    std::string name;
    std::vector<BYTE> bytes;
};

class CCompiler {
public:
    // Pictures and other named files are looked for beside the script, then in each search folder
    // (where the build's tools write what they make).
    explicit CCompiler(std::vector<std::string> searchFolders) : m_searchFolders(std::move(searchFolders)) {}

    // Compiles one script into the table; names, ids and #defines are shared by all the scripts.
    void Run(const std::string& path) {
        // The old script is destroyed here, but defines, keys and entries stay. No reference into
        // the old script or its tokens may be kept across this line.
        m_script = std::make_unique<CScript>(path, &m_defines);
        // Files named by an --also script are looked for beside that script, so the folder has to
        // change with each run.
        m_folder = path.substr(0, path.find_last_of('/') + 1);
        while (m_script->Peek().kind != Tok::End) Statement();
    }

    // The layout is magic, version and number of entries, then type, name, byte count and bytes of
    // each entry in script order. The byte count comes before the bytes because an entry's
    // contents have no mark for their end.
    std::vector<BYTE> Table() const {
        CResourceWriter out;
        out.U32(RESOURCE_MAGIC);
        out.U32(RESOURCE_VERSION);
        out.U32((DWORD)m_entries.size());
        for (const CEntry& e : m_entries) {
            out.Str(e.type);
            out.Str(e.name);
            out.U32((DWORD)e.bytes.size());
            out.Bytes(e.bytes);
        }
        return out.Data();
    }

private:
    static std::string Number(long long n) { return "#" + std::to_string(n); }

    // A resource number, 1 to 65535.
    std::string NumberName(long long n, int line) {
        if (n < 1 || n > 0xFFFF)
            m_script->Fail("resource number " + std::to_string(n) + " out of range", line);
        return Number(n);
    }

    // A dialog coordinate in dialog units.
    SHORT Coordinate() {
        int line = m_script->Peek().line;
        long long v = m_script->Expr();
        // The range is checked on the wide value before the cast, because 40000 would turn into
        // -25536 as a SHORT.
        if (v < -0x8000 || v > 0x7FFF) m_script->Fail("coordinate out of range", line);
        return (SHORT)v;
    }

    void Add(int type, const std::string& name, std::vector<BYTE> bytes, int line) {
        std::string key = Number(type);
        // The pair goes into the set before the entry is stored, and a failed insert throws, so
        // m_entries never holds a type and name twice. The same name under two types is allowed: a
        // menu and a dialog may both be #101.
        if (!m_keys.insert({key, name}).second)
            m_script->Fail("resource " + name + " of type " + std::to_string(type) + " given twice", line);
        m_entries.push_back({key, name, std::move(bytes)});
    }

    // A resource name: a number (or a name defined as one) is "#n", other names are kept upper case.
    std::string ResourceName(const CToken& t) {
        // 101 gives #101, a name defined as 101 gives #101 too, and an undefined MainMenu gives
        // MAINMENU. A name whose #define was not read therefore becomes a word, without an error.
        if (t.kind == Tok::Number) return NumberName(t.value, t.line);
        long long v;
        if (t.kind == Tok::Name && m_script->Lookup(t.text, &v)) return NumberName(v, t.line);
        std::string s = t.text;
        if (t.kind == Tok::String) {
            std::string b;
            if (!Utf8To1252(s, &b)) m_script->Fail("name has a character outside Windows-1252", t.line);
            s = b;
        }
        for (char& c : s) c = (char)toupper((unsigned char)c);
        return s;
    }

    void SkipMemoryOptions() {
        static const char* kOptions[] = {"PRELOAD", "LOADONCALL", "MOVEABLE", "DISCARDABLE", "PURE",
                                         "IMPURE",  "FIXED",      "SHARED",   "NONSHARED"};
        // The list is gone through again after a pass that took something, so the words may come
        // in any order. They have no effect on the table.
        for (bool again = true; again;) {
            again = false;
            for (const char* o : kOptions)
                if (m_script->TakeWord(o)) again = true;
        }
    }

    void Statement() {
        // STRINGTABLE and LANGUAGE begin with their keyword; in other statements the first token
        // is the resource's name and the second its type. The keywords have to be tested first, or
        // they would be read as names.
        CToken first = m_script->Next();
        if (first.kind == Tok::Name && strcasecmp(first.text.c_str(), "STRINGTABLE") == 0) {
            StringTable();
            return;
        }
        if (first.kind == Tok::Name && strcasecmp(first.text.c_str(), "LANGUAGE") == 0) {
            // The two numbers are read to get past them and then dropped. The table has no
            // language field, so one name given in two languages counts as a repeat.
            m_script->Expr();
            m_script->ExpectPunct(",");
            m_script->Expr();
            return;
        }
        if (first.kind == Tok::Punct) m_script->Fail("unexpected '" + first.text + "'", first.line);
        std::string name = ResourceName(first);
        CToken type = m_script->Next();
        if (type.kind != Tok::Name) m_script->Fail("expected a resource type after " + first.text, type.line);
        std::string t = type.text;
        for (char& c : t) c = (char)toupper((unsigned char)c);
        if (t == "DIALOG" || t == "DIALOGEX") {
            Dialog(name, t == "DIALOGEX", type.line);
        } else if (t == "MENU" || t == "MENUEX") {
            SkipMemoryOptions();
            CResourceWriter out;
            Menu(&out, 0);
            Add(4, name, out.Data(), type.line);
        } else if (t == "ACCELERATORS") {
            Accelerators(name, type.line);
        } else if (t == "ICON") {
            // The numbers given to Add are the standard Windows resource types, RT_ICON being 3.
            // The file is read before Add runs, so a missing file is reported ahead of a repeated
            // name.
            Add(3, name, File(), type.line);
        } else if (t == "CURSOR") {
            Add(1, name, File(), type.line);
        } else if (t == "ANICURSOR") {
            Add(21, name, File(), type.line);
        } else if (t == "RCDATA") {
            Add(10, name, File(), type.line);
        } else if (t == "BITMAP") {
            // The smallest file accepted is 54 bytes, a 14-byte file header and a 40-byte info
            // header. The size is tested first, so b[0] and b[1] exist when they are read.
            std::vector<BYTE> b = File();
            // The table keeps the packed DIB: the 14-byte file header goes.
            if (b.size() < 14 + 40 || b[0] != 'B' || b[1] != 'M') m_script->Fail("not a BMP file", type.line);
            b.erase(b.begin(), b.begin() + 14);
            Add(2, name, std::move(b), type.line);
        } else if (t == "VERSIONINFO") {
            Version(name, type.line);
        } else {
            m_script->Fail("unsupported resource type " + type.text, type.line);
        }
    }

    std::vector<BYTE> File() {
        SkipMemoryOptions();
        int line = m_script->Peek().line;
        std::string file = m_script->String();
        // The test for .. looks for the two dots anywhere in the name, so it catches ..\x and ../x
        // alike and also refuses a..b.bmp.
        if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos)
            m_script->Fail("resource files are named relative to the script, inside its folder", line);
        for (char& c : file)
            if (c == '\\') c = '/';
        std::string found = m_folder + file;
        // The script's folder is tried first, then the search folders in order, stopping at the
        // first readable file. A picture beside the script thus wins over one of the same name in
        // a search folder.
        for (size_t i = 0; access(found.c_str(), R_OK) != 0 && i < m_searchFolders.size(); ++i)
            found = m_searchFolders[i] + "/" + file;
        if (access(found.c_str(), R_OK) != 0) found = m_folder + file;
        std::ifstream in(found, std::ios::binary);
        if (!in) m_script->Fail("cannot read " + m_folder + file, line);
        m_depends.push_back(found);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void StringTable() {
        SkipMemoryOptions();
        // These clauses may stand between STRINGTABLE and BEGIN; their values are dropped.
        // LANGUAGE takes two numbers and the others one, so the word is noted before Next moves
        // past it.
        while (m_script->IsWord("LANGUAGE") || m_script->IsWord("CHARACTERISTICS") ||
               m_script->IsWord("VERSION")) {
            bool language = m_script->IsWord("LANGUAGE");
            m_script->Next();
            m_script->Expr();
            if (language) {
                m_script->ExpectPunct(",");
                m_script->Expr();
            }
        }
        m_script->ExpectBegin();
        while (!m_script->TakeEnd()) {
            int line = m_script->Peek().line;
            // TakeEnd is false at the end of the script as well. Without this test Expr would
            // complain about a missing number instead of the missing END.
            if (m_script->Peek().kind == Tok::End) m_script->Fail("STRINGTABLE without END", line);
            long long id = m_script->Expr();
            // The comma is optional, since Expr stops by itself in front of a text: 7, "Yes" and 7
            // "Yes" mean the same.
            m_script->TakePunct(",");
            std::string text = m_script->Text();
            if (id < 0 || id > 0xFFFF) m_script->Fail("string id out of range", line);
            // Add would catch the repeat as well, but this test comes first and gives a message
            // about the string id. The range check has to precede it because the id is cast to
            // int.
            if (!m_stringIds.insert((int)id).second)
                m_script->Fail("string " + std::to_string(id) + " given twice", line);
            // Each string is an entry of its own, id 7 being type #6 and name #7, not part of a
            // block of 16 as in Windows resource files. Number is used instead of NumberName
            // because string id 0 is allowed here. The bytes carry no terminator of their own; the
            // entry's byte count gives the length.
            Add(6, Number(id), std::vector<BYTE>(text.begin(), text.end()), line);
        }
    }

    // ---- dialogs

    void Dialog(const std::string& name, bool extended, int line) {
        SkipMemoryOptions();
        CDialogTemplate t;
        t.x = Coordinate();
        m_script->ExpectPunct(",");
        t.y = Coordinate();
        m_script->ExpectPunct(",");
        t.cx = Coordinate();
        m_script->ExpectPunct(",");
        t.cy = Coordinate();
        // Help ids are read where DIALOGEX allows them and then dropped. In a plain DIALOG the
        // comma stays unread and the message is "expected BEGIN".
        if (extended && m_script->TakePunct(",")) m_script->Expr(); // help id
        // The style of a dialog without a STYLE line. It stays in a local until all clauses are
        // read, because a caption or a font can still add bits.
        long long style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styleGiven = false, caption = false;
        for (;;) {
            if (m_script->TakeWord("STYLE")) {
                // STYLE starts from 0 and so replaces the default, unlike a control's style, which
                // builds on one.
                style = m_script->Style(0);
                styleGiven = true;
            } else if (m_script->TakeWord("EXSTYLE")) {
                t.exStyle = (DWORD)m_script->Expr();
            } else if (m_script->TakeWord("CAPTION")) {
                t.caption = m_script->Text();
                caption = true;
            } else if (m_script->TakeWord("FONT")) {
                t.pointSize = (WORD)m_script->Expr();
                m_script->ExpectPunct(",");
                t.face = m_script->Text();
                if (m_script->TakePunct(",")) t.weight = (WORD)m_script->Expr();
                if (m_script->TakePunct(",")) t.italic = (BYTE)m_script->Expr();
                if (m_script->TakePunct(",")) m_script->Expr(); // character set
            } else if (m_script->TakeWord("MENU")) {
                CToken m = m_script->Next();
                t.menu = ResourceName(m);
            } else if (m_script->TakeWord("CLASS")) {
                t.className = m_script->Text();
            } else if (m_script->TakeWord("LANGUAGE")) {
                m_script->Expr();
                m_script->ExpectPunct(",");
                m_script->Expr();
            } else if (m_script->TakeWord("CHARACTERISTICS") || m_script->TakeWord("VERSION")) {
                m_script->Expr();
            } else {
                break;
            }
        }
        // Decided after the loop, since the clauses come in any order. A caption alone brings
        // WS_CAPTION, but a script that gives STYLE has to name that bit itself.
        if (caption && !styleGiven) style |= WS_CAPTION;
        if (t.pointSize != 0) style |= DS_SETFONT;
        t.style = (DWORD)style;
        m_script->ExpectBegin();
        while (!m_script->TakeEnd()) {
            if (m_script->Peek().kind == Tok::End) m_script->Fail("dialog without END", line);
            t.items.push_back(Control(extended));
        }
        if (t.items.size() > 0xFFFF) m_script->Fail("too many controls", line);
        CResourceWriter out;
        WriteDialogTemplate(t, &out);
        Add(5, name, out.Data(), line);
    }

    // A keyword's window class and default style. hasText tells whether a text stands before the
    // id; EDITTEXT, LISTBOX, COMBOBOX and SCROLLBAR start with the id.
    struct CShorthand {
        const char* word;
        const char* className;
        long long style;
        bool hasText;
    };

    // Reads one statement in one of two orders. CONTROL gives text, id, class, style and place,
    // then optionally an extended style; the shorthands give text, id and place, then optionally
    // style and extended style. The optional parts go by position, so a later one needs those
    // before it.
    CDialogItemTemplate Control(bool extended) {
        static const CShorthand kShorthands[] = {
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
            {"ICON", "STATIC", SS_ICON, true},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
            {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
            {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
            {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
            {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
            {"SCROLLBAR", "SCROLLBAR", 0, false},
        };
        CToken word = m_script->Next();
        if (word.kind != Tok::Name) m_script->Fail("expected a control", word.line);
        CDialogItemTemplate item;
        // Both kinds of statement begin with these bits. As Style can take them away, NOT
        // WS_VISIBLE makes a control that starts hidden.
        const long long base = WS_CHILD | WS_VISIBLE;
        if (strcasecmp(word.text.c_str(), "CONTROL") == 0) {
            item.text = ControlText();
            m_script->ExpectPunct(",");
            item.id = (DWORD)m_script->Expr();
            m_script->ExpectPunct(",");
            // A class is a quoted text or a bare word such as STATIC, kept in the script's
            // spelling; a number is refused.
            if (m_script->Peek().kind == Tok::String) {
                item.className = m_script->Text();
            } else {
                CToken c = m_script->Next();
                if (c.kind != Tok::Name) m_script->Fail("expected a control class", c.line);
                item.className = c.text;
            }
            m_script->ExpectPunct(",");
            item.style = (DWORD)m_script->Style(base);
            m_script->ExpectPunct(",");
            Geometry(&item);
            if (m_script->TakePunct(",")) item.exStyle = (DWORD)m_script->Expr();
            if (extended && m_script->TakePunct(",")) m_script->Expr(); // help id
            return item;
        }
        for (const CShorthand& s : kShorthands) {
            if (strcasecmp(word.text.c_str(), s.word) != 0) continue;
            if (s.hasText) {
                item.text = ControlText();
                m_script->ExpectPunct(",");
            }
            item.id = (DWORD)m_script->Expr();
            m_script->ExpectPunct(",");
            item.className = s.className;
            Geometry(&item);
            item.style = (DWORD)(base | s.style);
            // A given style builds on the shorthand's default instead of replacing it: LTEXT with
            // NOT WS_GROUP ends up as WS_CHILD | WS_VISIBLE | SS_LEFT.
            if (m_script->TakePunct(",")) item.style = (DWORD)m_script->Style(base | s.style);
            if (m_script->TakePunct(",")) item.exStyle = (DWORD)m_script->Expr();
            if (extended && m_script->TakePunct(",")) m_script->Expr(); // help id
            return item;
        }
        m_script->Fail("unsupported control " + word.text, word.line);
    }

    // A control's text: quoted, or a resource number for pictures ("#n").
    std::string ControlText() {
        // Unquoted tokens go through ResourceName, so a bitmap name defined as 200 becomes the
        // text #200, the same form under which the picture itself is stored.
        if (m_script->Peek().kind == Tok::String) return m_script->Text();
        CToken t = m_script->Next();
        return ResourceName(t);
    }

    void Geometry(CDialogItemTemplate* item) {
        item->x = Coordinate();
        m_script->ExpectPunct(",");
        item->y = Coordinate();
        m_script->ExpectPunct(",");
        item->cx = Coordinate();
        m_script->ExpectPunct(",");
        item->cy = Coordinate();
    }

    struct COption {
        const char* word;
        unsigned flag;
    };

    // One option word of a table: its flag is added; false when the next word is none of them.
    bool TakeOption(const COption* table, size_t count, unsigned* flags) {
        // TakeWord takes a word just when it matches, so after a false answer the token is still
        // there for the caller to read as something else.
        for (size_t i = 0; i < count; ++i) {
            if (m_script->TakeWord(table[i].word)) {
                *flags |= table[i].flag;
                return true;
            }
        }
        return false;
    }

    // ---- menus

    void Menu(CResourceWriter* out, int depth) {
        // The limit keeps deep nesting from using up the stack. The outermost menu is depth 0, so
        // up to 16 popups may stand inside one another.
        if (depth > 16) m_script->Fail("menus nested too deeply");
        m_script->ExpectBegin();
        // Items go to a buffer of their own, because their number is written in front of them and
        // is not known until END.
        CResourceWriter items;
        int count = 0;
        while (!m_script->TakeEnd()) {
            CToken word = m_script->Next();
            if (word.kind == Tok::End) m_script->Fail("menu without END", word.line);
            bool popup = strcasecmp(word.text.c_str(), "POPUP") == 0;
            if (!popup && strcasecmp(word.text.c_str(), "MENUITEM") != 0)
                m_script->Fail("expected MENUITEM or POPUP", word.line);
            WORD flags = 0;
            DWORD id = 0;
            std::string text;
            // A separator has no text, id or options, so these keep their empty values; it still
            // counts as an item.
            if (!popup && m_script->TakeWord("SEPARATOR")) {
                flags = MF_SEPARATOR;
            } else {
                text = m_script->Text();
                if (!popup) {
                    m_script->ExpectPunct(",");
                    id = (DWORD)m_script->Expr();
                }
                // HELP (right-aligned in a bar) means nothing here: the layer draws bar items from the left.
                static const COption kItemOptions[] = {
                    {"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},
                    {"INACTIVE", MF_DISABLED},         {"MENUBREAK", MF_MENUBREAK},
                    {"MENUBARBREAK", MF_MENUBARBREAK}, {"HELP", 0}};
                unsigned options = 0;
                // Options may follow a comma or just a blank, and the condition does all the work.
                // A word that is no option is not taken, so the next line's MENUITEM, POPUP or END
                // is left for the outer loop.
                while ((m_script->TakePunct(",") || m_script->Peek().kind == Tok::Name) &&
                       TakeOption(kItemOptions, std::size(kItemOptions), &options)) {
                }
                flags |= (WORD)options;
            }
            if (popup) flags |= MF_POPUP;
            // Items have the same three fields throughout. A popup has id 0 and is followed at
            // once by its own count and items, so a reader must go down there before the next item
            // of this level. A popup File with two commands gives MF_POPUP, 0, File, 2 and then
            // the two.
            items.U16(flags);
            items.U32(id);
            items.Str(text);
            if (popup) Menu(&items, depth + 1);
            ++count;
        }
        if (count > 0xFFFF) m_script->Fail("too many menu items");
        out->U16((WORD)count);
        out->Bytes(items.Data());
    }

    // ---- accelerators

    void Accelerators(const std::string& name, int line) {
        // A line is key, command and options. The options come last but decide what the key means,
        // so the checks on the key wait until they are read.
        SkipMemoryOptions();
        m_script->ExpectBegin();
        CResourceWriter entries;
        int count = 0;
        while (!m_script->TakeEnd()) {
            int at = m_script->Peek().line;
            if (m_script->Peek().kind == Tok::End) m_script->Fail("ACCELERATORS without END", line);
            long long key;
            bool text = m_script->Peek().kind == Tok::String;
            std::string keyText;
            if (text) {
                keyText = m_script->Text();
                if (keyText.size() == 2 && keyText[0] == '^' && isalpha((unsigned char)keyText[1])) {
                    // Both ^C and ^c give the control character 'C' - '@' = 67 - 64 = 3.
                    key = toupper((unsigned char)keyText[1]) - '@';
                } else if (keyText.size() == 1) {
                    // The cast keeps characters from 0x80 up positive; as negative numbers they
                    // would fail the range check below.
                    key = (unsigned char)keyText[0];
                } else {
                    m_script->Fail("an accelerator key is one character or ^letter", at);
                }
            } else {
                key = m_script->Expr();
            }
            m_script->ExpectPunct(",");
            long long command = m_script->Expr();
            bool shifted = text && keyText[0] == '^';
            static const COption kKeyOptions[] = {{"VIRTKEY", FVIRTKEY},   {"ASCII", 0},
                                                  {"NOINVERT", FNOINVERT}, {"ALT", FALT},
                                                  {"SHIFT", FSHIFT},       {"CONTROL", FCONTROL}};
            unsigned options = 0;
            while (m_script->TakePunct(",")) {
                if (!TakeOption(kKeyOptions, std::size(kKeyOptions), &options))
                    m_script->Fail("unknown accelerator option", m_script->Peek().line);
            }
            BYTE flags = (BYTE)options;
            if ((flags & FVIRTKEY) && text) {
                if (shifted) m_script->Fail("^letter is for ASCII accelerators", at);
                // "a" with VIRTKEY becomes 65, the code of the A key; without VIRTKEY it stays 97,
                // the character itself.
                key = toupper((int)key); // virtual keys of letters are the capitals
            }
            if (!(flags & FVIRTKEY) && (flags & (FSHIFT | FCONTROL)))
                m_script->Fail("SHIFT and CONTROL need VIRTKEY", at);
            if (key < 0 || key > 0xFFFF || command < 0 || command > 0xFFFF)
                m_script->Fail("accelerator key or command out of range", at);
            // Written after all checks have passed, and into a buffer, because the count has to
            // stand in front of the entries.
            entries.U8(flags);
            entries.U16((WORD)key);
            entries.U16((WORD)command);
            ++count;
        }
        CResourceWriter out;
        out.U16((WORD)count);
        out.Bytes(entries.Data());
        Add(9, name, out.Data(), line);
    }

    // ---- the version block

    struct CNode {
        // One node of the version tree: the root, a BLOCK or a VALUE. Children are held by value,
        // so a node owns its whole subtree and can be moved into its parent when finished.
        std::string key;
        WORD type = 1; // 1 text, 0 binary
        std::vector<BYTE> value;
        // Kept apart from value.size() because the two differ for text: "Chess" with its
        // terminator is 12 bytes but 6 here.
        WORD valueLength = 0; // characters for text, bytes for binary
        std::vector<CNode> children;
    };

    // Counts from the start of b. That serves nested blocks too: each is placed at a multiple of 4
    // in its parent, so what is aligned inside it stays aligned in the whole.
    static void Pad(std::vector<BYTE>* b) {
        while (b->size() % 4 != 0) b->push_back(0);
    }
    // Low byte first, whatever the byte order of the machine the tool runs on.
    static void Put16(std::vector<BYTE>* b, WORD v) {
        b->push_back((BYTE)v);
        b->push_back((BYTE)(v >> 8));
    }
    static std::vector<BYTE> Wide(const std::string& cp1252, bool terminator) {
        std::vector<BYTE> out;
        for (char16_t c : Cp1252To16(cp1252)) Put16(&out, (WORD)c);
        if (terminator) Put16(&out, 0);
        return out;
    }

    std::vector<BYTE> Serialize(const CNode& n) {
        // Six header bytes hold length, value length and type, two bytes each. They are filled in
        // at the end, because the length covers the children too.
        std::vector<BYTE> b(6, 0);
        std::vector<BYTE> key = Wide(n.key, true);
        b.insert(b.end(), key.begin(), key.end());
        // VS_VERSION_INFO with its terminator takes 32 bytes after the header's 6, which makes 38,
        // so two zeros bring the value to offset 40.
        Pad(&b);
        b.insert(b.end(), n.value.begin(), n.value.end());
        for (const CNode& c : n.children) {
            // Padding goes in front of a child, not behind it, so the length a child records does
            // not include the filling that follows it.
            Pad(&b);
            std::vector<BYTE> child = Serialize(c);
            b.insert(b.end(), child.begin(), child.end());
        }
        // The length field has 16 bits, so a larger block could not state its own size.
        if (b.size() > 0xFFFF) m_script->Fail("version block too large");
        b[0] = (BYTE)b.size();
        b[1] = (BYTE)(b.size() >> 8);
        b[2] = (BYTE)n.valueLength;
        b[3] = (BYTE)(n.valueLength >> 8);
        b[4] = (BYTE)n.type;
        b[5] = 0;
        return b;
    }

    // Gathers the children of one node between BEGIN and END; BLOCK recurses and VALUE makes a
    // leaf. No bytes of the tree are laid out yet, since a block's length is known when its
    // contents are complete.
    void Block(CNode* node, int depth) {
        if (depth > 8) m_script->Fail("version blocks nested too deeply");
        m_script->ExpectBegin();
        while (!m_script->TakeEnd()) {
            CToken word = m_script->Next();
            if (word.kind == Tok::End) m_script->Fail("BLOCK without END", word.line);
            CNode child;
            if (strcasecmp(word.text.c_str(), "BLOCK") == 0) {
                child.key = m_script->Text();
                Block(&child, depth + 1);
            } else if (strcasecmp(word.text.c_str(), "VALUE") == 0) {
                child.key = m_script->Text();
                bool any = false;
                while (m_script->TakePunct(",")) {
                    if (m_script->Peek().kind == Tok::String) {
                        std::string s = m_script->Text();
                        std::vector<BYTE> w = Wide(s, true);
                        // Texts in a row are joined. For "ab", "cd" the 2-byte terminator after ab
                        // is removed before cd is added, which leaves abcd with a single
                        // terminator and a value length of 5.
                        if (any && child.type == 1 && child.value.size() >= 2)
                            child.value.resize(child.value.size() - 2);
                        child.value.insert(child.value.end(), w.begin(), w.end());
                        child.type = 1;
                    } else {
                        // Numbers take two bytes each and make the value binary: 0x409, 1252 gives
                        // 4 bytes and a value length of 4.
                        Put16(&child.value, (WORD)m_script->Expr());
                        child.type = 0;
                    }
                    any = true;
                }
                child.valueLength = (WORD)(child.type == 1 ? child.value.size() / 2 : child.value.size());
            } else {
                m_script->Fail("expected BLOCK or VALUE", word.line);
            }
            node->children.push_back(std::move(child));
        }
    }

    // Reads the fixed fields, in any order, and then the tree. The fixed fields become the binary
    // value of the root node and the blocks its children, and the whole is stored as one entry.
    void Version(const std::string& name, int line) {
        // Slots 2 and 3 take the file version, 4 and 5 the product version, and 6 to 10 the words
        // of kFields in order. What the script leaves out keeps the value given here.
        DWORD fixed[13] = {0xFEEF04BD,  0x00010000, 0, 0, 0, 0, 0x3F, 0, 0x40004 /* NT, 32-bit */,
                           1 /* app */, 0,          0, 0};
        for (;;) {
            int slot = -1;
            if (m_script->TakeWord("FILEVERSION")) {
                slot = 2;
            } else if (m_script->TakeWord("PRODUCTVERSION")) {
                slot = 4;
            }
            if (slot >= 0) {
                long long v[4] = {0, 0, 0, 0};
                // One to four numbers may be given, and missing ones stay 0. No comma is looked
                // for after the fourth.
                for (int i = 0; i < 4; ++i) {
                    v[i] = m_script->Expr();
                    if (i < 3 && !m_script->TakePunct(",")) break;
                }
                // Two 16-bit numbers share a slot, the first in the upper half: 1,2,3,4 gives
                // 0x00010002 and 0x00030004.
                fixed[slot] = (DWORD)((v[0] << 16) | (v[1] & 0xFFFF));
                fixed[slot + 1] = (DWORD)((v[2] << 16) | (v[3] & 0xFFFF));
                continue;
            }
            static const char* kFields[] = {"FILEFLAGSMASK", "FILEFLAGS", "FILEOS", "FILETYPE",
                                            "FILESUBTYPE"};
            bool taken = false;
            for (int i = 0; i < 5 && !taken; ++i) {
                if (m_script->TakeWord(kFields[i])) {
                    // The words of kFields stand in slot order, so the index is enough: FILEOS is
                    // at 2 and goes to slot 8. A new word has to keep that order.
                    fixed[6 + i] = (DWORD)m_script->Expr();
                    taken = true;
                }
            }
            if (!taken) break;
        }
        CNode root;
        root.key = "VS_VERSION_INFO";
        root.type = 0;
        // The slots are written low byte first; 13 of them make a value of 52 bytes.
        for (DWORD d : fixed)
            for (int i = 0; i < 4; ++i) root.value.push_back((BYTE)(d >> (8 * i)));
        root.valueLength = (WORD)root.value.size();
        Block(&root, 0);
        Add(16, name, Serialize(root), line);
    }

    // Declared before m_script, which points to it, and therefore destroyed after it.
    std::map<std::string, long long> m_defines;
    std::unique_ptr<CScript> m_script;
    std::string m_folder;
    std::vector<std::string> m_searchFolders;
    std::vector<CEntry> m_entries;
    std::set<std::pair<std::string, std::string>> m_keys;
    std::set<int> m_stringIds;

public:
    std::vector<std::string> m_depends;
};

// Gives the name back if it consists of letters, digits and underscores and does not start with a
// digit, and an empty text otherwise. main refuses the option on an empty answer, since Source
// puts the name into C++ code as it stands.
std::string CIdentifier(const std::string& s) {
    if (s.empty() || !(isalpha((unsigned char)s[0]) || s[0] == '_')) return std::string();
    for (char c : s)
        if (!(isalnum((unsigned char)c) || c == '_')) return std::string();
    return s;
}

// The bytes go to a temporary file, and rename then puts it in place in one step, so the target is
// never seen while it is being written. Both lie in one folder, as rename does not work across
// file systems.
bool WriteAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), (std::streamsize)bytes.size());
        if (!out) return false;
    }
    // The inner block has closed the stream by now; otherwise buffered bytes could still be
    // missing when the file gets its final name.
    return rename(temp.c_str(), path.c_str()) == 0;
}

// The heading names the script without its folder and no time of day, so the same table, function
// and file name give the same text wherever the build runs.
std::string Source(const std::vector<BYTE>& table, const std::string& function, const std::string& script) {
    std::string base = script.substr(script.find_last_of('/') + 1);
    std::ostringstream out;
    out << "// Made by make_resources from " << base << ": the compiled resources of the program.\n";
    out << "#include <mutex>\n\n#include \"platform/win32/user.h\"\n#include "
           "\"shell/program_resources.h\"\n\n";
    out << "namespace {\nconst unsigned char kResources[" << table.size() << "] = {";
    for (size_t i = 0; i < table.size(); ++i) {
        if (i % 20 == 0) out << "\n   ";
        // The cast is needed because a BYTE would be printed as a character, not as a number.
        out << ' ' << (unsigned)table[i] << ',';
    }
    out << "\n};\n} // namespace\n\n";
    out << "// Registers the table once; later calls give the first call's answer.\n";
    out << "BOOL " << function << "() {\n";
    out << "    static std::once_flag once;\n    static BOOL registered = FALSE;\n";
    // The array has static storage, so the registered bytes last as long as the program. call_once
    // lets one caller do the work while others that arrive meanwhile wait for its answer.
    out << "    std::call_once(once, [] { registered = ResourceRegisterData(kResources, sizeof kResources); "
           "});\n";
    out << "    return registered;\n}\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options(
        "make_resources",
        "SCRIPT.rc [OUTPUT.cpp] [--also MORE.rc]... [--search FOLDER]... [--blob OUTPUT.bin]\n"
        "                      [--function NAME]",
        "Compiles the resource scripts into one table, written as a C++ source whose function\n"
        "NAME registers it (OUTPUT.cpp) and as a plain file (OUTPUT.bin); at least one of the\n"
        "two is needed. Files a script names are looked for beside it, then in each FOLDER.");
    std::string blob, function = "RegisterProgramResources";
    std::vector<std::string> operands, more, search;
    // The options are given addresses that Parse fills in, so the lists may not be read before
    // that call. blob and function keep the values set above when their options are not given.
    options.Operands(1, 2, &operands);
    options.Option("--also", 1, &more);
    options.Option("--search", 1, &search);
    options.Option("--blob", &blob);
    options.Option("--function", &function);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::string script = operands[0], output = operands.size() > 1 ? operands[1] : "";
    if (output.empty() && blob.empty()) return options.Fail("OUTPUT.cpp or --blob OUTPUT.bin is needed");
    if (CIdentifier(function).empty()) return options.Fail("--function needs a C++ name, not " + function);
    try {
        CCompiler compiler(search);
        // The main script goes first and the --also scripts follow in the order given, so a define
        // in the main script is known to all of them, but not the other way round.
        compiler.Run(script);
        for (const std::string& m : more) compiler.Run(m);
        std::vector<BYTE> table = compiler.Table();
        // All scripts are compiled before the first file is opened, so a script error leaves both
        // outputs untouched. If the C++ file then cannot be written, the plain file written before
        // it stays.
        if (!blob.empty() && !WriteAtomically(blob, std::string(table.begin(), table.end()))) {
            fprintf(stderr, "make_resources: cannot write %s\n", blob.c_str());
            return 1;
        }
        if (!output.empty() && !WriteAtomically(output, Source(table, function, script))) {
            fprintf(stderr, "make_resources: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const CError& e) {
        fprintf(stderr, "make_resources: %s\n", e.what());
        return 1;
    }
    return 0;
}
