/*
 * Drives single objects through their life in a small game world: placing them on the terrain,
 * saving and loading, selection, hovering and destruction. The helpers write tiny triangle models,
 * from which the fixture builds the world that the tests then use through globals such as the map,
 * the camera and the selection. A save goes into a memory stream and comes back as bytes, and a
 * load puts such bytes, whole or altered, into a file and reads them into a new object. Objects
 * made with CreateObject have to be released with DestroyObject, which also has to clear the
 * selection, the hover and the camera's follow object.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/Model.h"
#include "World/AnimatedObject3D.h"
#include "World/EconomyZone.h"
#include "World/GameCamera.h"
#include "World/GameObject3D.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Support/GameWorldFixture.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The arguments come as x, height, depth, but the file's points store the height last: At(0, 30,
// 20) gives {0, 20, 30}.
FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// A triangle of `size` standing `height` high.
std::string Model(float size, float height)
{
    FileMesh mesh;
    // Only the third corner is raised and the others lie at 0, so the model's height is exactly
    // the `height` given.
    mesh.points = {At(0, 0, 0), At(size, 0, 0), At(0, height, size)};
    mesh.triangles = {FileTriangle{{0, 1, 2}}};
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

ModelFiles TestModels()
{
    // "House" finds its body by the type name alone. The sizes are picked for the tests: House is
    // 30 high for the pointer's place, and the cap is large against Small for the size metric.
    return {
        {"House_Body.3dv", Model(20, 30)},
        {"SoWestHouse_Body.3dv", Model(20, 40)},
        {"Persian_Body.3dv", Model(10, 10)},
        {"TrackCapST_Cap.3dv", Model(100, 100)},
        {"Small.3dv", Model(1, 1)},
    };
}

// Counts the objects of the terrain's chunk lists whose model is that of the object.
int32_t CountStanding(const ModelInstance* like)
{
    int32_t count = 0;
    // Instances of one type share their model, so comparing models counts all objects of that
    // kind. An object that stands in no chunk is not counted.
    for (int32_t cy = 0; cy < gptGameMap->GetChunkRows(); ++cy)
        for (int32_t cx = 0; cx < gptGameMap->GetChunkColumns(); ++cx)
            for (PtrList::Node* node = gptGameMap->GetChunkObjects(cx, cy)->HeadNode(); node; node = node->next)
                if (static_cast<ModelInstance*>(node->item)->GetModel() == like->GetModel())
                    ++count;
    return count;
}

std::string Saved(GameObject3D& object)
{
    const int32_t slot = OpenStream("data\\object.bin", kStreamWriteMemory, 1024, 0);
    EXPECT_GE(slot, 0);
    const int32_t written = object.SaveVirtual(slot);
    const FileSlot& s = gFileSlots[slot];
    // The bytes are copied out of the stream's buffer before the slot is released, since the
    // buffer belongs to the slot.
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    // The count that the save returns has to match what really reached the stream.
    EXPECT_EQ(written, int32_t(bytes.size()));
    ReleaseMemoryFile(slot);
    return bytes;
}

class GameObject3DTest : public ::testing::Test {
protected:
    // The body and the texture may be null, which leaves the type name to find the model. The
    // caller owns the object.
    GameObject3D* Make(const char* type, const char* body, const char* texture, float tileX, float tileY)
    {
        return CreateObject<GameObject3D>(type, body, texture, tileX, tileY, 0);
    }
    int32_t LoadFrom(GameObject3D& object, const std::string& bytes)
    {
        // The file is written with a slash and opened with a backslash; both name the same file in
        // the test's folder.
        world.Game().Folder().Write("data/object.bin", bytes);
        const int32_t slot = OpenStream("data\\object.bin", kStreamReadMemory, 0, 0);
        EXPECT_GE(slot, 0);
        // Gives the number of bytes read, or -1 on a failed load, and drops the current selection
        // on the way.
        const int32_t result = object.LoadAndForgetSelection(slot);
        CloseStream(slot);
        return result;
    }

    GameWorldFixture world{TestModels(), {"House", "SoWestHouse", "PERSIAN_walls_Persian", "SoWest_walls_SoWest",
                                          "Cap", "Small"}};
};

TEST_F(GameObject3DTest, ATypeNamesItsModelAndTheTileItsPlaceOnTheGround)
{
    // The whole field is filled through its first row, which relies on the rows lying one behind
    // the other in memory.
    float* heights = gptGameMap->GetHeightField()[0];
    for (int32_t i = 0; i < 34 * 34; ++i)
        heights[i] = 12.0f;
    // A tile is 92 units wide, so tile (3, 4.5) is expected at x = 276 and z = 414, at the
    // ground's height of 12.
    GameObject3D* house = Make("House", nullptr, nullptr, 3.0f, 4.5f);
    ASSERT_NE(house->GetModel(), nullptr);
    EXPECT_EQ(house->GetTypeName(), std::string("House"));
    EXPECT_EQ(house->GetBodyFile(), nullptr);
    EXPECT_EQ(house->GetTextureName(), nullptr);
    EXPECT_NE(house->GetFlags() & ModelInstance::kFlagPickable, 0);
    EXPECT_EQ(house->GetLodLevel(), 0);
    float x, y, z;
    house->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 276.0f);
    EXPECT_FLOAT_EQ(y, 12.0f);
    EXPECT_FLOAT_EQ(z, 414.0f);
    EXPECT_NE(house->GetChunkNode(), nullptr);
    EXPECT_FLOAT_EQ(house->GetModelHeight(), 30.0f);
    // Written as a product with 1/92, because dividing by 92 could round differently.
    EXPECT_FLOAT_EQ(house->GetTileX(), 276.0f * (1.0f / 92.0f));
    EXPECT_EQ(house->IsInteractive(), 1);

    // The third argument is a height above the ground: 12 + 5 = 17. A zone is 368 units, or 4
    // tiles, wide, so 920 / 368 = 2.5 falls in column 2 and 1840 / 368 in row 5.
    house->PlaceOnGround(10.0f, 20.0f, 5.0f);
    house->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 17.0f);
    EXPECT_FLOAT_EQ(z, 1840.0f);
    EXPECT_EQ(house->GetRegionCell(), gptGameMap->GetEconomyZone(2, 5)) << "920 / 368 and 1840 / 368";
    EXPECT_EQ(house->GetRegionCell()->zoneX, 2);
    house->PlaceAtTile(1.0f, 1.0f, 100.0f);
    // The drop ignores the height of 100 the object had and measures from the ground: 12 - 2 = 10.
    house->DropToGround(-2.0f);
    house->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 10.0f);
    house->SetPosition(-400.0f, 0.0f, 10.0f);
    EXPECT_EQ(house->GetRegionCell(), nullptr) << "off the map";
    DestroyObject(house);

    // A negative tile means that the object is not placed at all: it keeps its origin and enters
    // no chunk list.
    GameObject3D* aside = Make("House", nullptr, nullptr, -1.0f, 4.0f);
    aside->GetPosition(x, y, z);
    EXPECT_EQ(x, 0.0f) << "at its model's origin";
    EXPECT_EQ(aside->GetChunkNode(), nullptr);
    DestroyObject(aside);
}

TEST_F(GameObject3DTest, ExplicitTrackStructureBodiesAreHeldToTheirSizeMetric)
{
    // The body is asked for in another letter case than the file's, and must still be recognised
    // as a track structure.
    GameObject3D* cap = Make("Cap", "trackcapst_CAP.3dv", nullptr, 1, 1);
    EXPECT_EQ(cap->GetGroups()[0].meshes[0].sizeMetric, 45000.0f) << "letter case does not count";
    DestroyObject(cap);
    // Small also names its body explicitly, but keeps a metric below 45000: an explicit body alone
    // does not bring the fixed value.
    GameObject3D* small = Make("Small", "Small.3dv", nullptr, 1, 1);
    const float metric = small->GetGroups()[0].meshes[0].sizeMetric;
    EXPECT_LT(metric, 45000.0f);
    DestroyObject(small);
    // A house is not a track structure, whatever its size.
    GameObject3D* house = Make("House", nullptr, nullptr, 1, 1);
    EXPECT_GT(house->GetGroups()[0].meshes[0].sizeMetric, 0.0f);
    DestroyObject(house);
}

TEST_F(GameObject3DTest, AnObjectSavesAndLoadsBack)
{
    GameObject3D* saved = Make("persianHouse", "Persian_Body.3dv", "PERSIAN_walls_Persian", 2, 3);
    saved->SetPosition(500.0f, 7.0f, 600.0f);
    saved->SetRotation(0.1f, 1.2f, -0.3f);
    saved->AddToLabelList();
    // One flag is cleared before saving, to show that a cleared bit comes back cleared.
    saved->SetFlags(uint8_t(saved->GetFlags() & ~ModelInstance::kFlagSecondaryPass));
    const std::string bytes = Saved(*saved);
    // The saved form stands between two tags, 22001 at the start and 22003 at the end. They are
    // copied out because a text's bytes need not be aligned for an integer.
    int32_t tag;
    std::memcpy(&tag, bytes.data(), 4);
    EXPECT_EQ(tag, 22001);
    std::memcpy(&tag, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(tag, 22003);
    // Gone before the load, so that what is checked afterwards belongs to the loaded object alone.
    DestroyObject(saved);

    auto* loaded = CreateObject<GameObject3D>();
    // The load has to use up every byte that was saved.
    EXPECT_EQ(LoadFrom(*loaded, bytes), int32_t(bytes.size()));
    // The type was saved as "persianHouse"; loading swaps that part of the name for "SoWest". The
    // texture holds it twice, in two spellings, and both are replaced.
    EXPECT_EQ(loaded->GetTypeName(), std::string("SoWestHouse"));
    EXPECT_EQ(loaded->GetTextureName(), std::string("SoWest_walls_SoWest")) << "every occurrence, any case";
    EXPECT_EQ(loaded->GetBodyFile(), std::string("Persian_Body.3dv")) << "the body file keeps its name";
    float x, y, z, pitch, yaw, roll;
    loaded->GetPosition(x, y, z);
    loaded->GetRotation(&pitch, &yaw, &roll);
    EXPECT_EQ(x, 500.0f);
    EXPECT_EQ(y, 7.0f);
    EXPECT_EQ(z, 600.0f);
    EXPECT_EQ(yaw, 1.2f);
    EXPECT_EQ(roll, -0.3f);
    EXPECT_EQ(loaded->GetFlags() & ModelInstance::kFlagSecondaryPass, 0);
    EXPECT_NE(loaded->GetLabelNode(), nullptr) << "back in the always-labelled list";
    DestroyObject(loaded);
}

TEST_F(GameObject3DTest, AShortOrOverlongSavedFormFailsTheLoad)
{
    GameObject3D* saved = Make("House", nullptr, "House", 2, 3);
    const std::string bytes = Saved(*saved);
    DestroyObject(saved);
    // Each cut from 0 bytes up to one short of the whole must give -1, wherever in a field it
    // falls. Every try has its own object, which must still be destroyable after the failed load.
    for (size_t length = 0; length < bytes.size(); ++length) {
        auto* loaded = CreateObject<GameObject3D>();
        EXPECT_EQ(LoadFrom(*loaded, bytes.substr(0, length)), -1) << "cut at " << length;
        DestroyObject(loaded);
    }
    // A type name of 300 characters (the prefix 0x81 0x2D) is longer than any saved name.
    std::string overlong = bytes.substr(0, 4) + "\x81\x2D" + std::string(300, 'a') + bytes.substr(4);
    // The first tag stays in front of the long name, so the load gets past the tag and fails on
    // the name.
    auto* loaded = CreateObject<GameObject3D>();
    EXPECT_EQ(LoadFrom(*loaded, overlong), -1);
    EXPECT_EQ(loaded->GetModel(), nullptr) << "nothing was made of it";
    DestroyObject(loaded);
}

TEST_F(GameObject3DTest, AClickPutsThePointerAboveTheObjectAndReplacesAnOldOne)
{
    GameObject3D* house = Make("House", nullptr, nullptr, 5, 5);
    GameObject3D* other = Make("House", nullptr, nullptr, 8, 8);
    house->OnClick();
    ASSERT_NE(gptSelectionPointer, nullptr);
    EXPECT_EQ(gptSelectedObject, house);
    EXPECT_TRUE(house->IsSelected());
    float x, y, z;
    gptSelectionPointer->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 460.0f);
    // The pointer floats 32 above the top of the house, which is 30 high and stands on ground at
    // 0.
    EXPECT_FLOAT_EQ(y, 30.0f + 32.0f);
    EXPECT_EQ(gptSelectionPointer->GetScale(), 0.8f);
    EXPECT_EQ(gptSelectionPointer->GetFlags() & ModelInstance::kFlagSecondaryPass, 0);
    EXPECT_EQ(gptSelectionPointer->GetTypeName(), std::string("pointer"));

    // Clicking the selected object again and then another one must each time replace the pointer
    // and not add a second.
    house->OnClick();
    other->OnClick();
    EXPECT_EQ(gptSelectedObject, other);
    EXPECT_EQ(CountStanding(gptSelectionPointer), 1) << "one pointer at a time";
    AnimatedObject3D* pointer = gptSelectionPointer;
    // The pointer is an object too and can be clicked, but it must not become the selection
    // itself.
    pointer->OnClick();
    EXPECT_EQ(gptSelectionPointer, pointer) << "clicking the pointer does nothing";
    EXPECT_EQ(gptSelectedObject, other);

    DestroyObject(other);
    EXPECT_EQ(gptSelectedObject, nullptr);
    EXPECT_EQ(gptSelectionPointer, nullptr) << "the selected object takes its pointer along";
    house->OnClick();
    RemoveSelectionPointer();
    EXPECT_EQ(gptSelectedObject, nullptr);
    EXPECT_EQ(gptSelectionPointer, nullptr);
    DestroyObject(house);
}

TEST_F(GameObject3DTest, ALoadedGameStartsWithoutASelection)
{
    GameObject3D* house = Make("House", nullptr, nullptr, 5, 5);
    // Saved before the click, so the bytes hold an object that was never selected.
    const std::string bytes = Saved(*house);
    house->OnClick();
    auto* loaded = CreateObject<GameObject3D>();
    // Loading any object clears the selection, even though the selected house itself is still
    // standing.
    LoadFrom(*loaded, bytes);
    EXPECT_EQ(gptSelectedObject, nullptr);
    EXPECT_EQ(gptSelectionPointer, nullptr);
    DestroyObject(loaded);
    DestroyObject(house);
}

// Records its hover state.
class HoverHouse : public GameObject3D {
public:
    // The hooks only count, so a test can tell one call from several in successive frames.
    HoverHouse() : GameObject3D("House", nullptr, nullptr, 2, 2, 0) {}
    void OnHover() override { ++hovers; }
    void OnHoverEnd() override { ++ends; }
    int32_t hovers = 0;
    int32_t ends = 0;
};

TEST_F(GameObject3DTest, TheObjectUnderThePointerIsHoveredWhileTheGameViewShows)
{
    RecordingGameHost& host = world.Game().Host();
    host.hasGameWindow = true;
    host.gameViewShown = true;
    auto* first = CreateObject<HoverHouse>();
    auto* second = CreateObject<HoverHouse>();
    // An object that does not answer as interactive, to be found under the pointer but never
    // hovered.
    ModelInstance plain(gptGameMap, nullptr, nullptr);
    Scene& scene = world.GetScene();
    GameSession& session = world.Session();

    scene.objectUnderPointer = first;
    session.FrameStep(); // the pointer has moved from where it was: first frame
    EXPECT_EQ(session.hoverObject, first);
    EXPECT_EQ(session.block.hoverActive, 1);
    EXPECT_EQ(first->hovers, 1);
    session.FrameStep();
    EXPECT_EQ(first->hovers, 1) << "once, when it changes";

    scene.objectUnderPointer = second;
    // A change tells both sides: the old object gets its end and the new one its start in the same
    // frame.
    session.FrameStep();
    EXPECT_EQ(first->ends, 1);
    EXPECT_EQ(second->hovers, 1);

    scene.objectUnderPointer = &plain; // not interactive
    session.FrameStep();
    EXPECT_EQ(second->ends, 1);
    EXPECT_EQ(session.hoverObject, nullptr);
    EXPECT_EQ(session.block.hoverActive, 0);

    // With nothing hovered and the pointer still, the frame step does not take up a new object, so
    // the count stays at 1.
    scene.objectUnderPointer = first;
    session.FrameStep();
    EXPECT_EQ(first->hovers, 1) << "nothing hovered and the pointer still: no change";

    host.gameViewShown = false;
    scene.objectUnderPointer = nullptr;
    session.FrameStep();
    scene.objectUnderPointer = second;
    // Set by hand because the frame step would otherwise see no reason to look. The first object
    // then gets its second end, and the second gets no start.
    session.hoverObject = first; // something hovered: the change is seen
    session.FrameStep();
    EXPECT_EQ(first->ends, 2);
    EXPECT_EQ(second->hovers, 1) << "without the game view nothing is hovered";

    host.gameViewShown = true;
    session.FrameStep(); // still nothing hovered and the pointer still
    // The hover is set by hand again, so that the destruction is what has to clear it; the session
    // would otherwise keep a pointer to freed memory.
    session.hoverObject = second;
    session.block.hoverActive = 1;
    DestroyObject(second);
    EXPECT_EQ(session.hoverObject, nullptr) << "a destroyed object leaves the hover";
    EXPECT_EQ(session.block.hoverActive, 0);
    DestroyObject(first);
}

TEST_F(GameObject3DTest, ADestroyedObjectStopsTheCameraFollowingIt)
{
    // The follow object has to be cleared with the upper bar open and without it, so both states
    // are run.
    for (bool upperBar : {true, false}) {
        world.Game().Host().Open(InGameWindow::kUppermost) = upperBar;
        GameObject3D* house = Make("House", nullptr, nullptr, 5, 5);
        // Set on the camera directly, since the session's own follow call does nothing without the
        // upper bar.
        gptGameCamera->SetFollowObject(house);
        DestroyObject(house);
        EXPECT_EQ(gptGameCamera->GetFollowObject(), nullptr) << (upperBar ? "with" : "without") << " the upper bar";
    }
}

} // namespace
