// Font files registered for as long as the panel is open, so labels can name fonts that are not
// installed.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Registers / unregisters a font file with the drawing layer; the results are not used.
void RegisterFontFile(const std::string& path);
void UnregisterFontFile(const std::string& path);

class TempFont {
public:
    ~TempFont();
    // Expands the variables of the value and keeps it when the file exists (else warns and
    // leaves the path empty).
    void SetPath(const std::string& value);
    const std::string& Path() const { return m_sPath; }
    // Registers the font file (once).
    void AddTempFont();

private:
    std::string m_sPath;
    bool m_bRegistered = false;
};

class TempFonts {
public:
    // Adds the font file at the launcher folder + FontPath when it exists; null otherwise.
    TempFont* Add(const std::string& FontPath);
    void LoadAllFonts();
    TempFont* item(long index);
    long Count() const { return static_cast<long>(m_fonts.size()); }
    // Unregisters and releases every font.
    void Release() { m_fonts.clear(); }

private:
    std::vector<std::unique_ptr<TempFont>> m_fonts;
};

extern TempFonts g_TempFonts;
