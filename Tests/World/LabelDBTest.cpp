/*
 * Checks the map's text labels: each is a record with a marker standing on the map, created, found
 * and removed by the same id. Labels are written to a memory stream and read back into a fresh
 * database, which shows that ids, texts, kinds and positions survive and that cut-off data is
 * refused. Names are also swapped for those of the interface language on maps that have a
 * translation.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Support/SessionFixture.h"
#include "World/LabelDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class LabelDBTest : public ::testing::Test {
protected:
    // The bytes are read from the file after the stream is closed, so a failed close shows up here
    // first.
    std::string Save()
    {
        const int32_t slot = OpenStream("labels.bin", kStreamWriteMemory, 4096, 1);
        EXPECT_GE(slot, 0);
        gpdLabelDB->Save(slot);
        EXPECT_EQ(CloseStream(slot), 1);
        return session.Folder().Read("labels.bin");
    }
    // The map's labels replaced by those read from the bytes; the load's result.
    int32_t Load(const std::string& bytes)
    {
        session.Folder().Write("read.bin", bytes);
        // Starting from a new, empty database proves that whatever is found afterwards came from
        // the bytes.
        DestroyObject(gpdLabelDB);
        gpdLabelDB = CreateObject<LabelDB>();
        const int32_t slot = OpenStream("read.bin", kStreamReadMemory, 0, 1);
        EXPECT_GE(slot, 0);
        const int32_t result = gpdLabelDB->Load(slot);
        CloseStream(slot);
        return result;
    }
    // The buffer of 64 leaves room for the longest text, 40 characters and its terminator.
    std::string Text(int32_t id)
    {
        char text[64];
        gpdLabelDB->GetText(id, text, int32_t(sizeof text));
        return text;
    }

    SessionFixture session;
};

TEST_F(LabelDBTest, ANewLabelHoldsItsTextKindAndIdAndStandsAtItsTile)
{
    ASSERT_NE(gpdLabelDB, nullptr);
    const int32_t empty = gpdLabelDB->AddLabel(3.0f, 4.0f, nullptr, 1);
    const int32_t sea = gpdLabelDB->AddLabel(10.5f, 12.0f, "North Sea 100%", 0);
    // 60 characters go in and 40 remain.
    const int32_t cut = gpdLabelDB->AddLabel(1.0f, 1.0f, std::string(60, 'w').c_str(), 2);
    EXPECT_EQ(Text(empty), "") << "the record's first text is overwritten";
    EXPECT_EQ(Text(sea), "North Sea 100%") << "shown unchanged";
    EXPECT_EQ(Text(cut), std::string(40, 'w'));
    const LabelRecord* record = gpdLabelDB->GetLabel(sea);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(int32_t{record->id}, sea);
    EXPECT_EQ(int32_t{record->kind}, 0);
    EXPECT_EQ(gpdLabelDB->GetLength(sea), 715);
    LabelMarker* marker = gpdLabelDB->GetMarker(sea);
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->GetTileX(), 10.5f, 1e-3f);
    EXPECT_NEAR(marker->GetTileY(), 12.0f, 1e-3f);
    EXPECT_STREQ(marker->GetTypeName(), "Marker01") << "no Marker11 model in the folder";
    // Removing the record takes its marker along; the other two labels stay.
    gpdLabelDB->RemoveRecord(sea);
    EXPECT_EQ(gpdLabelDB->GetMarker(sea), nullptr);
    EXPECT_EQ(gpdLabelDB->Count(), 2);
}

TEST_F(LabelDBTest, APlainLabelIsSeenOnlyInTheEditor)
{
    const int32_t plain = gpdLabelDB->AddLabel(3.0f, 4.0f, "Lake", 0);
    const int32_t shown = gpdLabelDB->AddLabel(5.0f, 4.0f, "Hills", 1);
    EXPECT_EQ(gpdLabelDB->GetMarker(plain)->IsHidden(), 1);
    EXPECT_EQ(gpdLabelDB->GetMarker(shown)->IsHidden(), 0);
    // The same marker answers differently once the editor is on, so visibility is worked out when
    // asked, not fixed at creation.
    session.Host().editorMode = true;
    EXPECT_EQ(gpdLabelDB->GetMarker(plain)->IsHidden(), 0);
}

TEST_F(LabelDBTest, LabelsComeBackFromTheirSavedBlock)
{
    const int32_t a = gpdLabelDB->AddLabel(3.0f, 4.0f, "Po River", 1);
    const int32_t b = gpdLabelDB->AddLabel(20.25f, 8.0f, "Alps", 0);
    const std::string bytes = Save();
    // A good load returns the number of bytes it read, here the whole block.
    ASSERT_EQ(Load(bytes), int32_t(bytes.size()));
    ASSERT_EQ(gpdLabelDB->Count(), 2);
    EXPECT_EQ(Text(a), "Po River");
    EXPECT_EQ(Text(b), "Alps");
    EXPECT_EQ(int32_t{gpdLabelDB->GetLabel(a)->kind}, 1);
    EXPECT_EQ(int32_t{gpdLabelDB->GetLabel(b)->kind}, 0);
    EXPECT_NEAR(gpdLabelDB->GetMarker(b)->GetTileX(), 20.25f, 1e-3f);
    // Saving again must reproduce the block byte for byte, which also covers fields not compared
    // above.
    EXPECT_EQ(Save(), bytes);
}

TEST_F(LabelDBTest, ADamagedBlockIsRefusedAndATextWithoutItsEndIsCut)
{
    const int32_t id = gpdLabelDB->AddLabel(3.0f, 4.0f, "Ionian Sea", 1);
    // Overwrites the entire text field, terminator included; loading must end the text itself
    // after 40 characters.
    std::memset(gpdLabelDB->GetLabel(id)->text, 'z', sizeof(LabelRecord::text));
    const std::string bytes = Save();
    ASSERT_GT(Load(bytes), 0);
    EXPECT_EQ(Text(id), std::string(40, 'z'));
    // Cuts near the start, in the middle and one byte before the end. Each must give -1 and leave
    // no half-read labels behind.
    for (size_t cut : {size_t(2), size_t(10), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_EQ(Load(bytes.substr(0, cut)), -1) << cut;
        EXPECT_EQ(gpdLabelDB->Count(), 0) << cut;
    }
}

TEST_F(LabelDBTest, LabelsOfAShippedMapTakeTheInterfaceLanguagesNames)
{
    struct Case {
        const char* map;
        int32_t language;
        const char* text;
        const char* expected;
    };
    // The rows show that the map's extension is optional, that case is ignored in map and label
    // names, and that a label must match in full: "Alps 2" stays. Languages 0 and 7 and an unknown
    // map change nothing.
    const Case cases[] = {
        {"Italy.gmp", 1, "Alps", "Alpen"},          {"tutorial_1.gmp", 1, "alps", "Alpen"},
        {"Tutorial_2", 3, "Tiber River", "Tevere"}, {"Italy.gmp", 2, "Ionian Sea", "Mer Ionienne"},
        {"Italy.gmp", 0, "Alps", "Alps"},           {"Italy.gmp", 7, "Alps", "Alps"},
        {"Nowhere.gmp", 1, "Alps", "Alps"},         {"Italy.gmp", 1, "Alps 2", "Alps 2"},
    };
    for (const Case& c : cases) {
        const int32_t id = gpdLabelDB->AddLabel(3.0f, 4.0f, c.text, 1);
        gpdLabelDB->LocalizeNames(c.map, c.language);
        EXPECT_EQ(Text(id), c.expected) << c.map << " " << c.language << " " << c.text;
        // Leaves a single label in the database for each case.
        gpdLabelDB->RemoveRecord(id);
    }
}

} // namespace
