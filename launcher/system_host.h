// The launcher's host in the running program: message boxes, windows and processes through the
// platform layer, and the panel window with its disc watch.
#pragma once

#include "launcher/launcher_host.h"

class CSystemHost : public CLauncherHost {
public:
    void ShowMessageBox(const std::string& text, const std::string& caption, LauncherBoxIcon icon) override;
    bool AskYesNoBox(const std::string& text, const std::string& caption) override;
    void ClosePanel() override;
    bool FindTopLevelWindow(const std::string& windowClass, const std::string& caption,
                            bool bringToTop) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    bool OpenDocument(const std::string& document) override;
    bool IsAnotherInstanceRunning() override;
    int RunPanel() override;

    bool CloseRequested() const { return m_bCloseRequested; }

private:
    bool m_bCloseRequested = false;
};

// Quotes one argument so that the Windows command-line rules give it back unchanged.
std::string QuoteArgument(const std::string& argument);
