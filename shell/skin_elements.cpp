// Skin element files: the table of element kinds, the current skin file, the three readers and
// the loaders that fill the skin library's groups.
#include "shell/skin_elements.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/skin_setup.h"

// There is no test for null, so the key has to be in the table; the loaders pass only literals
// that are.
static const SkinElementKind& Kind(const char* key) {
    return *FindSkinElementKind(key);
}

static int IndexOf(const char* const* list, const char* key) {
    for (int i = 0; list[i]; ++i)
        if (strcmp(list[i], key) == 0) return i;
    return -1;
}

// ---- the current skin file

static char s_currentSkinFile[MAX_PATH] = "";
// One buffer for all calls: the text GetElementFileName returns lasts only until the next call.
static char s_elementFileName[MAX_PATH];

// TRUE means the file has changed. A missing path, one too long for the buffer and the current one
// all give FALSE and leave the state as it was.
BOOL SetCurrentSkinFile(LPCSTR path) {
    if (!path || strlen(path) >= sizeof s_currentSkinFile) return FALSE;
    // Case is ignored, so a path that differs only in case keeps the old spelling.
    if (CompareNoCase1252(s_currentSkinFile, path) == 0) return FALSE;
    strcpy(s_currentSkinFile, path);
    return TRUE;
}

LPCSTR GetCurrentSkinFile() {
    return s_currentSkinFile;
}

LPCSTR GetElementFileName(LPCSTR key) {
    // A key the skin does not list gives "none.ini", which then goes through the same path
    // building as a real name.
    GetPrivateProfileStringA("configuration files", key, "none.ini", s_elementFileName, sizeof s_elementFileName,
                             s_currentSkinFile);
    return s_elementFileName;
}

// The caller's buffer has to hold MAX_PATH characters, as no size is passed. On failure it holds
// an empty string.
BOOL ResolveSkinElementFile(LPCSTR key, LPSTR path) {
    path[0] = 0;
    LPCSTR folder = GetSkinFolder();
    if (!folder) return FALSE;
    int n = snprintf(path, MAX_PATH, "%s\\%s", folder, GetElementFileName(key));
    // snprintf returns the length the whole path needs, so MAX_PATH or more means it was cut. A
    // cut path could name another file and is dropped.
    if (n < 0 || n >= MAX_PATH) {
        path[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// The text buffer has to hold SKIN_PROPERTY_SIZE characters. It is emptied first, so a missing
// folder or file name or a path too long leaves an empty string.
void GetSkinProperty(LPCSTR skinFile, LPCSTR key, LPSTR text) {
    text[0] = 0;
    LPCSTR folder = GetSkinFolder();
    char path[MAX_PATH];
    if (!folder || !skinFile || snprintf(path, sizeof path, "%s\\%s", folder, skinFile) >= (int)sizeof path) return;
    GetPrivateProfileStringA("properties", key, "", text, SKIN_PROPERTY_SIZE, path);
}

// ---- readers

COLORREF ParseSkinColour(LPCSTR text) {
    if (!text) return 0;
    // Decimal form: the numbers come first, parted by blanks, as in "10 20 30 RGB". Reading ends
    // at the first thing that is no number and the channels left stay 0. Only the low byte of each
    // counts, so 256 becomes 0.
    if (strstr(text, "RGB")) {
        char* end = nullptr;
        long channel[3] = {0, 0, 0};
        const char* p = text;
        for (long& c : channel) {
            c = strtol(p, &end, 10);
            if (end == p) return RGB(channel[0] & 0xFF, channel[1] & 0xFF, channel[2] & 0xFF);
            p = end;
        }
        return RGB(channel[0] & 0xFF, channel[1] & 0xFF, channel[2] & 0xFF);
    }
    // Otherwise the text is hexadecimal with red first: "FF8000" gives red 255, green 128, blue 0.
    // Text that does not start with a hexadecimal number gives black.
    unsigned long value = strtoul(text, nullptr, 16);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The value of the key is a file name without its extension, taken relative to the folder of the
// element file. The caller owns the bitmap returned; the loaders release it before they load
// again.
BITMAPINFO* ReadElementBitmap(LPCSTR elementPath, LPCSTR key) {
    char name[SKIN_ELEMENT_PATH_SIZE];
    GetPrivateProfileStringA("resources", key, "", name, sizeof name, elementPath);
    if (!name[0]) return nullptr;
    const char* slash = strrchr(elementPath, '\\');
    // The length includes the backslash, so the name can follow directly. Without a backslash it
    // is 0 and the name stands alone.
    size_t folder = slash ? (size_t)(slash - elementPath) + 1 : 0;
    if (folder >= SKIN_ELEMENT_PATH_SIZE) return nullptr;
    char path[SKIN_ELEMENT_PATH_SIZE + 4];
    memcpy(path, elementPath, folder);
    // Folder and name together take at most 255 characters; then ".bmp".
    snprintf(path + folder, SKIN_ELEMENT_PATH_SIZE - folder, "%s", name);
    // Fits because snprintf leaves at most SKIN_ELEMENT_PATH_SIZE - 1 characters and the buffer
    // has four more.
    strcat(path, ".bmp");
    return dibReadFile(path);
}

COLORREF ReadElementColour(LPCSTR elementPath, LPCSTR key) {
    char text[SKIN_COLOUR_TEXT_SIZE];
    // The default "0" parses as black, so a missing colour cannot be told from a black one.
    GetPrivateProfileStringA("colors", key, "0", text, sizeof text, elementPath);
    return ParseSkinColour(text);
}

int ReadElementDimension(LPCSTR elementPath, LPCSTR key) {
    return (int)GetPrivateProfileIntA("dimensions", key, 0, elementPath);
}

// Only the exact lower-case words count; "Bold" or a missing style gives 0.
int SkinFontWeight(LPCSTR style) {
    if (style && strcmp(style, "bold") == 0) return 600;
    if (style && strcmp(style, "normal") == 0) return 400;
    return 0;
}

HBRUSH MakeEditBackgroundBrush(HPALETTE palette, COLORREF colour) {
    // The colour is looked up as a palette index; only an index the palette holds is read.
    PALETTEENTRY entry = {};
    // The size test comes before the lookup, so a colour such as 0x00FFFFFF is not taken for an
    // index. An almost black entry gets the stock brush; deleting a stock object does no harm, so
    // LoadEditElement can delete either kind of brush.
    if (palette && colour < 256 && GetPaletteEntries(palette, colour, 1, &entry) == 1 && entry.peRed < 16 &&
        entry.peGreen < 10 && entry.peBlue < 10)
        return (HBRUSH)GetStockObject(BLACK_BRUSH);
    return CreateSolidBrush(colour);
}

// ---- loaders

namespace {

// The element file of a key, or "" (every read then gives its default) when it does not fit.
struct Element {
    char path[MAX_PATH];
    // The path is worked out once, from the skin file that is current at this moment; an Element
    // kept across a change of skin would go on reading the old one.
    explicit Element(LPCSTR key) {
        if (!ResolveSkinElementFile(key, path)) path[0] = 0;
    }
    BITMAPINFO* Bitmap(LPCSTR key) const { return path[0] ? ReadElementBitmap(path, key) : nullptr; }
    COLORREF Colour(LPCSTR key) const { return path[0] ? ReadElementColour(path, key) : 0; }
    int Dimension(LPCSTR key) const { return path[0] ? ReadElementDimension(path, key) : 0; }
    void Text(LPCSTR key, char* out, DWORD size) const {
        // Emptied first, so the caller gets a terminated string even when there is no path.
        out[0] = 0;
        if (path[0]) GetPrivateProfileStringA("resources", key, "", out, size, path);
    }
};

// Reads a list of keys into an array of the same order.
void ReadBitmaps(const Element& e, const char* const* keys, BITMAPINFO** out) {
    // The index of the key is also the slot. The array has to be at least as long as the list,
    // whose closing nullptr is the only bound.
    for (int i = 0; keys[i]; ++i) out[i] = e.Bitmap(keys[i]);
}
void ReadColours(const Element& e, const char* const* keys, COLORREF* out) {
    for (int i = 0; keys[i]; ++i) out[i] = e.Colour(keys[i]);
}
void ReadDimensions(const Element& e, const char* const* keys, int* out) {
    for (int i = 0; keys[i]; ++i) out[i] = e.Dimension(keys[i]);
}

const int kFrameButtons = SKLR_FRAME_BUTTON_COUNT;
const int kFramePieces = SKLR_FRAME_PIECE_COUNT;

} // namespace

// Replaces the whole frame. The old contents are released before the structure is overwritten,
// since their handles would be lost after that, and the manager is carried across because it does
// not come from the skin.
int LoadFrameElement(SKLR_FRAME* frame, LPCSTR key) {
    HMODULE manager = frame->manager;
    sklrReleaseFrame(frame);
    *frame = SKLR_FRAME{};
    frame->manager = manager;
    Element e(key);
    const char* const* keys = Kind("frame").bitmaps;
    for (int i = 0; i < kFrameButtons; ++i) frame->buttons[i] = e.Bitmap(keys[i]);
    // Both sets read the same keys, but each slot has a read of its own.
    for (int set = 0; set < SKLR_PIECE_SET_COUNT; ++set)
        for (int i = 0; i < kFramePieces; ++i) frame->pieces[set][i] = e.Bitmap(keys[kFrameButtons + i]);
    frame->resizeCorner = e.Bitmap("resize_corner");
    frame->background = e.Bitmap("background");
    frame->altBackground = e.Bitmap("altbackground");
    frame->activeCaptionText = e.Colour("active_caption_text_color");
    frame->inactiveCaptionText = e.Colour("inactive_caption_text_color");
    ReadDimensions(e, Kind("frame").dimensions, frame->dimensions);
    frame->captionFont = createSimpleFont("Ansi", 14, 400, 0);
    frame->fixedValues[0] = 2;
    frame->fixedValues[1] = 1;
    // The marks are set whether or not the bitmaps were found.
    for (int& mark : frame->loaded) mark = 1;
    return 1;
}

int LoadAppFrame(SKLR_FRAME* frame) {
    LoadFrameElement(frame, "app_frame");
    // Has to follow LoadFrameElement, which sets this value to 1.
    frame->fixedValues[1] = 0;
    return 1;
}

int LoadStatusBarElement(SKLR_STATUSBAR* bar, LPCSTR key) {
    dibFree(bar->divider);
    bar->divider = nullptr;
    // A null key stands for the usual "status_bar" element; LoadWindowDefaultGroups relies on it.
    Element e(key ? key : "status_bar");
    bar->divider = e.Bitmap("statusbar_divider");
    bar->progressColor = e.Colour("statusbar_progress_color");
    bar->textColor = e.Colour("statusbar_text_color");
    // The font is the shared SkinFont2 when there is one and a new font only otherwise, so the bar
    // does not own it in both cases.
    bar->font = SkinFont2 ? SkinFont2 : createSimpleFont("CG Omega", 10, 400, 0);
    return 1;
}

int LoadMenuElement(SKLR_MENU* menu) {
    // The menu has to be zeroed or loaded before, as its old bitmaps are released first. Clearing
    // it afterwards also resets the fields the skin does not fill.
    sklrReleaseBitmaps(menu->bitmaps, SKLR_MENU_BITMAP_COUNT);
    *menu = SKLR_MENU{};
    Element e("menu");
    ReadBitmaps(e, Kind("menu").bitmaps, menu->bitmaps);
    char style[SKLR_FONT_NAME_SIZE];
    e.Text("menu_font_name", menu->barFontName, sizeof menu->barFontName);
    // The font sizes stand in "resources" and not in "dimensions", so Dimension cannot read them
    // and the test for an empty path is repeated here.
    menu->barFontSize = e.path[0] ? (int)GetPrivateProfileIntA("resources", "menu_font_size", 0, e.path) : 0;
    e.Text("menu_font_style", style, sizeof style);
    menu->barFontWeight = SkinFontWeight(style);
    e.Text("popupmenu_font_name", menu->popupFontName, sizeof menu->popupFontName);
    menu->popupFontSize = e.path[0] ? (int)GetPrivateProfileIntA("resources", "popupmenu_font_size", 0, e.path) : 0;
    e.Text("popupmenu_font_style", style, sizeof style);
    menu->popupFontWeight = SkinFontWeight(style);
    ReadColours(e, Kind("menu").colours, menu->colours);
    ReadDimensions(e, Kind("menu").dimensions, menu->dimensions);
    const int kFixed[5] = {3, 1, 1, 2793, 0};
    memcpy(menu->fixedValues, kFixed, sizeof kFixed);
    return 1;
}

int LoadButtonElement(SKLR_BUTTON_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_BUTTON_BITMAP_COUNT);
    *group = SKLR_BUTTON_GROUP{};
    Element e("button");
    ReadBitmaps(e, Kind("button").bitmaps, group->bitmaps);
    ReadColours(e, Kind("button").colours, group->colours);
    ReadDimensions(e, Kind("button").dimensions, group->dimensions);
    strcpy(group->faceName, "CG Omega");
    group->faceSize = 16;
    return 1;
}

static SIZE BitmapSize(const BITMAPINFO* dib) {
    SIZE size = {0, 0};
    // A missing bitmap gives a size of 0 by 0.
    if (dib) size = {dibWidth(dib), dibHeight(dib)};
    return size;
}

int LoadScrollElement(SKLR_SCROLL_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_SCROLL_BITMAP_COUNT);
    *group = SKLR_SCROLL_GROUP{};
    Element e("scroll");
    ReadBitmaps(e, kSkinScrollBitmaps, group->bitmaps);
    // The sizes are measured from the first bitmap of each button range, so this has to come after
    // ReadBitmaps.
    group->buttonSize = BitmapSize(group->bitmaps[SKLR_SCROLL_V_BUTTONS]);
    group->copyButtonSize = BitmapSize(group->bitmaps[SKLR_SCROLL_COPIES]);
    group->trackMarks[0] = group->trackMarks[1] = 1;
    return 1;
}

int LoadEditElement(SKLR_EDIT_GROUP* group, HPALETTE palette) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_EDIT_BITMAP_COUNT);
    // The group is not cleared as a whole, so the brush field has to be null or a brush of an
    // earlier load on entry. It is set to null at once so that it does not keep a deleted handle.
    if (group->backgroundBrush) DeleteObject(group->backgroundBrush);
    group->backgroundBrush = nullptr;
    Element e("edit");
    ReadBitmaps(e, Kind("edit").bitmaps, group->bitmaps);
    ReadColours(e, Kind("edit").colours, group->colours);
    const BITMAPINFO* left = group->bitmaps[SKLR_EDIT_LEFT];
    group->bitmapBorders = left != nullptr;
    // A border_left bitmap 3 pixels wide gives a border of 3 and the skin's border_width is not
    // looked at.
    group->borderWidth = left ? dibWidth(left) : e.Dimension("border_width");
    // Needs the colours read above.
    group->backgroundBrush = MakeEditBackgroundBrush(palette, group->colours[SKLR_FIELD_BACKGROUND]);
    return 1;
}

int LoadListBoxElement(SKLR_LIST_GROUP* group) {
    // There are colours only, so nothing has to be released and loading again simply overwrites
    // them.
    ReadColours(Element("list_box"), Kind("list_box").colours, group->colours);
    return 1;
}

int LoadListViewElement(SKLR_LISTVIEW_GROUP* group) {
    ReadColours(Element("list_view"), Kind("list_view").colours, group->colours);
    return 1;
}

int LoadTreeViewElement(SKLR_TREEVIEW_GROUP* group) {
    // Both pictures are freed before the new ones take their places; on the first load the fields
    // have to be null.
    dibFree(group->plus);
    dibFree(group->minus);
    Element e("tree_view");
    group->plus = e.Bitmap("tree_plus");
    group->minus = e.Bitmap("tree_minus");
    group->textColour = e.Colour("tree_text_color");
    group->lineColour = e.Colour("tree_line_color");
    group->backgroundColour = e.Colour("tree_background_color");
    group->preButtonDx = e.Dimension("tree_prebutton_dx");
    group->postButtonDx = e.Dimension("tree_postbutton_dx");
    return 1;
}

int LoadHeaderElement(SKLR_HEADER_GROUP* group) {
    ReadColours(Element("control_header"), Kind("control_header").colours, group->colours);
    return 1;
}

int LoadTabElement(SKLR_TAB_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_TAB_BITMAP_COUNT);
    Element e("tab");
    ReadBitmaps(e, Kind("tab").bitmaps, group->bitmaps);
    ReadColours(e, Kind("tab").colours, group->colours);
    ReadDimensions(e, Kind("tab").dimensions, group->dimensions);
    // A skin without the key reads as 0, which becomes a border of one pixel.
    if (group->dimensions[SKLR_TAB_BORDER_WIDTH] == 0) group->dimensions[SKLR_TAB_BORDER_WIDTH] = 1;
    group->fixedValues[0] = -1;
    group->fixedValues[1] = 0;
    return 1;
}

int LoadTrackBarElement(SKLR_TRACKBAR_GROUP* group) {
    ReadColours(Element("track_bar"), Kind("track_bar").colours, group->colours);
    return 1;
}

int LoadComboElement(SKLR_COMBO_GROUP* group) {
    *group = SKLR_COMBO_GROUP{};
    // The combo box's pictures are given by fixed resource numbers; only its text colour comes
    // from the skin.
    group->bitmapIds[0] = 30375;
    group->bitmapIds[1] = 30376;
    group->textColour = Element("combo_box").Colour("combo_text_color");
    return 1;
}

int LoadSplitterElement(SKLR_SPLITTER_GROUP* group) {
    Element e("splitter");
    group->background = e.Colour("spliter_background_color");
    group->topLeftBorder = e.Colour("spliter_top_left_border_color");
    group->bottomRightBorder = e.Colour("spliter_bottom_right_border_color");
    return 1;
}

int LoadStaticElement(SKLR_STATIC_GROUP* group) {
    ReadColours(Element("static"), Kind("static").colours, group->colours);
    return 1;
}

int LoadGlobalColours(SKLR_CONTROL_DATA* controls) {
    Element e("global");
    controls->borderColours[0] = e.Colour("border_color1");
    controls->borderColours[1] = e.Colour("border_color2");
    return 1;
}

int LoadGlobalDefaults(SKLR_WINDOW_DEFAULTS* defaults) {
    Element e("global");
    const int kPaletteFirst = IndexOf(Kind("global").colours, "white_name_color");
    // The high byte 0x02 marks a COLORREF as palette-relative, as PALETTERGB does: 0x00FFFFFF
    // becomes 0x02FFFFFF. The pers colours below stay plain.
    for (int i = 0; i < SKLR_PALETTE_COLOUR_COUNT; ++i)
        defaults->paletteColours[i] = e.Colour(Kind("global").colours[kPaletteFirst + i]) | 0x02000000;
    const int kPersFirst = IndexOf(Kind("global").colours, "pers_selectedTextColor");
    for (int i = 0; i < SKLR_PERS_COLOUR_COUNT; ++i) defaults->persColours[i] = e.Colour(Kind("global").colours[kPersFirst + i]);
    sklrReleaseBitmaps(defaults->faceMasks, SKLR_FACE_MASK_COUNT);
    sklrReleaseBitmaps(defaults->faceMaskAlphas, SKLR_FACE_MASK_COUNT);
    for (int i = 0; i < SKLR_FACE_MASK_COUNT; ++i) {
        char key[32];
        // The keys count from 1 and the slots from 0: slot 0 gets face_mask1 and face_mask_alpha1.
        snprintf(key, sizeof key, "face_mask%d", i + 1);
        defaults->faceMasks[i] = e.Bitmap(key);
        snprintf(key, sizeof key, "face_mask_alpha%d", i + 1);
        defaults->faceMaskAlphas[i] = e.Bitmap(key);
    }
    const char* kChat[] = {"net_chat_bkcolor", "net_chat_admin_text_color", "net_chat_text_color"};
    const char* kNet[] = {"net_close_bkcolor", "net_official_bkcolor", "net_player_bkcolor"};
    for (int i = 0; i < 3; ++i) {
        defaults->netChatColours[i] = e.Colour(kChat[i]);
        defaults->netColours[i] = e.Colour(kNet[i]);
    }
    return 1;
}

void LoadWindowDefaultGroups(SKLR_WINDOW_DEFAULTS* defaults) {
    for (int f = 0; f < SKLR_FRAME_COUNT; ++f) {
        // Set before the load, because LoadFrameElement keeps the manager it finds in the frame.
        defaults->frames[f].manager = defaults->manager;
        LoadFrameElement(&defaults->frames[f], kSkinFrameKeys[f]);
    }
    LoadMenuElement(&defaults->menu);
    LoadStatusBarElement(&defaults->statusBar, nullptr);
    LoadGlobalDefaults(defaults);
}

void LoadControlGroups(SKLR_CONTROL_DATA* controls) {
    LoadButtonElement(&controls->button);
    LoadScrollElement(&controls->scroll);
    // The palette has to be in place by now, since it decides the edit's background brush.
    LoadEditElement(&controls->edit, controls->palette);
    // The spin edit reads no element: the arrows are fixed pictures of "GUIResources".
    controls->spinEdit.bitmapIds[0] = 30390;
    controls->spinEdit.bitmapIds[1] = 30395;
    controls->spinEdit.flag = 1;
    // The shared font is taken as it is at this moment, so SkinFont0 has to be made first.
    controls->spinEdit.font = SkinFont0;
    LoadListBoxElement(&controls->listBox);
    LoadListViewElement(&controls->listView);
    LoadTreeViewElement(&controls->treeView);
    LoadHeaderElement(&controls->header);
    LoadTabElement(&controls->tab);
    LoadTrackBarElement(&controls->trackBar);
    LoadComboElement(&controls->comboBox);
    LoadSplitterElement(&controls->splitter);
    LoadStaticElement(&controls->staticText);
}
