// The panel's images: the image record, the collection with its defaults, hit tests and states.
//
// Each image has up to three pictures, Name.bmp (normal), Name_Click.bmp (pressed) and
// Name_HighLight.bmp (hover); a missing pressed or hover picture is the normal one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

// Item states, shared with the labels.
enum { eStateNormal = 0, eStatePressed = 1, eStateHover = 2 };

// Reads the pixel size of a bitmap file (Windows path); false when the file is missing or is
// not a bitmap of positive size.
bool ReadBitmapFileSize(const std::string& path, LONG* width, LONG* height);

class CompositeImage {
public:
    std::string Name;
    LONG Left = 0, Top = 0;
    std::string Align; // upper case
    LONG Height = 0, Width = 0;
    LONG state = eStateNormal;

    // The folder of the bitmap files, with a final "\"; variables are expanded when it is set.
    void SetGfxPath(const std::string& path);
    const std::string& GfxPath() const { return m_sGfxPath; }
    // Action and visibility texts; variables are expanded when they are set.
    void SetAction(const std::string& action);
    const std::string& Action() const { return m_sAction; }
    void SetVisibility(const std::string& visibility);
    const std::string& Visibility() const { return m_sVisibility; }

    // Overrides the copied defaults with an image record; true when the image is usable.
    bool LoadFromRawString(const std::string& strRawString);

    // The bitmap file of a state's own picture, and the file a state is drawn from (its own
    // picture when that file exists, else the normal one).
    std::string LayerFileName(LONG forState) const;
    std::string LayerSourceFile(LONG forState) const;
    // Where the picture is drawn.
    POINT DrawPosition() const;

    bool HasMouse(LONG lngX, LONG lngY);
    bool ChangeState(LONG newState);
    bool ExecuteAction();
    bool IsVisible();

private:
    bool HasAction();

    std::string m_sGfxPath, m_sAction, m_sVisibility;
};

class CompositeImages {
public:
    std::string DefaultName, DefaultAlign, DefaultGfxPath, DefaultAction, DefaultVisibility;
    LONG DefaultLeft = 0, DefaultTop = 0, DefaultWidth = 0, DefaultHeight = 0;

    void LoadDefaultFromRawString(const std::string& strRawString);
    // Builds an image from a record and appends it; null for an empty record or a failed one.
    CompositeImage* Add(const std::string& RawString);
    // 1-based position.
    CompositeImage* item(LONG index);
    LONG Count() const { return static_cast<LONG>(m_images.size()); }

    bool ChangeState(LONG x, LONG y, LONG newState);
    bool ExecuteAction(LONG x, LONG y);
    bool HasMouse(LONG x, LONG y);

    // The image with the largest area (visible or not; the first on a tie), or null when none.
    CompositeImage* LargestImage();

    // Releases every image and returns to the initial defaults.
    void Release();

private:
    std::vector<std::unique_ptr<CompositeImage>> m_images;
};

// The one collection of the program.
extern CompositeImages g_CompositeImages;

// Reads the text of a whole-number field; a text that is not one warns (with the record and the
// field's name) and keeps *value. Shared by the image and label records.
void ReadWholeField(const std::string& text, LONG* value, const std::string& warningHead,
                    const std::string& fieldName);
