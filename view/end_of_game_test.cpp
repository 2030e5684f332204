// The end-of-game dialog run modally from its template: Imprimer without a printer (No prints
// nothing and keeps the dialog, Yes keeps the sheet as a PDF), Rejouer, Retour in and outside
// the play room; and the timed message closed by its timer on the driven clock or by OK.
#include "view/end_of_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/clock.h"
#include "platform/win32/user.h"
#include "platform/zvprn/zvprn.h"
#include "shell/printing.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "testing/doubles_turns.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace {

// A command the test's wrapper answers by ending the dialog: the dialog was still open.
constexpr int kStillOpen = 77;
// The button the wrapper clicks once the dialog is up, and then whether to end it.
int s_nClick = 0;
// Run sets both before the dialog opens. The dialog's single parameter already carries the game
// record, so the wrapper has to read them from here.
bool s_bEndAfter = false;

// Stands in front of EndOfGameDialogProc: it takes kStillOpen for itself and passes on the rest,
// so the tested procedure handles the button as it would a user's click.
INT_PTR CALLBACK ClickingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kStillOpen) {
        EndDialog(dialog, kStillOpen);
        return TRUE;
    }
    INT_PTR result = EndOfGameDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        // Posted, not sent: the click waits until the dialog's initialisation is over and its
        // modal loop runs.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(s_nClick, BN_CLICKED), 0);
        // Queued behind the click, so it is handled after it. If the click has already ended the
        // dialog, DialogBoxParamA returns the button's code and not kStillOpen.
        if (s_bEndAfter) PostMessageA(dialog, WM_COMMAND, kStillOpen, 0);
    }
    return result;
}

// Prepares a game with one history record and a printing library that finds no printer, its
// fallback folder being a temporary one. Each test queues the answers to the message boxes, runs
// the dialog through Run and then looks at the boxes shown, the files kept and the input state.
class EndOfGameTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(RegisterProgramResources());
        UserResetForTests();
        ASSERT_TRUE(SklrStartup());
        services::Reset();
        services::SetCurrentRoom(kRoomPlay);
        // Keeps a printer of the test machine out of the way. It is set before the printing
        // library is loaded.
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        ZvprnRegisterModule();
        ZvprnSetProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string());
        ZvprnSetFallbackFolder(out.String());
        LoadPrintingLibrary();
        ResetHistory(game);
        RecordPlayedMove(game, nullptr, nullptr);
        windows = std::make_unique<turn_services::PaneWindows>();
    }
    void TearDown() override {
        // The windows were made last and go first, before the skin library and the window system
        // are shut down beneath them.
        windows.reset();
        FreePrintingLibrary();
        unsetenv("CUPS_SERVER");
        // Done here and not at the end of the timed test, so that a failed assertion there cannot
        // leave the clock stopped for later tests.
        ClockSetManual(FALSE);
        SklrShutdown();
        UserResetForTests();
        services::SetCurrentRoom(kNoRoom);
        services::Reset();
        GameFixture::TearDown();
    }
    // Blocks until the dialog ends and returns the code it ended with: the button's own when the
    // click closed it, kStillOpen when the wrapper had to. With endAfter false, the button must
    // close the dialog itself.
    INT_PTR Run(int button, bool endAfter) {
        s_nClick = button;
        s_bEndAfter = endAfter;
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kEndOfGameDialog), nullptr,
                               ClickingProc, reinterpret_cast<LPARAM>(game));
    }
    // Counts whatever lies directly in the fallback folder, without looking into subfolders.
    int KeptFiles() {
        int n = 0;
        for (auto it = std::filesystem::directory_iterator(out.Path());
             it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }
    test_support::CTempFolder out{"lexadore_end_pdf"};
    std::unique_ptr<turn_services::PaneWindows> windows;
};

TEST_F(EndOfGameTest, PrintingWithoutAPrinterAsksAndNoPrintsNothing) {
    ASSERT_EQ(IsPrinterAvailable(), 0);
    // Queued before the dialog runs, as the question comes up while Run is still blocked.
    services::g_Answers.push_back(IDNO);
    EXPECT_EQ(Run(kEndOfGamePrint, true), kStillOpen) << "the dialog stays open";
    ASSERT_EQ(services::g_Shown.size(), 1u);
    // Searching backwards from position 0 can match only there, so this tests how the text begins
    // and not the rest of it.
    EXPECT_EQ(services::g_Shown[0].rfind("L'imprimante n'est pas disponible.", 0), 0u);
    EXPECT_EQ(KeptFiles(), 0) << "nothing printed";
    EXPECT_FALSE(windows->InputEnabled()) << "the box gave the input back, the dialog takes it again";
    ASSERT_FALSE(services::PlayedSounds().empty());
    EXPECT_EQ(services::PlayedSounds().front(), "SBouOK1.wav");
}

TEST_F(EndOfGameTest, PrintingWithoutAPrinterKeepsTheSheetOnYesAndSaysWhere) {
    services::g_Answers.push_back(IDYES);
    EXPECT_EQ(Run(kEndOfGamePrint, true), kStillOpen);
    EXPECT_GE(KeptFiles(), 1) << "the sheet kept as a PDF";
    std::string kept = ZvprnLastFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::filesystem::path(kept).parent_path(), out.Path());
    // The size is asserted before the texts are read, as both indexes below rely on it.
    ASSERT_EQ(services::g_Shown.size(), 2u) << "the question, then where the sheet went";
    EXPECT_NE(services::g_Shown[0].find("cliquez sur Oui"), std::string::npos) << services::g_Shown[0];
    EXPECT_NE(services::g_Shown[1].find(kept), std::string::npos) << services::g_Shown[1];
    EXPECT_FALSE(windows->InputEnabled()) << "the dialog keeps the input after the box";
}

TEST_F(EndOfGameTest, ASheetThatCannotBeWrittenIsSaidNotPrinted) {
    // Neither folder of this path exists, so the sheet cannot be written even though the user
    // answers Yes.
    ZvprnSetFallbackFolder((out.Path() / "missing" / "folder").string());
    services::g_Answers.push_back(IDYES);
    EXPECT_EQ(Run(kEndOfGamePrint, true), kStillOpen);
    ASSERT_EQ(services::g_Shown.size(), 2u);
    EXPECT_EQ(services::g_Shown[1], CLoadedText(kTextSheetNotPrinted).Get());
}

TEST_F(EndOfGameTest, ReplayAndBackByRoom) {
    // Starts from idle, so that the playing state found afterwards can only come from the replay.
    game->m_nState = kGameIdle;
    EXPECT_EQ(Run(kEndOfGameReplay, false), kEndOfGameReplay);
    EXPECT_EQ(game->m_nState, kGamePlaying) << "the same game starts again";
    EXPECT_EQ(GetHistoryCount(game), 1) << "from its start";
    services::g_Answers = {IDYES}; // the running game's end is asked
    EXPECT_EQ(Run(kEndOfGameBack, false), kEndOfGameBack);
    EXPECT_EQ(game->m_nGameType, kGameTypeNone) << "in the play room: its menu, no mode chosen";
    // Outside the play room the button does not go through ReturnToPlayRoomMenu, so no answer is
    // queued for this run.
    services::SetCurrentRoom(kRoomClass);
    // The run before left no game type; one is set again so that its survival can be seen.
    game->m_nGameType = kGameClassic;
    EXPECT_EQ(Run(kEndOfGameBack, false), kEndOfGameBack);
    EXPECT_EQ(game->m_nGameType, kGameClassic) << "elsewhere the dialog only ends";
}

TEST_F(EndOfGameTest, TheTimedMessageEndsWithItsTimeOrOk) {
    ClockSetManual(TRUE);
    // Static because the lambda has to convert to a plain dialog procedure and so cannot capture a
    // local variable.
    static HWND s_dialog = nullptr;
    TimedMessage shown = {"Bienvenue", 3000};
    // The driven clock moves past the time once the dialog is up.
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        // The tested procedure runs first, so its text and its timer are in place before the
        // wrapper reads the one and moves the clock past the other.
        INT_PTR result = TimedMessageDialogProc(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) s_dialog = dialog;
        if (message == WM_INITDIALOG) {
            char text[32] = "";
            GetDlgItemTextA(dialog, kTimedMessageText, text, sizeof text);
            EXPECT_STREQ(text, "Bienvenue");
            // One millisecond beyond the 3000 asked for, so the timer is due as soon as the modal
            // loop looks for messages, with no real waiting.
            ClockAdvance(3001);
        }
        return result;
    };
    DWORD before = GetTickCount();
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTimedMessageDialog), nullptr, proc,
                              reinterpret_cast<LPARAM>(&shown)),
              IDOK);
    // The tick count follows the driven clock, so the 3001 milliseconds show here. The subtraction
    // is unsigned and holds even if the counter wraps.
    EXPECT_GE(GetTickCount() - before, 3000u);
    EXPECT_NE(s_dialog, nullptr);
    auto ok = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        INT_PTR result = TimedMessageDialogProc(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return result;
    };
    // Ten minutes on a clock that nobody advances in this part: the dialog can end only through
    // the posted OK.
    TimedMessage forever = {"Longtemps", 600000};
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTimedMessageDialog), nullptr, ok,
                              reinterpret_cast<LPARAM>(&forever)),
              IDOK);
}

} // namespace
