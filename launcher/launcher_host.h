// What the launcher asks of its surroundings: message boxes, the Yes/No question, closing the
// panel, finding other windows, and starting programs and documents.
//
// The program installs the real host at start-up; tests install one that scripts the answers and
// records what would have been shown or started.
#pragma once

#include <string>
#include <vector>

// The icon of a message box; eBoxPlain is the OK box of the Msgbox action.
enum LauncherBoxIcon { eBoxPlain, eBoxInformation, eBoxWarning, eBoxError };

class CLauncherHost {
public:
    virtual ~CLauncherHost() = default;

    // A modal box with an OK button.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption,
                                LauncherBoxIcon icon) = 0;
    // A modal box with Yes and No buttons; true for Yes.
    virtual bool AskYesNoBox(const std::string& text, const std::string& caption) = 0;
    // Closes the panel window (the Quit action).
    virtual void ClosePanel() = 0;
    // True when a top-level window of that class (when not empty) and caption (when not empty)
    // exists; the found window is brought to the top when bringToTop is set.
    virtual bool FindTopLevelWindow(const std::string& windowClass, const std::string& caption,
                                    bool bringToTop) = 0;
    // Starts program (a path, or a bare name looked up in PATH) with its arguments, without a
    // shell and without waiting. False when it could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Opens a document or an address with the desktop's opener, without waiting.
    virtual bool OpenDocument(const std::string& document) = 0;
    // True when another instance of this launcher executable is running.
    virtual bool IsAnotherInstanceRunning() = 0;
    // Shows the panel window and runs it until it closes; returns the program's exit code.
    virtual int RunPanel() = 0;
};

// The host in use; null until one is installed.
CLauncherHost* GetLauncherHost();
void SetLauncherHost(CLauncherHost* host);
