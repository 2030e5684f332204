// Drawing the panel on the drawing layer.
#include "launcher/panel_drawing.h"

#include <set>

#include "launcher/main_module.h"
#include "platform/win32/user.h"

// The system-colour form of a colour value.
static const LONG kSystemColorFlag = static_cast<LONG>(0x80000000u);

COLORREF PanelColor(LONG value) {
    // The low byte is the index: 0x8000000F asks for system colour 15. Without the top bit only
    // the high byte is dropped, so 0x020000FF gives 0x000000FF.
    if ((value & kSystemColorFlag) != 0) return GetSysColor(static_cast<int>(value & 0xFF));
    return static_cast<COLORREF>(value) & 0x00FFFFFFu;
}

HDC LoadBitmapDC(HDC hDCDest, const std::string& file) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return nullptr;
    BITMAP info = {};
    if (GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(hDCDest);
    if (!dc) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // From here the context is the only holder of the bitmap's handle; DeleteBitmapDC gets it back
    // by asking which bitmap is selected.
    SelectObject(dc, bitmap);
    return dc;
}

void DeleteBitmapDC(HDC hdc) {
    if (!hdc) return;
    // The bitmap is free to delete once its context is gone.
    HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    DeleteDC(hdc);
    if (bitmap) DeleteObject(bitmap);
}

// ---- the images' pictures ----

void CImageLayers::LoadAllLayer(CompositeImages& images, HDC hDCDest) {
    for (LONG i = 1; i <= images.Count(); ++i) LoadLayer(*images.item(i), hDCDest);
}

// An image whose normal picture is missing gets no entry at all, even if its other pictures exist,
// and DumpToDC then skips it.
void CImageLayers::LoadLayer(const CompositeImage& image, HDC hDCDest) {
    std::string normal = image.LayerFileName(eStateNormal);
    if (!FileExists(normal)) {
        ShowWarning("Cannot Load " + image.Name + "because the file \r\n\r\n\t" + normal +
                    "\r\nis missing.  Please make sure you create the file.");
        return;
    }
    // The key is the image's address, so drawing must use the same objects that were loaded. Call
    // Release before loading them again: the assignments below replace handles without deleting
    // them.
    Layers& layers = m_layers[&image];
    layers.dc[eStateNormal] = LoadBitmapDC(hDCDest, normal);
    for (LONG state : {eStatePressed, eStateHover}) {
        std::string own = image.LayerFileName(state);
        // The file's presence alone decides the sharing. A file that exists but cannot be loaded
        // leaves null here, and DumpToDC draws nothing for that state.
        layers.dc[state] = FileExists(own) ? LoadBitmapDC(hDCDest, own) : layers.dc[eStateNormal];
    }
}

void CImageLayers::DumpAllToDC(CompositeImages& images, HDC hDCDest) {
    for (LONG i = 1; i <= images.Count(); ++i) DumpToDC(*images.item(i), hDCDest);
}

void CImageLayers::DumpToDC(CompositeImage& image, HDC hDCDest) {
    if (!image.IsVisible()) return;
    auto found = m_layers.find(&image);
    if (found == m_layers.end()) return;
    // Keeps the index inside the three slots; a state of 3 would draw the normal picture.
    LONG state = image.state >= eStateNormal && image.state <= eStateHover ? image.state : eStateNormal;
    HDC source = found->second.dc[state];
    if (!source) return;
    POINT at = image.DrawPosition();
    BitBlt(hDCDest, at.x, at.y, image.Width, image.Height, source, 0, 0, SRCCOPY);
}

// An image with only a normal picture holds one handle in three slots; the set lets the first be
// deleted and passes over the other two.
void CImageLayers::Release() {
    std::set<HDC> deleted;
    for (auto& [image, layers] : m_layers)
        for (HDC dc : layers.dc)
            if (dc && deleted.insert(dc).second) DeleteBitmapDC(dc);
    m_layers.clear();
}

// ---- the labels' surface ----

// Font sizes the surface takes, in points.
static const LONG kLargestFontSize = 2048;

// The context is borrowed and must outlive the surface, because the destructor still selects a
// font into it.
CGdiLabelSurface::CGdiLabelSurface(HDC hdc) : m_hdc(hdc) {
    SetBkMode(m_hdc, TRANSPARENT);
    MakeFont();
}

CGdiLabelSurface::~CGdiLabelSurface() {
    // The context gets its first font back before ours is deleted, since a font must not be
    // deleted while it is selected.
    if (m_hOldFont) SelectObject(m_hdc, m_hOldFont);
    if (m_hFont) DeleteObject(m_hFont);
}

// On failure the earlier font stays selected, although the calling setter has already stored its
// new property; the next successful call applies it.
bool CGdiLabelSurface::MakeFont() {
    // A negative height asks for the character height without internal leading. 8 points at 96
    // dots per inch give 8 * 96 / 72 = 10.67, rounded to -11.
    int height = -MulDiv(m_lFontSize, GetDeviceCaps(m_hdc, LOGPIXELSY), 72);
    HFONT font = CreateFontA(height, 0, 0, 0, m_bBold ? FW_BOLD : FW_NORMAL, m_bItalic, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, m_sFontName.c_str());
    if (!font) return false;
    HGDIOBJ previous = SelectObject(m_hdc, font);
    // Only the first replaced font belongs to the context; later ones are our own, deleted on the
    // next line once the new font has taken their place.
    if (!m_hOldFont) m_hOldFont = previous;
    if (m_hFont) DeleteObject(m_hFont);
    m_hFont = font;
    return true;
}

bool CGdiLabelSurface::SetFontName(const std::string& name) {
    if (name.empty()) return false;
    m_sFontName = name;
    return MakeFont();
}

bool CGdiLabelSurface::SetFontBold(bool bold) {
    m_bBold = bold;
    return MakeFont();
}

bool CGdiLabelSurface::SetFontItalic(bool italic) {
    m_bItalic = italic;
    return MakeFont();
}

bool CGdiLabelSurface::SetFontSize(LONG points) {
    // Checked before storing, so a refused size changes neither FontSize nor the font.
    if (points <= 0 || points > kLargestFontSize) return false;
    m_lFontSize = points;
    return MakeFont();
}

bool CGdiLabelSurface::SetTextColor(LONG color) {
    // The leading :: reaches the system function; without it the name would find this method.
    return ::SetTextColor(m_hdc, PanelColor(color)) != CLR_INVALID;
}

bool CGdiLabelSurface::MeasureText(const std::string& text, double* width, double* height) {
    SIZE size = {};
    // On failure *width and *height are left as they were.
    if (!GetTextExtentPoint32A(m_hdc, text.c_str(), static_cast<int>(text.size()), &size)) return false;
    *width = size.cx;
    *height = size.cy;
    return true;
}

bool CGdiLabelSurface::DrawText(LONG x, LONG y, const std::string& text) {
    return TextOutA(m_hdc, x, y, text.c_str(), static_cast<int>(text.size())) != FALSE;
}
