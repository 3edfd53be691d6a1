// The player's drag: the provisional run that follows the pointer, the pieces it bends and lifts
// given back when it moves on or is cancelled, the status line and cursor text it shows, and the
// build request of a multiplayer release laid through it on every machine alike.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackBuildRequest.h"
#include "Support/LanguageFixture.h"
#include "World/GameSessionBlock.h"

#include "TrackLayingWorld.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using ::testing::HasSubstr;

// The words of the laying texts, the test's own; %1 where the game fills something in.
const LanguageEntries kLayingTexts = {
    {734, "wet"},         {735, "too early"},     {736, "bridges from %1"}, {737, "no track on water"},
    {738, "closed: %1"},  {739, "closed here"},   {740, "in the way"},      {741, "something in the way"},
    {742, "nowhere"},     {743, "no ground here"}, {744, "joins"},          {745, "costs %1"},
    {746, "crossing"},    {747, "far crossing"},  {748, "no overpass"},     {3880, "one network"},
    {3881, "one network only"},
};

// The status cases compare the tooltip's value with this one both ways: a red case must carry
// exactly it, and the others must not.
constexpr int32_t kRed = -41121;

// Returns a std::string, so the case tables can compare and concatenate it by value. The texts
// must be loaded first, which the fixture's constructor does before a test body builds its table.
std::string Text(int32_t number)
{
    return GetText(number);
}

// Texts joined as the status line and the cursor join them.
std::string Joined(std::initializer_list<std::string> parts)
{
    // Empty parts are dropped before the separator is considered, so no leading or doubled space
    // arises: {"wet", "too early"} gives "wet too early", and {"", "wet"} gives "wet".
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

} // namespace

// Adds to the laying world what a drag needs beyond the track itself: the test's texts, the input,
// window and cursor managers, and a scene whose picked point the tests set by hand. Begin starts a
// drag, Preview moves or releases it, and Status and Cursor read what it shows.
class TrackPreviewTest : public TrackLayingWorld {
protected:
    TrackPreviewTest()
    {
        // The file has to be written before the load, and the unload between them drops any texts
        // loaded earlier, so GetText answers with the test's own words.
        WriteLanguageFile(fixture.Folder(), kLayingTexts);
        UnloadLanguage();
        LoadLanguage();
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        scene = std::make_unique<Scene>();
        // The world gets a bare pointer while the unique_ptr keeps ownership, so the scene must be
        // detached before it is destroyed.
        gptWorld->SetScene(scene.get());
        // A default date for tests that set none. The status cases expect bridges from 1895, so
        // 1900 lies after that limit.
        fixture.Session().block.date = GameDate::Make(1900, 6, 1, 0, 0);
    }
    ~TrackPreviewTest() override
    {
        // Detached before the reset, otherwise the world would be left holding a pointer to a
        // destroyed scene. The managers then go in the reverse order of their creation.
        gptWorld->SetScene(nullptr);
        scene.reset();
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }

    // Sets what the scene reports as picked, which the status line works from; Preview takes its
    // point as arguments instead, so a test of the texts after a preview calls both.
    void PointAt(float x, float y, bool onMap = true)
    {
        // The map is given in cells and the scene in world units, 92 to a cell: x 5.0 becomes 460.
        // The height, element 1, is left as it is.
        scene->pickedPoint[0] = x * 92.0f;
        scene->pickedPoint[2] = y * 92.0f;
        scene->pickState = onMap ? 1 : 0;
    }

    // The drag begins as the laying panel begins it: on the piece at the point, or a new
    // provisional one there.
    void Begin(float x, float y)
    {
        int32_t created = 0;
        const int32_t start = Db().FindOrAddPieceAt(x, y, kRadius, kTrackStyleSingle, created, true, company);
        // ASSERT_NE returns without a value, so this helper is void and the tests read the start
        // from laying.startPiece instead of a return value.
        ASSERT_NE(start, -1);
        // The reset comes before the fields below are filled, so nothing of an earlier drag is
        // left beside the new start.
        Db().ResetLayingState();
        Db().laying.startPiece = start;
        // The start point is the piece's own centre and not x, y: when an existing piece was found
        // within the radius, the two can differ.
        P(start).GetCenter(Db().laying.startX, Db().laying.startY);
        // The corners are saved before the first preview can bend the start piece, as a cancelled
        // drag has to give back its old shape.
        Db().SavePreviewCorners(start);
        Db().laying.active = 1;
    }
    // One pointer move of the drag, or its release when the mode is kRunBuild. It returns the id
    // of the run's last piece and drops the reached flag.
    int32_t Preview(float x, float y, uint8_t mode = kRunPreview)
    {
        int32_t reached = 0;
        return Db().UpdateLayingPreview(x, y, mode, company, kTrackStyleSingle, 1.0f, reached);
    }

    std::vector<int32_t> PiecesInState(uint8_t state)
    {
        std::vector<int32_t> ids;
        for (int32_t id : AllPieces())
            if (P(id).buildState == state)
                ids.push_back(id);
        return ids;
    }
    // The corners of every piece that is not provisional, by id.
    std::map<int32_t, std::vector<float>> LaidCorners()
    {
        // The values are copies, so later bending cannot change a snapshot. Comparing two
        // snapshots with == checks the ids as well as the exact floats, so an added or missing
        // laid piece counts as a difference too.
        std::map<int32_t, std::vector<float>> out;
        for (int32_t id : AllPieces())
            if (P(id).buildState != kTrackProvisional) {
                // Reads the corners as one run of 12 floats, four corners of three coordinates
                // each.
                const float* c = &P(id).section.corners[0][0];
                out[id] = std::vector<float>(c, c + 12);
            }
        return out;
    }

    // A hump of 20 over cells 14..16 of every row, or flat ground.
    void Hump(float height = 20.0f)
    {
        // Both bounds are inclusive because vertices are set here, and a row of cells has one more
        // vertex than it has cells.
        for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x)
            for (int32_t y = 0; y <= gptGameMap->GetCellsY(); ++y)
                gptGameMap->SetVertexHeight(x, y, x >= 14 && x <= 16 ? height : 0.0f, 0);
    }
    // Writes height 0 to every vertex, so it levels any other relief along with the hump.
    void Flatten() { Hump(0.0f); }

    // Committed track laid from a to b, its pieces.
    std::vector<int32_t> Committed(TrackPoint a, TrackPoint b)
    {
        // The commit and the reset leave neither an open build action nor laying state behind, so
        // a following Begin starts from settled track.
        const std::vector<int32_t> ids = Build(a, b);
        Db().CommitBuildAction();
        Db().ResetLayingState();
        return ids;
    }
    // The piece of the list nearest the point.
    int32_t Nearest(const std::vector<int32_t>& ids, TrackPoint p)
    {
        // An empty list gives -1. Squared distances are enough for choosing the smallest, and of
        // two equally near pieces the earlier in the list wins.
        int32_t best = -1;
        float bestDistance = 1e30f;
        for (int32_t id : ids) {
            const float dx = P(id).GetCenterX() - p.x, dy = P(id).GetCenterY() - p.y;
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                best = id;
            }
        }
        return best;
    }

    std::string Status() { return gptWindowManager->GetHelpText(); }
    // A null tooltip is turned into "", since a std::string must not be built from a null pointer
    // and the tests treat no tooltip as empty text.
    std::string Cursor() { return gptMouseCursor->GetTooltip() ? gptMouseCursor->GetTooltip() : ""; }

    // How far, in cells, Begin looks for an existing piece before a new provisional one is made.
    static constexpr float kRadius = 0.905f;
    std::unique_ptr<Scene> scene;
};

TEST_F(TrackPreviewTest, APreviewFollowsThePointerWithProvisionalPiecesOnly)
{
    // The drag starts on bare ground, so every piece on the map from here on belongs to the
    // preview.
    Begin(5.0f, 5.0f);
    // The pointer moves a little and then jumps, as in a drag.
    const TrackPoint pointers[] = {{12.0f, 5.0f}, {12.0f, 5.02f}, {12.0f, 5.04f}, {12.0f, 5.06f},
                                   {12.0f, 8.0f}, {12.0f, 8.02f}, {9.0f, 3.0f},   {9.0f, 3.02f}};
    for (const TrackPoint& p : pointers) {
        // The sum is merely a label, but it differs for each pointer of the list, from 12 and
        // 12.02 to 20.02, so a failure can be traced to its move.
        SCOPED_TRACE(p.x + p.y);
        const int32_t last = Preview(p.x, p.y);
        ASSERT_NE(Db().GetPiece(last), nullptr);
        EXPECT_TRUE(PiecesInState(kTrackLaid).empty());
        EXPECT_TRUE(PiecesInState(kTrackCommitted).empty());
        // The run of this preview only: one chain from the start point to the pointer.
        const std::vector<int32_t> provisional = PiecesInState(kTrackProvisional);
        // Pieces left over from an earlier preview would still be provisional but lie off this
        // chain, making the count larger than the chain's length.
        EXPECT_EQ(ChainFrom(Db().laying.startPiece).size(), provisional.size());
        // The run is made of whole pieces, so its last centre may miss the pointer by part of a
        // cell; 0.6 allows for that.
        EXPECT_LT(std::hypot(P(last).GetCenterX() - p.x, P(last).GetCenterY() - p.y), 0.6f);
        // Every preview starts at the drag's start point, never a piece further on.
        const TrackPiece& first = P(Db().laying.startPiece);
        EXPECT_LT(std::hypot(first.GetCenterX() - 5.0f, first.GetCenterY() - 5.0f), 0.25f);
        // A preview may show a cost but must not take it from the company.
        EXPECT_EQ(Spent(), 0.0);
    }
}

struct CancelCase {
    const char* what;
    // The hump is raised before the line is laid and levelled again at the end of the case.
    bool hump;
    TrackPoint lineFrom, lineTo; // the committed track
    TrackPoint begin;            // where the drag begins
    TrackPoint pointer;          // where the pointer goes; the nearest line piece when on it
    // When set, the pointer is moved to the exact centre of the line piece nearest to the given
    // point.
    bool onLine;
    bool bends; // the preview changes laid track
};

TEST_F(TrackPreviewTest, ACancelledPreviewGivesBackEveryPieceItChanged)
{
    const CancelCase cases[] = {
        {"from the free end of laid track over a hump", true, {8.0f, 8.0f}, {13.0f, 8.0f}, {13.0f, 8.0f},
         {24.0f, 8.0f}, false, true},
        {"a free-standing drag ending on laid track", false, {20.0f, 8.0f}, {26.0f, 8.0f}, {9.0f, 10.5f},
         {20.0f, 8.0f}, true, true},
        {"across laid track", false, {3.0f, 17.0f}, {30.0f, 17.0f}, {17.5f, 13.0f}, {17.5f, 30.0f}, false,
         false},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first line ends at x 13, just short of the hump's first raised vertices at 14, so
        // the preview to x 24 has to carry the free end over the rise.
        if (c.hump)
            Hump();
        const std::vector<int32_t> line = Committed(c.lineFrom, c.lineTo);
        ASSERT_GT(line.size(), 10u);
        // Taken before Begin, as the drag may bend laid pieces from then on. The provisional
        // pieces are left out of it, so their coming and going does not count.
        const auto before = LaidCorners();
        Begin(c.begin.x, c.begin.y);
        TrackPoint pointer = c.pointer;
        if (c.onLine) {
            const int32_t on = Nearest(line, c.pointer);
            pointer = {P(on).GetCenterX(), P(on).GetCenterY()};
        }
        // Two previews, the second one a little further, as a drag goes.
        Preview(pointer.x, pointer.y + 0.3f);
        // This preview replaces the first, and the cancel must lead back to the corners from
        // before both, not to those the first one left.
        Preview(pointer.x, pointer.y);
        EXPECT_FALSE(PiecesInState(kTrackProvisional).empty());
        // Without this check a preview that bent nothing would pass the comparison after the
        // cancel trivially.
        if (c.bends) {
            EXPECT_TRUE(LaidCorners() != before);
        }
        Db().CancelLaying();
        EXPECT_TRUE(PiecesInState(kTrackProvisional).empty());
        EXPECT_TRUE(LaidCorners() == before);
        EXPECT_EQ(Db().laying.active, 0);
        EXPECT_EQ(Db().laying.startPiece, -1);
        // Each case starts on an empty map, so the line goes too; removing it comes before the
        // ground is levelled under it.
        for (int32_t id : AllPieces())
            Db().RemovePiece(id, 1);
        Flatten();
    }
}

TEST_F(TrackPreviewTest, AFreeStandingDragReleasedOnLaidTrackIsBuiltFromThatPieceBack)
{
    const std::vector<int32_t> line = Committed({20.0f, 8.0f}, {26.0f, 8.0f});
    const int32_t west = Nearest(line, {20.0f, 8.0f});
    // The end must be open beforehand, or the check after the release that it is taken would prove
    // nothing.
    ASSERT_TRUE(P(west).HasOpenEnd(false));
    Begin(9.0f, 8.0f);
    Preview(P(west).GetCenterX(), P(west).GetCenterY());
    // The release runs through the same call as the previews, with only the mode changed, so it
    // has to replace the provisional run just made.
    const int32_t last = Preview(P(west).GetCenterX(), P(west).GetCenterY(), kRunBuild);
    ASSERT_NE(Db().GetPiece(last), nullptr);
    // The laid state is looked for only after the pending states have been applied.
    Db().ApplyPendingStates();
    const std::vector<int32_t> laid = PiecesInState(kTrackLaid);
    // From x 9 to x 20 is 11 cells; at about 0.362 cells a piece that makes some 30, so more than
    // 20 shows the whole stretch was laid.
    ASSERT_GT(laid.size(), 20u);
    // Joined to the piece under the pointer, and reaching back to the start point.
    EXPECT_FALSE(P(west).HasOpenEnd(false));
    // The run was built from the laid piece back, so its last piece lies at the drag's start point
    // and not under the pointer.
    EXPECT_LT(std::hypot(P(last).GetCenterX() - 9.0f, P(last).GetCenterY() - 8.0f), 0.6f);
    EXPECT_GT(Spent(), 0.0);
}

TEST_F(TrackPreviewTest, APieceWithEveryLinkTakenIsNoEndForAPreview)
{
    const std::vector<int32_t> trunk = Committed({5.0f, 20.0f}, {12.0f, 20.0f});
    const int32_t middle = trunk[trunk.size() / 2];
    // The last argument names the piece to join, and the {0, 0} end point is not where the run
    // goes. Starting 3 cells along and 1.6 to the side makes it meet the trunk at a slant, so the
    // middle piece becomes a switch.
    Build({P(middle).GetCenterX() + 3.0f, 20.0f - 1.6f}, {0.0f, 0.0f}, false, -1, middle);
    Db().CommitBuildAction();
    Db().ResetLayingState();
    // The case depends on the switch really existing: with its branch link still free, the middle
    // piece would not be one with every link taken.
    ASSERT_NE(+P(middle).branch, -1);
    const int32_t end = Nearest(trunk, {5.0f, 20.0f});
    struct Case {
        const char* what;
        int32_t piece;
        bool isEnd;
    };
    const Case cases[] = {{"a switch", middle, false}, {"an open end", end, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts 7 cells from the trunk's row, far outside the search radius, so the drag is
        // free-standing and can find an end piece only at the pointer.
        Begin(8.0f, 27.0f);
        Preview(P(c.piece).GetCenterX(), P(c.piece).GetCenterY());
        // Compares two truths, so the open end must be chosen and the switch must not. The check
        // below adds that no neighbour of the switch was taken in its place.
        EXPECT_EQ(Db().laying.endPiece == c.piece, c.isEnd);
        if (!c.isEnd) {
            EXPECT_EQ(Db().laying.endPiece, -1);
        }
        Db().CancelLaying();
    }
}

// ---- The status line and the cursor text.

struct StatusCase {
    const char* what;
    TrackPoint pointer;
    bool onMap;
    int32_t year;
    // Whether a drag is under way. The cost and crossing cases set it; the cases about the ground
    // under the pointer do not.
    bool laying;
    // The cost shown drops its fraction: 5000.7 is expected as the text for 5000, where rounding
    // would have given 5001.
    float runCost;
    bool freeBuild;
    bool oneNetwork;
    // Passes the laid piece's id to the status update instead of -1, as if the pointer were over
    // it.
    bool hoverLaid;
    // Copied whole into the laying state. In these cases the first flag with the third gives the
    // far crossing text, with the fourth the missing overpass, and with the second no text at all.
    uint8_t crossing[5];
    std::string status, cursor;
    bool red;
};

TEST_F(TrackPreviewTest, TheStatusLineAndCursorTellWhatTheDragMeets)
{
    // The name is what fills the %1 of text 738, giving the expected "closed: Northmoor".
    std::strcpy(gpdTerritoryDB->GetTerritory(forbiddenTerritory)->name, "Northmoor");
    // Wets one vertex of the cell that the shore case points into at 18.2, 21.3. Before 1895 open
    // water promises bridges, while the shore is still refused as water.
    gptGameMap->GetVertexInfo(18, 21)->SetWetBit(1); // the lake's shore
    // Serves two cases: it is the piece the pointer hovers over, and it makes the company a track
    // owner, which the single network refusal needs.
    const int32_t laid = Lay(28.0f, 5.0f, kTrackStyleSingle, kTrackCommitted, company);
    // Formats the expected sums with the game's own formatter, so the cases do not depend on its
    // separators or currency signs.
    auto money = [](double cost) {
        char text[64];
        return std::string(FormatNumberDefault(text, sizeof text, 11, cost, 11));
    };
    auto costLine = [&](double cost) {
        char text[128];
        return std::string(FormatText(text, sizeof text, GetText(745), money(cost).c_str()));
    };
    // A float holds 1e9 exactly, so the run cost passed as float and the expected text made from
    // the double agree.
    const double beyond = 1e9; // more than the company has
    const std::string bridgesFrom = "bridges from 1895";
    const StatusCase cases[] = {
        {"no ground", {3.0f, 3.0f}, false, 1900, false, 0, false, false, false, {}, Text(743), Text(742), false},
        {"water after 1894", {21.5f, 21.5f}, true, 1900, false, 0, false, false, false, {}, Text(737), Text(734),
         false},
        {"open water before 1895", {21.5f, 21.5f}, true, 1880, false, 0, false, false, false, {}, bridgesFrom,
         Joined({Text(734), Text(735)}), false},
        {"the shore before 1895", {18.2f, 21.3f}, true, 1880, false, 0, false, false, false, {}, Text(737),
         Text(734), false},
        {"a closed territory", {5.5f, 26.0f}, true, 1900, false, 0, false, false, false, {}, Text(739),
         "closed: Northmoor", false},
        {"a building", {14.5f, 10.5f}, true, 1900, false, 0, false, false, false, {}, Text(741), Text(740), false},
        {"open ground", {8.0f, 5.0f}, true, 1900, false, 0, false, false, false, {}, "", "", false},
        {"over laid track", {28.0f, 5.0f}, true, 1900, false, 0, false, false, true, {}, Text(744), Text(744),
         false},
        {"one network, track owned", {8.0f, 5.0f}, true, 1900, false, 0, false, true, false, {}, Text(3881),
         Text(3880), true},
        {"laying, with a cost", {8.0f, 5.0f}, true, 1900, true, 5000.7f, false, false, false, {}, costLine(5000.0),
         money(5000.0), false},
        {"laying beyond the cash", {8.0f, 5.0f}, true, 1900, true, float(beyond), false, false, false, {},
         costLine(beyond), money(beyond), true},
        {"a free-build game", {8.0f, 5.0f}, true, 1900, true, float(beyond), true, false, false, {}, "", "", false},
        {"a far crossing", {8.0f, 5.0f}, true, 1900, true, 0, false, false, false, {1, 0, 1, 0, 0}, Text(747),
         Text(746), false},
        {"no room for an overpass", {8.0f, 5.0f}, true, 1900, true, 0, false, false, false, {1, 0, 0, 1, 0},
         Text(748), Text(746), false},
        {"a crossing that warns of nothing", {8.0f, 5.0f}, true, 1900, true, 0, false, false, false,
         {1, 1, 0, 0, 0}, "", "", false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every switch is written in each case, the zeros included, so a rule set by one case
        // cannot leak into the next.
        fixture.Session().block.date = GameDate::Make(c.year, 6, 1, 0, 0);
        fixture.Session().block.flags[kFlagFreeBuild] = c.freeBuild ? 1 : 0;
        fixture.Session().singleNetworkTrack = c.oneNetwork ? 1 : 0;
        // The reset must precede the fields set below, as they describe the drag state of this
        // case alone.
        Db().ResetLayingState();
        Db().laying.active = c.laying ? 1 : 0;
        Db().laying.runCost = c.runCost;
        std::memcpy(Db().laying.crossing, c.crossing, sizeof c.crossing);
        PointAt(c.pointer.x, c.pointer.y, c.onMap);
        Db().UpdateLayingStatus(c.hoverLaid ? laid : -1);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Cursor(), c.cursor);
        EXPECT_EQ(gptMouseCursor->GetTooltipValue() == kRed, c.red);
        // The help priority must be 1 in all cases, even where the text itself is empty.
        EXPECT_EQ(gptWindowManager->GetHelpPriority(), 1);
    }
}

TEST_F(TrackPreviewTest, APreviewWhoseOverpassHasNoRoomSaysSo)
{
    Committed({3.0f, 17.0f}, {30.0f, 17.0f});
    // The drag begins 1.1 cells before the line at y 17, which leaves too little length to climb
    // to an overpass.
    Begin(17.5f, 15.9f);
    Preview(17.5f, 30.0f);
    // Checked on the state first, so a failure shows whether the planning or the wording went
    // wrong.
    ASSERT_NE(Db().laying.crossing[kOverpassImpossible], 0);
    PointAt(17.5f, 30.0f);
    Db().UpdateLayingStatus(-1);
    // A substring is enough here, as the run's cost can stand in the same line.
    EXPECT_THAT(Status(), HasSubstr(Text(748)));
    EXPECT_THAT(Cursor(), HasSubstr(Text(746)));
    Db().CancelLaying();
    // Cancelling must also take away both texts, or they would outlive the drag they describe.
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Cursor(), "");
}

TEST_F(TrackPreviewTest, ADragFromLaidTrackOntoLaidTrackJoinsTwice)
{
    const std::vector<int32_t> west = Committed({3.0f, 6.0f}, {9.0f, 6.0f});
    const std::vector<int32_t> east = Committed({18.0f, 6.0f}, {26.0f, 6.0f});
    const int32_t from = Nearest(west, {9.0f, 6.0f}), onto = Nearest(east, {18.0f, 6.0f});
    // Begins on the centre of a laid piece, so that piece is found instead of a new one being
    // made, and the start already counts as one join.
    Begin(P(from).GetCenterX(), P(from).GetCenterY());
    struct Case {
        const char* what;
        TrackPoint pointer;
        std::string joins;
    };
    const Case cases[] = {
        {"onto open ground", {14.0f, 8.0f}, Text(744)},
        {"onto the other line", {P(onto).GetCenterX(), P(onto).GetCenterY()}, Text(744) + " x 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preview comes before the status update, because the number of joins depends on the
        // piece the run now ends on.
        Preview(c.pointer.x, c.pointer.y);
        PointAt(c.pointer.x, c.pointer.y);
        Db().UpdateLayingStatus(-1);
        EXPECT_THAT(Cursor(), HasSubstr(c.joins));
        // "joins" is also contained in "joins x 2", so the check above would let a wrong double
        // join pass on open ground; this one tells the two apart.
        EXPECT_EQ(Cursor().find(Text(744) + " x 2") != std::string::npos, c.joins != Text(744));
    }
    Db().CancelLaying();
}

// ---- The build request of a multiplayer release.

TEST_F(TrackPreviewTest, ABuildRequestIsLaidFromTheSendersStartAndCommitted)
{
    const std::vector<int32_t> line = Committed({5.0f, 8.0f}, {10.0f, 8.0f});
    const int32_t east = Nearest(line, {10.0f, 8.0f});
    // Track the request has nothing to do with. One of its ids is sent as the start piece of the
    // second case, where following it would change this line.
    const std::vector<int32_t> other = Committed({14.0f, 28.0f}, {24.0f, 28.0f});
    ASSERT_GT(other.size(), 10u);
    struct Case {
        const char* what;
        int32_t startPiece;
        uint8_t provisional;
    };
    const Case cases[] = {
        {"from the sender's laid piece", east, 0},
        // The id named the sender's own provisional piece: here it names other track, which is
        // left alone; the start is made at the start point.
        {"from a provisional piece", other.back(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto otherBefore = LaidCorners();
        float startX = 0.0f, startY = 0.0f;
        // Both cases send the centre of the laid east end as the start point, so they must give
        // the same start although the ids differ.
        P(east).GetCenter(startX, startY);
        const TrackBuildRequestRecord r = BuildRequest({startX, startY}, {20.0f, 6.0f}, c.startPiece, c.provisional);
        const std::vector<int32_t> before = AllPieces();
        ASSERT_EQ(Db().ApplyBuildRequest(r), 1);
        const std::vector<int32_t> laid = NewSince(before);
        ASSERT_GT(laid.size(), 20u);
        for (int32_t id : laid)
            EXPECT_EQ(+P(id).buildState, +kTrackCommitted) << id;
        // Either way the run leaves from the laid piece at the start point.
        EXPECT_FALSE(P(east).HasOpenEnd(false));
        for (int32_t id : other)
            EXPECT_EQ(LaidCorners()[id], otherBefore.at(id)) << id;
        EXPECT_TRUE(PiecesInState(kTrackProvisional).empty());
        EXPECT_EQ(Db().laying.active, 0);
        // The eye carried by the request must not stay set, since a fixed eye replaces the
        // camera's in later picks.
        EXPECT_EQ(Db().pickEye[0], kNoFixedEye);
        Db().UndoBuildAction(-1);
        // The undo may have taken these pieces already, hence the lookup before each removal.
        // Either way the east end is open again for the next case.
        for (int32_t id : laid)
            if (Db().GetPiece(id))
                Db().RemovePiece(id, 1);
    }
}

// Machines that skip a build the host cancelled must keep the same track as the host that ran it
// and laid nothing: such a build leaves the saved block as it was, serials included.
TEST_F(TrackPreviewTest, ABuildRequestThatLaysNothingLeavesTheTrackAsItWas)
{
    // Left uncommitted, so the requests below run while the game still has a build action open.
    Build({3.0f, 3.0f}, {9.0f, 3.0f});
    struct Case {
        const char* name;
        TrackPoint from, to;
    };
    const Case cases[] = {
        {"up to the building", {10.0f, 11.0f}, {15.0f, 11.0f}},
        {"from inside the building", {15.0f, 11.0f}, {18.0f, 11.0f}},
        {"within the lake", {21.0f, 21.0f}, {22.0f, 22.0f}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> before = SavedTrackBlock();
        // 0 means the request was valid but laid nothing. The saved blocks are compared as bytes,
        // so even a used-up serial number would show.
        EXPECT_EQ(Db().ApplyBuildRequest(BuildRequest(c.from, c.to)), 0) << c.name;
        EXPECT_EQ(SavedTrackBlock(), before) << c.name;
    }
    // A machine whose copy the host cancelled runs it and takes back what it laid.
    for (const TrackBuildRequestRecord& r :
         {BuildRequest({9.0f, 3.0f}, {16.0f, 3.0f}), BuildRequest({5.0f, 8.0f}, {12.0f, 9.0f})}) {
        const std::vector<uint8_t> before = SavedTrackBlock();
        // With false as the second argument the run is carried out and then taken back, so the
        // result is 0 and the block must match the one saved before.
        EXPECT_EQ(Db().ApplyBuildRequest(r, false), 0);
        EXPECT_EQ(SavedTrackBlock(), before);
        EXPECT_EQ(Db().ApplyBuildRequest(r, true), 1) << "the same run is laid when kept";
    }
}

TEST_F(TrackPreviewTest, ABuildRequestWithAnEyeThatIsNoPlaceIsRefused)
{
    TrackBuildRequestRecord r = BuildRequest({5.0f, 5.0f}, {12.0f, 5.0f});
    // Neither value names a position. The same record is reused and only its eye height replaced,
    // so nothing else can be the reason for the refusal.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        r.eye[1] = bad;
        // A refusal is -1, distinct from the 0 of a request that lays nothing and the 1 of one
        // that lays track.
        EXPECT_EQ(Db().ApplyBuildRequest(r), -1);
        EXPECT_TRUE(AllPieces().empty());
    }
}

// A game of its own for each copy, as every machine of a multiplayer game has: a valley to
// bridge, a hill to tunnel through and committed track to cross.
class RequestGame : public TrackLayingWorld {
public:
    // The test base class leaves TestBody pure virtual; an empty body lets the game be created as
    // a plain object inside another test.
    void TestBody() override {}
    std::vector<uint8_t> ApplyAndSave()
    {
        // Late enough for bridges, which the status cases date from 1895.
        fixture.Session().block.date = GameDate::Make(1930, 6, 1, 0, 0);
        for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x)
            for (int32_t y = 0; y <= 9; ++y) {
                // Falls 100 a cell from 300 at x 10 to the floor at 13, stays at 0 up to 17 and
                // climbs back to 300 at 20; x 12 gives 100 and x 18 gives 100.
                const float valley = x <= 10 ? 300.0f : x < 13 ? 300.0f - 100.0f * float(x - 10) : x <= 17 ? 0.0f
                                   : x < 20 ? 100.0f * float(x - 17) : 300.0f;
                // The reverse shape: x 11 gives 133, x 12 gives 266, the top of 400 runs from 13
                // to 17, and x 20 is level again.
                const float hill = x <= 10 ? 0.0f : x < 13 ? 133.0f * float(x - 10) : x <= 17 ? 400.0f
                                 : x < 20 ? 400.0f - 133.0f * float(x - 17) : 0.0f;
                // Rows 0 to 4 take the valley and 5 to 9 the hill, so the drags at y 2 and y 7
                // each meet one of them.
                gptGameMap->SetVertexHeight(x, y, y <= 4 ? valley : hill, 0);
            }
        Committed({3.0f, 17.0f}, {30.0f, 17.0f});
        const TrackPoint drags[][2] = {
            {{5.0f, 2.0f}, {27.0f, 2.0f}}, {{5.0f, 7.0f}, {27.0f, 7.0f}}, {{17.5f, 13.0f}, {17.5f, 30.0f}}};
        for (const auto& d : drags) {
            // No start piece is named, and the provisional flag has the start made at the start
            // point on every machine.
            TrackBuildRequestRecord r = BuildRequest(d[0], d[1], -1, 1);
            r.eye[1] = 900.0f;
            EXPECT_EQ(Db().ApplyBuildRequest(r), 1);
        }
        // Without one of each kind the comparison of the two games would say nothing about how
        // bridges, tunnels or overpasses are built.
        for (int32_t kind : {kTrackBridge, kTrackTunnel, kTrackOverpass}) {
            int32_t count = 0;
            for (int32_t id : AllPieces())
                count += P(id).structureKind == kind;
            EXPECT_GT(count, 0) << kind;
        }
        return SavedTrackBlock();
    }

private:
    void Committed(TrackPoint a, TrackPoint b)
    {
        Build(a, b);
        Db().CommitBuildAction();
        Db().ResetLayingState();
    }
};

TEST(TrackRequestGamesTest, OneBuildRequestGivesTwoGamesTheSameTrack)
{
    const auto [first, second] = InTwoGames(&RequestGame::ApplyAndSave);
    // Two empty blocks would be equal as well, so the size is checked first: more than a hundred
    // records' worth.
    ASSERT_GT(first.size(), 100u * TrackDB::kRecordSize);
    EXPECT_EQ(first, second);
}

// Two machines of one game: the host runs builds that lay nothing before a good one, the others
// skip them (the host cancelled them); the good build must leave both with the same track.
class CancelGame : public TrackLayingWorld {
public:
    void TestBody() override {}
    std::vector<uint8_t> WithFailedBuildsFirst() { return Steps(true); }
    std::vector<uint8_t> WithoutThem() { return Steps(false); }

private:
    // Both variants share every step except the failing requests, so a difference between the
    // saved blocks can come only from those.
    std::vector<uint8_t> Steps(bool failedFirst)
    {
        Build({3.0f, 3.0f}, {9.0f, 3.0f});
        Db().CommitBuildAction();
        Db().ResetLayingState();
        // Drags into the building or the lake, from the row's end, its middle or open ground, and
        // one of only about 0.54 cells, shorter than two pieces.
        const TrackPoint failing[][2] = {{{9.0f, 3.0f}, {15.0f, 11.0f}},
                                         {{9.0f, 3.0f}, {21.5f, 21.5f}},
                                         {{6.0f, 3.0f}, {15.0f, 11.0f}},
                                         {{9.0f, 3.0f}, {9.5f, 3.2f}},
                                         {{10.0f, 11.0f}, {15.0f, 11.0f}}};
        for (const auto& f : failing) {
            if (failedFirst) {
                EXPECT_EQ(Db().ApplyBuildRequest(BuildRequest(f[0], f[1])), 0);
            }
        }
        EXPECT_EQ(Db().ApplyBuildRequest(BuildRequest({9.0f, 3.0f}, {16.0f, 3.0f})), 1);
        // Starts from within the row instead of its end, so a branching build is compared as well
        // as a plain continuation.
        EXPECT_EQ(Db().ApplyBuildRequest(BuildRequest({6.0f, 3.0f}, {6.0f, 9.0f})), 1);
        return SavedTrackBlock();
    }
};

TEST(TrackRequestGamesTest, BuildsThatLaidNothingLeaveNoTraceInTheBuildsAfterThem)
{
    // Each lambda destroys its game before the next one is created, as the games use the same
    // global objects.
    const auto with = [] { CancelGame game; return game.WithFailedBuildsFirst(); }();
    const auto without = [] { CancelGame game; return game.WithoutThem(); }();
    ASSERT_GT(with.size(), 10u * TrackDB::kRecordSize);
    EXPECT_EQ(with, without);
}
