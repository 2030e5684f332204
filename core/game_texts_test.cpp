// The game library's texts come from the program's string table, which the game tests register
// once before any test, as the program does at start-up.
#include <gtest/gtest.h>

#include "core/move_entry.h"
#include "core/open_game.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"

namespace {

class ProgramResources : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(RegisterProgramResources()); }
};

::testing::Environment* const s_pProgramResources = ::testing::AddGlobalTestEnvironment(new ProgramResources);

TEST(GameTexts, TheStringTableGivesTheTextsTheGameShows) {
    struct Case {
        int id;
        const char* text; // Windows-1252, as the table holds it
    } cases[] = {
        {kTextYourTurn, "%s, c'est votre tour"},
        {kTextFinalScoreLine, "%s a fait %d\n"},
        {kTextTimeOver, "Votre temps a expir\xE9. Vous ne pouvez ni jouer ni utiliser le mentor, seuls vos "
                        "adversaires ont ce droit."},
        {kTextExerciseFound, "F\xC9LICITATIONS !\n %s"},
        {kTextTopOfTop, "\nTop du Top :  "},
        {kTextOtherLanguage,
         "Le chargement de la partie a \xE9"
         "chou\xE9.\nLa langue de la partie que vous tentez de charger est diff\xE9rente de "
         "celle de votre profil."},
    };
    for (const Case& c : cases) EXPECT_STREQ(CLoadedText(c.id).Get(), c.text) << c.id;
}

} // namespace
