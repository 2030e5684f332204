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

// ---- the table of element kinds

namespace {

const char* const kFrameBitmaps[] = {
    "sysmenu_up", "sysmenu_down", "minimize_up", "minimize_down", "maximize_up", "maximize_down", "close_up",
    "close_down", "restore_up", "restore_down", "speaker_up", "speaker_down", "speaker1_up", "speaker1_down",
    // The frame pieces (read twice, into the active and the inactive set).
    "top_left_corner", "top_right_corner", "bottom_left_corner", "bottom_right_corner", "caption_left_frame",
    "caption_center_frame", "caption_right_frame", "left_top_frame", "left_center_frame", "left_bottom_frame",
    "right_top_frame", "right_center_frame", "right_bottom_frame", "top_left_frame", "top_center_frame",
    "top_right_frame", "bottom_left_frame", "bottom_center_frame", "bottom_right_frame",
    "resize_corner", "background", "altbackground", nullptr};
const char* const kFrameColours[] = {"active_caption_text_color", "inactive_caption_text_color", nullptr};
const char* const kFrameDimensions[] = {
    "center_caption", "close_button_offset_x", "close_button_offset_y", "min_button_offset_x",
    "min_button_offset_y", "max_button_offset_x", "max_button_offset_y", "caption_offset_x", "caption_offset_y",
    "shrink_button_offset_x", "shrink_button_offset_y", "minimized_window_size", nullptr};

const char* const kStatusBitmaps[] = {"statusbar_divider", nullptr};
const char* const kStatusColours[] = {"statusbar_progress_color", "statusbar_text_color", nullptr};

const char* const kMenuBitmaps[] = {
    "menu_bar_left", "menu_bar_center", "menu_bar_right", "menubar_item_left_up", "menubar_item_left_down",
    "menubar_item_center_up", "menubar_item_center_down", "menubar_item_right_up", "menubar_item_right_down",
    "menu_item_check_up", "menu_item_check_down", "menu_item_popup_up", "menu_item_popup_down",
    "menu_border_top_left", "menu_border_top_center", "menu_border_top_right", "menu_border_right",
    "menu_border_bottom_left", "menu_border_bottom_center", "menu_border_bottom_right", "menu_border_left",
    "menu_separator_left", "menu_separator_center", "menu_separator_right", nullptr};
const char* const kMenuColours[] = {
    "menubar_text_color_active", "menubar_text_color_inactive", "menu_text_color_up", "menu_text_color_down",
    "menu_background_color_up", "menu_background_color_down", "menu_grayed_color_up", "menu_grayed_color_down",
    "border_color", nullptr};
const char* const kMenuDimensions[] = {"menubar_item_inset_x_active", "menubar_item_inset_x_inactive",
                                       "menubar_item_inset_y_active", "menubar_item_inset_y_inactive",
                                       "menubar_item_spacing", nullptr};

const char* const kButtonBitmaps[] = {
    "check_up", "check_down", "check_up_disabled", "check_down_disabled", "radio_up", "radio_down",
    "radio_up_disabled", "radio_down_disabled", "button_left_up", "button_left_down", "button_left_disabled",
    "button_center_up", "button_center_down", "button_center_disabled", "button_right_up", "button_right_down",
    "button_right_disabled", nullptr};
const char* const kButtonColours[] = {
    "text_color_up", "text_color_down", "text_color_disabled", "chkbox_text_color_up", "chkbox_text_color_down",
    "chkbox_text_color_disabled", "radio_text_color_up", "radio_text_color_down", "radio_text_color_disabled",
    "group_text_color_up", "group_text_color_down", "group_text_color_disabled", "group_border_color", nullptr};
const char* const kButtonDimensions[] = {
    "text_offset_x_up", "text_offset_x_down", "text_offset_x_disabled", "text_offset_x_focus",
    "text_offset_x_hitmask", "text_offset_x_disable_check", "text_offset_y_up", "text_offset_y_down",
    "text_offset_y_disabled", "text_offset_y_focus", "text_offset_y_hitmask", "text_offset_y_disable_check",
    nullptr};

// The scroll bar's distinct bitmaps; kSkinScrollBitmaps gives its 48 reads.
const char* const kScrollBitmaps[] = {
    "v_top_button_up", "v_top_button_down", "v_bottom_button_up", "v_bottom_button_down", "v_track_up",
    "v_thumb_top_up", "v_thumb_center_up", "v_thumb_bottom_up", "v_thumb_top_down", "h_left_button_up",
    "h_left_button_down", "h_right_button_up", "h_right_button_down", "h_track_up", "h_track_down",
    "h_thumb_left_up", "h_thumb_center_up", "h_thumb_right_up", "h_thumb_left_down", "h_thumb_center_down",
    "h_thumb_right_down", nullptr};

const char* const kEditBitmaps[] = {"border_top_left", "border_top_center", "border_top_right", "border_right",
                                    "border_bottom_left", "border_bottom_center", "border_bottom_right",
                                    "border_left", nullptr};
const char* const kEditColours[] = {"background_color", "selected_background_color", "focused_background_color",
                                    "disabled_background_color", "text_color", "selected_text_color",
                                    "top_left_border_color", "bottom_right_border_color", nullptr};
const char* const kEditDimensions[] = {"border_width", nullptr};
const char* const kListBoxColours[] = {"background_color", "selected_background_color", "focused_background_color",
                                       "disabled_background_color", "text_color", "selected_text_color", nullptr};
const char* const kListViewColours[] = {
    "background_color", "selected_background_color", "focused_background_color", "text_color",
    "selected_text_color", "disabled_text_color", "selected_disabled_text_color",
    "selected_disabled_background_color", nullptr};
const char* const kTreeBitmaps[] = {"tree_plus", "tree_minus", nullptr};
const char* const kTreeColours[] = {"tree_text_color", "tree_line_color", "tree_background_color", nullptr};
const char* const kTreeDimensions[] = {"tree_prebutton_dx", "tree_postbutton_dx", nullptr};
const char* const kHeaderColours[] = {"header_btnface_color",    "header_btnhighlight_color",
                                      "header_btnshadow_color",  "header_btndarkshadow_color",
                                      "header_background_color", "header_text_color", nullptr};
const char* const kTabBitmaps[] = {
    "tab_left_up", "tab_left_down", "tab_left_disabled", "tab_center_up", "tab_center_down", "tab_center_disabled",
    "tab_right_up", "tab_right_down", "tab_right_disabled", "background", "tab_border_top", "tab_border_bottom",
    "tab_border_right", "tab_border_left", "tab_corner_top_left", "tab_corner_top_right",
    "tab_corner_bottom_left", "tab_corner_bottom_right", nullptr};
const char* const kTabColours[] = {"text_color_up", "text_color_down", "text_color_disabled",
                                   "top_left_border_color", "bottom_right_border_color", nullptr};
const char* const kTabDimensions[] = {"down_offset_x", "down_offset_y", "disabled_offset_x", "disabled_offset_y",
                                      "up_offset_x",   "up_offset_y",   "border_width", nullptr};
const char* const kTrackColours[] = {"trackbar_ticks_color",       "trackbar_thumb_color",
                                     "trackbar_background_color",  "trackbar_channel_color",
                                     "trackbar_thumb_bordercolor", "trackbar_channel_bordercolor", nullptr};
const char* const kComboColours[] = {"combo_text_color", nullptr};
const char* const kSplitterColours[] = {"spliter_background_color", "spliter_top_left_border_color",
                                        "spliter_bottom_right_border_color", nullptr};
const char* const kStaticColours[] = {"text_color", "text_highlite_color", "alt_text_color",
                                      "alt_text_highlite_color", "tooltip_text_color", nullptr};
const char* const kGlobalBitmaps[] = {"face_mask1",       "face_mask2",       "face_mask3",
                                      "face_mask_alpha1", "face_mask_alpha2", "face_mask_alpha3", nullptr};
const char* const kGlobalColours[] = {
    // The control data's.
    "border_color1", "border_color2",
    // The window defaults', palette-relative.
    "white_name_color", "white_tc_color", "white_rating_color", "white_clock_on_color", "white_clock_off_color",
    "white_clock_on_bkcolor", "white_clock_off_bkcolor", "black_name_color", "black_tc_color",
    "black_rating_color", "black_clock_on_color", "black_clock_off_color", "black_clock_on_bkcolor",
    "black_clock_off_bkcolor", "move_list_dis_color", "move_list_sel_color",
    // The window defaults', plain.
    "pers_selectedTextColor", "pers_selectedBkColor", "pers_selectedBorderColor", "pers_normalTextColor",
    "pers_normalBkColor", "pers_normalBorderColor", "pers_borderBkColor", "pers_selectedInnerBorderColor",
    "pers_normalInnerBorderColor", "net_chat_bkcolor", "net_chat_admin_text_color", "net_chat_text_color",
    "net_close_bkcolor", "net_official_bkcolor", "net_player_bkcolor", nullptr};
const char* const kNone[] = {nullptr};

} // namespace

const char* const kSkinFrameKeys[] = {"thick_frame", "thin_frame", "dialog_frame", "tooltip_frame", "app_frame",
                                      nullptr};

const char* const kSkinScrollBitmaps[] = {
    "v_top_button_up", "v_top_button_down", "v_top_button_down", "v_bottom_button_up", "v_bottom_button_down",
    "v_bottom_button_down", "v_track_up", "v_track_up", "v_track_up", "v_thumb_top_up", "v_thumb_center_up",
    "v_thumb_bottom_up", "v_thumb_top_down", "v_thumb_top_down", "v_thumb_top_down", "v_thumb_top_up",
    "v_thumb_center_up", "v_thumb_bottom_up", "h_left_button_up", "h_left_button_down", "h_left_button_down",
    "h_right_button_up", "h_right_button_down", "h_right_button_down", "h_track_up", "h_track_down",
    "h_track_down", "h_thumb_left_up", "h_thumb_center_up", "h_thumb_right_up", "h_thumb_left_down",
    "h_thumb_center_down", "h_thumb_right_down", "h_thumb_left_up", "h_thumb_center_up", "h_thumb_right_up",
    "v_top_button_up", "v_top_button_up", "v_top_button_up", "v_bottom_button_up", "v_bottom_button_up",
    "v_bottom_button_up", "h_left_button_up", "h_left_button_up", "h_left_button_up", "h_right_button_up",
    "h_right_button_up", "h_right_button_up", nullptr};
static_assert(sizeof kSkinScrollBitmaps / sizeof kSkinScrollBitmaps[0] == SKLR_SCROLL_BITMAP_COUNT + 1);

const SkinElementKind kSkinElementKinds[] = {
    {"frame", kFrameBitmaps, kFrameColours, kFrameDimensions},
    {"status_bar", kStatusBitmaps, kStatusColours, kNone},
    {"menu", kMenuBitmaps, kMenuColours, kMenuDimensions},
    {"button", kButtonBitmaps, kButtonColours, kButtonDimensions},
    {"scroll", kScrollBitmaps, kNone, kNone},
    {"edit", kEditBitmaps, kEditColours, kEditDimensions},
    {"list_box", kNone, kListBoxColours, kNone},
    {"list_view", kNone, kListViewColours, kNone},
    {"tree_view", kTreeBitmaps, kTreeColours, kTreeDimensions},
    {"control_header", kNone, kHeaderColours, kNone},
    {"tab", kTabBitmaps, kTabColours, kTabDimensions},
    {"track_bar", kNone, kTrackColours, kNone},
    {"combo_box", kNone, kComboColours, kNone},
    {"splitter", kNone, kSplitterColours, kNone},
    {"static", kNone, kStaticColours, kNone},
    {"global", kGlobalBitmaps, kGlobalColours, kNone},
    {nullptr, nullptr, nullptr, nullptr},
};

const SkinElementKind* FindSkinElementKind(const char* key) {
    for (const char* const* f = kSkinFrameKeys; *f; ++f)
        if (strcmp(*f, key) == 0) return &kSkinElementKinds[0];
    for (const SkinElementKind* k = kSkinElementKinds; k->key; ++k)
        if (strcmp(k->key, key) == 0) return k;
    return nullptr;
}

static int IndexOf(const char* const* list, const char* key) {
    for (int i = 0; list[i]; ++i)
        if (strcmp(list[i], key) == 0) return i;
    return -1;
}

// ---- the current skin file

static char s_currentSkinFile[MAX_PATH] = "";
static char s_elementFileName[MAX_PATH];

BOOL SetCurrentSkinFile(LPCSTR path) {
    if (!path || strlen(path) >= sizeof s_currentSkinFile) return FALSE;
    if (CompareNoCase1252(s_currentSkinFile, path) == 0) return FALSE;
    strcpy(s_currentSkinFile, path);
    return TRUE;
}

LPCSTR GetCurrentSkinFile() {
    return s_currentSkinFile;
}

LPCSTR GetElementFileName(LPCSTR key) {
    GetPrivateProfileStringA("configuration files", key, "none.ini", s_elementFileName, sizeof s_elementFileName,
                             s_currentSkinFile);
    return s_elementFileName;
}

BOOL ResolveSkinElementFile(LPCSTR key, LPSTR path) {
    path[0] = 0;
    LPCSTR folder = GetSkinFolder();
    if (!folder) return FALSE;
    int n = snprintf(path, MAX_PATH, "%s\\%s", folder, GetElementFileName(key));
    if (n < 0 || n >= MAX_PATH) {
        path[0] = 0;
        return FALSE;
    }
    return TRUE;
}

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
    unsigned long value = strtoul(text, nullptr, 16);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

BITMAPINFO* ReadElementBitmap(LPCSTR elementPath, LPCSTR key) {
    char name[SKIN_ELEMENT_PATH_SIZE];
    GetPrivateProfileStringA("resources", key, "", name, sizeof name, elementPath);
    if (!name[0]) return nullptr;
    const char* slash = strrchr(elementPath, '\\');
    size_t folder = slash ? (size_t)(slash - elementPath) + 1 : 0;
    if (folder >= SKIN_ELEMENT_PATH_SIZE) return nullptr;
    char path[SKIN_ELEMENT_PATH_SIZE + 4];
    memcpy(path, elementPath, folder);
    // Folder and name together take at most 255 characters; then ".bmp".
    snprintf(path + folder, SKIN_ELEMENT_PATH_SIZE - folder, "%s", name);
    strcat(path, ".bmp");
    return dibReadFile(path);
}

COLORREF ReadElementColour(LPCSTR elementPath, LPCSTR key) {
    char text[SKIN_COLOUR_TEXT_SIZE];
    GetPrivateProfileStringA("colors", key, "0", text, sizeof text, elementPath);
    return ParseSkinColour(text);
}

int ReadElementDimension(LPCSTR elementPath, LPCSTR key) {
    return (int)GetPrivateProfileIntA("dimensions", key, 0, elementPath);
}

int SkinFontWeight(LPCSTR style) {
    if (style && strcmp(style, "bold") == 0) return 600;
    if (style && strcmp(style, "normal") == 0) return 400;
    return 0;
}

HBRUSH MakeEditBackgroundBrush(HPALETTE palette, COLORREF colour) {
    // The colour is looked up as a palette index; only an index the palette holds is read.
    PALETTEENTRY entry = {};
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
    explicit Element(LPCSTR key) {
        if (!ResolveSkinElementFile(key, path)) path[0] = 0;
    }
    BITMAPINFO* Bitmap(LPCSTR key) const { return path[0] ? ReadElementBitmap(path, key) : nullptr; }
    COLORREF Colour(LPCSTR key) const { return path[0] ? ReadElementColour(path, key) : 0; }
    int Dimension(LPCSTR key) const { return path[0] ? ReadElementDimension(path, key) : 0; }
    void Text(LPCSTR key, char* out, DWORD size) const {
        out[0] = 0;
        if (path[0]) GetPrivateProfileStringA("resources", key, "", out, size, path);
    }
};

// Reads a list of keys into an array of the same order.
void ReadBitmaps(const Element& e, const char* const* keys, BITMAPINFO** out) {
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

int LoadFrameElement(SKLR_FRAME* frame, LPCSTR key) {
    HMODULE manager = frame->manager;
    sklrReleaseFrame(frame);
    *frame = SKLR_FRAME{};
    frame->manager = manager;
    Element e(key);
    ReadBitmaps(e, kFrameBitmaps, frame->buttons);
    for (int set = 0; set < SKLR_PIECE_SET_COUNT; ++set)
        for (int i = 0; i < kFramePieces; ++i) frame->pieces[set][i] = e.Bitmap(kFrameBitmaps[kFrameButtons + i]);
    frame->resizeCorner = e.Bitmap("resize_corner");
    frame->background = e.Bitmap("background");
    frame->altBackground = e.Bitmap("altbackground");
    frame->activeCaptionText = e.Colour("active_caption_text_color");
    frame->inactiveCaptionText = e.Colour("inactive_caption_text_color");
    ReadDimensions(e, kFrameDimensions, frame->dimensions);
    frame->captionFont = createSimpleFont("Ansi", 14, 400, 0);
    frame->fixedValues[0] = 2;
    frame->fixedValues[1] = 1;
    for (int& mark : frame->loaded) mark = 1;
    return 1;
}

int LoadAppFrame(SKLR_FRAME* frame) {
    LoadFrameElement(frame, "app_frame");
    frame->fixedValues[1] = 0;
    return 1;
}

int LoadStatusBarElement(SKLR_STATUSBAR* bar, LPCSTR key) {
    dibFree(bar->divider);
    bar->divider = nullptr;
    Element e(key ? key : "status_bar");
    bar->divider = e.Bitmap("statusbar_divider");
    bar->progressColor = e.Colour("statusbar_progress_color");
    bar->textColor = e.Colour("statusbar_text_color");
    bar->font = SkinFont2 ? SkinFont2 : createSimpleFont("CG Omega", 10, 400, 0);
    return 1;
}

int LoadMenuElement(SKLR_MENU* menu) {
    sklrReleaseBitmaps(menu->bitmaps, SKLR_MENU_BITMAP_COUNT);
    *menu = SKLR_MENU{};
    Element e("menu");
    ReadBitmaps(e, kMenuBitmaps, menu->bitmaps);
    char style[SKLR_FONT_NAME_SIZE];
    e.Text("menu_font_name", menu->barFontName, sizeof menu->barFontName);
    menu->barFontSize = e.path[0] ? (int)GetPrivateProfileIntA("resources", "menu_font_size", 0, e.path) : 0;
    e.Text("menu_font_style", style, sizeof style);
    menu->barFontWeight = SkinFontWeight(style);
    e.Text("popupmenu_font_name", menu->popupFontName, sizeof menu->popupFontName);
    menu->popupFontSize = e.path[0] ? (int)GetPrivateProfileIntA("resources", "popupmenu_font_size", 0, e.path) : 0;
    e.Text("popupmenu_font_style", style, sizeof style);
    menu->popupFontWeight = SkinFontWeight(style);
    ReadColours(e, kMenuColours, menu->colours);
    ReadDimensions(e, kMenuDimensions, menu->dimensions);
    const int kFixed[5] = {3, 1, 1, 2793, 0};
    memcpy(menu->fixedValues, kFixed, sizeof kFixed);
    return 1;
}

int LoadButtonElement(SKLR_BUTTON_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_BUTTON_BITMAP_COUNT);
    *group = SKLR_BUTTON_GROUP{};
    Element e("button");
    ReadBitmaps(e, kButtonBitmaps, group->bitmaps);
    ReadColours(e, kButtonColours, group->colours);
    ReadDimensions(e, kButtonDimensions, group->dimensions);
    strcpy(group->faceName, "CG Omega");
    group->faceSize = 16;
    return 1;
}

static SIZE BitmapSize(const BITMAPINFO* dib) {
    SIZE size = {0, 0};
    if (dib) size = {dibWidth(dib), dibHeight(dib)};
    return size;
}

int LoadScrollElement(SKLR_SCROLL_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_SCROLL_BITMAP_COUNT);
    *group = SKLR_SCROLL_GROUP{};
    Element e("scroll");
    ReadBitmaps(e, kSkinScrollBitmaps, group->bitmaps);
    group->buttonSize = BitmapSize(group->bitmaps[SKLR_SCROLL_V_BUTTONS]);
    group->copyButtonSize = BitmapSize(group->bitmaps[SKLR_SCROLL_COPIES]);
    group->trackMarks[0] = group->trackMarks[1] = 1;
    return 1;
}

int LoadEditElement(SKLR_EDIT_GROUP* group, HPALETTE palette) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_EDIT_BITMAP_COUNT);
    if (group->backgroundBrush) DeleteObject(group->backgroundBrush);
    group->backgroundBrush = nullptr;
    Element e("edit");
    ReadBitmaps(e, kEditBitmaps, group->bitmaps);
    ReadColours(e, kEditColours, group->colours);
    const BITMAPINFO* left = group->bitmaps[SKLR_EDIT_LEFT];
    group->bitmapBorders = left != nullptr;
    group->borderWidth = left ? dibWidth(left) : e.Dimension("border_width");
    group->backgroundBrush = MakeEditBackgroundBrush(palette, group->colours[SKLR_FIELD_BACKGROUND]);
    return 1;
}

int LoadListBoxElement(SKLR_LIST_GROUP* group) {
    ReadColours(Element("list_box"), kListBoxColours, group->colours);
    return 1;
}

int LoadListViewElement(SKLR_LISTVIEW_GROUP* group) {
    ReadColours(Element("list_view"), kListViewColours, group->colours);
    return 1;
}

int LoadTreeViewElement(SKLR_TREEVIEW_GROUP* group) {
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
    ReadColours(Element("control_header"), kHeaderColours, group->colours);
    return 1;
}

int LoadTabElement(SKLR_TAB_GROUP* group) {
    sklrReleaseBitmaps(group->bitmaps, SKLR_TAB_BITMAP_COUNT);
    Element e("tab");
    ReadBitmaps(e, kTabBitmaps, group->bitmaps);
    ReadColours(e, kTabColours, group->colours);
    ReadDimensions(e, kTabDimensions, group->dimensions);
    if (group->dimensions[SKLR_TAB_BORDER_WIDTH] == 0) group->dimensions[SKLR_TAB_BORDER_WIDTH] = 1;
    group->fixedValues[0] = -1;
    group->fixedValues[1] = 0;
    return 1;
}

int LoadTrackBarElement(SKLR_TRACKBAR_GROUP* group) {
    ReadColours(Element("track_bar"), kTrackColours, group->colours);
    return 1;
}

int LoadComboElement(SKLR_COMBO_GROUP* group) {
    *group = SKLR_COMBO_GROUP{};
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
    ReadColours(Element("static"), kStaticColours, group->colours);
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
    const int kPaletteFirst = IndexOf(kGlobalColours, "white_name_color");
    for (int i = 0; i < SKLR_PALETTE_COLOUR_COUNT; ++i)
        defaults->paletteColours[i] = e.Colour(kGlobalColours[kPaletteFirst + i]) | 0x02000000;
    const int kPersFirst = IndexOf(kGlobalColours, "pers_selectedTextColor");
    for (int i = 0; i < SKLR_PERS_COLOUR_COUNT; ++i) defaults->persColours[i] = e.Colour(kGlobalColours[kPersFirst + i]);
    sklrReleaseBitmaps(defaults->faceMasks, SKLR_FACE_MASK_COUNT);
    sklrReleaseBitmaps(defaults->faceMaskAlphas, SKLR_FACE_MASK_COUNT);
    for (int i = 0; i < SKLR_FACE_MASK_COUNT; ++i) {
        char key[32];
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
    LoadEditElement(&controls->edit, controls->palette);
    // The spin edit reads no element: the arrows are fixed pictures of "GUIResources".
    controls->spinEdit.bitmapIds[0] = 30390;
    controls->spinEdit.bitmapIds[1] = 30395;
    controls->spinEdit.flag = 1;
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
