// Drawing the panel on the drawing layer: the images' pictures held in memory device contexts,
// and the labels' drawing surface over a device context.
#pragma once

#include <map>
#include <string>

#include "platform/win32/gdi.h"
// The label surface's DrawText is its own; the drawing layer's is called as DrawTextA.
#undef DrawText
#include "launcher/composite_images.h"
#include "launcher/labels.h"

// A colour value of the configuration as an RGB colour: &H00BBGGRR& as it stands, a system
// colour &H800000nn& as that system colour.
COLORREF PanelColor(LONG value);

// Loads a bitmap file into a memory device context compatible with hDCDest; null when the file
// cannot be loaded or has no size. The bitmap lives as long as the context (DeleteBitmapDC).
HDC LoadBitmapDC(HDC hDCDest, const std::string& file);
void DeleteBitmapDC(HDC hdc);

// The pictures of every image of the collection, by state; a state without a picture of its own
// shares the normal picture's context.
class CImageLayers {
public:
    ~CImageLayers() { Release(); }
    // Loads the pictures of every image in order.
    void LoadAllLayer(CompositeImages& images, HDC hDCDest);
    // Draws every visible image's picture of its current state, in order.
    void DumpAllToDC(CompositeImages& images, HDC hDCDest);
    // Deletes every context (each distinct one once).
    void Release();

private:
    void LoadLayer(const CompositeImage& image, HDC hDCDest);
    void DumpToDC(CompositeImage& image, HDC hDCDest);

    struct Layers {
        HDC dc[3] = {nullptr, nullptr, nullptr};
    };
    std::map<const CompositeImage*, Layers> m_layers;
};

// A label surface drawing on a device context: the font is made from the four font properties
// as they are set, text is drawn with a transparent background.
class CGdiLabelSurface : public CLabelSurface {
public:
    explicit CGdiLabelSurface(HDC hdc);
    ~CGdiLabelSurface() override;

    bool SetFontName(const std::string& name) override;
    bool SetFontBold(bool bold) override;
    bool SetFontItalic(bool italic) override;
    bool SetFontSize(LONG points) override;
    LONG FontSize() const override { return m_lFontSize; }
    bool SetTextColor(LONG color) override;
    bool MeasureText(const std::string& text, double* width, double* height) override;
    bool DrawText(LONG x, LONG y, const std::string& text) override;

private:
    bool MakeFont();

    HDC m_hdc;
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    std::string m_sFontName = "MS Sans Serif";
    LONG m_lFontSize = 8;
    bool m_bBold = false, m_bItalic = false;
};
