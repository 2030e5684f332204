// The panel's images: the image record, the collection with its defaults, hit tests and states.
#include "launcher/composite_images.h"

#include <cstdio>

#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "launcher/text_functions.h"
#include "launcher/value_reading.h"
#include "platform/win32/path_map.h"

CompositeImages g_CompositeImages;

// Fields of an image record.
static const size_t kImageFields = 8;
enum {
    eFieldName,
    eFieldX,
    eFieldY,
    eFieldAlign,
    eFieldGfxPath,
    eFieldSound,
    eFieldAction,
    eFieldVisibility
};

// The largest picture side the launcher accepts; anything larger is a damaged header.
static const LONG kMaxBitmapSide = 32768;

static const char kRecordLayout[] =
    "Name,X,Y,Alignment,Graphic Relative Path,Sound Relative Path,Action,Visibility";

// ---- bitmap files ----

bool ReadBitmapFileSize(const std::string& path, LONG* width, LONG* height) {
    FILE* file = OpenStreamFile(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[26] = {};
    size_t got = fread(header, 1, sizeof header, file);
    fclose(file);
    if (got < 18 || header[0] != 'B' || header[1] != 'M') return false;
    uint32_t infoSize = ReadLittleEndian(header + 14, 4);
    long long w = 0, h = 0;
    if (infoSize == 12 && got >= 22) { // the old core header: 16-bit sizes
        w = ReadLittleEndian(header + 18, 2);
        h = ReadLittleEndian(header + 20, 2);
    } else if (infoSize >= 40 && got >= 26) {
        w = static_cast<int32_t>(ReadLittleEndian(header + 18, 4));
        h = static_cast<int32_t>(ReadLittleEndian(header + 22, 4));
        if (h < 0) h = -h; // a top-down picture
    } else {
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return false;
    *width = static_cast<LONG>(w);
    *height = static_cast<LONG>(h);
    return true;
}

// ---- one image ----

void CompositeImage::SetGfxPath(const std::string& path) {
    m_sGfxPath = ExpandPath(path);
}

bool CompositeImage::LoadFromRawString(const std::string& strRawString) {
    const std::string head =
        "Cannot Create Composite Image from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    std::vector<std::string> f = SplitTrimmedFields(strRawString, ',');
    if (strRawString.empty() || f.size() != kImageFields) {
        ShowWarning(head +
                    "There is an Invalid String Structure please try the following :\r\n\r\n"
                    "CompositeImageX=" +
                    kRecordLayout);
        return false;
    }
    bool failed = false;
    if (!f[eFieldName].empty()) Name = f[eFieldName];
    if (!LoadPlacement(f, head)) failed = true;
    if (!f[eFieldGfxPath].empty()) {
        // The folder is tested as written, before its variables are expanded.
        std::string path = AddBackslash(GetLauncherFolder()) + AddBackslash(f[eFieldGfxPath]);
        if (FolderExists(path)) {
            SetGfxPath(path);
        } else {
            ShowWarning(head +
                        "An Invalid GRAPHIC Path for Composite image was provided.\r\n"
                        "Please check that the path \r\n" +
                        path + " is valid");
            failed = true;
        }
    }
    if (!f[eFieldAction].empty()) SetAction(f[eFieldAction]);
    if (!f[eFieldVisibility].empty()) SetVisibility(f[eFieldVisibility]);

    std::string file = LayerFileName(eStateNormal);
    if (FileExists(file)) {
        if (!ReadBitmapFileSize(file, &Width, &Height)) {
            ShowWarning(head + "The file \r\n\r\n\t" + file + "\r\nis not a bitmap that can be shown.");
            failed = true;
        }
    } else {
        ShowWarning(head + "Unable to find one of the following files for Composite image " + Name +
                    " : \r\n\r\n\t" + file +
                    "\r\nPlease verify if the files exist and that the path \r\n\r\n\t" + GfxPath() +
                    "\r\n\r\n specified in " + GetExecutableName() + ".ini is valid");
        failed = true;
    }
    return !failed;
}

std::string CompositeImage::LayerFileName(LONG forState) const {
    // An image whose default folder could not be read takes its pictures from the launcher folder.
    std::string folder = m_sGfxPath.empty() ? AddBackslash(GetLauncherFolder()) : m_sGfxPath;
    static const char* const kSuffixes[] = {"", "_Click", "_HighLight"};
    if (forState < eStateNormal || forState > eStateHover) forState = eStateNormal;
    return folder + Name + kSuffixes[forState] + ".bmp";
}

std::string CompositeImage::LayerSourceFile(LONG forState) const {
    std::string own = LayerFileName(forState);
    return forState == eStateNormal || FileExists(own) ? own : LayerFileName(eStateNormal);
}

// ---- the collection ----

void CompositeImages::LoadDefaultFromRawString(const std::string& strRawString) {
    std::vector<std::string> f = SplitTrimmedFields(strRawString, ',');
    if (strRawString.empty() || f.size() != kImageFields) {
        ShowWarning("Cannot Create Default Composite Image from RawString :\r\n\r\n" + strRawString +
                    "\r\n\r\nThere is an Invalid String Structure please try the following :\r\n\r\n"
                    "CompositeImageDefault=" +
                    kRecordLayout);
        return;
    }
    const std::string head =
        "Cannot Create Default Composite Image from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    if (!f[eFieldName].empty()) DefaultName = f[eFieldName];
    if (!f[eFieldX].empty()) ReadWholeField(f[eFieldX], &DefaultLeft, head, "X");
    if (!f[eFieldY].empty()) ReadWholeField(f[eFieldY], &DefaultTop, head, "Y");
    if (!f[eFieldAlign].empty()) {
        std::string align = f[eFieldAlign];
        if (IsValidAlignment(align))
            DefaultAlign = align;
        else
            ShowWarning(
                "Cannot Create Default Composite image from RawString :\r\n\r\n" + strRawString +
                "\r\n\r\nAn Invalid Alignement was provided.\r\nPlease provide LEFT, RIGHT or CENTER ");
    }
    if (!f[eFieldGfxPath].empty()) {
        std::string path = AddBackslash(GetLauncherFolder()) + AddBackslash(f[eFieldGfxPath]);
        if (FolderExists(path))
            DefaultGfxPath = path;
        else
            ShowWarning(head +
                        "An Invalid GRAPHIC Path for Default Composite image was provided.\r\n"
                        "Please check that the path \r\n" +
                        path + " is valid");
    } else {
        DefaultGfxPath = AddBackslash(GetLauncherFolder());
    }
    if (!f[eFieldAction].empty()) DefaultAction = f[eFieldAction];
    if (!f[eFieldVisibility].empty()) DefaultVisibility = f[eFieldVisibility];
    DefaultWidth = 0;
    DefaultHeight = 0;
}

CompositeImage* CompositeImages::Add(const std::string& RawString) {
    if (RawString.empty()) return nullptr;
    auto image = std::make_unique<CompositeImage>();
    image->Name = DefaultName;
    image->Left = DefaultLeft;
    image->Top = DefaultTop;
    image->Align = DefaultAlign;
    image->Width = DefaultWidth;
    image->Height = DefaultHeight;
    image->SetGfxPath(DefaultGfxPath);
    image->SetAction(DefaultAction);
    image->SetVisibility(DefaultVisibility);
    if (!image->LoadFromRawString(RawString)) return nullptr;
    return Append(std::move(image));
}

CompositeImage* CompositeImages::LargestImage() {
    CompositeImage* largest = nullptr;
    long long largestArea = -1;
    for (auto& image : m_items) {
        long long area = static_cast<long long>(image->Width) * image->Height;
        if (area > largestArea) {
            largest = image.get();
            largestArea = area;
        }
    }
    return largest;
}

void CompositeImages::Release() {
    *this = CompositeImages();
}
