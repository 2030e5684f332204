// The panel's text labels: the label record, the collection with its defaults, layout, hit tests
// and states.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/panel_items.h"
#include "platform/win32/win32_types.h"

// What a label draws on: the panel's back buffer with its current font and text colour.
class CLabelSurface {
public:
    virtual ~CLabelSurface() = default;
    // Each setter is false when the surface refuses the value.
    virtual bool SetFontName(const std::string& name) = 0;
    virtual bool SetFontBold(bool bold) = 0;
    virtual bool SetFontItalic(bool italic) = 0;
    virtual bool SetFontSize(LONG points) = 0;
    virtual LONG FontSize() const = 0;
    virtual bool SetTextColor(LONG color) = 0;
    // The size of text in pixels (fractions allowed) in the current font.
    virtual bool MeasureText(const std::string& text, double* width, double* height) = 0;
    // Draws text with a transparent background at (x, y).
    virtual bool DrawText(LONG x, LONG y, const std::string& text) = 0;
};

// Width and Height are the caption's size, measured at each draw; 0 until the first.
class uLabel : public CPanelItem {
public:
    std::string Caption;
    std::string FontName;
    LONG FontSize = 0;
    bool FontBold = false, FontItalic = false;
    LONG NormalColor = 0, HighLightColor = 0, ClickColor = 0;

    bool LoadFromRawString(const std::string& strRawString);
    // The colour of the current state.
    LONG StateColor() const;
    // Sets the font, the colour, measures and draws the caption (when visible).
    void BlendToDC(CLabelSurface& picture);
};

class uLabels : public CPanelItems<uLabel> {
public:
    std::string DefaultCaption, DefaultAlign, DefaultFontName, DefaultAction, DefaultVisibility;
    LONG DefaultLeft = 0, DefaultTop = 0, DefaultFontSize = 0;
    LONG DefaultNormalColor = 0, DefaultHighLightColor = 0, DefaultClickColor = 0;
    bool DefaultFontBold = false, DefaultFontItalic = false;

    void LoadDefaultFromRawString(const std::string& strRawString);
    uLabel* Add(const std::string& RawString);
    void BlendAllToDC(CLabelSurface& picture);
    void Release();
};

extern uLabels g_uLabels;
