/*
 * Builds model files in memory, starts a game session on them and registers four engine types, so
 * that a test can stand whole trains on track. A test lays pieces with Row, passes one of the
 * returned ids to MakeTrain, and describes stops with StationStop or Waypoint. All of this works
 * on the global databases, which P, Car and T look up anew on every call; they dereference the
 * result, so an id must belong to a living object.
 */
#pragma once
// A running game with packs for the rail vehicles' models, a row of track and the engine types of a
// steam locomotive with its tender, a cargo car and a car without track points; helpers make cars,
// trains of cars on the track and stops.

#include "Economy/EngineTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"

#include "Support/GameWorldFixture.h"
#include "Support/RailTypes.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleTrackModels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace trainworld {

// The arguments come as x, height, depth but the file's point stores depth second: At(0, 5, 2)
// gives {0, 2, 5}.
inline FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// One triangle standing in the plane of depth 0, as long and as high as the size: Body(30) has
// corners at x 30 and at height 30.
inline std::string Body(float size)
{
    FileMesh mesh;
    mesh.points = {At(0, 0, 0), At(size, 0, 0), At(0, size, 0)};
    mesh.triangles = {FileTriangle{{0, 1, 2}}};
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// The points keep the order of the list, all at x 0 and height 0, so {20, -20} gives one point at
// depth 20 followed by one at depth -20.
inline std::string Points(std::initializer_list<float> depths)
{
    FilePointSet set;
    for (float depth : depths)
        set.points.push_back(At(0, 0, depth));
    FileGroup group;
    group.pointSets = {set};
    return WriteModelFile(3, {group});
}

// Flat gets a body but no track point file, which is what makes it the car without track points.
inline ModelFiles Files()
{
    ModelFiles files = SampleTrackModelFiles();
    ModelFiles own = {
        {"Engine_Body.3dv", Body(30)},      {"Engine_TrackPoint.3dv", Points({20.0f, -20.0f})},
        {"Engine_Truck1.3dv", Body(5)},     {"Engine_Truck2.3dv", Body(5)},
        {"Tender_Body.3dv", Body(20)},      {"Tender_TrackPoint.3dv", Points({10.0f, -10.0f})},
        {"Wagon_Body.3dv", Body(20)},       {"Wagon_TrackPoint.3dv", Points({12.0f, -12.0f})},
        {"Flat_Body.3dv", Body(20)},
    };
    files.insert(files.end(), own.begin(), own.end());
    return files;
}

} // namespace trainworld

class TrainWorld : public ::testing::Test {
protected:
    // The spacing of neighbouring pieces in Row: the third piece stands at x + 0.724.
    static constexpr float kStep = 0.362f;

    TrainWorld()
    {
        engine = AddBareEngineType("Engine", kEngineKindLocomotive, 0.5f);
        tender = AddBareEngineType("Tender", kEngineKindTender, 0.4f);
        wagon = AddBareEngineType("Wagon", kEngineKindCargoCar, 0.45f);
        flat = AddBareEngineType("Flat", kEngineKindCargoCar, 0.45f);
    }

    // A collection's saved block, and the collection's load result over bytes.
    template <class Collection>
    static std::vector<uint8_t> SaveBlock(Collection& collection)
    {
        const int32_t slot = OpenStream("data\\block.bin", kStreamWriteMemory, 1 << 16, 0);
        EXPECT_GE(collection.Save(slot), 0);
        const FileSlot& s = gFileSlots[slot];
        // The slot owns the buffer, so the bytes are copied out before ReleaseMemoryFile;
        // dataLength limits the copy to what was written.
        std::vector<uint8_t> bytes(s.buffer, s.buffer + s.dataLength);
        ReleaseMemoryFile(slot);
        return bytes;
    }
    // The result is handed back without a check, so a test can also feed in damaged bytes and
    // compare the code it gets.
    template <class Collection>
    static int32_t LoadBlock(Collection& collection, const std::vector<uint8_t>& bytes)
    {
        const int32_t slot = OpenMemoryStream("block.bin", bytes.data(), int32_t(bytes.size()));
        const int32_t result = collection.Load(slot);
        CloseStream(slot);
        return result;
    }

    TrackPiece& P(int32_t id) { return *gpdTrackDB->GetPiece(id); }
    RailCar& Car(int32_t id) { return *gpdCarDB->GetCar(id); }
    Train& T(int32_t id) { return *gpdTrainDB->GetTrain(id); }

    // A joined row of committed pieces from (x, y) along x.
    std::vector<int32_t> Row(float x, float y, const std::vector<int32_t>& styles)
    {
        std::vector<int32_t> ids;
        for (size_t n = 0; n < styles.size(); ++n) {
            ids.push_back(gpdTrackDB->AddPiece(x + kStep * float(n), y, 0.0f, kTrackCommitted, 0, styles[n], 1));
            // The first piece has no predecessor; each later one is joined to the piece before it.
            if (n > 0) {
                EXPECT_TRUE(gpdTrackDB->ConnectPieces(ids[n - 1], ids[n], true, true));
            }
        }
        return ids;
    }

    // A train of the cars (head first), its head car standing on the piece at the offset.
    int32_t MakeTrain(const std::vector<int32_t>& types, int32_t piece, float offset, int32_t company = 0)
    {
        const int32_t id = gpdTrainDB->AddTrain(company);
        Train& train = T(id);
        for (int32_t type : types) {
            const int32_t car = gpdCarDB->AddCar(type, 0, 5.0f, 5.0f, 1);
            EXPECT_NE(car, 0);
            train.AppendCar(Car(car));
        }
        // The head goes onto the track first, because the cars behind take their places from it.
        RailCar& head = Car(train.headCar);
        head.direction = 1;
        head.SetPiece(piece, offset);
        // Walks from the head to the tail, so that the car ahead is already placed whenever
        // FollowCarAhead runs.
        for (RailCar* car = head.GetNextCar(); car; car = car->GetNextCar())
            car->FollowCarAhead();
        return id;
    }

    // The station id is narrowed to 16 bits and so has to lie within 0 to 65535.
    static STrainStop StationStop(int32_t station)
    {
        STrainStop stop{};
        stop.station = uint16_t(station);
        stop.singleCargo = 900;
        return stop;
    }
    // The flag tells this stop from a station stop; the place is a track piece id and station is
    // not set.
    static STrainStop Waypoint(int32_t piece)
    {
        STrainStop stop{};
        stop.flags = STrainStop::kFlagWaypoint;
        stop.piece = piece;
        return stop;
    }

    // Being a member, the session is up before the constructor body adds the engine types. The
    // pack names match the prefixes of the model files, and the texts are keyed by their ids.
    GameWorldFixture world{trainworld::Files(), {"Engine", "Tender", "Wagon", "Flat", "Infrastructure", "CargoIcons", "CargoModels"},
                           {{193, "%1: a rail car names a model that no engine type has"}, {273, "Train %1"},
                            {274, "No stop"}, {275, "Waypoint at %1, %2"}}};
    int32_t engine = 0, tender = 0, wagon = 0, flat = 0;
};
