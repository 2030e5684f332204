// The launcher's configuration reader: a value from a language section, else from a fall-back
// section, else a built-in default.
#include "launcher/ini_file.h"

#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "launcher/text_functions.h"
#include "platform/win32/codepage.h"
#include "platform/win32/profile.h"

// Size of the value buffer in characters, terminator included.
static const DWORD kIniValueChars = 4096;

// Returns 0 for a missing key and for an empty value alike, because the default passed to the
// profile call is empty. Callers use that 0 as "not found".
size_t IniFile::ReadValue(const std::string& section, const std::string& key, std::string* value) const {
    std::u16string wideSection = Cp1252ToWide(section);
    std::u16string wideKey = Cp1252ToWide(key);
    std::u16string wideFile = Cp1252ToWide(m_sFilename);
    std::u16string buffer(kIniValueChars, u'\0');
    DWORD copied = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), u"", buffer.data(),
                                            kIniValueChars, wideFile.c_str());
    // Keeps the terminator's place out of the value: at most 4095 characters are returned, so a
    // value of 5000 is cut there.
    if (copied >= kIniValueChars) copied = kIniValueChars - 1;
    // Without this cut the string would keep its full 4096 characters, padded with zeros.
    buffer.resize(copied);
    *value = WideToCp1252(buffer);
    return copied;
}

std::string CleanIniValue(const std::string& value) {
    // Tabs go first, so that spaces next to them become outer spaces and are trimmed: tab, space,
    // "a", space, tab gives "a".
    return TrimSpaces(StripValueMarks(RemoveChar(value, '\t')));
}

std::string IniFile::GetOveruledSectionString(const std::string& sDefaultSection, const std::string& sSection,
                                              const std::string& sKey, const std::string& sDefault) {
    std::string value;
    // The second read runs only when the first found nothing, so an empty entry in the language
    // section also falls back.
    if (ReadValue(sSection, sKey, &value) == 0 && ReadValue(sDefaultSection, sKey, &value) == 0) {
        // An empty default means there is none, so a caller cannot ask for a silent blank result.
        if (sDefault.empty()) {
            ShowWarning("Unable to retreive config file settings :\r\nFilename : " + m_sFilename +
                        "\r\nSection : " + sSection + " or " + sDefaultSection + "\r\nKey : " + sKey);
            return "";
        }
        value = sDefault;
    }
    // The default passes through the same cleaning as a value from the file.
    return CleanIniValue(value);
}

std::string IniFile::GetString(const std::string& sSection, const std::string& sKey, const std::string&) {
    std::string value;
    if (ReadValue(sSection, sKey, &value) == 0) {
        ShowWarning("Unable to retreive :\r\n\r\nFilename : " + m_sFilename + "\r\nSection : " + sSection +
                    "\r\nKey : " + sKey + "\r\n");
        return "";
    }
    return CleanIniValue(value);
}
