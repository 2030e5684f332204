// The keys of the skin element files: one table of every element kind, shared by the loaders and
// by the tool that draws the skins.
#include <cstring>

#include "shell/skin_elements.h"

namespace {

// LoadFrameElement splits this list by position: the first SKLR_FRAME_BUTTON_COUNT keys fill the
// buttons and the next SKLR_FRAME_PIECE_COUNT the pieces. A key added or moved among them shifts
// what follows into the wrong slots. The last three are read by name.
const char* const kFrameBitmaps[] = {
    "sysmenu_up", "sysmenu_down", "minimize_up", "minimize_down", "maximize_up", "maximize_down", "close_up",
    "close_down", "restore_up", "restore_down", "speaker_up", "speaker_down", "speaker1_up", "speaker1_down",
    // The frame pieces (read twice, into the active and the inactive set).
    "top_left_corner", "top_right_corner", "bottom_left_corner", "bottom_right_corner", "caption_left_frame",
    "caption_center_frame", "caption_right_frame", "left_top_frame", "left_center_frame", "left_bottom_frame",
    "right_top_frame", "right_center_frame", "right_bottom_frame", "top_left_frame", "top_center_frame",
    "top_right_frame", "bottom_left_frame", "bottom_center_frame", "bottom_right_frame",
    "resize_corner", "background", "altbackground", nullptr};
// Read by name in LoadFrameElement, so a new key here also needs a line there.
const char* const kFrameColours[] = {"active_caption_text_color", "inactive_caption_text_color", nullptr};
// Read by position into the frame's dimensions: the order has to match the indexes used on that
// array.
const char* const kFrameDimensions[] = {
    "center_caption", "close_button_offset_x", "close_button_offset_y", "min_button_offset_x",
    "min_button_offset_y", "max_button_offset_x", "max_button_offset_y", "caption_offset_x", "caption_offset_y",
    "shrink_button_offset_x", "shrink_button_offset_y", "minimized_window_size", nullptr};

// The status bar's loader names its keys itself and does not walk these two lists; a key changed
// here has to be changed there too.
const char* const kStatusBitmaps[] = {"statusbar_divider", nullptr};
const char* const kStatusColours[] = {"statusbar_progress_color", "statusbar_text_color", nullptr};

// The menu's three lists are read by position into arrays of the same order. The font names, sizes
// and styles of the menu are not listed here: LoadMenuElement reads them directly from the
// "resources" section.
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

// Position is the slot in the button group's bitmaps. ReadBitmaps gets no array size, so a list
// longer than its array would write past the end.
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

// Read by position; LoadEditElement then looks at the slot SKLR_EDIT_LEFT to decide whether the
// border is drawn from bitmaps, so border_left has to stay at that index.
const char* const kEditBitmaps[] = {"border_top_left", "border_top_center", "border_top_right", "border_right",
                                    "border_bottom_left", "border_bottom_center", "border_bottom_right",
                                    "border_left", nullptr};
// The first six keys are those of the list box in the same order; the two border colours follow
// them.
const char* const kEditColours[] = {"background_color", "selected_background_color", "focused_background_color",
                                    "disabled_background_color", "text_color", "selected_text_color",
                                    "top_left_border_color", "bottom_right_border_color", nullptr};
// Read only when the skin has no border_left bitmap; otherwise the width of that bitmap is used.
const char* const kEditDimensions[] = {"border_width", nullptr};
const char* const kListBoxColours[] = {"background_color", "selected_background_color", "focused_background_color",
                                       "disabled_background_color", "text_color", "selected_text_color", nullptr};
// The order differs from the edit's and the list box's: the fourth key here is text_color, where
// theirs is disabled_background_color, so an index of one does not fit the other.
const char* const kListViewColours[] = {
    "background_color", "selected_background_color", "focused_background_color", "text_color",
    "selected_text_color", "disabled_text_color", "selected_disabled_text_color",
    "selected_disabled_background_color", nullptr};
// The tree's loader asks for each of its keys by name, so the order in the three tree lists does
// not matter to it.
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
// Read by position. A border_width of 0, which is also what a missing key gives, is turned into 1
// by LoadTabElement.
const char* const kTabDimensions[] = {"down_offset_x", "down_offset_y", "disabled_offset_x", "disabled_offset_y",
                                      "up_offset_x",   "up_offset_y",   "border_width", nullptr};
const char* const kTrackColours[] = {"trackbar_ticks_color",       "trackbar_thumb_color",
                                     "trackbar_background_color",  "trackbar_channel_color",
                                     "trackbar_thumb_bordercolor", "trackbar_channel_bordercolor", nullptr};
const char* const kComboColours[] = {"combo_text_color", nullptr};
// The keys are spelt with one t while the kind's own key, "splitter", has two. The loader uses the
// same spelling, and a key spelt otherwise would read as 0.
const char* const kSplitterColours[] = {"spliter_background_color", "spliter_top_left_border_color",
                                        "spliter_bottom_right_border_color", nullptr};
const char* const kStaticColours[] = {"text_color", "text_highlite_color", "alt_text_color",
                                      "alt_text_highlite_color", "tooltip_text_color", nullptr};
// LoadGlobalDefaults does not walk this list but builds the names from a number, face_mask1 to
// face_mask3 and the same for the alphas.
const char* const kGlobalBitmaps[] = {"face_mask1",       "face_mask2",       "face_mask3",
                                      "face_mask_alpha1", "face_mask_alpha2", "face_mask_alpha3", nullptr};
// LoadGlobalDefaults reads two runs of this list by position, one from white_name_color and one
// from pers_selectedTextColor. It looks up where each run starts, so keys may be added before a
// run, but the order inside it has to match the target array. The border and net colours are read
// by name.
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
// An empty list for kinds without keys of a sort, so that code walking a kind's lists needs no
// test for null.
const char* const kNone[] = {nullptr};

} // namespace

// The order is the index of the frame in the window defaults, because LoadWindowDefaultGroups
// pairs frames[f] with key f. The app frame also has a loader of its own, LoadAppFrame, which asks
// for its key by name.
const char* const kSkinFrameKeys[] = {"thick_frame", "thin_frame", "dialog_frame", "tooltip_frame", "app_frame",
                                      nullptr};

// Position is the slot in the scroll group's bitmaps, and many names repeat because several slots
// show the same picture. For example, slots 0 to 2 are v_top_button_up and twice
// v_top_button_down, while slots 36 to 47 hold only the "up" pictures of the four buttons, three
// times each. The file is read again for each slot.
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
// The extra element is the closing nullptr. A name too many would make ReadBitmaps write past the
// group's array, and one too few would leave its last slot empty.
static_assert(sizeof kSkinScrollBitmaps / sizeof kSkinScrollBitmaps[0] == SKLR_SCROLL_BITMAP_COUNT + 1);

// The frame row has to stay first, because FindSkinElementKind returns element 0 for the frame
// keys. The row with a null key ends the table, and its lists are null too, so it must not be used
// as a kind.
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

// The frame keys are tried first, since the table has one row for all of them: "tooltip_frame" and
// "app_frame" both give the "frame" row. Other keys, "frame" itself included, have to match a
// row's key exactly, case included.
const SkinElementKind* FindSkinElementKind(const char* key) {
    for (const char* const* f = kSkinFrameKeys; *f; ++f)
        if (strcmp(*f, key) == 0) return &kSkinElementKinds[0];
    for (const SkinElementKind* k = kSkinElementKinds; k->key; ++k)
        if (strcmp(k->key, key) == 0) return k;
    // Callers have to allow for null with a key they did not take from the table; Kind in the
    // loaders dereferences the result at once.
    return nullptr;
}

