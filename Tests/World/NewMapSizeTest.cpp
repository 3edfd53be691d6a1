// A new blank map (game kind 4) takes the size the setup's map-size dialog asked for, in cells, and
// at least the cells of one terrain chunk.
#include "Support/SessionFixture.h"

#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

namespace {

TEST(NewMapSizeTest, ABlankMapHasTheCellsTheDialogAskedFor)
{
    struct Case {
        int32_t width, height;
        int32_t vertsX, vertsY;
    };
    const Case cases[] = {{64, 128, 65, 129}, {320, 64, 321, 65}, {0, 48, 17, 49}};
    SessionFixture session;
    GameSession& game = session.Session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        game.Destroy();
        GameSetup setup{};
        setup.Reset();
        setup.SetGameKind(4);
        gptGameSetup = &setup;
        SetNewEditorMapSize(c.width, c.height);
        game.Create(1, 0);
        gptGameSetup = nullptr;
        ASSERT_NE(gptGameMap, nullptr);
        EXPECT_EQ(gptGameMap->GetSizeX(), c.vertsX);
        EXPECT_EQ(gptGameMap->GetSizeY(), c.vertsY);
    }
    SetNewEditorMapSize(320, 320);
}

} // namespace
