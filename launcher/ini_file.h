// The launcher's configuration reader: a value from a language section, else from a fall-back
// section, else a built-in default.
#pragma once

#include <string>

class IniFile {
public:
    // Full path of the ini file (Windows form).
    void SetFilename(const std::string& path) { m_sFilename = path; }

    // The value of sKey from sSection alone; a missing or empty value warns and gives "".
    // sDefault is accepted and not used.
    std::string GetString(const std::string& sSection, const std::string& sKey, const std::string& sDefault);

    // The value of sKey from sSection, else from sDefaultSection, else sDefault; with no default
    // a warning is shown and "" returned. Tabs are removed and spaces trimmed.
    std::string GetOveruledSectionString(const std::string& sDefaultSection, const std::string& sSection,
                                         const std::string& sKey, const std::string& sDefault);

private:
    // Reads one value (cut to the buffer); returns the number of characters read.
    size_t ReadValue(const std::string& section, const std::string& key, std::string* value) const;

    std::string m_sFilename;
};

// Removes the tabs of a value, then trims its spaces (and drops the two bytes the launcher
// reserves to mark inserted variable values, which no configuration text may carry).
std::string CleanIniValue(const std::string& value);
