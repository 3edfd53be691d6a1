// The territory page's rule: a territory of its own with parts stays one; otherwise it becomes a
// part of the first other territory of its own, and territory 1 never of itself.
#include "Editor/TerritoryRules.h"
#include "Support/SessionFixture.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ids in a layout must run 1, 2, 3 and so on, because Make checks them against the ids the
// database hands out.
struct Layout {
    int32_t id;
    int32_t topLevel;
    int32_t parent;
};

class TerritoryRulesTest : public ::testing::Test {
protected:
    // Builds the layout from an empty database. A failed ASSERT_EQ leaves only this function, not
    // the test that called it.
    void Make(const std::vector<Layout>& layout)
    {
        gpdTerritoryDB->ClearAll();
        for (const Layout& t : layout) {
            const int32_t id = gpdTerritoryDB->AddTerritory(("T" + std::to_string(t.id)).c_str());
            ASSERT_EQ(id, t.id);
            Get(id).topLevel = t.topLevel;
            Get(id).parent = t.parent;
        }
    }
    static Territory& Get(int32_t id) { return *gpdTerritoryDB->GetTerritory(id); }

    SessionFixture mGame;
};

} // namespace

// A territory counts as a part when its topLevel is 0 and its parent names the toggled one. Such
// parts refuse the toggle and leave both fields alone. Without parts, territory 3 in the fourth
// case skips territory 1, which is itself a part, and goes to territory 2.
TEST_F(TerritoryRulesTest, TogglingFollowsThePartsThatNameTheTerritory)
{
    struct Case {
        const char* what;
        std::vector<Layout> layout;
        int32_t toggled;
        bool refused;
        // Both numbers are 0 unless the toggle is refused. Territory 1 staying on its own for want
        // of another is not reported as a refusal.
        int32_t parts, firstPart;
        int32_t topLevel, parent;
    };
    const Case cases[] = {
        {"one part keeps it", {{1, 1, 1}, {2, 1, 1}, {3, 0, 2}}, 2, true, 1, 3, 1, 1},
        {"several parts keep it", {{1, 1, 1}, {2, 1, 1}, {3, 0, 2}, {4, 0, 2}}, 2, true, 2, 3, 1, 1},
        {"parts of another do not", {{1, 1, 1}, {2, 1, 1}, {3, 0, 1}}, 2, false, 0, 0, 0, 1},
        {"it becomes part of the first other", {{1, 0, 2}, {2, 1, 1}, {3, 1, 1}}, 3, false, 0, 0, 0, 2},
        {"a part stands on its own again", {{1, 1, 1}, {2, 0, 1}}, 2, false, 0, 0, 1, 1},
        {"the only one, territory 1, stays on its own", {{1, 1, 1}}, 1, false, 0, 0, 1, 1},
        {"territory 1 without another of its own", {{1, 1, 1}, {2, 0, 5}}, 1, false, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Make(c.layout);
        Territory& territory = Get(c.toggled);
        const OwnTerritoryToggle result = ToggleOwnTerritory(territory);
        EXPECT_EQ(result.refused, c.refused) << c.what;
        EXPECT_EQ(result.parts, c.parts) << c.what;
        EXPECT_EQ(result.firstPart, c.firstPart) << c.what;
        EXPECT_EQ(+territory.topLevel, c.topLevel) << c.what;
        EXPECT_EQ(+territory.parent, c.parent) << c.what;
        // Holds for refused and accepted toggles alike: a part must never name itself as its
        // parent.
        EXPECT_FALSE(!territory.topLevel && territory.parent == territory.id) << c.what << ": its own parent";
    }
}
