// What the images and the labels share: an item's action, visibility, hit test and state.
#include "launcher/panel_items.h"

#include "launcher/item_geometry.h"
#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "launcher/value_reading.h"

// Expands the variables of an item's action and visibility once, when they are stored, but
// evaluates the stored texts anew on each query, so the answers can change between two calls.
// IsVisible and HasAction feed HasMouse, by which the collection picks the state for ChangeState
// and the items whose ExecuteAction runs. DrawPosition and HasMouse pass on the same placement,
// which LoadPlacement fills.
void CPanelItem::SetAction(const std::string& action) {
    m_sAction = ExpandVariables(action);
}
void CPanelItem::SetVisibility(const std::string& visibility) {
    m_sVisibility = ExpandVariables(visibility);
}

POINT CPanelItem::DrawPosition() const {
    return AlignedPosition(Align, Left, Top, Width, Height);
}

bool CPanelItem::IsVisible() {
    std::string copy = m_sVisibility;
    return EvaluateVisibility(copy, '&');
}

bool CPanelItem::HasAction() {
    return ::HasAction(m_sAction);
}

bool CPanelItem::HasMouse(LONG lngX, LONG lngY) {
    // Both are evaluated before the test, as && would skip them for a point outside the box.
    bool visible = IsVisible();
    bool active = HasAction();
    return InHitBox(Align, Left, Top, Width, Height, lngX, lngY) && visible && active;
}

bool CPanelItem::ChangeState(LONG newState) {
    if (state == newState) return false;
    state = newState;
    return true;
}

bool CPanelItem::ExecuteAction() {
    std::string copy = m_sAction;
    return RunAction(copy, '&');
}

void ReadWholeField(const std::string& text, LONG* value, const std::string& warningHead,
                    const std::string& fieldName) {
    if (!ReadWholeNumber(text, INT32_MIN, INT32_MAX, value))
        ShowWarning(warningHead + "An Invalid Number was provided for " + fieldName + " : " + text);
}

// Needs at least four fields, as the indexes are not checked. X and Y are already stored when a
// bad alignment gives false; an empty alignment succeeds and leaves Align alone.
bool CPanelItem::LoadPlacement(const std::vector<std::string>& fields, const std::string& warningHead) {
    if (!fields[1].empty()) ReadWholeField(fields[1], &Left, warningHead, "X");
    if (!fields[2].empty()) ReadWholeField(fields[2], &Top, warningHead, "Y");
    if (fields[3].empty()) return true;
    std::string align = fields[3];
    if (!IsValidAlignment(align)) {
        ShowWarning(warningHead +
                    "An Invalid Alignement was provided.\r\nPlease provide LEFT, RIGHT, CENTER ");
        return false;
    }
    Align = align;
    return true;
}
