/*
 * Writes small folders and .pk4 packs into a temporary directory and checks how a PackSystem
 * finds, opens and reads what is in them. The order of steps matters: the folders are scanned when
 * the system is created, so files written later stay unknown until they are registered or a rescan
 * is made. Names become hashed ids, OpenEntry selects a file by id and offset, and reads continue
 * from one current position that belongs to the whole system. The death tests expect bad packs,
 * overlong reads and required but missing files to end the process with exit code 1 and a telling
 * message.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"

#include "Support/Pk4Writer.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A pack system over the current folder, destroyed with the scope.
struct ScopedPacks {
    ScopedPacks() : packs(CreateObject<PackSystem>()) {}
    ~ScopedPacks() { DestroyObject(packs); }
    PackSystem* operator->() const { return packs; }
    PackSystem* packs;
};

int32_t Hash(const std::string& name)
{
    return PackSystem::HashName(name.c_str());
}

// Reads from the current position and moves it on by count. A file with fewer bytes left ends the
// program, so a short result never comes back.
std::string ReadBytes(PackSystem* packs, int32_t count)
{
    std::string bytes(size_t(count), '\0');
    packs->Read(bytes.data(), count);
    return bytes;
}

// The whole content of a data file, as the readers see it.
std::string ReadFile(PackSystem* packs, const std::string& name)
{
    // Opening moves the system's single position, so a read in progress on another file is lost
    // unless it was pushed first.
    const int32_t id = Hash(name);
    packs->OpenEntry(id, 0);
    return ReadBytes(packs, packs->GetEntrySize(id));
}

TEST(PackSystemTest, NameHashIsFixedByThePackFormat)
{
    struct Case {
        const char* name;
        int32_t hash;
    };
    // The values are written out because packs identify their entries by these ids. A hash that is
    // merely consistent with itself would no longer find anything in existing packs.
    const Case cases[] = {
        {"", 7},
        {"a", -865315460},
        {"Terrain.tga", 59706095},
        {"\xe9t\xe9.wav", -922024592}, // bytes above 0x7F count as negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hash(c.name), c.hash) << c.name;

    EXPECT_EQ(Hash("terrain.TGA"), Hash("Terrain.tga"));
    EXPECT_EQ(Hash("abcdefghijklmnopqrstuvwxyz"), Hash("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(Hash("\xf9"), Hash("\xd9")); // 0xF0..0xFF fold onto 0xD0..0xDF
    EXPECT_NE(Hash("\xe9"), Hash("\xc9")); // 0xE0..0xEF do not
    EXPECT_NE(Hash("a.tga"), Hash("b.tga"));
    Hash("Remembered.win");
    EXPECT_STREQ(PackSystem::GetLastName(), "Remembered.win");
}

// Ties are settled in opposite ways for the two kinds of source: among packs the first one opened
// wins, among loose directories the last one scanned.
TEST(PackSystemTest, LaterSourcesShadowEarlierOnesInTheFixedOrder)
{
    TempFolder folder;
    folder.Write("Data/2D/a.pk4", BuildPk4({{"Shared.tga", "pack a"}, {"OnlyA.tga", "a only"}}));
    folder.Write("Data/2D/b.pk4", BuildPk4({{"Shared.tga", "pack b"}, {"Pair.txt", "pack b"}}, 1001));
    folder.Write("Data/3D/c.pk4", BuildPk4({{"Pair.txt", "pack c"}, {"Deep.txt", "pack c"}}));
    // Spelled in a different case from the packed Shared.tga. The hash ignores case, so this is
    // the same id and hides the entries of both packs.
    folder.Write("Data/3D/shared.TGA", "loose in 3D");
    folder.Write("Data/2D/Both.txt", "in 2D");
    folder.Write("Data/UserExtraContent/Both.txt", "in the user's folder");
    ScopedPacks packs;
    ASSERT_EQ(packs->GetPackCount(), 3);

    struct Case {
        const char* name;
        const char* content;
        int32_t kind;
    };
    const Case cases[] = {
        {"Shared.tga", "loose in 3D", kLookupLooseFile}, // a loose file beats every pack
        {"OnlyA.tga", "a only", kLookupPackEntry},
        {"Pair.txt", "pack b", kLookupPackEntry},          // b.pk4 opens before a.pk4, 2D before 3D
        {"Deep.txt", "pack c", kLookupPackEntry},
        {"Both.txt", "in the user's folder", kLookupLooseFile}, // a later directory hides an earlier
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packs->Contains(Hash(c.name), 0), c.kind) << c.name;
        EXPECT_EQ(ReadFile(packs.packs, c.name), c.content) << c.name;
    }
}

TEST(PackSystemTest, PackOrderIgnoresCaseAndSkipsNamesFromZZZZZZZZOn)
{
    TempFolder folder;
    folder.Write("Data/2D/a.pk4", BuildPk4({{"X.txt", "from a"}}));
    // By plain byte values 'B' sorts before 'a', and opening from the greatest name down would
    // then put a.pk4 first. Getting "from B" shows that case is ignored.
    folder.Write("Data/2D/B.pk4", BuildPk4({{"X.txt", "from B"}}));
    // Y.txt exists in this pack alone, so its absence later proves that the pack was not opened,
    // rather than opened and hidden.
    folder.Write("Data/2D/zzzzzzzz.pk4", BuildPk4({{"X.txt", "never"}, {"Y.txt", "never"}}));
    ScopedPacks packs;
    EXPECT_EQ(packs->GetPackCount(), 2);
    EXPECT_EQ(ReadFile(packs.packs, "X.txt"), "from B");
    EXPECT_EQ(packs->Contains(Hash("Y.txt"), 0), kLookupUnknown);
}

TEST(PackSystemTest, WithinOnePackTheLastEntryOfAnIdWins)
{
    TempFolder folder;
    // Inside a pack the last duplicate wins, the reverse of the rule between packs.
    folder.Write("Maps/m.pk4", BuildPk4({{"Twice.txt", "first"}, {"Twice.txt", "second"}}));
    ScopedPacks packs;
    EXPECT_EQ(ReadFile(packs.packs, "Twice.txt"), "second");
}

TEST(PackSystemTest, EntriesAreFoundAfterDirectoriesOfBothStrides)
{
    // The second entry is the one that tests the stride: with a wrong entry size the first would
    // still be found, but the second would be read from the wrong place in the directory.
    for (int32_t version : {1001, 1002, 1003, 1010}) {
        TempFolder folder;
        const std::string pack = BuildPk4({{"One.bin", "0123456789"}, {"Two.bin", "abcdef"}}, version);
        folder.Write("Data/Other/v.pk4", pack);
        ScopedPacks packs;
        EXPECT_EQ(packs->GetEntrySize(Hash("Two.bin")), 6) << version;
        packs->OpenEntry(Hash("Two.bin"), 2);
        EXPECT_EQ(ReadBytes(packs.packs, 4), "cdef") << version;
        // An 8-byte header and 2 * 74 bytes of directory make 156.
        if (version >= 1003) { // two 74-byte entries: the data area starts at 156
            EXPECT_EQ(pack.substr(156, 10), "0123456789");
        }
    }
}

TEST(PackSystemTest, ANestedReadReturnsToTheExactPositionOfTheOuterFile)
{
    TempFolder folder;
    folder.Write("Data/3D/Outer.3dv", "OUTER-FILE-BYTES");
    folder.Write("Data/3D/p.pk4", BuildPk4({{"Inner.tga", "inner"}, {"PackedOuter.win", "packed-outer-data"}}));
    ScopedPacks packs;
    // One loose and one packed outer file, because their positions must be restored in both cases.
    // For the packed one, "packed" is read, the inner file is opened and read, and after the pop
    // the next four bytes must be "-out".
    for (const char* outer : {"Outer.3dv", "PackedOuter.win"}) {
        packs->OpenEntry(Hash(outer), 0);
        const std::string head = ReadBytes(packs.packs, 6);
        packs->PushPosition();
        packs->OpenEntry(Hash("Inner.tga"), 0);
        EXPECT_EQ(ReadBytes(packs.packs, 5), "inner");
        packs->PopPosition();
        EXPECT_EQ(head + ReadBytes(packs.packs, 4), std::string(outer) == "Outer.3dv" ? "OUTER-FILE" : "packed-out");
    }
    packs->PopPosition(); // an empty stack changes nothing
    // Ten bytes of PackedOuter.win have been read by now, so the next is the 'e' of "outer".
    EXPECT_EQ(ReadBytes(packs.packs, 1), std::string(1, 'e'));
    // One push for each pass of the loop; the pops, including the one on the empty stack, are not
    // counted.
    EXPECT_EQ(packs->GetStatistics().pushes, 2);
}

TEST(PackSystemTest, StatisticsCountReadsSeeksAndPushes)
{
    TempFolder folder;
    folder.Write("Data/3D/Loose.3dv", "0123456789");
    folder.Write("Data/3D/p.pk4", BuildPk4({{"Packed.win", "abcdefghij"}}));
    ScopedPacks packs;
    struct Step {
        const char* name;
        int32_t offset;
        int32_t read;
        // A running total, not the seeks of this step alone. Opening at offset 0 adds nothing,
        // even for a packed entry whose data lies behind the pack's directory.
        int32_t seeks; // after the step
    } steps[] = {
        {"Loose.3dv", 0, 4, 0},  // from the start: no seek
        {"Loose.3dv", 3, 2, 1},  // into the file: one
        {"Packed.win", 0, 3, 1}, // a packed entry from its start
        {"Packed.win", 5, 1, 2},
    };
    int64_t bytes = 0;
    int32_t reads = 0;
    for (const Step& step : steps) {
        packs->OpenEntry(Hash(step.name), step.offset);
        ReadBytes(packs.packs, step.read);
        bytes += step.read;
        ++reads;
        EXPECT_EQ(packs->GetStatistics().seeks, step.seeks) << step.name << " at " << step.offset;
    }
    // The steps read 4 + 2 + 3 + 1 = 10 bytes in 4 reads. An exact match also means that loading
    // the pack directory at creation is left out of the statistics.
    EXPECT_EQ(packs->GetStatistics().bytesRead, bytes);
    EXPECT_EQ(packs->GetStatistics().reads, reads);
    packs->PushPosition();
    // Opening at offset 0 leaves the count at 2, so the third seek below can come only from the
    // pop.
    packs->OpenEntry(Hash("Loose.3dv"), 0);
    packs->PopPosition(); // going back is a seek
    EXPECT_EQ(packs->GetStatistics().seeks, 3);
    EXPECT_EQ(packs->GetStatistics().pushes, 1);
    packs->PopPosition(); // nothing to go back to
    EXPECT_EQ(packs->GetStatistics().seeks, 3);
}

TEST(PackSystemTest, ASavedGameRegisteredAfterWritingIsFoundAtOnceAndHidesOthers)
{
    TempFolder folder;
    folder.Write("Data/2D/Quicksave.gms", "old");
    folder.Write("Data/2D/Late.txt", "late");
    ScopedPacks packs;
    const int32_t late = Hash("Late.txt");
    // Looked up before the file exists, so a remembered miss would show up as a failure once it is
    // registered.
    EXPECT_EQ(packs->Contains(Hash("Fresh.gms"), 0), kLookupUnknown);

    folder.Write("Saved Games/Fresh.gms", "fresh game");
    folder.Write("Saved Games/Quicksave.gms", "new quick save");
    packs->RegisterNewFile("Saved Games\\Fresh.gms");
    packs->RegisterNewFile("Saved Games\\Quicksave.gms");
    packs->RegisterNewFile("Saved Games\\");         // nothing after the backslash
    packs->RegisterNewFile("Saved Games\\Missing.gms"); // not on disk

    // Two files from the start and two registered ones. The old Quicksave.gms stays in the list
    // although it is hidden, and the last two calls add nothing.
    EXPECT_EQ(packs->GetLooseFileCount(), 4);
    EXPECT_EQ(ReadFile(packs.packs, "Fresh.gms"), "fresh game");
    EXPECT_EQ(ReadFile(packs.packs, "Quicksave.gms"), "new quick save");
    // Every other loose file keeps answering to its running position.
    int32_t source = 0;
    // A loose file is reported as its negated position in the loose file list. Following -source
    // back to a path shows that the position is still right after the two registrations.
    ASSERT_EQ(packs->Lookup(late, 0, &source, nullptr, nullptr), kLookupLooseFile);
    EXPECT_STREQ(packs->GetLooseFile(-source)->path, ".\\Data\\2D\\Late.txt");
    EXPECT_EQ(ReadFile(packs.packs, "Late.txt"), "late");
}

TEST(PackSystemTest, RescanningFindsFilesWrittenSinceStartUp)
{
    TempFolder folder;
    folder.Write("Maps/Old.smp", "old");
    ScopedPacks packs;
    folder.Write("Maps/New.smp", "new");
    // HasFile joins name and extension before hashing. The 0 makes a missing file an ordinary
    // answer; with 1 it would end the program.
    EXPECT_EQ(packs->HasFile("New", 0, ".smp"), kLookupUnknown);
    packs->RescanLooseFiles();
    EXPECT_EQ(packs->HasFile("New", 0, ".smp"), kLookupLooseFile);
    EXPECT_EQ(ReadFile(packs.packs, "Old.smp"), "old");
}

// The game folder can hold a data folder under two spellings ("data/2D" and "Data/2D"), which the
// program names as one. Both are scanned, at start and after a rescan, whichever appeared later.
TEST(PackSystemTest, BothSpellingsOfADataFolderAreScannedAtStartAndAfterARescan)
{
    TempFolder folder;
    folder.Write("data/2D/Early.tga", "early");
    ScopedPacks packs;
    folder.Write("Data/2D/Late.tga", "late");
    folder.Write("data/2D/Lower.tga", "lower");
    // The rescan has to pick up a folder spelling that did not exist at creation as well as a new
    // file in the one that did.
    packs->RescanLooseFiles();
    EXPECT_EQ(ReadFile(packs.packs, "Early.tga"), "early");
    EXPECT_EQ(ReadFile(packs.packs, "Late.tga"), "late");
    EXPECT_EQ(ReadFile(packs.packs, "Lower.tga"), "lower");
    // A name under both spellings is one file: the one in the folder as the program spells it.
    folder.Write("Data/2D/early.TGA", "upper");
    packs->RescanLooseFiles();
    EXPECT_EQ(ReadFile(packs.packs, "Early.tga"), "upper");
    // Early, Late and Lower. The second spelling of Early replaces the first instead of being
    // listed beside it, unlike files of the same name in different directories. Where the file
    // system ignores case, the write above simply overwrote the file, with the same result.
    EXPECT_EQ(packs->GetLooseFileCount(), 3);
}

TEST(PackSystemTest, AnEmptyHitCacheSlotIsNotTakenForTheIdMinusOne)
{
    TempFolder folder;
    folder.Write("Data/2D/p.pk4", BuildPk4({{"Some.txt", "x"}}));
    ScopedPacks packs;
    // -1 is a valid id, so a cache that marks its empty slots with that value must not report a
    // hit here.
    EXPECT_EQ(packs->Contains(-1, 0), kLookupUnknown);
    // The last field sets the id to -1 directly, so no name that hashes to it is needed. A second
    // system is created because packs are opened at creation.
    folder.Write("Data/2D/q.pk4", BuildPk4({{"", "minus one", 0, -1}}));
    ScopedPacks more;
    EXPECT_EQ(more->Contains(-1, 0), kLookupPackEntry);
}

TEST(PackSystemTest, StdioStreamsSeeOnlyTheirFilesData)
{
    TempFolder folder;
    folder.Write("Data/2D/p.pk4", BuildPk4({{"First.jpg", "JPEGDATA"}, {"Second.jpg", "neighbour"}}));
    folder.Write("Data/2D/Loose.tga", "TGA!");
    ScopedPacks packs;
    // The first round leaves the stream in the middle of the entry. The second checks that opening
    // it again starts from the beginning.
    for (int round = 0; round < 2; ++round) {
        FILE* stream = packs->OpenStdioFile(Hash("First.jpg"));
        ASSERT_NE(stream, nullptr);
        char buffer[64] = {};
        // 64 bytes are asked for and 8 must come back: Second.jpg is in the same pack, and its
        // data must not run into this stream. The zeroed buffer supplies the terminator for the
        // comparison.
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 8u);
        EXPECT_STREQ(buffer, "JPEGDATA");
        EXPECT_EQ(std::fseek(stream, 2, SEEK_SET), 0);
        EXPECT_EQ(std::fgetc(stream), 'E');
        // The entry is 8 bytes long, so 8 would be its end and 9 is the first position outside it.
        EXPECT_NE(std::fseek(stream, 9, SEEK_SET), 0); // past the end of the entry
    }
    FILE* loose = packs->OpenStdioFile(Hash("Loose.tga"));
    ASSERT_NE(loose, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, loose), 4u);
    EXPECT_STREQ(buffer, "TGA!");
}

TEST(PackSystemTest, SizedBlocksAreReadWhole)
{
    TempFolder folder;
    std::string data(8, '\0');
    // The second word is the length, 5 for "hello". The 77 before it has no effect on the result,
    // and the returned block starts after both words.
    const int32_t words[2] = {77, 5};
    std::memcpy(data.data(), words, 8);
    data += "hello";
    // The explicit length is needed because the string would otherwise end at its first zero byte.
    data += std::string("\0\0\0\0\0\0\0\0", 8); // a second block of length 0
    folder.Write("Data/Other/Blocks.bin", data);
    ScopedPacks packs;
    packs->OpenEntry(Hash("Blocks.bin"), 0);
    void* block = nullptr;
    packs->ReadSizedBlock(&block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(block), 5), "hello");
    // The caller frees the block. Clearing the pointer also lets the next check show that a length
    // of 0 leaves no block behind.
    FreeAndNull(block);
    packs->ReadSizedBlock(&block);
    EXPECT_EQ(block, nullptr);
}

TEST(PackSystemTest, AtMostFortyPacksAreOpened)
{
    TempFolder folder;
    for (int i = 0; i < 41; ++i) {
        char name[32];
        // Two digits keep the order of names the same as the order of numbers. Opening runs from
        // p40 down to p01, which makes forty, and p00 is the one left out.
        std::snprintf(name, sizeof name, "Data/Sound/p%02d.pk4", i);
        folder.Write(name, BuildPk4({{"In" + std::to_string(i) + ".wav", "x"}}));
    }
    ScopedPacks packs;
    EXPECT_EQ(packs->GetPackCount(), kMaxPacks);
    EXPECT_EQ(packs->Contains(Hash("In40.wav"), 0), kLookupPackEntry); // greatest names first
    EXPECT_EQ(packs->Contains(Hash("In0.wav"), 0), kLookupUnknown);
}

TEST(PackSystemTest, ListingIgnoresFoldersAndMissingDirectories)
{
    TempFolder folder;
    folder.Write("Data/2D/Sub/Hidden.txt", "in a subfolder");
    folder.Write("Data/2D/Top.txt", "top");
    ScopedPacks packs;
    // Top.txt is the only file counted. The subfolder is neither entered nor listed as a file, and
    // the data directories that do not exist here are passed over.
    EXPECT_EQ(packs->GetLooseFileCount(), 1);
    EXPECT_EQ(packs->Contains(Hash("Sub"), 0), kLookupUnknown);
    EXPECT_EQ(packs->Contains(Hash("Hidden.txt"), 0), kLookupUnknown);
}

// Damaged input and missing files end the program with a clear message, never a crash.
using PackSystemDeathTest = ::testing::Test;

// Returns a copy of the pack with the four bytes at offset replaced by value. The caller must keep
// offset + 4 within the pack.
std::string Damaged(const std::string& pack, size_t offset, int32_t value)
{
    std::string bytes = pack;
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(PackSystemDeathTest, DamagedPacksEndTheProgramCleanly)
{
    const std::string good = BuildPk4({{"A.txt", "aaaa"}, {"B.txt", "bbbb"}});
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The version is at offset 0, the entry count at 4, and the entries start at 8, each with its
    // size at +4 and its data offset at +8. So 8 + 74 + 4 = 86 is the size of the second entry.
    // The count 0x10000000 times 74 does not fit in 32 bits, so a check using a 32-bit product
    // would compare a wrong number. Version 1000 is just below 1001, the lowest one read in the
    // stride test.
    const Case cases[] = {
        {"too old", Damaged(good, 0, 1000), "too old"},
        {"truncated header", good.substr(0, 6), "damaged"},
        {"negative count", Damaged(good, 4, -3), "damaged"},
        {"directory past the end", Damaged(good, 4, 0x10000000), "damaged"},
        {"entry data past the end", Damaged(good, 8 + 74 + 4, 5000), "damaged"},
        {"negative entry offset", Damaged(good, 8 + 8, -100), "damaged"},
        {"negative entry size", Damaged(good, 8 + 4, -1), "damaged"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("Data/2D/bad.pk4", c.bytes);
        // The packs are opened in a child process, which is expected to exit during construction,
        // so the loop can go on to the next case.
        EXPECT_EXIT({ ScopedPacks packs; }, ::testing::ExitedWithCode(1), c.message) << c.name;
    }
}

TEST(PackSystemDeathTest, ReadsStopAtTheEndOfTheirFile)
{
    TempFolder folder;
    folder.Write("Data/2D/p.pk4", BuildPk4({{"Short.bin", "1234"}, {"Next.bin", "5678"}}));
    folder.Write("Data/2D/Loose.bin", "12");
    ScopedPacks packs;
    packs->OpenEntry(Hash("Short.bin"), 0);
    // Short.bin has 4 bytes and another entry shares its pack, so the fifth byte must be refused
    // even though the pack itself may go on.
    EXPECT_EXIT(ReadBytes(packs.packs, 5), ::testing::ExitedWithCode(1), "ended before");
    packs->OpenEntry(Hash("Loose.bin"), 1);
    // One of the two bytes is left after offset 1, so the limit has to count from the opening
    // offset and not from the file's full size.
    EXPECT_EXIT(ReadBytes(packs.packs, 2), ::testing::ExitedWithCode(1), "ended before");
    EXPECT_EXIT(packs->OpenEntry(Hash("Short.bin"), 5), ::testing::ExitedWithCode(1), "ended before");

    // A sized block longer than what is left is refused before anything is allocated.
    std::string data(8, '\0');
    // The length goes in the second word and is close to the largest int32_t, while no data
    // follows the 8 bytes.
    const int32_t words[2] = {0, 0x7FFFFFF0};
    std::memcpy(data.data(), words, 8);
    folder.Write("Data/2D/Huge.bin", data);
    // Huge.bin was written after the system was created and would be unknown without this.
    packs->RescanLooseFiles();
    packs->OpenEntry(Hash("Huge.bin"), 0);
    void* block = nullptr;
    EXPECT_EXIT(packs->ReadSizedBlock(&block), ::testing::ExitedWithCode(1), "ended before");

    // Before any file is opened there is nothing to read.
    ScopedPacks fresh;
    EXPECT_EXIT(ReadBytes(fresh.packs, 1), ::testing::ExitedWithCode(1), "ended before");
}

TEST(PackSystemDeathTest, MissingFilesEndTheProgramOnlyWhenAskedTo)
{
    TempFolder folder;
    folder.Write("Data/2D/Vanishing.txt", "soon gone");
    ScopedPacks packs;
    EXPECT_EQ(packs->HasFile("Nowhere", 0, ".tga"), kLookupUnknown);
    EXPECT_EXIT(packs->HasFile("Nowhere", 1, ".tga"), ::testing::ExitedWithCode(1), "Nowhere.tga");
    // OpenEntry receives just the id, and no source knows it. The name in the message therefore
    // has to be the one remembered when it was hashed.
    EXPECT_EXIT(packs->OpenEntry(Hash("Nowhere.tga"), 0), ::testing::ExitedWithCode(1), "Nowhere.tga");
    // The scan has already listed the file, so the lookup still succeeds and it is the opening
    // itself that fails.
    std::remove(folder.File("Data/2D/Vanishing.txt").c_str());
    EXPECT_EXIT(packs->OpenEntry(Hash("Vanishing.txt"), 0), ::testing::ExitedWithCode(1),
                "Vanishing.txt");
}

} // namespace
