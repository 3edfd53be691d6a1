// Building types: the ".bty" reader and its versions, the occupancy grid and its bitmaps, the class
// each type belongs to, the station and class queries, the icons and the footprint block.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/StationNames.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Misc.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds type and class files in memory, writes them to a temporary folder and checks what the
// reader and the type database make of them. The file tests call ReadFile on a local BuildingType,
// which holds its own bitmaps until ReleaseBitmaps. The database tests load a whole session
// through SessionWith, where types are tied to their classes and the port and warehouse types are
// copied. The footprint tests save footprints through a stream, load them back as pending, and
// then damage the saved bytes to see the load refused.
BuildingTypeDef Type(const std::string& name, const std::string& className, uint8_t width = 1, uint8_t depth = 1)
{
    BuildingTypeDef def;
    def.typeName = name;
    def.className = className;
    def.modelName = name;
    def.width = width;
    def.depth = depth;
    return def;
}

// Gives the bytes of a class file; the two flags mark the class as a port or a warehouse.
std::string ClassFile(const std::string& name, uint8_t category, uint8_t portFlag = 0, uint8_t warehouseFlag = 0)
{
    BuildingClassDef def;
    def.name = name;
    def.category = category;
    def.portFlag = portFlag;
    def.warehouseFlag = warehouseFlag;
    return WriteBuildingClassFile(def);
}

// The smallest set of classes the database tests need: a house, a station, and the port and
// warehouse classes whose types are copied per number.
TypeFileList Classes()
{
    return {{BuildingPath("house.bca"), ClassFile("House", kBuildingCategoryHouse)},
            {BuildingPath("station.bca"), ClassFile("Small Station", kBuildingCategoryStation)},
            {BuildingPath("port.bca"), ClassFile("Port", kBuildingCategoryIndustry, 1, 0)},
            {BuildingPath("warehouse.bca"), ClassFile("Warehouse", kBuildingCategoryIndustry, 0, 1)}};
}

// Takes the list by value and returns the longer copy, so calls can be nested and the caller's
// list stays as it was.
TypeFileList With(TypeFileList files, const std::string& file, const BuildingTypeDef& def)
{
    files.push_back({BuildingPath(file), WriteBuildingTypeFile(def)});
    return files;
}

// Compares names exactly and answers null for a missing one. FindIdByName would raise the fatal
// error there, so it can't be used to show that a type is absent.
BuildingType* TypeNamed(const char* name)
{
    for (int32_t n = 0; n < gpdBuildingTypeDB->Count(); ++n) {
        BuildingType* type = gpdBuildingTypeDB->GetTypeAt(n);
        if (std::strcmp(type->typeName, name) == 0)
            return type;
    }
    return nullptr;
}

// A cell takes 32 bytes: 16 sub-cells of 2 bytes, one bit per micro-sample, the highest bit first.
// Cell 1, sub-cell 5, micro-sample 9 is byte 32 + 10 + 1 = 43, mask 0x40.
bool Bit(const uint8_t* bitmap, int32_t cell, int32_t subCell, int32_t micro)
{
    const uint8_t byte = bitmap[cell * 32 + subCell * 2 + micro / 8];
    return (byte & (0x80 >> (micro % 8))) != 0;
}

} // namespace

TEST(BuildingTypeFileTest, ATwoByThreeTypeHasItsGridAndBitmaps)
{
    TempFolder folder;
    BuildingTypeDef def = Type("Depot", "House", 2, 3);
    // Sub-cell rows of the 2 x 3 cells: kind 1 everywhere but one sub-cell of kind 4 and one of kind 2.
    def.subCells = std::vector<std::string>(12, "11111111");
    // The first index is the sub-cell row and the second the column, over 12 rows of 8 columns for
    // the 2 x 3 cells.
    def.subCells[0][5] = '4';
    def.subCells[11][7] = '2';
    const std::string bytes = WriteBuildingTypeFile(def);
    // A cell has 48 x 48 samples at two to a byte, which makes 1,152 bytes.
    EXPECT_EQ(OccupancyGridBytes(def).size(), 6912u) << "2 x 3 x 1152";
    // The 207 bytes stand before the grid and the 148 after it.
    EXPECT_EQ(bytes.size(), 207u + 6912u + 148u);
    folder.Write("depot.bty", bytes);
    BuildingType type = {};
    ASSERT_EQ(type.ReadFile("depot.bty"), TypeFileResult::kRead);
    // Six cells of 32 bytes each, for one kind.
    EXPECT_EQ(type.BitmapBytes(), 192);
    // Kind k is kept at index k - 1, so the grid's kinds 1, 2 and 4 fill the indices 0, 1 and 3.
    EXPECT_EQ(type.present[0], 1);
    EXPECT_EQ(type.present[1], 1);
    EXPECT_EQ(type.present[2], 0);
    EXPECT_EQ(type.present[3], 1);
    EXPECT_EQ(type.bitmaps[2], nullptr) << "an absent kind keeps no bitmap";
    // Sub-cell column 5 of row 0 is cell 1, sub-cell (0, 1): all 16 micro-samples of kind 4.
    for (int32_t micro = 0; micro < 16; ++micro) {
        EXPECT_TRUE(Bit(type.bitmaps[3], 1, 1, micro));
        EXPECT_FALSE(Bit(type.bitmaps[0], 1, 1, micro));
    }
    // Sub-cell 1 of cell 1 starts at byte 34, and all eight of its first micro-samples are set.
    EXPECT_EQ(type.bitmaps[3][1 * 32 + 1 * 2], 0xFF);
    // Row 11, column 7: cell (1, 2) = cell 5, sub-cell (3, 3).
    EXPECT_TRUE(Bit(type.bitmaps[1], 5, 15, 0));
    // The neighbouring sub-cell 14 is of kind 1, so the kind 2 bit must not spill over into it.
    EXPECT_FALSE(Bit(type.bitmaps[1], 5, 14, 0));
    EXPECT_TRUE(Bit(type.bitmaps[0], 0, 0, 0));
    EXPECT_FLOAT_EQ(type.modelScale, 1.0f);
    // This local record was never handed to the database, so the test itself gives the bitmaps
    // back.
    type.ReleaseBitmaps();
}

// A micro-sample covers 3 x 3 samples of the grid, and a single sample of a kind is enough to set
// its bit in that kind's bitmap.
TEST(BuildingTypeFileTest, AMicroSampleTakesEveryKindAmongItsNineSamples)
{
    TempFolder folder;
    BuildingTypeDef def = Type("Mixed", "House");
    // Two samples share a byte, the even one in the high half. Sample 1 x 48 + 4 = 52 is the high
    // half of byte 26, and sample 47 x 48 + 47 = 2,303 is the low half of byte 1,151, the last
    // one.
    std::string grid(1152, '\0');
    // Sample (row 1, column 4) of kind 3: micro-sample (0, 1) of sub-cell (0, 0); sample (47, 47)
    // of kind 2: micro-sample (3, 3) of sub-cell (3, 3).
    grid[(1 * 48 + 4) / 2] = 0x30;
    grid[(47 * 48 + 47) / 2] = 0x02;
    def.rawGrid = grid;
    folder.Write("mixed.bty", WriteBuildingTypeFile(def));
    BuildingType type = {};
    ASSERT_EQ(type.ReadFile("mixed.bty"), TypeFileResult::kRead);
    ASSERT_NE(type.bitmaps[2], nullptr);
    // Column 4 / 3 = 1 and row 1 / 3 = 0 give micro-sample 1, so the mask is 0x80 >> 1.
    EXPECT_EQ(type.bitmaps[2][0], 0x40) << "micro-sample 1 is the second bit from the top";
    EXPECT_EQ(type.bitmaps[2][1], 0x00);
    ASSERT_NE(type.bitmaps[1], nullptr);
    // The last sub-cell holds bytes 30 and 31, and its micro-sample 15 is the lowest bit of byte
    // 31.
    EXPECT_EQ(type.bitmaps[1][31], 0x01) << "micro-sample 15 of the last sub-cell";
    // Samples of value 0 belong to no kind, so they don't make a bitmap for kind 1.
    EXPECT_EQ(type.bitmaps[0], nullptr);
    type.ReleaseBitmaps();
}

TEST(BuildingTypeFileTest, AGridOfSevensLeavesEveryBitmapAbsent)
{
    TempFolder folder;
    BuildingTypeDef def = Type("Ghost", "House");
    // Kind 7 has no bitmap of its own, yet the file is still read without complaint.
    def.subCells = std::vector<std::string>(4, "7777");
    folder.Write("ghost.bty", WriteBuildingTypeFile(def));
    BuildingType type = {};
    ASSERT_EQ(type.ReadFile("ghost.bty"), TypeFileResult::kRead);
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind) {
        EXPECT_EQ(type.bitmaps[kind], nullptr);
        EXPECT_EQ(type.present[kind], 0);
    }
}

// Each version adds to the tail or moves the size factor, so a reader that takes the wrong layout
// gets wrong values in the fields behind it.
TEST(BuildingTypeFileTest, TheSizeFactorAndTheTailMoveWithTheVersion)
{
    struct Case {
        int32_t version;
        // Bytes after the grid. Version 1003 adds 60 for the attachment points and 1004 another 30
        // for the crop name.
        size_t tail;
        int32_t sizeFactor; // as written
        int32_t read;       // as held
        bool points;
        bool crop;
    } cases[] = {
        {1000, 0, 5, 0, false, false},   // ends after the grid: no size factor at all
        {1001, 58, 0, 1, false, false},  // 0 is read as 1
        {1002, 58, 4, 4, false, false},  // right after the two integers
        {1003, 118, 3, 3, true, false},  // after the attachment points
        {1004, 148, 2, 2, true, true},   // after the crop name
    };
    for (const Case& c : cases) {
        TempFolder folder;
        BuildingTypeDef def = Type("Farmhouse", "House");
        def.version = c.version;
        def.sizeFactor = c.sizeFactor;
        def.notInPlacementList = 1;
        def.cropName = "Wheat";
        // The last point used is set to a negative number and to one above 255, so a lost sign or
        // a value cut to one byte shows.
        def.attachPoints[11] = {1, -7, 300};
        const std::string bytes = WriteBuildingTypeFile(def);
        // The length is checked before reading, so a mistake in the writer isn't taken for one in
        // the reader. Version 1004 gives 207 + 1,152 + 148 = 1,507 bytes.
        ASSERT_EQ(bytes.size(), 207 + 1152 + c.tail) << c.version;
        folder.Write("farm.bty", bytes);
        BuildingType type = {};
        ASSERT_EQ(type.ReadFile("farm.bty"), TypeFileResult::kRead) << c.version;
        EXPECT_EQ(type.sizeFactor, c.read) << c.version;
        // The flag is written as 1 in every row, but version 1000 ends before it and leaves the
        // record's 0.
        EXPECT_EQ(type.notInPlacementList, c.version >= 1001 ? 1 : 0);
        EXPECT_EQ(type.attachEnabled[11], c.points ? 1 : 0) << c.version;
        EXPECT_EQ(type.attachPointX[11], c.points ? -7 : 0) << c.version;
        EXPECT_EQ(type.attachPointY[11], c.points ? 300 : 0) << c.version;
        EXPECT_STREQ(type.cropName, c.crop ? "Wheat" : "") << c.version;
        type.ReleaseBitmaps();
    }
}

TEST(BuildingTypeFileTest, SizesThatReadOutsideTheGridAreRefusedWithAMessage)
{
    struct Case {
        uint8_t width, depth, resolution;
        bool read;
        const char* reason;
    } cases[] = {
        {7, 7, 48, true, nullptr},
        {0, 1, 48, false, "side outside 1..7 cells"},
        {1, 8, 48, false, "side outside 1..7 cells"},
        {8, 1, 48, false, "side outside 1..7 cells"},
        {1, 1, 32, false, "grid resolution other than 48"},
        {1, 1, 96, false, "grid resolution other than 48"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // A new capture for each row keeps an earlier row's message from satisfying this one.
        DebugLogCapture log;
        BuildingTypeDef def = Type("Odd", "House", c.width, c.depth);
        def.resolution = c.resolution;
        folder.Write("odd.bty", WriteBuildingTypeFile(def));
        BuildingType type = {};
        EXPECT_EQ(type.ReadFile("odd.bty") == TypeFileResult::kRead, c.read) << int(c.width) << int(c.depth);
        // The accepted 7 x 7 row has no reason and expects no particular message.
        if (c.reason) {
            EXPECT_NE(log.Text().find(c.reason), std::string::npos) << log.Text();
        }
        type.ReleaseBitmaps();
    }
    // A file cut inside its grid or its tail.
    TempFolder folder;
    const std::string whole = WriteBuildingTypeFile(Type("Cut", "House"));
    // The three lengths end in the 207 bytes before the grid, 500 bytes into the grid, and one
    // byte short of the full file.
    for (size_t length : {size_t(100), size_t(207 + 500), whole.size() - 1}) {
        folder.Write("cut.bty", whole.substr(0, length));
        BuildingType type = {};
        EXPECT_EQ(type.ReadFile("cut.bty"), TypeFileResult::kRefused) << length;
        // A refused file must leave no bitmap in the record, even in the last case, where the
        // whole grid was there to read.
        EXPECT_EQ(type.bitmaps[0], nullptr);
    }
}

TEST(BuildingTypeDBTest, TypesTakeTheirClassesAndStationTypesTheirAttachment)
{
    // The two service types get a fixed attachment height by their type name, so the 12 written
    // here has to give way to 129.
    BuildingTypeDef tower = Type("ServiceTower", "Small Station");
    tower.attachY = 12;
    BuildingTypeDef maintenance = Type("maintenance", "Small Station");
    // The class name is in lower case on purpose: it still has to find "Small Station".
    BuildingTypeDef station = Type("TudorStationMed", "small station");
    station.attachX = 24;
    station.attachY = 40;
    TypeFileList files = With(With(With(Classes(), "a.bty", tower), "b.bty", maintenance), "c.bty", station);
    // Neither "port of call" nor "WAREHOUSE big" is the full name of a loaded class, yet both
    // types have to end up with the port and warehouse classes.
    files = With(files, "d.bty", Type("Pier", "port of call"));
    files = With(files, "e.bty", Type("Store", "WAREHOUSE big"));
    files = With(files, "f.bty", Type("Cottage", "House"));
    auto fixture = SessionWith(files);

    EXPECT_EQ(TypeNamed("ServiceTower")->attachY, 129) << "whatever the file says";
    EXPECT_EQ(TypeNamed("maintenance")->attachY, 157);
    int32_t x = 0, y = 0;
    // The point is written to x and y for a station type. Other types answer false.
    ASSERT_TRUE(TypeNamed("TudorStationMed")->GetStationAttachPoint(x, y));
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 40);
    EXPECT_FALSE(TypeNamed("Cottage")->GetStationAttachPoint(x, y)) << "no station";
    EXPECT_EQ(TypeNamed("Cottage")->classId, gptBuildingClassDB->FindIdByName("House"));

    // Every port type belongs to Port00 until the clones are made; then a copy per port number.
    EXPECT_EQ(TypeNamed("Pier"), nullptr) << "renamed to its clone";
    for (int32_t n = 0; n < 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Port%02d", n);
        const BuildingType* port = TypeNamed(name);
        ASSERT_NE(port, nullptr) << name;
        EXPECT_STREQ(port->className, name);
        EXPECT_EQ(port->portNumber, n);
        EXPECT_EQ(port->classId, gptBuildingClassDB->FindIdByName(name));
        ASSERT_NE(port->bitmaps[0], nullptr);
        if (n > 0) {
            // Shared bitmaps would be freed once per copy, so each clone needs its own.
            EXPECT_NE(port->bitmaps[0], TypeNamed("Port00")->bitmaps[0]) << "each copy has its own bitmaps";
        }
        std::snprintf(name, sizeof name, "Warehouse%02d", n);
        EXPECT_NE(TypeNamed(name), nullptr) << name;
    }
    // The four are the tower, the maintenance building, the station and the cottage. Pier and
    // Store are counted among the twelve clones of their kind.
    EXPECT_EQ(gpdBuildingTypeDB->Count(), 4 + 12 + 12);

    // The pair (4, 1) leads to TudorStationMed; a pair with no loaded type gives 0 instead of a
    // fatal error.
    EXPECT_EQ(gpdBuildingTypeDB->FindStationType(4, 1), gpdBuildingTypeDB->FindIdByName("TudorStationMed"));
    EXPECT_EQ(gpdBuildingTypeDB->FindStationType(0, 1), 0) << "no ClpBrd station";
    EXPECT_EQ(gpdBuildingTypeDB->FindStationType(6, 0), 0);
    EXPECT_STREQ(StationStyle[3], "SoWest");
    EXPECT_STREQ(StationKindName[4], "Maintenance");
}

namespace {

// Kept outside the test because the hook is a plain function and can't capture a local variable.
std::string gFatalMessage;

// Returns to the caller instead of ending the program, so a test can look at the message and at
// what the failing call answers afterwards. A null message is kept as an empty one.
void KeepFatalMessage(const char* message)
{
    gFatalMessage = message ? message : "";
}

} // namespace

TEST(BuildingTypeDBTest, AMissingClassOrTypeNameEndsTheProgram)
{
    // The texts 188 and 189 are supplied here because the checks compare the finished messages,
    // with %1 filled by the class name and %2 by the type name.
    auto fixture = SessionWith(Classes(), {}, false,
                               {{188, "class %1 of type %2 is missing"}, {189, "no such building type"}});
    gpfnFatalErrorHook = KeepFatalMessage;
    gFatalMessage.clear();
    BuildingType type = {};
    std::strcpy(type.typeName, "Castle");
    std::strcpy(type.className, "Keep");
    // The class is looked up while the record is added. With "Keep" missing, the call answers 0
    // and adds no type, which the next lookup confirms.
    EXPECT_EQ(gpdBuildingTypeDB->AddRecord(&type, 0, 0, 0), 0);
    EXPECT_EQ(gFatalMessage, "class Keep of type Castle is missing");
    EXPECT_EQ(gpdBuildingTypeDB->FindIdByName("Castle"), 0);
    EXPECT_EQ(gFatalMessage, "no such building type");
    // The hook is global and would otherwise stay in place for the tests that follow.
    gpfnFatalErrorHook = nullptr;
}

TEST(BuildingTypeDBTest, TypesOfAClassByRegion)
{
    BuildingTypeDef a = Type("HouseA", "House");
    // Bit n of the mask stands for region n: 0x01 is region 0 alone, 0x06 is regions 1 and 2, and
    // 0 is no region at all.
    a.regionMask = 0x01;
    BuildingTypeDef b = Type("HouseB", "house");
    b.regionMask = 0x06;
    BuildingTypeDef c = Type("HouseC", "House");
    c.regionMask = 0;
    auto fixture = SessionWith(With(With(With(Classes(), "a.bty", a), "b.bty", b), "c.bty", c));
    EXPECT_EQ(gpdBuildingTypeDB->CountTypesOfClass("HOUSE", 0), 1);
    EXPECT_EQ(gpdBuildingTypeDB->CountTypesOfClass("House", 2), 1);
    EXPECT_EQ(gpdBuildingTypeDB->CountTypesOfClass("House", -1), 2) << "any region: a mask that is not 0";
    // A region number beyond the mask finds nothing.
    EXPECT_EQ(gpdBuildingTypeDB->CountTypesOfClass("House", 40), 0);
    // The position counts from 1, and HouseC is passed over for its empty mask. So 2 is HouseB,
    // while 3 and 0 both give 0.
    EXPECT_EQ(gpdBuildingTypeDB->NthTypeOfClass("House", -1, 2), gpdBuildingTypeDB->FindIdByName("HouseB"));
    EXPECT_EQ(gpdBuildingTypeDB->NthTypeOfClass("House", -1, 3), 0);
    EXPECT_EQ(gpdBuildingTypeDB->NthTypeOfClass("House", -1, 0), 0);
    EXPECT_EQ(gptBuildingClassDB->FindByName("House")->FindBuildingType(), gpdBuildingTypeDB->FindIdByName("HouseA"));
}

// The name is chosen in steps: a bag named after the model, then one for the model's group, then
// one for a commercial model, and the default bag when none of these is in the folder.
TEST(BuildingTypeDBTest, IconBagsByModelGroupAndCommercialModel)
{
    BuildingTypeDef known = Type("Depot", "House");
    BuildingTypeDef single = Type("VicHouse", "House");
    // The odd capitals show that the group name is matched without regard to case.
    single.secondName = "VICTORIANhouses";
    single.sizeFactor = 1;
    // Differs from the single house only in name and size factor, so the factor alone decides
    // between the single-family and the multi-family bag.
    BuildingTypeDef multi = single;
    multi.typeName = multi.modelName = "VicFlats";
    multi.sizeFactor = 2;
    BuildingTypeDef shop = Type("Shop", "House");
    shop.modelName = "CommercialM07";
    BuildingTypeDef lonely = Type("Lonely", "House");
    TypeFileList files = Classes();
    for (const auto& [file, def] : {std::pair{"a.bty", known}, {"b.bty", single}, {"c.bty", multi}, {"d.bty", shop},
                                     {"e.bty", lonely}})
        files = With(files, file, def);
    // Only these four bags exist. The one for multi-family houses is left out so that VicFlats has
    // to fall back.
    for (const char* bag : {"2DDepot.imb", "2DVictorianHousesSinglFam.imb", "2DCommercialMed.imb", "2DDefaultBuilding.imb"})
        files.push_back({std::string("Data/2D/") + bag, "TGAName x\n"});
    auto fixture = SessionWith(files, {}, true);
    char name[64];
    TypeNamed("Depot")->GetIconBagName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "2DDepot.imb");
    TypeNamed("VicHouse")->GetIconBagName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "2DVictorianHousesSinglFam.imb");
    TypeNamed("VicFlats")->GetIconBagName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "2DDefaultBuilding.imb") << "no multi-family bag in the folder";
    TypeNamed("Shop")->GetIconBagName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "2DCommercialMed.imb");
    TypeNamed("Lonely")->GetIconBagName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "2DDefaultBuilding.imb");
}

namespace {

// The arrays are static so that the pointers in the returned record stay valid, but the next call
// writes the codes anew. The end mark needs a place too, so at most 7 sub-cells fit into the 8
// codes.
BuildingFootprint SampleFootprint(int32_t buildingId, int32_t subCells)
{
    static int32_t codes[8];
    static uint8_t patch[5] = {1, 2, 3, 4, 5};
    static float heights[3] = {1.5f, kFootprintUntouchedHeight, -2.0f};
    static uint8_t trees[4] = {0x13, 2, 0x21, 7};
    // The low half of a code is i + 3 and the high half i + 9; only entry 1 carries the kind 4
    // bit. Entry 1 is thus 4 | 10 << 16 with that bit added.
    for (int32_t i = 0; i < subCells; ++i)
        codes[i] = (i + 3) | (i + 9) << 16 | (i == 1 ? kFootprintKind4Bit : 0);
    codes[subCells] = kFootprintSubCellEnd;
    BuildingFootprint footprint = {};
    footprint.buildingId = buildingId;
    footprint.x = 10.25f;
    footprint.y = 4.5f;
    footprint.angle = 1.57f;
    footprint.levelHeight = 33.0f;
    footprint.averageHeight = 31.5f;
    footprint.subCellCount = subCells;
    footprint.subCells = codes;
    footprint.cellRect[0] = 9;
    footprint.cellRect[1] = 11;
    footprint.cellRect[2] = 3;
    footprint.cellRect[3] = 5;
    footprint.colorPatchSize = 5;
    footprint.colorPatch = patch;
    footprint.vertexCount = 3;
    footprint.vertexHeights = heights;
    footprint.treeCount = 2;
    footprint.trees = trees;
    footprint.farmPattern = -1;
    return footprint;
}

} // namespace

TEST(FootprintBlockTest, SavedFootprintsComeBackPendingInTheirCreationOrder)
{
    auto fixture = SessionWith(Classes());
    gpdBuildingTypeDB->AddFootprint(SampleFootprint(7, 4));
    // The second footprint has no sub-cells, so its code list is the end mark alone.
    gpdBuildingTypeDB->AddFootprint(SampleFootprint(3, 0));
    const int32_t out = OpenStream("types.sav", kStreamWriteMemory, 4096, 1);
    gpdBuildingTypeDB->SaveFootprints(out);
    // The stream is closed before the file is read back from the folder.
    CloseStream(out);
    const std::string saved = fixture->Folder().Read("types.sav");
    // The block starts with three integers, and the last is the number of footprints.
    const int32_t header[3] = {0xBABE, 1, 2};
    ASSERT_GE(saved.size(), sizeof header);
    EXPECT_EQ(std::memcmp(saved.data(), header, sizeof header), 0);
    // Id, position and heights; c and c + 1 codes; the rectangle; the patch; the heights; the trees;
    // the farm pattern.
    const size_t first = 24 + 4 + 5 * 4 + 16 + 4 + 5 + 4 + 12 + 4 + 4 + 4;
    const size_t second = 24 + 4 + 1 * 4 + 16 + 4 + 5 + 4 + 12 + 4 + 4 + 4;
    // 12 + 101 + 85 = 198 bytes; the two footprints differ by the four codes of 4 bytes each.
    EXPECT_EQ(saved.size(), 12 + first + second);

    const int32_t in = OpenStream("types.sav", kStreamReadMemory, 0, 1);
    // The load answers the number of bytes it took, so this also shows that nothing is left
    // unread.
    EXPECT_EQ(gpdBuildingTypeDB->LoadFootprints(in), int32_t(saved.size()));
    CloseStream(in);
    ASSERT_EQ(gpdBuildingTypeDB->GetPendingCount(), 2);
    const BuildingFootprint* restored = gpdBuildingTypeDB->PopPendingFootprint();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->buildingId, 7);
    EXPECT_EQ(restored->serial, 0) << "restored footprints carry serial 0";
    EXPECT_FLOAT_EQ(restored->angle, 1.57f);
    ASSERT_EQ(restored->subCellCount, 4);
    EXPECT_EQ(restored->subCells[1], 4 | 10 << 16 | kFootprintKind4Bit);
    EXPECT_EQ(restored->subCells[4], kFootprintSubCellEnd);
    EXPECT_EQ(restored->cellRect[3], 5);
    EXPECT_EQ(restored->colorPatch[4], 5);
    EXPECT_FLOAT_EQ(restored->vertexHeights[1], kFootprintUntouchedHeight);
    EXPECT_EQ(restored->trees[3], 7);
    EXPECT_EQ(restored->farmPattern, -1);
    // Takes the next pending footprint like the call above, but answers only its building id, and
    // 0 when none is left.
    EXPECT_EQ(gpdBuildingTypeDB->PopPendingBuilding(), 3);
    EXPECT_EQ(gpdBuildingTypeDB->PopPendingBuilding(), 0) << "every pending footprint taken";
    gpdBuildingTypeDB->FreePendingFootprints();
    EXPECT_EQ(gpdBuildingTypeDB->GetPendingCount(), 0);
}

TEST(FootprintBlockTest, ADamagedBlockLeavesNothingPending)
{
    auto fixture = SessionWith(Classes());
    gpdBuildingTypeDB->AddFootprint(SampleFootprint(7, 4));
    const int32_t out = OpenStream("types.sav", kStreamWriteMemory, 4096, 1);
    gpdBuildingTypeDB->SaveFootprints(out);
    CloseStream(out);
    const std::string saved = fixture->Folder().Read("types.sav");
    // Works on a fresh copy of the saved bytes each time, so every damaged block has exactly one
    // fault.
    auto withInt = [&saved](size_t offset, int32_t value) {
        std::string bytes = saved;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // The offsets follow the layout above: the count is at byte 8, the first footprint starts at
    // 12 with its sub-cell count 24 bytes in, and its codes start at 40, which puts the end mark
    // after four codes at 56.
    const std::string damaged[] = {
        saved.substr(0, saved.size() - 2), // truncated
        withInt(8, 3),                     // more footprints than stored
        withInt(8, -1),                    // a negative count
        withInt(12 + 24, 1 << 20),         // a sub-cell count beyond any footprint
        withInt(12 + 28 + 16, 77),         // the sub-cell codes without their end mark
    };
    for (const std::string& bytes : damaged) {
        fixture->Folder().Write("damaged.sav", bytes);
        const int32_t in = OpenStream("damaged.sav", kStreamReadMemory, 0, 1);
        // The answer is -1 for the whole block. In the truncated file the first footprint is
        // complete, and even that one must not stay pending.
        EXPECT_EQ(gpdBuildingTypeDB->LoadFootprints(in), -1);
        CloseStream(in);
        EXPECT_EQ(gpdBuildingTypeDB->GetPendingCount(), 0);
        EXPECT_EQ(gpdBuildingTypeDB->PopPendingFootprint(), nullptr);
    }
}
