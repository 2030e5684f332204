// The road of a first user, end to end: the program's own WinMain run headless on the driven clock
// over a program folder with no profile and no global ini. The lobby's welcome box, then the
// profiles dialog; a profile made in the new-profile dialog as a person fills it, connected, its
// record read back from disk and its name on the lobby; the personality chooser of the new-game
// dialog's computer row with the faces drawn from the faces archive, a personality chosen; then the
// championship room and the class room with their buttons; the network game, not built yet,
// answering with its box and the lobby back after. Each screen is saved as a PNG under
// LEXADORE_E2E_PNG (default: the build's e2e folder), named "players-...".
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/display/test_programs.h"
#include "play/new_game_dialog.h"
#include "players/personality.h"
#include "players/personality_chooser.h"
#include "players/profiles.h"
#include "players/profiles_dialog.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

const char* const kProfilesCaption = "Profils";
const char* const kNewProfileCaption = "Créer un nouveau profil";
const char* const kChooserCaption = "Sélectionner Personnalité";
const char* const kNewGameCaption = "Nouveau jeu";
// The name the person types, and the age the spin's arrows bring it to from its 25.
const char* const kTypedName = "Ondine";
const int kChosenAge = 28;

// A program folder as a first user finds it: no Users folder and no global ini. The users the
// folder held are kept aside and put back at TearDown; the fixture puts the ini back.
class PlayersRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        ProgramRoad::SetUp();
        if (HasFatalFailure()) return;
        PngPrefix() = "players-";
        // The fixture's prepared user goes, and the Users folder with it when the fixture made it.
        program_user::Forget(m_User);
        m_User = {};
        m_Users = m_Dist / "Data" / "Users";
        m_KeptUsers = m_Dist / "Data" / ("Users.kept-" + std::to_string(getpid()));
        if (fs::exists(m_Users)) fs::rename(m_Users, m_KeptUsers);
        fs::remove(m_Ini);
    }
    void TearDown() override {
        fs::remove_all(m_Users);
        if (fs::exists(m_KeptUsers)) fs::rename(m_KeptUsers, m_Users);
        ProgramRoad::TearDown();
    }
    fs::path m_Users, m_KeptUsers;
};

HWND Shown(const char* caption) {
    return VisibleWindow(caption);
}

std::string ItemText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string SelectedProfile(HWND profiles) {
    HWND list = GetDlgItem(profiles, kProfileList);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char name[kUserNameSize + 1] = "";
    if (index >= 0) SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    return name;
}

// Types a word into the control with the focus, as keys.
void TypeText(const std::string& text) {
    for (char c : text) {
        UINT vk = c >= 'a' && c <= 'z' ? static_cast<UINT>(c - 'a' + 'A') : static_cast<UINT>(c);
        TypeKey(vk, static_cast<BYTE>(c));
    }
}

// A child control of any page of a dialog.
HWND DescendantItem(HWND dialog, int id) {
    if (HWND direct = GetDlgItem(dialog, id)) return direct;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND found = DescendantItem(child, id)) return found;
    return nullptr;
}

// The lobby's pixels of the connected user's name colour in the band where the name is drawn.
int NamePixelsOnLobby() {
    UserComposeScreen();
    RECT r;
    GetWindowRect(GetLobbyDialog(), &r);
    const DWORD* screen = ScreenPixels();
    const DWORD nameColour = 0xB4FFB4; // the lobby's name colour, 0x00RRGGBB
    int top = r.top + (r.bottom - r.top) / 8, count = 0;
    for (int y = std::max(0, top); y < std::min(kScreenHeight, top + 40); ++y)
        for (int x = std::max(0, (int)r.left); x < std::min(kScreenWidth, (int)r.right); ++x)
            count += (screen[y * kScreenWidth + x] & 0xFFFFFF) == nameColour;
    return count;
}

// A picture file's pixels as ImageMagick reads them, 0x00RRGGBB row by row from the top.
bool ReadPicture(const fs::path& picture, int* width, int* height, std::vector<DWORD>* pixels) {
    fs::path out = fs::temp_directory_path() / ("lexadore_players_face_" + std::to_string(getpid()) + ".rgb");
    fs::path size = fs::temp_directory_path() / ("lexadore_players_face_" + std::to_string(getpid()) + ".txt");
    if (RunProgram({"convert", picture.string(), "-depth", "8", "rgb:" + out.string()}) != 0) return false;
    if (RunProgram({"convert", picture.string(), "-format", "%w %h", "info:" + size.string()}) != 0) return false;
    std::ifstream(size) >> *width >> *height;
    std::ifstream in(out, std::ios::binary);
    unsigned char rgb[3];
    pixels->clear();
    while (in.read(reinterpret_cast<char*>(rgb), 3))
        pixels->push_back(static_cast<DWORD>(rgb[0]) << 16 | static_cast<DWORD>(rgb[1]) << 8 | rgb[2]);
    fs::remove(out);
    fs::remove(size);
    return *width > 0 && *height > 0 && pixels->size() == static_cast<size_t>(*width * *height);
}

// The share of a face picture's pixels the screen shows at the item's face place.
double FaceMatch(HWND item, const fs::path& face) {
    int width = 0, height = 0;
    std::vector<DWORD> picture;
    if (!ReadPicture(face, &width, &height, &picture)) return -1;
    UserComposeScreen();
    RECT r;
    GetWindowRect(item, &r);
    const DWORD* screen = ScreenPixels();
    int same = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx = r.left + 8 + x, sy = r.top + 8 + y;
            if (sx < kScreenWidth && sy < kScreenHeight)
                same += (screen[sy * kScreenWidth + sx] & 0xFFFFFF) == picture[static_cast<size_t>(y * width + x)];
        }
    return static_cast<double>(same) / (width * height);
}

// The distinct colours of a place of an item (client pixels): a plain background has one.
size_t ItemColoursIn(HWND item, RECT place) {
    UserComposeScreen();
    RECT r;
    GetWindowRect(item, &r);
    const DWORD* screen = ScreenPixels();
    std::vector<DWORD> seen;
    for (int y = r.top + place.top; y < r.top + place.bottom && y < kScreenHeight; ++y)
        for (int x = r.left + place.left; x < r.left + place.right && x < kScreenWidth; ++x) {
            DWORD c = screen[y * kScreenWidth + x] & 0xFFFFFF;
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
    return seen.size();
}

HWND LobbyButton(std::initializer_list<int> ids) {
    for (int id : ids)
        if (HWND button = GetDlgItem(GetLobbyDialog(), id)) return button;
    return nullptr;
}

TEST_F(PlayersRoadTest, AFirstUserMakesAProfileMeetsThePersonalitiesAndTheRoomsNotBuiltYet) {
    StartDisplay();
    Program program;

    // The first-run prompt: the lobby's welcome box, then the profiles dialog with no profile.
    ASSERT_TRUE(AdvanceUntil(
        [] { return GetOpenMessageBox() != nullptr && IsWindowVisible(GetOpenMessageBox()); }, 50))
        << "the lobby's welcome";
    Settle();
    EXPECT_NE(GetLobbyDialog(), nullptr) << "the lobby is behind the box";
    EXPECT_FALSE(IsUserConnected());
    SavePng("01-welcome");
    ASSERT_TRUE(AnswerBox("&OK"));
    ASSERT_TRUE(WaitUntil([] { return Shown(kProfilesCaption) != nullptr; })) << "the profiles dialog follows";
    Settle();
    HWND profiles = Shown(kProfilesCaption);
    EXPECT_EQ(SendMessageA(GetDlgItem(profiles, kProfileList), LB_GETCOUNT, 0, 0), 0) << "no profile yet";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(profiles, kProfilesQuit))) << "nobody connected: Quitter shows";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(profiles, kProfilesCancelled)));
    SavePng("02-profiles-empty");

    // The new-profile dialog, filled as a person fills it: the name typed, the level and sex
    // clicked, the age moved with the arrow keys, a line about the player typed.
    ClickWindow(GetDlgItem(profiles, kProfileNew));
    ASSERT_TRUE(WaitUntil([] { return Shown(kNewProfileCaption) != nullptr; }));
    Settle();
    HWND form = Shown(kNewProfileCaption);
    ClickWindow(GetDlgItem(form, kNewProfileName));
    TypeText(kTypedName);
    EXPECT_EQ(ItemText(form, kNewProfileName), kTypedName);
    ClickWindow(GetDlgItem(form, kLevelWithFriends));
    EXPECT_EQ(ItemText(form, kNewProfileRating), std::to_string(LevelPresetRating(kLevelWithFriends)))
        << "the level's preset shows";
    ClickWindow(GetDlgItem(form, kNewProfileWoman));
    EXPECT_EQ(IsDlgButtonChecked(form, kNewProfileWoman), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(form, kNewProfileMan), BST_UNCHECKED);
    ClickWindow(GetDlgItem(form, kNewProfileAge));
    for (int age = kDefaultUserAge; age < kChosenAge; ++age) TypeKey(VK_UP, 0);
    EXPECT_EQ(SendDlgItemMessageA(form, kNewProfileAge, SKLR_MSG_SPIN_GET, 0, 0), kChosenAge);
    ClickWindow(GetDlgItem(form, kNewProfileAbout));
    TypeText("Joue le soir");
    SavePng("03-new-profile");
    ClickWindow(GetDlgItem(form, kNewProfileCreate));
    ASSERT_TRUE(WaitUntil([] { return Shown(kNewProfileCaption) == nullptr; })) << "the profile is made";
    Settle();
    EXPECT_EQ(SelectedProfile(profiles), kTypedName) << "the new profile comes back selected";
    EXPECT_EQ(ItemText(profiles, kProfileRating), std::to_string(LevelPresetRating(kLevelWithFriends)));
    SavePng("04-profile-made");

    // Connected: the dialog goes, the user is current, the lobby shows the name.
    ClickWindow(GetDlgItem(profiles, kProfileConnect));
    ASSERT_TRUE(WaitUntil([] { return Shown(kProfilesCaption) == nullptr; })) << "the profiles dialog closes";
    ASSERT_TRUE(WaitUntil([] { return IsUserConnected(); }));
    EXPECT_STREQ(GetCurrentUserRecord()->name, kTypedName);
    ASSERT_TRUE(AdvanceUntil([] { return GetLobbyDialog() != nullptr && NamePixelsOnLobby() > 20; }, 50))
        << "the lobby shows the user's name";
    Settle();
    SavePng("05-lobby-connected");

    // The user's folder and record on disk, read back field by field.
    const fs::path folder = m_Users / kTypedName;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(folder / (std::string(kTypedName) + ".ini"))) << "the profile's ini template";
    std::ifstream in(folder / (std::string(kTypedName) + ".usr"), std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), kUserFileFixedSize) << "a new record holds no opponent";
    UserRecord stored;
    ASSERT_TRUE(ParseUserRecordImage(image.data(), image.size(), &stored));
    EXPECT_STREQ(stored.name, kTypedName);
    EXPECT_STREQ(stored.displayName, kTypedName);
    EXPECT_STREQ(stored.about, "Joue le soir");
    EXPECT_EQ(stored.age, kChosenAge);
    EXPECT_EQ(stored.sex, 1) << "a woman";
    EXPECT_EQ(stored.language, 1) << "French, as the form came";
    EXPECT_EQ(stored.level, LevelOfControl(kLevelWithFriends));
    EXPECT_EQ(PlayRecordSlot(stored, kSlotRatedClassic).rating, LevelPresetRating(kLevelWithFriends));
    EXPECT_EQ(PlayRecordSlot(stored, kSlotRatedClassic).games, 0);

    // The play room, Standard, the new-game dialog's players page and its computer row's chooser.
    ClickWindow(LobbyButton({1368, 1374, 1421}));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || Shown(kNewGameCaption); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return Shown(kNewGameCaption) != nullptr; }));
    Settle();
    HWND newGame = Shown(kNewGameCaption);
    HWND tabs = GetDlgItem(newGame, kNewGameTabs);
    RECT tab;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab)));
    POINT players = {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ClientToScreen(tabs, &players);
    ClickAt(players);
    HWND row = DescendantItem(newGame, kRowPersonality + 1);
    ASSERT_NE(row, nullptr) << "the computer row's personality button";
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(row); })) << "the players page shows";
    HWND randomBox = DescendantItem(newGame, kRowRandom + 1);
    if (randomBox && IsDlgButtonChecked(GetParent(randomBox), kRowRandom + 1) == BST_CHECKED) ClickWindow(randomBox);
    ASSERT_TRUE(IsWindowEnabled(row));
    SavePng("06-new-game-players");
    ClickWindow(row);
    ASSERT_TRUE(WaitUntil([] { return Shown(kChooserCaption) != nullptr; })) << "the chooser opens";
    Settle();
    HWND chooser = Shown(kChooserCaption);

    // Four cards of the whole list, each with its personality's face from the faces archive.
    const ChooserView& view = GetChooserView();
    const std::vector<PersonalityEntry>& list = GetPersonalityList();
    EXPECT_GE(view.kept.size(), 20u) << "the personalities are listed";
    for (int i = 0; i < kChooserItems; ++i) {
        HWND item = GetDlgItem(chooser, kChooserItemBase + i);
        ASSERT_NE(item, nullptr) << i;
        ASSERT_LT(static_cast<size_t>(view.first + i), view.kept.size());
        const PersonalityEntry& e = list[static_cast<size_t>(view.kept[static_cast<size_t>(view.first + i)])];
        EXPECT_GT(ItemColoursIn(item, RECT{8, 8, 80, 88}), 8u) << e.displayName << ": the face is drawn, not a plain background";
        // The card's text box inside its frame: its background and the name's letters.
        EXPECT_GE(ItemColoursIn(item, RECT{92, 12, 226, 26}), 2u) << e.displayName << ": the name is written";
        fs::path face = fs::path(LEXADORE_BINARY_DIR) / "generated" / "media" / "faces" / e.fileName;
        EXPECT_GT(FaceMatch(item, face), 0.99) << e.displayName << ": the face is " << face;
    }
    SavePng("07-chooser");

    // The second card chosen: its name goes into the computer row.
    const PersonalityEntry& second = list[static_cast<size_t>(view.kept[static_cast<size_t>(view.first + 1)])];
    const std::string secondName = second.displayName;
    ClickWindow(GetDlgItem(chooser, kChooserItemBase + 1));
    EXPECT_EQ(view.selected, view.kept[static_cast<size_t>(view.first + 1)]);
    SavePng("08-chooser-selected");
    ClickWindow(GetDlgItem(chooser, IDOK));
    ASSERT_TRUE(WaitUntil([] { return Shown(kChooserCaption) == nullptr; }));
    Settle();
    EXPECT_EQ(ItemText(GetParent(row), kRowName + 1), secondName) << "the chosen personality plays";
    SavePng("09-personality-chosen");
    ClickWindow(GetDlgItem(newGame, IDCANCEL));
    ASSERT_TRUE(WaitUntil([] { return Shown(kNewGameCaption) == nullptr; }));
    Settle();

    // Back to the lobby, then the other rooms.
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(kBackButton) != nullptr; }));
    ClickWindow(GetRoomButton(kBackButton));
    ASSERT_TRUE(WaitUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }));
    Settle();
    SetMessageBoxObserver(NoteBoxTexts);
    // The championship room opens with its buttons, and its back button brings the lobby back.
    ClickWindow(LobbyButton({1369, 1377, 1424}));
    ASSERT_TRUE(WaitUntil([] {
        return GetCurrentRoom() == kRoomChampionship && GetRoomButton(1) != nullptr && GetRoomButton(2) != nullptr;
    }));
    Settle();
    SavePng("10-championship-room");
    ClickWindow(GetRoomButton(kBackButton));
    ASSERT_TRUE(WaitUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }));
    Settle();
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);

    // The class room opens on its first page of buttons; "Retour" brings the lobby back.
    ClickWindow(LobbyButton({1367, 1375, 1422}));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomClass && GetRoomButton(1) != nullptr; }));
    Settle();
    SavePng("11-class-room");
    ClickWindow(GetRoomButton(kBackButton));
    ASSERT_TRUE(WaitUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }));
    Settle();

    // The network room opens; its "En ligne" shows the online service's terms of use, and
    // refusing them leaves the player in the room; "Réseau local" opens the search for games on
    // the local network, which "Quitter" leaves for the room again; "Retour" brings the lobby
    // back.
    ClickWindow(LobbyButton({1373, 1380, 1428}));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomNetwork && GetRoomButton(2) != nullptr; }));
    Settle();
    SavePng("13-network-room");
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Conditions d'utilisation") != nullptr; }));
    Settle();
    SavePng("14-online-terms");
    ClickWindow(GetDlgItem(VisibleWindow("Conditions d'utilisation"), 5787));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Conditions d'utilisation") == nullptr; }));
    Settle();
    EXPECT_EQ(GetCurrentRoom(), kRoomNetwork) << "the player stays in the network room";
    ClickWindow(GetRoomButton(2));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Parties multi-joueurs en réseau local"); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Parties multi-joueurs en réseau local") != nullptr; }))
        << "the local network's games";
    Settle();
    SavePng("15-local-network-games");
    ClickWindow(GetDlgItem(VisibleWindow("Parties multi-joueurs en réseau local"), 1158));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Parties multi-joueurs en réseau local") == nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(kBackButton) != nullptr; })) << "the room's buttons again";
    Settle();
    EXPECT_EQ(GetCurrentRoom(), kRoomNetwork) << "the player stays in the network room";
    ClickWindow(GetRoomButton(kBackButton));
    ASSERT_TRUE(WaitUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }));
    Settle();
    SetMessageBoxObserver(nullptr);
    // The lobby answers: the play room opens.
    ClickWindow(LobbyButton({1368, 1374, 1421}));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    SavePng("16-play-room-after");

    // Quit: the user is saved on the way out.
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

} // namespace
