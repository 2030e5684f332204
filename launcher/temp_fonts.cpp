// Font files registered for as long as the panel is open.
#include "launcher/temp_fonts.h"

#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "platform/win32/gdi.h"

// Holds the font files of the panel and keeps them registered with the drawing layer while their
// objects live. Add only checks a file and puts it in the list; LoadAllFonts registers the list
// and passes over fonts already done. Destroying a font, as clearing the list does, unregisters
// it.
TempFonts g_TempFonts;

// ---- the drawing layer's font registration ----

void RegisterFontFile(const std::string& path) {
    AddFontResourceA(path.c_str());
}
void UnregisterFontFile(const std::string& path) {
    RemoveFontResourceA(path.c_str());
}

// ---- one font ----

TempFont::~TempFont() {
    if (m_bRegistered) UnregisterFontFile(m_sPath);
}

void TempFont::SetPath(const std::string& value) {
    std::string path = ExpandPath(value);
    // Cleared first, so a refused value leaves no earlier path behind; AddTempFont skips an empty
    // path.
    m_sPath.clear();
    if (path.empty()) return;
    if (FileExists(path))
        m_sPath = path;
    else
        ShowWarning("Cannot Create Temporary Font from path :\r\n\r\n" + value +
                    "\r\n\r\nthe path provided is invalid");
}

void TempFont::AddTempFont() {
    if (m_bRegistered || m_sPath.empty()) return;
    RegisterFontFile(m_sPath);
    m_bRegistered = true;
}

// ---- the collection ----

TempFont* TempFonts::Add(const std::string& FontPath) {
    if (FontPath.empty()) return nullptr;
    auto font = std::make_unique<TempFont>();
    font->SetPath(AddBackslash(GetLauncherFolder()) + FontPath);
    if (font->Path().empty() || !FileExists(font->Path())) return nullptr;
    m_fonts.push_back(std::move(font));
    return m_fonts.back().get();
}

void TempFonts::LoadAllFonts() {
    for (auto& font : m_fonts) font->AddTempFont();
}

TempFont* TempFonts::item(long index) {
    // Indexes count from 1: item(1) is m_fonts[0], and 0 or Count() + 1 gives null.
    if (index < 1 || index > Count()) return nullptr;
    return m_fonts[static_cast<size_t>(index - 1)].get();
}
