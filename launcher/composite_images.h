// The panel's images: the image record, the collection with its defaults, hit tests and states.
//
// Each image has up to three pictures, Name.bmp (normal), Name_Click.bmp (pressed) and
// Name_HighLight.bmp (hover); a missing pressed or hover picture is the normal one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/panel_items.h"
#include "platform/win32/win32_types.h"

// Reads the pixel size of a bitmap file (Windows path); false when the file is missing or is
// not a bitmap of positive size.
bool ReadBitmapFileSize(const std::string& path, LONG* width, LONG* height);

class CompositeImage : public CPanelItem {
public:
    std::string Name;

    // The folder of the bitmap files, with a final "\"; variables are expanded when it is set.
    void SetGfxPath(const std::string& path);
    const std::string& GfxPath() const { return m_sGfxPath; }
    // Overrides the copied defaults with an image record; true when the image is usable.
    bool LoadFromRawString(const std::string& strRawString);

    // The bitmap file of a state's own picture, and the file a state is drawn from (its own
    // picture when that file exists, else the normal one).
    std::string LayerFileName(LONG forState) const;
    std::string LayerSourceFile(LONG forState) const;

private:
    std::string m_sGfxPath;
};

class CompositeImages : public CPanelItems<CompositeImage> {
public:
    std::string DefaultName, DefaultAlign, DefaultGfxPath, DefaultAction, DefaultVisibility;
    LONG DefaultLeft = 0, DefaultTop = 0, DefaultWidth = 0, DefaultHeight = 0;

    void LoadDefaultFromRawString(const std::string& strRawString);
    // Builds an image from a record and appends it; null for an empty record or a failed one.
    CompositeImage* Add(const std::string& RawString);
    // The image with the largest area (visible or not; the first on a tie), or null when none.
    CompositeImage* LargestImage();

    // Releases every image and returns to the initial defaults.
    void Release();
};

// The one collection of the program.
extern CompositeImages g_CompositeImages;
