// What the images and the labels share: an item's position, state, action and visibility with
// its hit test, and the collection of items in ini order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

// Item states.
enum { eStateNormal = 0, eStatePressed = 1, eStateHover = 2 };

class CPanelItem {
public:
    LONG Left = 0, Top = 0;
    std::string Align; // upper case
    LONG Height = 0, Width = 0;
    LONG state = eStateNormal;

    // Action and visibility texts; variables are expanded when they are set.
    void SetAction(const std::string& action);
    const std::string& Action() const { return m_sAction; }
    void SetVisibility(const std::string& visibility);
    const std::string& Visibility() const { return m_sVisibility; }

    // Where the item is drawn at its current size.
    POINT DrawPosition() const;
    // In the hit box, visible and with an action; visibility and action are evaluated on every
    // call, inside the box or not.
    bool HasMouse(LONG lngX, LONG lngY);
    // True when the state changed.
    bool ChangeState(LONG newState);
    // Runs a copy of the action; true asks for a redraw.
    bool ExecuteAction();
    bool IsVisible();

    // Reads fields 2 to 4 of an item record (X, Y, alignment) where they are not empty; a bad
    // number warns and keeps the default, a rejected alignment warns and gives false.
    bool LoadPlacement(const std::vector<std::string>& fields, const std::string& warningHead);

protected:
    bool HasAction();

    std::string m_sAction, m_sVisibility;
};

// Reads the text of a whole-number field; a text that is not one warns (with the record and the
// field's name) and keeps *value.
void ReadWholeField(const std::string& text, LONG* value, const std::string& warningHead,
                    const std::string& fieldName);

template <class Item>
class CPanelItems {
public:
    // 1-based position; null outside 1..Count.
    Item* item(LONG index) {
        if (index < 1 || index > Count()) return nullptr;
        return m_items[static_cast<size_t>(index - 1)].get();
    }
    LONG Count() const { return static_cast<LONG>(m_items.size()); }

    // Every item under (x, y) takes newState, every other item state 0; true when any changed.
    bool ChangeState(LONG x, LONG y, LONG newState) {
        bool changed = false;
        for (auto& one : m_items)
            if (one->ChangeState(one->HasMouse(x, y) ? newState : eStateNormal)) changed = true;
        return changed;
    }
    // Runs the actions of the items under (x, y) in order until one asks for a redraw.
    bool ExecuteAction(LONG x, LONG y) {
        for (auto& one : m_items)
            if (one->HasMouse(x, y) && one->ExecuteAction()) return true;
        return false;
    }
    // True when any item is under (x, y); every item is asked.
    bool HasMouse(LONG x, LONG y) {
        bool any = false;
        for (auto& one : m_items)
            if (one->HasMouse(x, y)) any = true;
        return any;
    }

protected:
    Item* Append(std::unique_ptr<Item> one) {
        m_items.push_back(std::move(one));
        return m_items.back().get();
    }

    std::vector<std::unique_ptr<Item>> m_items;
};
