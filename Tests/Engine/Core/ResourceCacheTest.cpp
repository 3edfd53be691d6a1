/*
 * Exercises the resource cache of PackSystem with fake resource kinds, so that no real model, font
 * or texture is loaded. FakeCache registers callbacks that count in gCounters and then makes the
 * pack system; a Get call reaches CreateFake on a miss, and the last release reaches DestroyFake.
 * The tests compare those counters with the cache's records: the object, its use count and its
 * index. The texture tests also write files into a temporary folder and read from the recorded
 * request which images were chosen.
 */
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// A stand-in object of any kind: it remembers what it was made from.
struct FakeResource {
    // A copy, so the tests can still read the request after the Get call that built it has
    // returned.
    ResourceRequest request;
    // Goes down with a device release and up with a creation, so a full display change brings it
    // back to 0.
    int32_t deviceObjects;
};

struct Counters {
    int32_t created = 0;
    int32_t destroyed = 0;
    int32_t deviceCreated = 0;
    int32_t deviceReleased = 0;
    // Makes CreateFake return null, as a loader does that cannot read its file.
    bool refuse = false;
    std::vector<void*> nested; // resources taken while a model was made
};
Counters gCounters;
// The create callback receives only the request, so CreateGreedyModel reaches the cache through
// this pointer.
PackSystem* gPacks = nullptr;

void* CreateFake(const ResourceRequest& request)
{
    if (gCounters.refuse)
        return nullptr;
    ++gCounters.created;
    return CreateObject<FakeResource>(FakeResource{request, 0});
}

// Counting is enough: destroyed against created tells whether the cache let go of each object
// once.
void DestroyFake(void*)
{
    ++gCounters.destroyed;
}

// A model that takes 150 image bags while it is made, so the record array grows under it.
void* CreateGreedyModel(const ResourceRequest& request)
{
    // With the model itself this makes 151 records, more than the 100 the cache starts with, so
    // the array must grow before the outer create call returns.
    for (int32_t i = 0; i < 150; ++i)
        gCounters.nested.push_back(gPacks->GetResource(kResourceImageBag, 5000 + i));
    return CreateFake(request);
}

// Registers the fake kinds and makes a pack system over the current folder; undoes both.
struct FakeCache {
    FakeCache()
    {
        // The counters are global and would otherwise carry over from the test before.
        gCounters = {};
        ResourceKind kind;
        kind.create = CreateFake;
        kind.destroy = DestroyFake;
        // These kinds are registered before the device hooks are set below, so only fonts have
        // them.
        for (uint8_t type : {kResourceModel, kResourceTextureDds, kResourceTextureTga, kResourceTextureJpeg,
                             kResourceImageBag})
            RegisterResourceKind(type, kind);
        kind.createDeviceObjects = [](void* font) {
            ++static_cast<FakeResource*>(font)->deviceObjects;
            ++gCounters.deviceCreated;
        };
        kind.releaseDeviceObjects = [](void* font) {
            --static_cast<FakeResource*>(font)->deviceObjects;
            ++gCounters.deviceReleased;
        };
        RegisterResourceKind(kResourceFont, kind);
        packs = CreateObject<PackSystem>();
        gPacks = packs;
    }
    ~FakeCache()
    {
        // The pack system goes first, while the kinds it may still call are registered.
        DestroyObject(packs);
        gPacks = nullptr;
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int type = 0; type < 256; ++type)
            RegisterResourceKind(uint8_t(type), ResourceKind{});
    }
    PackSystem* packs = nullptr;
};

// Linear search over every record slot, used or free; -1 when no record holds the object.
int32_t IndexOf(const PackSystem* packs, const void* object)
{
    for (int32_t i = 0; i < packs->GetResourceCapacity(); ++i) {
        if (packs->GetResourceRecord(i)->object == object)
            return i;
    }
    return -1;
}

// An object without a record counts as 0 uses, so a released one needs no separate check.
int32_t UseCountOf(const PackSystem* packs, const void* object)
{
    const int32_t index = IndexOf(packs, object);
    return index < 0 ? 0 : packs->GetResourceRecord(index)->useCount;
}

// Model, Font and Texture pointers from the cache really point to a FakeResource here, so they are
// viewed as one and never used as their own type.
const FakeResource* Fake(const void* object)
{
    return static_cast<const FakeResource*>(object);
}

class ResourceCacheTest : public ::testing::Test {
protected:
    // The member hides the free function of the same name, so the call needs the leading "::".
    int32_t UseCountOf(const void* object) const { return ::UseCountOf(packs, object); }
    int32_t IndexOf(const void* object) const { return ::IndexOf(packs, object); }

    // Order matters: the folder is made before the cache, which works over the current folder, and
    // goes away after it.
    TempFolder folder;
    FakeCache cache;
    PackSystem* packs = cache.packs;
};

TEST_F(ResourceCacheTest, OneNameGivesOneSharedObjectUntilTheLastRelease)
{
    Model* first = packs->GetModel("Station.3dv");
    // Different case, same resource: the name is matched without regard to case.
    Model* second = packs->GetModel("station.3DV");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gCounters.created, 1);
    EXPECT_EQ(UseCountOf(first), 2);
    EXPECT_EQ(Fake(first)->request.id, PackSystem::HashName("Station.3dv"));

    packs->ReleaseResource(first);
    EXPECT_EQ(gCounters.destroyed, 0);
    packs->ReleaseResource(second);
    EXPECT_EQ(gCounters.destroyed, 1);
    // The record is given up together with the object.
    EXPECT_EQ(IndexOf(first), -1);

    packs->ReleaseResource(nullptr); // nothing happens
    // The address of a local variable is in no record, so releasing it must change nothing.
    int unknown = 0;
    packs->ReleaseResource(&unknown);
    EXPECT_EQ(gCounters.destroyed, 1);
}

TEST_F(ResourceCacheTest, RecordsOfOneIdButAnotherTypeAreKeptApart)
{
    // A record is found by type and id together; by id alone the second call would return the
    // model.
    const int32_t id = PackSystem::HashName("Signal");
    void* model = packs->GetResource(kResourceModel, id);
    void* bag = packs->GetResource(kResourceImageBag, id);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(bag, nullptr);
    EXPECT_NE(model, bag);
    EXPECT_EQ(Fake(bag)->request.type, kResourceImageBag);
    EXPECT_EQ(UseCountOf(model), 1);
    packs->ReleaseResource(model);
    packs->ReleaseResource(bag);
}

TEST_F(ResourceCacheTest, FontsAreKnownByTheirNumberAndSurviveADisplayChange)
{
    Font* font = packs->GetFont(3);
    EXPECT_EQ(packs->GetFont(3), font);
    Font* other = packs->GetFont(17);
    EXPECT_NE(other, font);
    // A font's id is 123000000 plus its number, so font 3 becomes 123000003.
    EXPECT_EQ(Fake(font)->request.id, 123000003);
    EXPECT_EQ(gCounters.created, 2);

    packs->ReleaseFontResources();
    packs->CreateFontResources();
    // Two fonts, so two calls each way, although font 3 is held twice.
    EXPECT_EQ(gCounters.deviceReleased, 2);
    EXPECT_EQ(gCounters.deviceCreated, 2);
    EXPECT_EQ(Fake(font)->deviceObjects, 0);
    EXPECT_EQ(IndexOf(font) >= 0, true); // the font and its record stay

    // Font 3 was taken twice and needs two releases.
    packs->ReleaseResource(font);
    packs->ReleaseResource(font);
    packs->ReleaseResource(other);
    EXPECT_EQ(gCounters.destroyed, 2);
}

TEST_F(ResourceCacheTest, ANewResourceTakesTheHighestFreeRecordAndTheArrayGrowsByAHundred)
{
    void* a = packs->GetResource(kResourceImageBag, 1);
    void* b = packs->GetResource(kResourceImageBag, 2);
    // The array starts with 100 records and is filled from the top: 99, then 98. Releasing the
    // first frees 99, which the next resource takes.
    EXPECT_EQ(IndexOf(a), 99);
    EXPECT_EQ(IndexOf(b), 98);
    packs->ReleaseResource(a);
    void* c = packs->GetResource(kResourceImageBag, 3);
    EXPECT_EQ(IndexOf(c), 99);

    std::vector<void*> more;
    // Ids 10 to 108 are 99 resources. With b and c already held, 98 of them fill the first 100
    // records; the last one forces the growth to 200 and lands in the new top record, 199.
    for (int32_t id = 10; id < 109; ++id)
        more.push_back(packs->GetResource(kResourceImageBag, id));
    EXPECT_EQ(packs->GetResourceCapacity(), 200);
    EXPECT_EQ(IndexOf(more.back()), 199);
    EXPECT_EQ(packs->GetResource(kResourceImageBag, 2), b); // records survive the growth
    EXPECT_EQ(UseCountOf(b), 2);

    for (void* object : more)
        packs->ReleaseResource(object);
    packs->ReleaseResource(b);
    packs->ReleaseResource(b);
    packs->ReleaseResource(c);
    EXPECT_EQ(gCounters.destroyed, gCounters.created);
}

TEST_F(ResourceCacheTest, AnObjectMayTakeOtherResourcesWhileItIsMade)
{
    ResourceKind greedy;
    greedy.create = CreateGreedyModel;
    greedy.destroy = DestroyFake;
    // Replaces the model kind that FakeCache registered; image bags keep the plain one.
    RegisterResourceKind(kResourceModel, greedy);
    Model* model = packs->GetModel("Big.3dv");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Fake(model)->request.id, PackSystem::HashName("Big.3dv"));
    // The model's own record must be right although the array was enlarged during its creation. A
    // record pointer kept across that call would point into the old array.
    EXPECT_EQ(UseCountOf(model), 1);
    EXPECT_EQ(packs->GetResourceCapacity(), 200);
    for (void* bag : gCounters.nested) {
        EXPECT_EQ(UseCountOf(bag), 1);
        packs->ReleaseResource(bag);
    }
    packs->ReleaseResource(model);
    EXPECT_EQ(gCounters.destroyed, 151);
}

TEST_F(ResourceCacheTest, WhatCannotBeMadeLeavesNoRecordBehind)
{
    gCounters.refuse = true;
    EXPECT_EQ(packs->GetModel("Broken.3dv"), nullptr);
    EXPECT_EQ(packs->GetResource(5, 42), nullptr); // a kind nobody registered
    for (int32_t i = 0; i < packs->GetResourceCapacity(); ++i)
        EXPECT_EQ(packs->GetResourceRecord(i)->useCount, 0) << i;
    gCounters.refuse = false;
    // The failure was not remembered, so the same name succeeds once the loader does.
    Model* model = packs->GetModel("Broken.3dv"); // tried anew
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(UseCountOf(model), 1);
    packs->ReleaseResource(model);
}

// One call of GetTexture and what it should choose. Level 0 is the file ending in _A, level 7 the
// one ending in _H; a name with an extension stands for that single file.
struct TextureCase {
    const char* name;
    std::vector<const char*> files; // in Data/2D
    int32_t firstLevel;
    int32_t levelCount;
    uint8_t type;
    std::vector<const char*> images;
};

TEST(TextureTest, LevelsAndKindsFollowTheFilesThatExist)
{
    // With levels, the first one decides the kind: dds is preferred in the second row, where the
    // run ends at B because C is a tga, and jpg goes before tga in the third. A count of 0 takes
    // both files of the first row, while 5 from level 6 ends at H, the last level.
    const TextureCase cases[] = {
        {"X", {"X_A.jpg", "X_B.jpg"}, 0, 0, kResourceTextureJpeg, {"X_A.jpg", "X_B.jpg"}},
        {"X", {"X_A.dds", "X_B.dds", "X_C.tga"}, 0, 8, kResourceTextureDds, {"X_A.dds", "X_B.dds"}},
        {"X", {"X_A.tga", "X_A.jpg"}, 0, 1, kResourceTextureJpeg, {"X_A.jpg"}},
        {"X", {"X_G.tga", "X_H.tga"}, 6, 5, kResourceTextureTga, {"X_G.tga", "X_H.tga"}},
        {"X", {"X_H.dds"}, 9, 1, kResourceTextureDds, {"X_H.dds"}}, // first level clamped to 7
        {"X", {"X_A.dds", "X_B.dds", "X_C.dds"}, 0, 2, kResourceTextureDds, {"X_A.dds", "X_B.dds"}},
        {"Ground.TGA", {"Ground.TGA"}, 0, 1, kResourceTextureTga, {"Ground.TGA"}},
        {"Sky.dds", {"Sky.dds"}, 0, 1, kResourceTextureDds, {"Sky.dds"}},
        {"Photo.Jpg", {}, 0, 1, kResourceTextureJpeg, {}}, // not found: a texture without image
    };
    for (const TextureCase& c : cases) {
        TempFolder folder;
        // The files are written before the pack system is made, so it finds them without a rescan.
        for (const char* file : c.files)
            folder.Write(std::string("Data/2D/") + file, "image");
        FakeCache cache;
        PackSystem* packs = cache.packs;
        Texture* texture = packs->GetTexture(c.name, c.firstLevel, c.levelCount, 0);
        ASSERT_NE(texture, nullptr) << c.name;
        const ResourceRequest& request = Fake(texture)->request;
        EXPECT_EQ(request.type, c.type) << c.name;
        EXPECT_EQ(request.textureByte, 0) << c.name;
        ASSERT_EQ(request.imageCount, int32_t(c.images.size())) << c.name;
        for (size_t i = 0; i < c.images.size(); ++i)
            EXPECT_EQ(request.imageIds[i], PackSystem::HashName(c.images[i])) << c.name << " " << i;
        // The texture goes by the id of its first image, or of the name asked for when there is
        // none.
        EXPECT_EQ(request.id, PackSystem::HashName(c.images.empty() ? c.name : c.images[0])) << c.name;

        // Another last argument still gives the same texture, so that value is no part of the key.
        EXPECT_EQ(packs->GetTexture(c.name, c.firstLevel, c.levelCount, 127), texture) << c.name;
        EXPECT_EQ(UseCountOf(packs, texture), 2) << c.name;
        packs->ReleaseResource(texture);
        packs->ReleaseResource(texture);
        EXPECT_EQ(gCounters.destroyed, 1) << c.name;
    }
}

TEST(TextureTest, UnknownKindsAndMissingFirstLevelsEndTheProgram)
{
    TempFolder folder;
    folder.Write("Data/2D/X_B.dds", "image"); // the first level decides, and it is missing
    FakeCache cache;
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run; the
    // text is matched against what the child wrote to stderr.
    EXPECT_EXIT(cache.packs->GetTexture("X", 0, 0, 127), ::testing::ExitedWithCode(1), "Texture not found: 'X'");
    EXPECT_EXIT(cache.packs->GetTexture("Shot.png", 0, 1, 127), ::testing::ExitedWithCode(1), "Shot.png");
    // Only the end of the name counts as its extension; a .tga in the middle does not.
    EXPECT_EXIT(cache.packs->GetTexture("Double.tga.bak", 0, 1, 127), ::testing::ExitedWithCode(1), "Double");
}

TEST_F(ResourceCacheTest, TheLeakReportListsEveryRecordStillHeld)
{
    folder.Write("Data/2D/Held_A.dds", "image");
    // The fixture made the pack system before this file was written, so it has to look again.
    packs->RescanLooseFiles();
    SetLoggingEnabled(1);
    SetLogFileName("kvx_debug.txt");
    StartLogFile();

    Texture* texture = packs->GetTexture("Held", 0, 1, 127);
    // A second use of the same record: the report shows one leak with a usedCount of 2.
    packs->GetTexture("Held", 0, 1, 127);
    Model* released = packs->GetModel("Gone.3dv");
    packs->ReleaseResource(released);
    EXPECT_EQ(packs->ReportResourceLeaks(), 1);
    SetLoggingEnabled(0);

    const std::string log = folder.Read("Data/log/kvx_debug.txt"); // "data" meets the existing "Data"
    // The number after # counts the leaks from 0; it is not the record index, which would be 99
    // here.
    const std::regex line("Pack Item leaked  #: *0  id: *" + std::to_string(PackSystem::HashName("Held_A.dds")) +
                          "   type: *2  usedCount: *2  ptr: *[0-9]+   size:");
    EXPECT_TRUE(std::regex_search(log, line)) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("Pack System Leak Count : *1"))) << log;
    // Searching on from the first hit finds no second line, so the released model is not listed.
    EXPECT_EQ(log.find("Pack Item leaked", log.find("Pack Item leaked") + 1), std::string::npos);
    // The report releases nothing, so both uses are still to be given back.
    packs->ReleaseResource(texture);
    packs->ReleaseResource(texture);
}

} // namespace
