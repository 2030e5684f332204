// A script of modal windows a test expects its code to open (file dialogs, message boxes,
// dialogs): each step waits for its window (by caption or class), reads a control's text, sets
// another's and posts a command; the next step starts once that window is gone. A thread timer
// plays the script while the code under test runs its modal loops.
#pragma once

#include <string>
#include <vector>

namespace dialog_script {

struct Step {
    std::string caption;   // the window's caption, or
    std::string className; // its class
    int readControl = 0;   // a control whose text is kept in read
    int setControl = 0;    // a control given text
    std::string text;
    int command = 0; // posted as WM_COMMAND (BN_CLICKED)
    std::string read;
};

// A command posted to the window of that caption.
Step Click(const char* caption, int command);
// The control's text read, then replaced by text, then the command posted.
Step Enter(const char* caption, int control, const char* text, int command);
// A command posted to the program's message box.
Step Box(int command);

// Starts playing the steps (a script still playing is replaced).
void Play(const std::vector<Step>& steps);
// The steps played so far, with what they read.
const std::vector<Step>& Played();
// Whether every step was played and its window has gone.
bool Finished();
void Stop();

} // namespace dialog_script
