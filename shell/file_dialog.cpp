// The file open and save dialog: the folder and file lists, the commands, and the new-folder
// dialog. There are no drive letters here: the folder list shows the
// one drive of the file-system root, then each folder of the path down to the current one.
#include "shell/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Without a dialog the message is dropped, so ValidateFileName can also check a name silently.
static void ShowOver(HWND dialog, const char* text, UINT type = MB_OK) {
    if (dialog != nullptr) ShowMessageBoxOver(text, type, dialog);
}

// Reports forbidden characters first, but still cleans the name, so the cleaned text is filled in
// even when the result is FALSE; OnLoad and OnSave put it back into the name field. A name that
// cleans to nothing is refused without a message of its own. The buffer must hold at least one
// byte.
BOOL ValidateFileName(HWND dialog, LPCSTR name, LPSTR cleaned, size_t size) {
    bool valid = true;
    for (const char* p = name != nullptr ? name : ""; *p != 0; ++p)
        if (IsForbiddenNameCharacter(*p)) {
            ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FILE_BAD_CHARACTERS));
            valid = false;
            // One message is enough, however many such characters the name has.
            break;
        }
    CleanFileName(name, cleaned, size);
    if (cleaned[0] == 0) return FALSE;
    // The test runs on the cleaned name, since that is the one that would reach the file system.
    if (IsReservedDeviceName(cleaned)) {
        char text[MAX_PATH + 128];
        std::snprintf(text, sizeof text, LoadText(GetProgramInstance(), IDS_FILE_RESERVED_NAME), cleaned);
        ShowOver(dialog, text);
        valid = false;
    }
    return valid ? TRUE : FALSE;
}

// ---- the dialog's state

static struct {
    // 0 to open and 1 to save; RunFileDialog folds its seven modes into these two.
    int mode;
    // The type number that filters the file list. The type list may change it while the dialog
    // runs, and RunFileDialog hands the last value back.
    int type;
    int subType;
    // When zero, SuitableFile accepts the name of a file that does not exist.
    int mustExist;
    // Belongs to the caller and must stay valid until the dialog ends. Null hides the check box;
    // otherwise EndWithFile writes the box's state through it, so a cancelled dialog leaves it
    // alone.
    int* readOnly;
    // Before a save dialog it holds the proposed name; EndWithFile replaces it with the accepted
    // one.
    char fileName[MAX_PATH];
    char resultFolder[MAX_PATH];
    // The folder being browsed. The lists, the name checks and the new-folder dialog all build
    // their paths from it, so it must change before a list is refilled.
    char dialogFolder[MAX_PATH];
} s_Dialog;

// Null counts as empty, and a text too long for the buffer is cut. The argument must not be the
// pointer from GetFileDialogFolder, because snprintf may not copy between overlapping buffers.
void SetFileDialogFolder(LPCSTR folder) {
    std::snprintf(s_Dialog.dialogFolder, sizeof s_Dialog.dialogFolder, "%s", folder != nullptr ? folder : "");
}

// Points into the dialog's state, so the text changes as the user browses and when RunFileDialog
// ends.
LPCSTR GetFileDialogFolder() {
    return s_Dialog.dialogFolder;
}

static void ResetDialogFolder() {
    LPCSTR user = GetUserFolder();
    SetFileDialogFolder(user != nullptr ? user : "");
}

// "%s\%s" of the folder and a name; false when it does not fit.
static bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
    size_t length = std::strlen(folder);
    // A drive's root already ends in a backslash: "C:\" and "A.LXB" give "C:\A.LXB", while
    // "C:\Games" gets the separator added.
    bool root = length > 0 && folder[length - 1] == '\\';
    int n = std::snprintf(out, size, root ? "%s%s" : "%s\\%s", folder, name);
    // snprintf returns the length the whole text needs, so a result equal to size means that the
    // last character was cut for the terminator.
    return n > 0 && (size_t)n < size;
}

// The kind of a file of the dialog folder (a saved game's first bytes are read).
static int ClassifyEntry(const WIN32_FIND_DATAA& entry) {
    // If the file is not opened, read stays 0 and the header all zeros, and the kind is asked for
    // with no bytes read.
    BYTE header[SAVED_GAME_MIN_SIZE] = {};
    DWORD read = 0;
    // Other extensions are classified from name and attributes alone, so filling the list opens
    // just the files whose content matters.
    if (FileExtensionOf(entry.cFileName) == ".LXB" && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        char path[MAX_PATH];
        if (JoinPath(path, sizeof path, s_Dialog.dialogFolder, entry.cFileName)) {
            HANDLE file =
                CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                ReadFile(file, header, sizeof header, &read, nullptr);
                CloseHandle(file);
            }
        }
    }
    return ClassifyFileKind(entry.cFileName, entry.dwFileAttributes, header, read);
}

// ---- the lists

struct ListEntry {
    std::string key; // "D%s" folders, "F%s" files: folders first, each by name
    // Also sent to the list box as the first character of the item's text, so it must fit in one
    // byte and not be 0, which would end the text there.
    int kind;
    std::string name;
};

static void FillFileList(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    SetCurrentDirectoryA(s_Dialog.dialogFolder);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::vector<ListEntry> entries;
    WIN32_FIND_DATAA entry;
    char pattern[MAX_PATH];
    if (JoinPath(pattern, sizeof pattern, s_Dialog.dialogFolder, "*.*")) {
        HANDLE find = FindFirstFileA(pattern, &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                int kind = ClassifyEntry(entry);
                // In a do-while loop continue jumps to the condition, so FindNextFileA still moves
                // on past a skipped entry.
                if (!KindMatchesType(kind, s_Dialog.type)) continue;
                entries.push_back({std::string(kind == FILE_KIND_FOLDER ? "D" : "F") + entry.cFileName, kind,
                                   entry.cFileName});
            } while (FindNextFileA(find, &entry));
            FindClose(find);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListEntry& a, const ListEntry& b) { return CompareNoCase1252(a.key, b.key) < 0; });
    for (const ListEntry& e : entries) {
        // The kind travels in front of the name; SelectedItem and DrawFileItem take the two apart
        // again. A folder "Old" becomes its kind byte followed by "Old".
        std::string text = std::string(1, (char)e.kind) + e.name;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (!entries.empty()) {
        // LB_SETCURSEL sends no LBN_SELCHANGE, so this selection does not overwrite a name already
        // in the name field.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        SetFocus(list);
    }
}

// The folder list: the drive, then each folder of the path, the current one selected.
static void FillFolderList(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_FILE_FOLDERS);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::string folder = s_Dialog.dialogFolder;
    // A path without a drive letter is shown under c.
    char drive = folder.size() >= 2 && folder[1] == ':' ? (char)std::tolower((unsigned char)folder[0]) : 'c';
    char first[8];
    std::snprintf(first, sizeof first, "%c:  ", drive);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first));
    size_t at = folder.find('\\');
    int depth = 0;
    // Walks from one backslash to the next. "C:\Games\Lex" gives "Games" at depth 1 and "Lex" at
    // depth 2; "C:\" has nothing after its backslash, so the loop does not run and the depth stays
    // 0.
    while (at != std::string::npos && at + 1 < folder.size()) {
        size_t next = folder.find('\\', at + 1);
        std::string part =
            folder.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // Two blanks of indent for each level. The item's index equals its depth, which the
        // selection below and EnterFolderItem both rely on.
        std::string item = std::string(2 * (size_t)++depth, ' ') + part;
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        at = next;
    }
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)depth, 0);
    bool root = depth == 0;
    EnableWindow(GetDlgItem(dialog, IDC_FILE_UP), !root);
}

// The folder of the folder list's item: the path cut after that many components.
static void EnterFolderItem(HWND dialog, int item) {
    std::string folder = s_Dialog.dialogFolder;
    size_t at = 0;
    // Finds the backslash that ends the chosen component. For item 1 of "C:\Games\Lex" the search
    // stops at 2 and then at 8, which cuts the path to "C:\Games"; for item 2 none is left and the
    // whole path stays.
    for (int i = 0; i <= item && at != std::string::npos; ++i) at = folder.find('\\', at + 1);
    std::string target = at == std::string::npos ? folder : folder.substr(0, at);
    // The drive item keeps its backslash, because "C:" alone does not name the root.
    if (item == 0) target = folder.substr(0, folder.find('\\') + 1);
    // Choosing the current folder does nothing. This also absorbs the second of the two
    // notifications that one choice in the combo box can bring.
    if (target == folder) return;
    if (GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    SetFileDialogFolder(target.c_str());
    FillFolderList(dialog);
    // Posted rather than sent, so the list is refilled after the current notification has been
    // handled. FILE_LIST_REFILL in lParam marks the request; a real notification carries the
    // list's window handle there.
    PostMessageA(dialog, WM_COMMAND, IDC_FILE_LIST, FILE_LIST_REFILL);
}

static void EnterFolder(HWND dialog, const char* name) {
    std::string target;
    std::string folder = s_Dialog.dialogFolder;
    // Going up stops at the root: "C:\Games\Lex" becomes "C:\Games", whose last backslash is at 2,
    // so the next step keeps the first three characters, "C:\".
    if (std::strcmp(name, "..") == 0) {
        size_t cut = folder.find_last_of('\\');
        if (cut == std::string::npos || cut < 3)
            target = folder.substr(0, std::min<size_t>(folder.size(), 3));
        else
            target = folder.substr(0, cut);
    } else {
        char path[MAX_PATH];
        if (!JoinPath(path, sizeof path, folder.c_str(), name)) return;
        target = path;
    }
    DWORD attributes = GetFileAttributesA(target.c_str());
    // The dialog folder changes only after the target proves to be an existing folder; otherwise
    // the dialog stays where it is.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    SetFileDialogFolder(target.c_str());
    FillFolderList(dialog);
    PostMessageA(dialog, WM_COMMAND, IDC_FILE_LIST, FILE_LIST_REFILL);
}

static void FillTypeList(HWND dialog) {
    HWND types = GetDlgItem(dialog, IDC_FILE_TYPES);
    HWND subtypes = GetDlgItem(dialog, IDC_FILE_SUBTYPES);
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    SendMessageA(subtypes, CB_RESETCONTENT, 0, 0);
    // Each item carries its number as item data, so the code that reads a choice back does not
    // depend on the item's position or text.
    auto add = [](HWND combo, const char* text, int value) {
        LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)i, value);
    };
    switch (s_Dialog.type) {
    case 2:
    case 5:
        // \xAE is the registered sign in code page 1252. A hex escape takes in every hex digit
        // after it, so the next character must not be one.
        add(types, "Parties de LEXADORE\xAE (*.LXB)", 2);
        // A tournament dialog lists both types. A dialog for games adds tournaments just when
        // opening, and not in the room kRoomPlay.
        if (s_Dialog.type == 5 || (s_Dialog.mode == 0 && GetCurrentRoom() != kRoomPlay))
            add(types, "Tournoi de LEXADORE\xAE (*.LXT)", 5);
        add(subtypes, "Auto", 0);
        add(subtypes, s_Dialog.type == 2 ? "Partie de LEXADORE\xAE" : "Tournoi", s_Dialog.type);
        break;
    case 15:
        add(types, "Windows Bitmaps (*.BMP)", 15);
        add(subtypes, "Auto", 0);
        add(subtypes, "Windows Bitmap", 15);
        break;
    case 3:
    case 9:
    case 10: add(types, "Fichiers texte (*.TXT)", s_Dialog.type); break;
    case 12: add(types, "Fichiers disposition (*.LAY)", 12); break;
    default:
        // A known type without a case above leaves the list empty; the type handler then finds no
        // selection and keeps the current type.
        if (!IsKnownFileType(s_Dialog.type)) add(types, "Tous les fichiers (*.*)", s_Dialog.type);
        break;
    }
    int count = (int)SendMessageA(types, CB_GETCOUNT, 0, 0);
    // Selects the entry that carries the current type. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // this starts no refill.
    for (int i = 0; i < count; ++i)
        if ((int)SendMessageA(types, CB_GETITEMDATA, (WPARAM)i, 0) == s_Dialog.type)
            SendMessageA(types, CB_SETCURSEL, (WPARAM)i, 0);
    SendMessageA(subtypes, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_FILE_UP), TRUE);
}

// The selected list item: its kind and name; false when none is selected.
static bool SelectedItem(HWND dialog, int* kind, std::string* name) {
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return false;
    char text[MAX_PATH + 2] = "";
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0);
    // LB_GETTEXT takes no buffer size, so the length is checked first. The test also rejects
    // LB_ERR, which is negative.
    if (length <= 0 || length >= (LRESULT)sizeof text) return false;
    SendMessageA(list, LB_GETTEXT, (WPARAM)i, reinterpret_cast<LPARAM>(text));
    *kind = (unsigned char)text[0];
    *name = text + 1;
    return true;
}

// The file of the name in the dialog folder exists and is of a kind the type accepts.
static bool SuitableFile(const char* name) {
    char path[MAX_PATH];
    if (!JoinPath(path, sizeof path, s_Dialog.dialogFolder, name)) return false;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(path, &entry);
    // A missing file passes unless the caller asked for an existing one.
    if (find == INVALID_HANDLE_VALUE) return !s_Dialog.mustExist;
    FindClose(find);
    int kind = ClassifyEntry(entry);
    // Types 2 and 5 insist on their own kind; for the other types any existing entry will do.
    if (s_Dialog.type == 2 && kind != FILE_KIND_GAME) return false;
    if (s_Dialog.type == 5 && kind != FILE_KIND_LXT) return false;
    return true;
}

// Ends the dialog with the file name and the dialog folder as the result, when they fit.
static void EndWithFile(HWND dialog, const char* name) {
    char path[MAX_PATH];
    // The joined path is built here just to see whether it fits. A name that is too long leaves
    // the dialog open for another try, and RunFileDialog repeats the join for the caller.
    if (!JoinPath(path, sizeof path, s_Dialog.dialogFolder, name)) {
        ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FILE_PATH_TOO_LONG));
        return;
    }
    std::snprintf(s_Dialog.fileName, sizeof s_Dialog.fileName, "%s", name);
    std::snprintf(s_Dialog.resultFolder, sizeof s_Dialog.resultFolder, "%s", s_Dialog.dialogFolder);
    HWND subtypes = GetDlgItem(dialog, IDC_FILE_SUBTYPES);
    LRESULT sub = SendMessageA(subtypes, CB_GETCURSEL, 0, 0);
    // Without a selection the sub-type is 0, the same number as "Auto".
    s_Dialog.subType = sub != CB_ERR ? (int)SendMessageA(subtypes, CB_GETITEMDATA, (WPARAM)sub, 0) : 0;
    if (s_Dialog.readOnly != nullptr)
        *s_Dialog.readOnly = IsDlgButtonChecked(dialog, IDC_FILE_READ_ONLY) == BST_CHECKED;
    // Comes last because RunFileDialog reads the stored results as soon as the modal loop ends.
    EndDialog(dialog, IDOK);
}

// A selected folder comes first and is entered even when a name is typed. Next comes the typed
// name, and with an empty name field the selected file is taken.
static void OnLoad(HWND dialog) {
    int kind = 0;
    std::string selected;
    bool any = SelectedItem(dialog, &kind, &selected);
    if (any && kind == FILE_KIND_FOLDER) {
        EnterFolder(dialog, selected.c_str());
        return;
    }
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dialog, IDC_FILE_NAME, typed, sizeof typed);
    if (typed[0] == 0) {
        // The name comes from the folder's own listing and has passed the type filter, so it is
        // not checked again.
        if (any) EndWithFile(dialog, selected.c_str());
        return;
    }
    char cleaned[MAX_PATH];
    BOOL valid = ValidateFileName(dialog, typed, cleaned, sizeof cleaned);
    // The cleaned name is shown even when it is refused, so the user can correct it from there.
    SetDlgItemTextA(dialog, IDC_FILE_NAME, cleaned);
    if (!valid) return;
    if (!SuitableFile(cleaned)) {
        ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FILE_NOT_SUITABLE));
        return;
    }
    EndWithFile(dialog, cleaned);
}

static void OnSave(HWND dialog) {
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dialog, IDC_FILE_NAME, typed, sizeof typed);
    char cleaned[MAX_PATH];
    BOOL valid = ValidateFileName(dialog, typed, cleaned, sizeof cleaned);
    SetDlgItemTextA(dialog, IDC_FILE_NAME, cleaned);
    // Tested before valid, because ValidateFileName reports an empty name as invalid without
    // asking for one.
    if (cleaned[0] == 0) {
        ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FILE_NAME_NEEDED));
        return;
    }
    // Silent, because ValidateFileName has already shown the reason.
    if (!valid) return;
    std::string name = cleaned;
    LPCSTR extension = TypeExtension(s_Dialog.type);
    // The extension is appended, not exchanged: with ".LXB" wanted, "a.txt" becomes "a.txt.LXB". A
    // type without an extension leaves the name as it is.
    if (extension != nullptr && FileExtensionOf(cleaned) != extension) name += extension;
    EndWithFile(dialog, name.c_str());
}

static void OnDelete(HWND dialog) {
    int kind = 0;
    std::string selected;
    // Folders cannot be deleted from here; the command stops while one is selected.
    if (SelectedItem(dialog, &kind, &selected) && kind == FILE_KIND_FOLDER) return;
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dialog, IDC_FILE_NAME, typed, sizeof typed);
    if (typed[0] == 0) return;
    char cleaned[MAX_PATH];
    if (!ValidateFileName(dialog, typed, cleaned, sizeof cleaned)) return;
    char path[MAX_PATH];
    // The join is tested first, so GetFileAttributesA is not asked about a cut path.
    if (!JoinPath(path, sizeof path, s_Dialog.dialogFolder, cleaned) ||
        GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FILE_NOT_SUITABLE));
        return;
    }
    char question[MAX_PATH + 128];
    std::snprintf(question, sizeof question, "%s\n\"%s\" ?",
                  LoadText(GetProgramInstance(), IDS_FILE_DELETE_QUESTION), cleaned);
    if (ShowMessageBoxOver(question, MB_YESNO, dialog) != IDYES) return;
    DeleteFileA(path);
    SetDlgItemTextA(dialog, IDC_FILE_NAME, "");
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (i != LB_ERR) SendMessageA(list, LB_DELETESTRING, (WPARAM)i, 0);
}

// ---- drawing the file list

static const char* const kKindIcons[][2] = {
    {"gen_file", "gen_fils"},
    {"gamever4", "gamever4s"},
    {"gamever5", "gamever5s"},
    {"gamever6", "gamever6s"},
    {"gamever7", "gamever7s"},
    {"gamever8", "gamever8s"},
    {"database_file", "database_fils"},
    {"text_file", "text_fils"},
    {"tutor_file", "tutor_fils"},
    {"person_file", "person_fils"},
    {"tourn_file", "tourn_fils"},
    {"book_file", "book_fils"},
    {"clsfile", "clsfils"},
    {"lay_file", "lay_fils"},
};

static int IconRow(int kind) {
    // The rows must follow the order of kKindIcons. Kinds 4 to 8 map to rows 1 to 5, so kind 6
    // gives row 3, "gamever6"; a kind without a case gets the general file icon in row 0.
    switch (kind) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return kind - 3;
    case FILE_KIND_GAME: return 5;
    case FILE_KIND_TBG: return 6;
    case FILE_KIND_TXT: return 7;
    case FILE_KIND_TUT: return 8;
    case FILE_KIND_ZVP: return 9;
    case FILE_KIND_LXT: return 10;
    case FILE_KIND_OBK: return 11;
    case FILE_KIND_FOLDER: return 12;
    case FILE_KIND_LAY: return 13;
    default: return 0;
    }
}

static const int kFileTextLeft = 19;

static void DrawFileItem(const DRAWITEMSTRUCT* item) {
    // Windows sends this item number for an empty list box, where there is no text to fetch.
    if (item->itemID == (UINT)-1) return;
    char text[MAX_PATH + 2] = "";
    LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length <= 0 || length >= (LRESULT)sizeof text) return;
    SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    SKLR_CONTROL_DATA* skin = sklrDataFromProcessId(0, 1);
    COLORREF back =
        skin != nullptr
            ? skin->listBox.colours[selected ? SKLR_FIELD_SELECTED_BACKGROUND : SKLR_FIELD_BACKGROUND]
            : 0;
    COLORREF fore =
        skin != nullptr ? skin->listBox.colours[selected ? SKLR_FIELD_SELECTED_TEXT : SKLR_FIELD_TEXT] : 0;
    // Zero stands for no colour, so a missing skin and a zero entry both fall back to the system
    // colours.
    if (back == 0) back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (fore == 0) fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(back);
    FillRectWithBrush(item->hDC, &item->rcItem, brush);
    // Each drawn item creates its own brush, so it must be freed here or every repaint would leak
    // one.
    DeleteObject(brush);
    BITMAPINFO* icon = nullptr;
    // The second column holds the picture for a selected item. The icon is centred in height: 16
    // rows in an item of 20 start 2 below its top. If none is found, the item shows its text
    // alone.
    if (FindSkinBitmap(kKindIcons[IconRow((unsigned char)text[0])][selected ? 1 : 0],
                       ARCHIVE_SLOT_SKIN_LIBRARY, &icon) &&
        icon != nullptr)
        dibDraw(item->hDC, item->rcItem.left + 1,
                item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - dibHeight(icon)) / 2, icon,
                DIB_RGB_COLORS);
    RECT r = item->rcItem;
    r.left += kFileTextLeft;
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, fore);
    // Skips the kind byte. DT_NOPREFIX keeps an ampersand in a file name from turning into an
    // underline.
    DrawTextA(item->hDC, text + 1, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- the dialogs

static void SetButtonPictures(HWND dialog) {
    HMODULE manager = sklrDataFromProcessId(0, 1) != nullptr ? sklrDataFromProcessId(0, 1)->manager : nullptr;
    static const struct {
        int control;
        const char* pictures[3];
    } kPictures[] = {{IDC_FILE_UP, {"IDD_FILE_DIRUP_U", "IDD_FILE_DIRUP_D", "IDD_FILE_DIRUP_I"}},
                     {IDC_FILE_NEW_FOLDER, {"IDD_FILE_NEWDIR_U", "IDD_FILE_NEWDIR_D", nullptr}}};
    for (const auto& p : kPictures) {
        HWND button = GetDlgItem(dialog, p.control);
        for (int i = 0; i < 3 && button != nullptr; ++i) {
            // A null name is skipped; the new-folder button has no third picture.
            BITMAPINFO* dib = p.pictures[i] != nullptr ? getDIBByName(manager, p.pictures[i]) : nullptr;
            if (dib != nullptr)
                SendMessageA(button, SKLR_MSG_BUTTON_PICTURE, (WPARAM)i, reinterpret_cast<LPARAM>(dib));
        }
    }
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SendDlgItemMessageA(dialog, IDC_FILE_NAME, EM_LIMITTEXT, FILE_NAME_LIMIT, 0);
        FillFolderList(dialog);
        FillTypeList(dialog);
        // Posted so that it runs after this message returns. Returning TRUE lets Windows set the
        // default focus, and FillFileList can then move it to the list.
        PostMessageA(dialog, WM_COMMAND, IDC_FILE_LIST, FILE_LIST_REFILL);
        // A proposed name is shown when saving, and just for types below 7.
        if (s_Dialog.mode != 0 && s_Dialog.type < 7)
            SetDlgItemTextA(dialog, IDC_FILE_NAME, s_Dialog.fileName);
        SetButtonPictures(dialog);
        ShowWindow(GetDlgItem(dialog, IDC_FILE_READ_ONLY), s_Dialog.readOnly != nullptr ? SW_SHOW : SW_HIDE);
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        m->itemHeight = FILE_LIST_ITEM_HEIGHT;
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam == IDC_FILE_LIST) {
            DrawFileItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        // Must come before the click test: the posted wParam has a high word of 0, which equals
        // BN_CLICKED.
        if (id == IDC_FILE_LIST && lParam == FILE_LIST_REFILL) {
            FillFileList(dialog);
            return TRUE;
        }
        if (code == BN_CLICKED) {
            if (id == IDCANCEL) PlaySoundEffect("SBouFer1.wav", 0);
            if (id == IDC_FILE_LOAD) PlaySoundEffect("SBouOK1.wav", 0);
            if (id == IDC_FILE_SAVE || id == IDC_FILE_DELETE) PlaySoundEffect("SgpSavP1.wav", 0);
        }
        switch (id) {
        case IDC_FILE_LOAD:
            if (code == BN_CLICKED) OnLoad(dialog);
            return TRUE;
        case IDC_FILE_SAVE:
            if (code == BN_CLICKED) OnSave(dialog);
            return TRUE;
        case IDOK:
            // Enter gives the dialog's own button.
            if (s_Dialog.mode == 0)
                OnLoad(dialog);
            else
                OnSave(dialog);
            return TRUE;
        case IDC_FILE_DELETE:
            if (code == BN_CLICKED) OnDelete(dialog);
            return TRUE;
        case IDC_FILE_UP:
            if (code == BN_CLICKED) EnterFolder(dialog, "..");
            return TRUE;
        case IDC_FILE_NEW_FOLDER:
            // NewFolderDialogProc creates the folder inside the current dialog folder, so a refill
            // is enough to show it.
            if (code == BN_CLICKED && DialogBoxParamA(GetProgramInstance(), NEW_FOLDER_TEMPLATE, dialog,
                                                      NewFolderDialogProc, 0) == IDOK)
                PostMessageA(dialog, WM_COMMAND, IDC_FILE_LIST, FILE_LIST_REFILL);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case 1565: SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, 1565, 0); return TRUE;
        case IDC_FILE_LIST: {
            int kind = 0;
            std::string name;
            if (!SelectedItem(dialog, &kind, &name)) return TRUE;
            // Selecting a folder leaves the name field alone, so a typed name survives browsing.
            if (code == LBN_SELCHANGE && kind != FILE_KIND_FOLDER)
                SetDlgItemTextA(dialog, IDC_FILE_NAME, name.c_str());
            if (code == LBN_DBLCLK) {
                if (kind == FILE_KIND_FOLDER)
                    EnterFolder(dialog, name.c_str());
                else if (s_Dialog.mode == 0)
                    OnLoad(dialog);
                else
                    OnSave(dialog);
            }
            return TRUE;
        }
        case IDC_FILE_FOLDERS:
            if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) {
                HWND combo = GetDlgItem(dialog, IDC_FILE_FOLDERS);
                // While the list is dropped down, moving through it enters nothing; the choice
                // takes effect when it closes.
                if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return TRUE;
                LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                if (item != CB_ERR) EnterFolderItem(dialog, (int)item);
            }
            return TRUE;
        case IDC_FILE_TYPES:
            if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) {
                HWND combo = GetDlgItem(dialog, IDC_FILE_TYPES);
                LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                int type = item != CB_ERR ? (int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)item, 0)
                                          : s_Dialog.type;
                // Both notifications may arrive for one choice, and the second finds the type
                // already set, so the list is refilled once.
                if (type != s_Dialog.type) {
                    s_Dialog.type = type;
                    PostMessageA(dialog, WM_COMMAND, IDC_FILE_LIST, FILE_LIST_REFILL);
                }
            }
            return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK NewFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_NEW_FOLDER_NAME, EM_LIMITTEXT, FILE_NAME_LIMIT, 0);
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            PlaySoundEffect("SBouOK1.wav", 0);
            char name[MAX_PATH] = "";
            GetDlgItemTextA(dialog, IDC_NEW_FOLDER_NAME, name, sizeof name);
            // An empty name keeps the dialog open without a message.
            if (name[0] == 0) return TRUE;
            char path[MAX_PATH];
            if (!JoinPath(path, sizeof path, s_Dialog.dialogFolder, name)) {
                ShowOver(dialog, LoadText(GetProgramInstance(), IDS_FOLDER_NOT_CREATED));
                return TRUE;
            }
            if (CreateDirectoryA(path, nullptr)) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Creation is tried first and the cause looked up afterwards. A plain file with that
            // name counts as not created, since just a folder gives the message that it exists.
            DWORD attributes = GetFileAttributesA(path);
            bool exists = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
            ShowOver(dialog,
                     LoadText(GetProgramInstance(), exists ? IDS_FOLDER_EXISTS : IDS_FOLDER_NOT_CREATED));
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR RunFileDialog(HINSTANCE instance, HWND parent, LPSTR path, LPVOID, int mode, int type, int mustExist,
                      int* finalType, int* subType, int* readOnly) {
    // A refused call returns before touching the state, the folder or the caller's output values.
    if (mode < 0 || mode > 6 || path == nullptr) return 0;
    // Modes 0, 2 and 3 open; 1, 4, 5 and 6 save.
    bool open = mode == 0 || mode == 2 || mode == 3;
    s_Dialog.mode = open ? 0 : 1;
    s_Dialog.type = type;
    s_Dialog.subType = 0;
    s_Dialog.mustExist = mustExist;
    s_Dialog.readOnly = readOnly;
    s_Dialog.fileName[0] = 0;
    s_Dialog.resultFolder[0] = 0;
    // A folder set beforehand with SetFileDialogFolder is kept; otherwise the dialog starts in the
    // user's folder.
    if (s_Dialog.dialogFolder[0] == 0) ResetDialogFolder();
    INT_PTR result;
    if (open) {
        result = RunModalDialog(instance, FILE_DIALOG_OPEN_TEMPLATE, parent, FileDialogProc, 3);
    } else {
        // When saving, the incoming path text is the proposed name; when opening it is ignored.
        std::snprintf(s_Dialog.fileName, sizeof s_Dialog.fileName, "%s", path);
        HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
        if (main != nullptr) EnableWindow(main, FALSE);
        result = RunModalDialog(instance, FILE_DIALOG_SAVE_TEMPLATE, parent, FileDialogProc, 0);
        if (main != nullptr) EnableWindow(main, TRUE);
    }
    if (result == IDOK) {
        char chosen[MAX_PATH];
        // The caller's buffer must have room for MAX_PATH bytes, since no size is passed. It is
        // written only after an accepted choice, so cancelling keeps its text.
        if (JoinPath(chosen, sizeof chosen, s_Dialog.resultFolder, s_Dialog.fileName))
            std::memcpy(path, chosen, std::strlen(chosen) + 1);
        else
            result = 0;
    } else {
        result = 0;
    }
    // A folder set by the caller or reached by browsing therefore lasts for one dialog.
    ResetDialogFolder();
    // Both values are written after a cancel too: the type last chosen in the list, and a sub-type
    // of 0.
    if (finalType != nullptr) *finalType = s_Dialog.type;
    if (subType != nullptr) *subType = s_Dialog.subType;
    return result;
}
