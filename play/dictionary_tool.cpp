// The dictionary tool: its panel, the searches and their worker, the letter filter of the
// search box and the definitions.
#include "play/dictionary_tool.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/found_words.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/sync.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "view/panel_frame.h"

// The worker's end, posted to the panel: the results are shown on the user-interface thread.
constexpr UINT kSearchDoneMessage = WM_APP + 0x61;
constexpr char kNoDefinitionText[] = "< no definition >";
constexpr int kSelectedTextSize = 21; // a word taken from a list: at most 20 characters
// The most board words SetDictionaryRack collects for the drop-down.
constexpr int kBoardWordCapacity = 256;

// The panel's found-word list and its engine.
static FoundWordList* s_pFoundWords = nullptr;
// Created together with the list in WM_INITDIALOG and deleted in WM_DESTROY once the worker is
// joined.
static quickBot2usingDawg* s_pEngine = nullptr;

// The one search job: the worker reads only this record, the engine and the list; the panel's
// windows are touched by the user-interface thread alone.
struct SearchJob {
    // Null when there is no worker to join; otherwise the handle is owned here until
    // StopDictionarySearch closes it.
    HANDLE thread;
    HWND dialog;
    int maxLength;
    CBotEngine* engine;
    FoundWordList* list;
    DictionarySearch kind;
    // A copy of the box's text, so the worker never has to ask a window for it.
    char text[kSearchTextSize];
    // Set before the worker starts and cleared after it is joined, not by the worker itself. It
    // therefore stays true while the finished results wait to be shown.
    std::atomic<bool> running;
};
static SearchJob s_Job;

// ---- The searches

// The text of the box as the search takes it: at most maxLength characters.
static void TakeText(const char* text, int maxLength, char* out) {
    // Three limits end the copy: the text's end, maxLength and the buffer, one place of which is
    // kept for the zero. With maxLength 15, a 17-character text loses its last two.
    int n = 0;
    for (; text[n] && n < maxLength && n < kSearchTextSize - 1; ++n) out[n] = text[n];
    out[n] = 0;
}

// Both ends are inclusive and fewer than two entries need no sorting. An empty list arrives as 0
// to -1 and is skipped.
static void SortRange(FoundWordList* list, int from, int to) {
    if (to - from >= 1) list->Sort(kSortByLength, from, to);
}

// Returns the number of words found, or -1 for a refused affix text. The refusal comes before the
// list is cleared, so the earlier results survive it. The two index outputs are written by the
// affix search alone and may be null. The worker runs this for the pattern, anagram and build
// searches; SearchAffixes calls it on the user-interface thread.
int RunDictionarySearch(DictionarySearch kind, const char* text, int maxLength, CBotEngine* engine,
                        FoundWordList* list, int* suffixesFrom, int* bothFrom) {
    char t[kSearchTextSize];
    TakeText(text, maxLength, t);
    int length = static_cast<int>(strlen(t));
    // An affix adds at least one letter, so a text that already has maxLength characters leaves no
    // room for it. TakeText has cut longer texts to exactly maxLength, so this test refuses them
    // too.
    if (kind == kSearchAffixes && (length == 0 || length >= maxLength || t[0] == '*' || t[length - 1] == '*'))
        return -1;
    engine->SetFoundWordList(list);
    list->Clear();
    switch (kind) {
    case kSearchPattern: {
        // A run of stars is one star.
        char pattern[kSearchTextSize];
        int n = 0;
        // "A**B***" becomes "A*B*": a star is dropped when the last character kept is a star. The
        // n == 0 test keeps the first character from looking before the buffer.
        for (int i = 0; t[i]; ++i)
            if (t[i] != '*' || n == 0 || pattern[n - 1] != '*') pattern[n++] = t[i];
        pattern[n] = 0;
        engine->FindWords(pattern, kFindPattern);
        break;
    }
    case kSearchAnagram:
    case kSearchBuild:
        // These two searches hand the engine a blank as '`', the same mark a rack uses, while the
        // pattern search keeps '?'.
        for (char* p = t; *p; ++p)
            if (*p == '?') *p = '`';
        engine->FindWords(t, kind == kSearchAnagram ? kFindAnagram : kFindSubAnagram);
        // Only the build search is sorted by length here; anagrams stay in the order the engine
        // gave them.
        if (kind == kSearchBuild) SortRange(list, 0, list->Count() - 1);
        break;
    case kSearchAffixes: {
        // The longest pattern wraps the text in "*?" and "?*", which is where the four extra
        // characters come from.
        char pattern[kSearchTextSize + 4];
        // For "ER" the three patterns are "*?ER", "ER?*" and "*?ER?*". The '?' demands at least
        // one added letter, so the text alone does not match.
        snprintf(pattern, sizeof pattern, "*?%s", t);
        engine->FindWords(pattern, kFindPattern);
        // The list is cleared once and the three searches fill it in turn, so the counts in
        // between mark the borders. With 3, 2 and 4 words found, p is 3, s is 5 and the total is
        // 9; the sorted ranges are 0 to 2, 3 to 4 and 5 to 8. Each group is sorted on its own so
        // that the borders hold.
        int p = list->Count();
        SortRange(list, 0, p - 1);
        snprintf(pattern, sizeof pattern, "%s?*", t);
        engine->FindWords(pattern, kFindPattern);
        int s = list->Count();
        SortRange(list, p, s - 1);
        snprintf(pattern, sizeof pattern, "*?%s?*", t);
        engine->FindWords(pattern, kFindPattern);
        SortRange(list, s, list->Count() - 1);
        if (suffixesFrom) *suffixesFrom = p;
        if (bothFrom) *bothFrom = s;
        break;
    }
    }
    return list->Count();
}

static unsigned WINAPI SearchThread(void* parameter) {
    SearchJob* job = static_cast<SearchJob*>(parameter);
    RunDictionarySearch(job->kind, job->text, job->maxLength, job->engine, job->list);
    // The message is posted, not sent: StopDictionarySearch may be blocking the user-interface
    // thread while it waits for this worker, and a sent message would then wait for that thread in
    // turn. It comes last, after the worker's final use of the list.
    PostMessageA(job->dialog, kSearchDoneMessage, 0, 0);
    return 0;
}

// While this is true, new searches and list-view notifications are turned away, because the worker
// is using the engine and the list.
bool IsDictionarySearchRunning() {
    return s_Job.running.load();
}

// Joins the worker that has ended or is ending; its results are not shown.
void StopDictionarySearch() {
    // Without a thread there is nothing to join, so repeated calls are harmless. Otherwise the
    // call blocks until the search has run to its end, as there is no way to cancel it.
    if (!s_Job.thread) return;
    WaitForSingleObject(s_Job.thread, INFINITE);
    // A thread started with _beginthreadex leaves its handle for the starter to close.
    CloseHandle(s_Job.thread);
    s_Job.thread = nullptr;
    s_Job.running = false;
}

// ---- The panel's controls

// The search box's edit part: the combo's own when it has one, else the edit beside it.
static HWND SearchEdit(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kDictSearchBox);
    // The handle is read from the start of the combo's extra window bytes, and IsWindow turns down
    // a value that is no window.
    HWND edit = combo ? reinterpret_cast<HWND>(GetWindowLongPtrA(combo, 0)) : nullptr;
    return edit && IsWindow(edit) ? edit : GetDlgItem(dialog, kDictSearchEdit);
}

static void SetSearchText(HWND dialog, const char* text) {
    if (HWND edit = SearchEdit(dialog)) SetWindowTextA(edit, text);
}

static void ShowDefinitions(HWND dialog, const char* word) {
    // Must start empty: LookUpDefinitions appends to what is there and leaves it alone when the
    // word has no entry. That is how the placeholder below comes to be shown.
    char text[kDefinitionsSize] = "";
    LookUpDefinitions(word, text, sizeof text);
    SetDlgItemTextA(dialog, kDictDefinitions, text[0] ? text : kNoDefinitionText);
}

// Empties both result lists, whichever is visible, with the count line and the definitions. The
// found-word list itself is not touched; callers that need it empty clear it themselves.
void ClearDictionaryResults() {
    HWND dialog = GetPaneWindow(PANE_DICTIONARY);
    if (!dialog) return;
    SendDlgItemMessageA(dialog, kDictAffixList, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, kDictResults, LVM_DELETEALLITEMS, 0, 0);
    SetDlgItemTextA(dialog, kDictCountLine, "");
    SetDlgItemTextA(dialog, kDictDefinitions, "");
}

static void ShowWordResults(HWND dialog, const FoundWordList* list) {
    ClearDictionaryResults();
    char text[64];
    int count = list->Count();
    if (count == 0)
        snprintf(text, sizeof text, "Aucun mot trouv\xE9");
    else
        snprintf(text, sizeof text, "%d mot(s) trouv\xE9(s)", count);
    SetDlgItemTextA(dialog, kDictCountLine, text);
    HWND view = GetDlgItem(dialog, kDictResults);
    // The rows stop at kMaxFoundWords, while the line above states the full count.
    for (int i = 0; i < count && i < kMaxFoundWords; ++i) {
        const FoundWord* entry = list->EntryAt(i);
        if (!entry) break;
        char length[16], containing[16];
        snprintf(length, sizeof length, "%d", entry->m_nLength);
        snprintf(containing, sizeof containing, "%d", entry->m_nContaining);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = length;
        // The row points into the found-word list, and CompareResultRows reads it from there. The
        // pointer holds only until the list is cleared or freed.
        item.lParam = reinterpret_cast<LPARAM>(entry);
        // Inserting a row sets only its first column; the other two texts are set afterwards at
        // the index the view returned.
        int row = static_cast<int>(SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMA sub = {};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(entry->m_szWord);
        SendMessageA(view, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
        sub.iSubItem = 2;
        sub.pszText = containing;
        SendMessageA(view, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
    // The two result lists take turns: this one shows the table, ShowAffixResults the plain list.
    ShowWindow(GetDlgItem(dialog, kDictAffixList), SW_HIDE);
    ShowWindow(view, SW_SHOW);
}

static void AddAffixLine(HWND list, const char* text, LPARAM data) {
    LRESULT index = SendMessageA(list, SKLR_MSG_LIST_ADD, 0, reinterpret_cast<LPARAM>(text));
    // The data tells a word's line from a header's, which DictionaryCommand checks before using a
    // line. A negative index means the line was not added, so there is nothing to mark.
    if (index >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

static void ShowAffixResults(HWND dialog, const FoundWordList* found, int suffixesFrom, int bothFrom) {
    ClearDictionaryResults();
    HWND list = GetDlgItem(dialog, kDictAffixList);
    // Ranges are half open: with borders 3 and 5 and 9 words, the groups are 0 to 2, 3 to 4 and 5
    // to 8. The literals are split after \xE9 because the following 'f' is a hexadecimal digit and
    // would be read as part of the escape.
    struct Group {
        const char* header;
        int from, to;
    } groups[] = {
        {"Pr\xE9"
         "fixes-------------------",
         0, suffixesFrom},
        {"Suffixes-------------------", suffixesFrom, bothFrom},
        {"Pr\xE9"
         "fixes-&-Suffixes--------",
         bothFrom, found->Count()},
    };
    for (const Group& g : groups) {
        // The header goes in even when its group is empty.
        AddAffixLine(list, g.header, kHeaderItemData);
        for (int i = g.from; i < g.to && i < kMaxFoundWords; ++i)
            if (const char* word = found->WordAt(i)) AddAffixLine(list, word, i);
    }
    char text[64];
    snprintf(text, sizeof text,
             "%d pr\xE9"
             "fixes & suffixes trouv\xE9(s)",
             found->Count());
    SetDlgItemTextA(dialog, kDictCountLine, text);
    ShowWindow(list, SW_SHOW);
    ShowWindow(GetDlgItem(dialog, kDictResults), SW_HIDE);
}

// ---- Definitions

void LookUpDefinitions(const char* word, char* destination, int size) {
    // Appends to the destination, which must already hold a zero-terminated text. An unknown word
    // or an absent dictionary leaves it unchanged.
    if (!word || !destination || size <= 0) return;
    char upper[kWordBufferSize];
    size_t n = 0;
    // The lookup works on capitals and at most kMaxWordLetters characters; only a to z are
    // converted, as 'a' (97) to 'A' (65).
    for (; word[n] && n < kMaxWordLetters; ++n)
        upper[n] = static_cast<char>(word[n] >= 'a' && word[n] <= 'z' ? word[n] - 32 : word[n]);
    upper[n] = 0;
    WordNode* node = nullptr;
    WordGraph::FindPrefixNode(node, 0, upper);
    if (!node || !WordGraph::m_pGroups) return;
    const ExtraEntry* entry = WordGraph::FindEntry(upper, node->group);
    CDictionary* dictionary = GetCurrentDictionary();
    if (!entry || !dictionary) return;
    size_t used = strnlen(destination, static_cast<size_t>(size - 1));
    int definitions =
        entry->definitionCount < kMaxEntryDefinitions ? entry->definitionCount : kMaxEntryDefinitions;
    for (int d = 0; d < definitions; ++d) {
        // The dictionary is asked by the definition's number written in decimal, so 57 becomes
        // "57".
        char key[16];
        snprintf(key, sizeof key, "%u", entry->definitions[d]);
        const char* text = dictionary->LookUpDefinition(key);
        char piece[kDefinitionsSize + 16];
        // Pieces after the first begin with a line break, and numbers appear only when there are
        // several definitions: two give "1- first", a line break, then "2- second", while a single
        // one stands alone.
        int length = snprintf(piece, sizeof piece, "%s", d > 0 ? "\r\n" : "");
        if (definitions > 1) length += snprintf(piece + length, sizeof piece - length, "%d- ", d + 1);
        // snprintf returns the length the text would have had uncut, so the piece is measured
        // again with strlen before it is copied.
        snprintf(piece + length, sizeof piece - length, "%s", text ? text : "");
        // A definition goes in whole or not at all, with those after it.
        size_t add = strlen(piece);
        // Equality is refused too, to leave a byte for the zero. With size 100 and 90 used, a
        // piece of 9 fits and one of 10 does not.
        if (used + add >= static_cast<size_t>(size)) break;
        // The terminating zero is copied along, so the destination is a complete string after each
        // piece.
        memcpy(destination + used, piece, add + 1);
        used += add;
    }
}

// ---- Commands and notifications

static bool IsSoundOnly(int id) {
    for (int s : kDictSoundOnly)
        if (s == id) return true;
    return false;
}

static void StartSearch(HWND dialog, DictionarySearch kind) {
    // The worker shares one job record, engine and list with the panel, so a second search must
    // wait until the first has been joined.
    if (IsDictionarySearchRunning() || !s_pEngine || !s_pFoundWords) return;
    char text[kSearchTextSize] = "";
    if (HWND edit = SearchEdit(dialog)) GetWindowTextA(edit, text, sizeof text);
    if (!text[0]) {
        // An empty box: the pattern and anagram searches clear what is shown; building does nothing.
        if (kind == kSearchBuild) return;
        ClearDictionaryResults();
        s_pFoundWords->Clear();
        return;
    }
    StopDictionarySearch();
    s_Job.dialog = dialog;
    // No word can be longer than the board; kMaxWordLetters stands in while the rules have no
    // board size.
    s_Job.maxLength = g_GameRules.m_nBoardSize > 0 ? g_GameRules.m_nBoardSize : kMaxWordLetters;
    s_Job.engine = s_pEngine;
    s_Job.list = s_pFoundWords;
    s_Job.kind = kind;
    TakeText(text, s_Job.maxLength, s_Job.text);
    // Everything the worker reads is written before it is started, since it may run at once.
    s_Job.running = true;
    s_Job.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SearchThread, &s_Job, 0, nullptr));
    // _beginthreadex reports failure with 0. The flag is taken back then, as no message would
    // arrive to clear it and further searches would be refused.
    if (!s_Job.thread) s_Job.running = false;
}

// Runs on the user-interface thread and shows its results directly, because the group borders come
// back through local variables and not through the job.
static void SearchAffixes(HWND dialog) {
    if (IsDictionarySearchRunning() || !s_pEngine || !s_pFoundWords) return;
    char text[kSearchTextSize] = "";
    if (HWND edit = SearchEdit(dialog)) GetWindowTextA(edit, text, sizeof text);
    int maxLength = g_GameRules.m_nBoardSize > 0 ? g_GameRules.m_nBoardSize : kMaxWordLetters;
    int suffixes = 0, both = 0;
    // A refused text leaves the results on show as they are.
    if (RunDictionarySearch(kSearchAffixes, text, maxLength, s_pEngine, s_pFoundWords, &suffixes, &both) < 0)
        return;
    ShowAffixResults(dialog, s_pFoundWords, suffixes, both);
}

// The control's number is in the low word and its notification in the high word. LetterFilterProc
// builds the same pair to make Enter act as the pattern button.
void DictionaryCommand(HWND dialog, WPARAM command) {
    int id = LOWORD(command);
    int code = HIWORD(command);
    bool known = IsSoundOnly(id) || id == kDictAffixList || id == kDictPatternButton ||
                 id == kDictAnagramButton || id == kDictBuildButton || id == kDictAffixButton;
    // The list's selection and double-click notifications differ from BN_CLICKED, so they make no
    // sound.
    if (known && code == BN_CLICKED) PlaySoundEffect("SBouOK1.wav", 0);
    if (known && s_pEngine) s_pEngine->SetFoundWordList(s_pFoundWords);
    switch (id) {
    case kDictAffixList: {
        // Selecting a word shows its definitions; a double click puts it in the search box.
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) break;
        HWND list = GetDlgItem(dialog, kDictAffixList);
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // Header lines carry no word, and a negative index means nothing is selected.
        if (index < 0 || SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == kHeaderItemData)
            break;
        char line[256];
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
        line[kSelectedTextSize - 1] = 0;
        if (code == LBN_SELCHANGE)
            ShowDefinitions(dialog, line);
        else
            SetSearchText(dialog, line);
        break;
    }
    case kDictPatternButton: StartSearch(dialog, kSearchPattern); break;
    case kDictAnagramButton: StartSearch(dialog, kSearchAnagram); break;
    case kDictBuildButton: StartSearch(dialog, kSearchBuild); break;
    case kDictAffixButton: SearchAffixes(dialog); break;
    case kDictSearchBox: {
        // A line picked in the drop-down becomes the search text.
        if (code != CBN_SELCHANGE) break;
        char line[kSearchTextSize];
        if (SendDlgItemMessageA(dialog, kDictSearchBox, WM_GETTEXT, sizeof line,
                                reinterpret_cast<LPARAM>(line)) >= 0)
            SetSearchText(dialog, line);
        break;
    }
    default: break;
    }
}

// Rows by column: length longest first, words in byte order, longer words most first.
static int CALLBACK CompareResultRows(LPARAM a, LPARAM b, LPARAM column) {
    // The arguments are the row pointers stored by ShowWordResults. For numbers the second minus
    // the first puts the larger on top: lengths 7 and 5 give -2, so 7 comes first.
    const FoundWord* x = reinterpret_cast<const FoundWord*>(a);
    const FoundWord* y = reinterpret_cast<const FoundWord*>(b);
    switch (column) {
    case 0: return y->m_nLength - x->m_nLength;
    case 1: return strcmp(x->m_szWord, y->m_szWord);
    default: return y->m_nContaining - x->m_nContaining;
    }
}

// Column 1 holds the word. The buffer must have kSelectedTextSize characters, which the control
// fills with at most 20 and a zero.
static void RowWord(HWND view, int row, char* word) {
    LVITEMA item = {};
    item.iSubItem = 1;
    item.pszText = word;
    item.cchTextMax = kSelectedTextSize;
    SendMessageA(view, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void DictionaryNotify(HWND dialog, const NMHDR* notification) {
    // While a search runs the worker is rewriting the entries that the rows point to, so sorting
    // them must wait.
    if (IsDictionarySearchRunning() || notification->idFrom != kDictResults) return;
    HWND view = GetDlgItem(dialog, kDictResults);
    char word[kSelectedTextSize] = "";
    switch (notification->code) {
    case LVN_ITEMACTIVATE: {
        const NMITEMACTIVATE* a = reinterpret_cast<const NMITEMACTIVATE*>(notification);
        RowWord(view, a->iItem, word);
        if (word[0]) SetSearchText(dialog, word);
        break;
    }
    case LVN_COLUMNCLICK: {
        const NMLISTVIEW* l = reinterpret_cast<const NMLISTVIEW*>(notification);
        // The clicked column goes along as the sort's parameter and reaches CompareResultRows as
        // its third argument.
        SendMessageA(view, LVM_SORTITEMS, static_cast<WPARAM>(l->iSubItem),
                     reinterpret_cast<LPARAM>(CompareResultRows));
        break;
    }
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW* l = reinterpret_cast<const NMLISTVIEW*>(notification);
        // Moving from one row to another reports both the loss and the gain of focus. Acting on
        // the gain alone looks the word up once.
        if ((l->uNewState & LVIS_FOCUSED) && !(l->uOldState & LVIS_FOCUSED)) {
            RowWord(view, l->iItem, word);
            ShowDefinitions(dialog, word);
        }
        break;
    }
    default: break;
    }
}

// ---- The search box

char FilterSearchCharacter(unsigned char c) {
    // Lower-case accented letters in the Windows Latin code page, each with its bare capital: 0xE9
    // gives 'E'.
    static const struct {
        unsigned char accented;
        char plain;
    } kAccents[] = {{0xE0, 'A'}, {0xE2, 'A'}, {0xE7, 'C'}, {0xE8, 'E'}, {0xE9, 'E'},
                    {0xEA, 'E'}, {0xEE, 'I'}, {0xF4, 'O'}, {0xF9, 'U'}, {0xFB, 'U'}};
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if ((c >= 'A' && c <= 'Z') || c == '?' || c == '*' || c == '\b' || c == '\r') return static_cast<char>(c);
    for (const auto& a : kAccents)
        if (a.accented == c) return a.plain;
    // Zero means the character is refused; LetterFilterProc then swallows the key.
    return 0;
}

LRESULT CALLBACK LetterFilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    if (message == WM_CHAR) {
        char c = FilterSearchCharacter(static_cast<unsigned char>(wParam));
        // Backspace and Enter pass at any length, so a full box can still be shortened or
        // searched. The test is strict: with a rack of 7, a text of 14 still takes one more
        // character and one of 15 takes none.
        if (c != '\b' && c != '\r' && GetWindowTextLengthA(edit) > 2 * g_GameRules.RackSize()) return 0;
        if (!c) return 0;
        if (c == '\r') DictionaryCommand(GetParent(edit), MAKEWPARAM(kDictPatternButton, BN_CLICKED));
        // The edit control receives the converted character, so what appears in the box is already
        // a plain capital.
        wParam = static_cast<unsigned char>(c);
    }
    // The replaced window procedure was stored in the edit's user data by WM_INITDIALOG; all
    // messages not swallowed above go on to it.
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam) : 0;
}

// ---- The rack of a turn

void SetDictionaryRack(const char* rack) {
    HWND dialog = GetPaneWindow(PANE_DICTIONARY);
    if (!dialog || !rack) return;
    char text[kRackBufferSize] = "";
    int n = 0;
    // The copy ends at the first empty place. A blank becomes '?', the sign used in the search
    // box, so "AB`D" turns into "AB?D".
    for (; rack[n] && rack[n] != kRackEmptyPlace && n < kRackBufferSize - 1; ++n)
        text[n] = rack[n] == '`' ? '?' : rack[n];
    text[n] = 0;
    SetSearchText(dialog, text);
    HWND combo = GetDlgItem(dialog, kDictSearchBox);
    // The drop-down is rebuilt for the turn, with the rack first and the words on the board after
    // it.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (CGame* game = GetCurrentGame()) {
        // Static so that 256 records do not sit on the stack; count alone says how many are valid
        // after a call.
        static MoveRecord words[kBoardWordCapacity];
        int count = 0;
        game->CollectBoardWords(words, kBoardWordCapacity, &count);
        for (int i = 0; i < count; ++i)
            if (words[i].m_szWord[0])
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(words[i].m_szWord));
    }
    ClearDictionaryResults();
}

// ---- The panel

static void SetUpColumns(HWND view) {
    // The order is shared with ShowWordResults, RowWord and CompareResultRows, which use the
    // column numbers 0, 1 and 2 directly. Moving a column means changing them too.
    static const struct {
        const char* title;
        int width;
        int format;
    } kColumns[] = {
        {"Longueur", 60, LVCFMT_CENTER}, {"Mot", 100, LVCFMT_LEFT}, {"Nb Comb.", 75, LVCFMT_CENTER}};
    // The first value is a mask, so the view's other extended styles are left as they are.
    SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = kColumns[i].format;
        column.cx = kColumns[i].width;
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.iSubItem = i;
        SendMessageA(view, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

// Commands and list-view notifications count only while a human is to move.
static bool HumanToMove() {
    // Without a game there is no player to move, and the panel ignores commands and notifications.
    CGame* game = GetCurrentGame();
    return game && game->IsHuman(game->CurrentPlayer());
}

INT_PTR CALLBACK DictionaryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        OpenPanelFrame(dialog, PANE_DICTIONARY);
        // The letter filter is put in front of the edit's own procedure, which is kept in the
        // edit's user data for LetterFilterProc to call.
        if (HWND edit = SearchEdit(dialog)) {
            LONG_PTR previous =
                SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LetterFilterProc));
            SetWindowLongPtrA(edit, GWLP_USERDATA, previous);
        }
        if (!s_pFoundWords) s_pFoundWords = new FoundWordList();
        if (!s_pEngine) {
            s_pEngine = new quickBot2usingDawg();
            s_pEngine->SetRules(&g_GameRules);
        }
        SetUpColumns(GetDlgItem(dialog, kDictResults));
        ShowWindow(GetDlgItem(dialog, kDictAffixList), SW_HIDE);
        s_Job.thread = nullptr;
        s_Job.running = false;
        return TRUE;
    }
    case WM_COMMAND:
        if (HumanToMove()) DictionaryCommand(dialog, wParam);
        return 0;
    case WM_NOTIFY:
        if (HumanToMove()) DictionaryNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_SIZE:
        // The search box has the keyboard while the panel is open.
        SetFocus(IsPanelRolledUp(dialog) ? dialog : SearchEdit(dialog));
        HandlePanelFrame(dialog, PANE_DICTIONARY, message, wParam, lParam, false);
        return 0;
    case WM_WINDOWPOSCHANGED:
    case SKLR_MSG_ROLLUP_CHANGED:
        HandlePanelFrame(dialog, PANE_DICTIONARY, message, wParam, lParam, false);
        return 0;
    // TRUE tells the dialog manager that the message is dealt with, so its own handling of the
    // close is skipped.
    case WM_CLOSE: HandlePanelFrame(dialog, PANE_DICTIONARY, message, wParam, lParam, false); return TRUE;
    case kSearchDoneMessage:
        // A message that arrives after the worker has been joined elsewhere finds no thread and
        // shows nothing.
        if (!s_Job.thread) return 0;
        // The join comes before the results are read, so the worker has finished with the list and
        // the running flag is cleared.
        StopDictionarySearch();
        ShowWordResults(dialog, s_pFoundWords);
        return 0;
    case WM_DESTROY:
        // The worker is joined before the list it fills is freed.
        StopDictionarySearch();
        delete s_pFoundWords;
        s_pFoundWords = nullptr;
        delete s_pEngine;
        s_pEngine = nullptr;
        PaneCommand(PANE_UNREGISTER, PANE_DICTIONARY, 0);
        return 0;
    default: return 0;
    }
}

int CreateDictionaryDialog(HWND parent, HINSTANCE instance) {
    // -1 reports a missing parent or instance. The new window's handle is not returned; other
    // functions here find it through PANE_DICTIONARY.
    if (!parent || !instance) return -1;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kDictionaryDialog), parent, DictionaryDialogProc, 0);
    return 0;
}
