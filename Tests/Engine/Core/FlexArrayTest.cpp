/*
 * Tests a record collection that hands out ids from 1, can keep up to three sorted orders beside
 * the id order, and saves to and loads from a stream. The first cases work in memory, with small
 * helpers to add a record, read its value and walk an order. The later fixture goes through real
 * files: SaveForm turns a collection into a byte string and LoadForm does the reverse. Tests can
 * thus alter or cut the bytes between the two and check that the load returns -1 and leaves an
 * empty collection that takes records again.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"
#include "Engine/Core/Memory.h"

#include "Support/AllocationWatch.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A fixed collection of int32 records with orders 1 and 2 kept.
flexarray* MakeNumbers(int32_t capacity = 10, int32_t growth = 5)
{
    // The arguments are the fixed-record flag, the record size, the first capacity, the growth
    // step and one flag each for orders 1, 2 and 3.
    return CreateObject<flexarray>(1, 4, capacity, growth, 1, 1, 0);
}

int32_t Add(flexarray& c, int32_t value, int32_t key2 = 0)
{
    return c.AddRecord(&value, 4, key2, 0);
}

// The id must be in use: GetById returns null for a free one, and the copy would read from it.
int32_t ValueOf(const flexarray& c, int32_t id)
{
    int32_t value;
    std::memcpy(&value, c.GetById(id), 4);
    return value;
}

std::vector<int32_t> Walk(flexarray& c, int32_t order)
{
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < c.Count(); ++n)
        ids.push_back(c.IdAt(n, order));
    return ids;
}

// An object from CreateObject has to go back through DestroyObject, so the plain delete of
// unique_ptr is replaced.
struct Destroy {
    void operator()(flexarray* c) const { DestroyObject(c); }
};
using Collection = std::unique_ptr<flexarray, Destroy>;

TEST(FlexArrayTest, IdsAreHandedOutLowestFreeFirstAndGrowByTheStep)
{
    Collection c(MakeNumbers(10, 5));
    EXPECT_EQ(Add(*c, 100), 1);
    EXPECT_EQ(Add(*c, 200), 2);
    EXPECT_EQ(Add(*c, 300), 3);
    c->RemoveRecord(2);
    EXPECT_EQ(c->GetById(2), nullptr);
    EXPECT_EQ(Add(*c, 222), 2);
    for (int32_t i = 4; i <= 9; ++i)
        EXPECT_EQ(Add(*c, i), i);
    // Id 0 is not handed out, so a capacity of 10 holds nine records. The tenth needs id 10 and
    // grows the capacity by 5 to 15.
    EXPECT_EQ(c->Capacity(), 10);
    EXPECT_EQ(Add(*c, 10), 10);
    EXPECT_EQ(c->Capacity(), 15);
    EXPECT_EQ(c->Count(), 10);
    EXPECT_EQ(ValueOf(*c, 2), 222);
    EXPECT_EQ(ValueOf(*c, 10), 10);

    struct Probe {
        int32_t id;
        bool used;
    };
    // Id 11 lies inside the capacity but is unused, 15 is the first beyond it. Numbers outside the
    // range read as free, and the three queries must agree.
    for (const Probe& p : {Probe{0, false}, Probe{-1, false}, Probe{1, true}, Probe{11, false},
                           Probe{15, false}, Probe{1000, false}}) {
        EXPECT_EQ(c->IsUsed(p.id), p.used ? 1 : 0) << p.id;
        EXPECT_EQ(c->IsFree(p.id) != 0, !p.used) << p.id;
        EXPECT_EQ(c->GetById(p.id) != nullptr, p.used) << p.id;
    }
}

TEST(FlexArrayTest, AfterClearingEvenASmallGrowthStepSuppliesIdOne)
{
    // Clearing drops the capacity to 0. From there a step of 0 would add no slot and a step of 1
    // just slot 0, which is no id, so growth has to reach slot 1 whatever the step.
    for (int32_t growth : {0, 1, 2}) {
        flexarray c(1, 4, 10, growth, 0, 0, 0);
        Add(c, 5);
        c.ClearAll();
        EXPECT_EQ(c.Capacity(), 0);
        EXPECT_EQ(Add(c, 6), 1) << growth;
        EXPECT_EQ(Add(c, 7), 2) << growth;
        EXPECT_EQ(ValueOf(c, 2), 7);
    }
}

TEST(FlexArrayTest, OrderOneIsTheInsertionOrderAndCanBeReKeyed)
{
    Collection c(MakeNumbers());
    const int32_t a = Add(*c, 1);
    const int32_t b = Add(*c, 2);
    const int32_t d = Add(*c, 3);
    // Keys start at 11000 and rise by 1000 with each record added, which leaves gaps for moving a
    // record between two others.
    EXPECT_EQ(c->GetIndexKey(a), 11000);
    EXPECT_EQ(c->GetIndexKey(b), 12000);
    EXPECT_EQ(c->GetIndexKey(d), 13000);
    c->SetIndexKey(d, 11500);
    EXPECT_EQ(Walk(*c, 1), (std::vector<int32_t>{a, d, b}));
    EXPECT_EQ(c->PositionOf(d, 1), 1);
    EXPECT_EQ(c->GetIndexKey(99), 0);

    // Before this the order is a, d, b. Two keys are rewritten while d keeps 11500, so d falls
    // behind both instead of staying in the middle.
    c->SwapInIndex(a, b, 1); // keys become the swapped positions: a 2, b 0
    EXPECT_EQ(Walk(*c, 1), (std::vector<int32_t>{b, a, d}));
    EXPECT_EQ(c->GetIndexKey(b), 0);
    EXPECT_EQ(c->GetIndexKey(a), 2);
}

TEST(FlexArrayTest, CallerKeysSortOrderTwoAndEqualKeysKeepTheirArrival)
{
    Collection c(MakeNumbers());
    // Ids follow arrival, 1 to 7, so order 2 must read 2, 5, 4, 1, 3, 7, 6: the two records with
    // key 10 first, and those with key 50 as they came.
    const int32_t keys[] = {50, 10, 50, 30, 10, 70, 50};
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 0; i < 7; ++i)
        expected.push_back({keys[i], Add(*c, i, keys[i])});
    // A stable sort leaves equal keys in arrival order, which makes it a model of the rule under
    // test; std::sort gives no such guarantee.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<int32_t> ids;
    for (const auto& entry : expected)
        ids.push_back(entry.second);
    EXPECT_EQ(Walk(*c, 2), ids);

    c->RemoveRecord(ids[0]);
    c->RemoveRecord(ids.back());
    ids.erase(ids.begin());
    ids.pop_back();
    EXPECT_EQ(Walk(*c, 2), ids);
}

TEST(FlexArrayTest, EveryWalkVisitsEachIdOnceInAnyDirection)
{
    Collection c(MakeNumbers(4, 3));
    std::mt19937 random(11);
    std::vector<int32_t> alive;
    // Sixty records on twenty possible keys force ties, and a first capacity of 4 with a step of 3
    // forces repeated growth.
    for (int32_t i = 0; i < 60; ++i)
        alive.push_back(Add(*c, i, int32_t(random() % 20)));
    for (int32_t i = 0; i < 20; ++i) {
        const size_t at = random() % alive.size();
        c->RemoveRecord(alive[at]);
        alive.erase(alive.begin() + long(at));
    }
    std::sort(alive.begin(), alive.end());
    EXPECT_EQ(c->Count(), int32_t(alive.size()));

    for (int32_t order = 0; order < 3; ++order) {
        const std::vector<int32_t> forward = Walk(*c, order);
        std::vector<int32_t> sorted = forward;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, alive) << "order " << order;
        if (order == 0) {
            EXPECT_EQ(forward, alive);
        }

        std::vector<int32_t> backward;
        for (int32_t n = c->Count() - 1; n >= 0; --n)
            backward.push_back(c->IdAt(n, order));
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward) << "order " << order;

        // Random positions after the forward and backward passes show that an answer does not
        // depend on the position asked for before. PositionOf must invert IdAt.
        for (int32_t probe = 0; probe < 200; ++probe) {
            const int32_t n = int32_t(random() % uint32_t(c->Count()));
            ASSERT_EQ(c->IdAt(n, order), forward[size_t(n)]) << "order " << order << " position " << n;
            EXPECT_EQ(c->PositionOf(forward[size_t(n)], order), n);
        }
        EXPECT_EQ(c->IdAt(c->Count(), order), 0) << "order " << order;
        EXPECT_EQ(c->IdAt(-1, order), 0);
    }
    EXPECT_EQ(c->IdAt(0, 3), 0); // an order that is not kept
    EXPECT_EQ(c->GetRecordAt(0), c->GetById(alive[0]));
}

TEST(FlexArrayTest, VariableRecordsKeepTheirLengthUpTo65535)
{
    flexarray c(0, 999, 4, 4, 1, 0, 0);
    // The size of 999 is not used for variable records: their slots have one size of their own,
    // whatever the length of the data.
    EXPECT_EQ(c.RecordSize(), kFlexVariableSlot);
    const std::string big(65535, 'q');
    const int32_t empty = c.AddRecord("", 0, 0, 0);
    const int32_t one = c.AddRecord("x", 1, 0, 0);
    const int32_t full = c.AddRecord(big.data(), 65535, 0, 0);
    EXPECT_EQ(c.GetLength(empty), 0);
    EXPECT_EQ(c.GetLength(one), 1);
    EXPECT_EQ(c.GetLength(full), 65535);
    EXPECT_EQ(std::memcmp(c.GetById(full), big.data(), big.size()), 0);
    EXPECT_EQ(c.AddRecord(big.data(), 65536, 0, 0), 0); // would not fit the 16-bit length
    EXPECT_EQ(c.AddRecord(big.data(), -1, 0, 0), 0);
    EXPECT_EQ(c.Count(), 3);
}

// A database whose records each own a heap object.
class OwningCollection : public flexarray {
public:
    OwningCollection() { Init(1, int32_t(sizeof(int32_t*)), 2, 2, 1, 0, 0); }
    // Clearing has to happen in this destructor. Here virtual calls still reach the RemoveRecord
    // above and the freed list still exists; in the base destructor neither holds, and the objects
    // would leak.
    ~OwningCollection() override { ClearAll(); }

    int32_t AddRecord(const void*, int32_t, int32_t key2, int32_t key3) override
    {
        int32_t* owned = static_cast<int32_t*>(AllocateMemory(4));
        *owned = ++made;
        // A fixed record is copied at the collection's record size, so the length of 0 does not
        // matter. What is stored is the pointer, not the object.
        return flexarray::AddRecord(&owned, 0, key2, key3);
    }
    void RemoveRecord(int32_t id) override
    {
        // The object is freed before the base call gives up the slot that holds its pointer. A
        // free id yields null and frees nothing.
        int32_t** slot = static_cast<int32_t**>(GetById(id));
        if (slot) {
            freed.push_back(**slot);
            FreeAndNull(*slot);
        }
        flexarray::RemoveRecord(id);
    }

    int32_t made = 0;
    std::vector<int32_t> freed;
};

TEST(FlexArrayTest, ClearingADatabaseFreesEachOwnedObjectOnce)
{
    OwningCollection c;
    for (int32_t i = 0; i < 7; ++i)
        c.AddRecord(nullptr, 0, 0, 0);
    // Removing id 3 first leaves a hole that clearing must skip, or the list would hold 3 twice.
    c.RemoveRecord(3);
    c.ClearAll();
    std::vector<int32_t> freed = c.freed;
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c.freed.front(), 3);
    EXPECT_EQ(c.freed[1], 1); // then lowest id first
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.KeyCounter(), 0);
}

class FlexArrayStreamTest : public ::testing::Test {
protected:
    std::string SaveForm(flexarray& c, int32_t padded = 0)
    {
        const int32_t slot = OpenStream("form.sav", kStreamWriteMemory, 200000, 1);
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_GE(slot, 0);
        EXPECT_EQ(c.Save(slot, padded), c.Capacity());
        CloseStream(slot);
        return folder.Read("form.sav");
    }

    // stored is the length of the records in the file where it differs from the slots; 0 takes the
    // collection's own size. The result is the number of bytes read, or -1 when the form is
    // refused.
    int32_t LoadForm(flexarray& c, const std::string& bytes, int32_t stored = 0,
                     int32_t mode = kStreamReadMemory)
    {
        folder.Write("load.sav", bytes);
        const int32_t slot = OpenStream("load.sav", mode, 0, 1);
        EXPECT_GE(slot, 0);
        const int32_t result = c.Load(slot, stored);
        CloseStream(slot);
        return result;
    }

    TempFolder folder;
};

TEST_F(FlexArrayStreamTest, ASavedFormLoadsIntoTheSameContentAndSavesByteForByte)
{
    Collection c(MakeNumbers(4, 3));
    // The capacity grows from 4 over 7 to 10. key2 takes just the values 98 to 100, so order 2
    // holds ties whose arrival order must survive the load too.
    for (int32_t i = 0; i < 9; ++i)
        Add(*c, i * 11, 100 - i % 3);
    c->RemoveRecord(4);
    c->RemoveRecord(7);
    // The high key puts id 2 last in order 1, so that order no longer matches the ids.
    c->SetIndexKey(2, 99999);
    const std::string form = SaveForm(*c);

    for (int32_t mode : {kStreamReadMemory, kStreamReadDisk, kStreamReadWindow}) {
        Collection loaded(MakeNumbers(50, 50));
        EXPECT_EQ(LoadForm(*loaded, form, 0, mode), int32_t(form.size())) << mode;
        EXPECT_EQ(loaded->Capacity(), c->Capacity());
        EXPECT_EQ(loaded->GrowthStep(), 3); // the layout fields come from the saved form
        EXPECT_EQ(loaded->InitialCapacity(), 4);
        EXPECT_EQ(loaded->Count(), c->Count());
        for (int32_t order = 0; order < 3; ++order)
            EXPECT_EQ(Walk(*loaded, order), Walk(*c, order)) << order;
        for (int32_t id = 1; id < c->Capacity(); ++id) {
            ASSERT_EQ(loaded->IsUsed(id), c->IsUsed(id)) << id;
            if (c->IsUsed(id)) {
                EXPECT_EQ(ValueOf(*loaded, id), ValueOf(*c, id));
                EXPECT_EQ(loaded->GetIndexKey(id), c->GetIndexKey(id));
            }
        }
        EXPECT_EQ(SaveForm(*loaded), form) << mode;

        // Id 4 is the lowest free one, yet its key is 20000: the saved counter stands at the 9
        // records ever added, not at the 7 still present.
        const int32_t next = Add(*loaded, 1234);
        EXPECT_EQ(next, 4);
        EXPECT_EQ(loaded->GetIndexKey(next), 11000 + 9 * 1000); // the keys continue where they stopped
    }
}

TEST_F(FlexArrayStreamTest, AKeyCounterAtItsLimitFromASavedFormWrapsInsteadOfOverflowing)
{
    Collection c(MakeNumbers(4, 3));
    Add(*c, 5);
    std::string form = SaveForm(*c);
    const int32_t top = INT32_MAX;
    std::memcpy(form.data() + 24, &top, 4); // the seventh header word: the key counter
    Collection loaded(MakeNumbers(4, 3));
    ASSERT_EQ(LoadForm(*loaded, form), int32_t(form.size()));
    ASSERT_EQ(loaded->KeyCounter(), INT32_MAX);
    // Adding one to the largest int32 is undefined in signed arithmetic, so the counter has to
    // wrap in a defined way while the record is still accepted.
    const int32_t next = Add(*loaded, 6);
    EXPECT_NE(next, 0);
    EXPECT_EQ(loaded->KeyCounter(), INT32_MIN);
}

TEST_F(FlexArrayStreamTest, VariableRecordsOfEveryLengthSurviveASaveAndLoad)
{
    // Capacity 3 holds ids 1 and 2; the third record grows it by 4 to 7. Hence the seven nodes and
    // the single bitmap byte in the offset below.
    flexarray c(0, 6, 3, 4, 0, 0, 1);
    const std::string big(65535, '\x7f');
    c.AddRecord("", 0, 0, 30);
    c.AddRecord("z", 1, 0, 10);
    c.AddRecord(big.data(), 65535, 0, 20);
    const std::string form = SaveForm(c);
    // The 6-byte slot's address bytes are written as zero: slot of id 1 after the header, the
    // orders (one with 7 nodes) and the bitmap.
    const size_t firstRecord = 28 + 12 * 4 + 7 * 12 + 1;
    // Record 1 is empty, so its six slot bytes are zero, length included, and the other two begin
    // the slot of id 2. Live addresses there would make the same content save differently from run
    // to run.
    EXPECT_EQ(form.substr(firstRecord, 8), std::string("\0\0\0\0\0\0\0\0", 8));

    flexarray loaded(0, 6, 3, 4, 0, 0, 1);
    ASSERT_EQ(LoadForm(loaded, form), int32_t(form.size()));
    EXPECT_EQ(loaded.GetLength(1), 0);
    EXPECT_EQ(loaded.GetLength(2), 1);
    EXPECT_EQ(loaded.GetLength(3), 65535);
    EXPECT_EQ(std::memcmp(loaded.GetById(3), big.data(), big.size()), 0);
    EXPECT_EQ(Walk(loaded, 3), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(SaveForm(loaded), form);
}

TEST_F(FlexArrayStreamTest, OlderShorterRecordsLoadIntoZeroedSlots)
{
    flexarray old(1, 4, 4, 2, 0, 0, 0);
    Add(old, 0x11223344);
    Add(old, 0x55667788);
    const std::string form = SaveForm(old);

    flexarray wide(1, 12, 4, 2, 0, 0, 0);
    // The 4 is the stored record size. Each record fills the front of a 12-byte slot, and the
    // eight bytes behind it must read as zero.
    ASSERT_EQ(LoadForm(wide, form, 4), int32_t(form.size()));
    EXPECT_EQ(wide.RecordSize(), 12);
    for (int32_t id : {1, 2}) {
        int32_t words[3];
        std::memcpy(words, wide.GetById(id), 12);
        EXPECT_EQ(words[0], id == 1 ? 0x11223344 : 0x55667788);
        EXPECT_EQ(words[1], 0);
        EXPECT_EQ(words[2], 0);
    }

    // Padded records: each followed by zeros up to the padded size.
    const std::string padded = SaveForm(old, 10);
    EXPECT_EQ(padded.size(), form.size() + 2 * 6);
    flexarray back(1, 12, 4, 2, 0, 0, 0);
    EXPECT_EQ(LoadForm(back, padded, 0), -1); // read as 4-byte records it would not fit a 12-byte layout
}

TEST_F(FlexArrayStreamTest, AClearedCollectionSavesAndLoadsAsEmpty)
{
    Collection c(MakeNumbers());
    Add(*c, 1);
    c->ClearAll();
    const std::string form = SaveForm(*c);
    Collection loaded(MakeNumbers());
    Add(*loaded, 5);
    EXPECT_EQ(LoadForm(*loaded, form), int32_t(form.size()));
    EXPECT_EQ(loaded->Count(), 0);
    EXPECT_EQ(loaded->Capacity(), 0);
    EXPECT_EQ(Add(*loaded, 7), 1);
    EXPECT_EQ(loaded->GetIndexKey(1), 11000);
}

// Offsets in the saved form of the fixture below: 4-byte records, capacity 4, orders 1 and 2.
constexpr size_t kOrder1 = 40, kOrder2 = 100, kOrder3 = 160, kBitmap = 172;
// A kept order starts with three words, its presence flag, head and tail, followed by a 12-byte
// node per slot: key, previous id, next id. Node1(2) is 40 + 12 + 24 = 76, the key of id 2; its
// links are at 80 and 84.
constexpr size_t Node1(int32_t id) { return kOrder1 + 12 + size_t(id) * 12; }

TEST_F(FlexArrayStreamTest, DamagedSavedFormsAreRefusedAndLeaveAnEmptyCollection)
{
    Collection c(MakeNumbers(4, 2));
    Add(*c, 10, 5);
    Add(*c, 20, 6);
    Add(*c, 30, 7);
    const std::string form = SaveForm(*c);
    // 172 + 1 + 12 = 185 bytes. If the layout ever changes, this stops the test before it damages
    // fields other than the ones named.
    ASSERT_EQ(form.size(), kBitmap + 1 + 3 * 4);

    struct Case {
        const char* name;
        size_t offset;
        int32_t value; // int32 written at the offset; the bitmap takes its low byte
        bool byte = false;
    };
    // Intact, order 1 links 1, 2, 3 and the bitmap is F1. A set bit means free, so F5 frees id 2
    // and FF frees every id. Slot 0 holds no record, so the count must stay below the capacity,
    // and 4 of 4 is refused. Each row changes a single field.
    const Case cases[] = {
        {"variable instead of fixed", 0, 0},
        {"another record size", 4, 8},
        {"negative growth step", 12, -2},
        {"growth step past the largest capacity", 12, kFlexMaxCapacity + 1},
        {"initial capacity past the largest capacity", 8, kFlexMaxCapacity + 1},
        {"huge capacity", 16, 0x7FFFFFFF},
        {"capacity past the storage limit", 16, kFlexMaxCapacity + 1},
        {"negative capacity", 16, -1},
        {"capacity below the count", 16, 2},
        {"count equal to the capacity", 20, 4},
        {"count below the bitmap", 20, 2},
        {"negative count", 20, -1},
        {"order 1 missing", kOrder1, 0},
        {"order 3 present", kOrder3, 1},
        {"head out of range", kOrder1 + 4, 9},
        {"head on a free id", kOrder1 + 4, 0},
        {"tail not the last", kOrder1 + 8, 2},
        {"link skips an id", Node1(1) + 8, 3},
        {"link back to the start", Node1(3) + 8, 1},
        {"wrong previous link", Node1(2) + 4, 3},
        {"link out of range", Node1(2) + 8, 1000},
        {"keys out of order", Node1(2), 0},
        {"order 2 head on a free id", kOrder2 + 4, 0},
        {"every id free", kBitmap, 0xFF, true},
        {"an id in use marked free", kBitmap, 0xF5, true},
    };
    for (const Case& k : cases) {
        std::string damaged = form;
        // The records start right behind the single bitmap byte, so a four-byte write would damage
        // them as well.
        if (k.byte)
            damaged[k.offset] = char(k.value);
        else
            std::memcpy(damaged.data() + k.offset, &k.value, 4);
        Collection loaded(MakeNumbers(4, 2));
        // Shows that a refused load also discards what the collection held before.
        Add(*loaded, 1);
        EXPECT_EQ(LoadForm(*loaded, damaged), -1) << k.name;
        EXPECT_EQ(loaded->Count(), 0) << k.name;
        EXPECT_EQ(loaded->RecordSize(), 4) << k.name;
        EXPECT_EQ(loaded->GetById(1), nullptr) << k.name;
        EXPECT_EQ(Add(*loaded, 77), 1) << k.name; // still usable
        EXPECT_EQ(ValueOf(*loaded, 1), 77) << k.name;
    }

    // A stored record size that the slots cannot hold.
    Collection loaded(MakeNumbers(4, 2));
    EXPECT_EQ(LoadForm(*loaded, form, 8), -1);
    flexarray variable(0, 6, 4, 2, 1, 1, 0);
    EXPECT_EQ(LoadForm(variable, form, 4), -1);

    // The bits of ids 0 and past the capacity always read as free.
    std::string lax = form;
    // Zero marks ids 0 and 4 to 7 as used too. The save below writes F1 again, so the stray bits
    // are dropped on loading, not carried along.
    lax[kBitmap] = 0x00;
    EXPECT_EQ(LoadForm(*loaded, lax), int32_t(form.size()));
    EXPECT_EQ(loaded->Count(), 3);
    EXPECT_EQ(SaveForm(*loaded), form);
}

// A collection that keeps no order beside the id order: nothing but its bitmap tells how many
// records it holds, so a count the bitmap does not back must be refused by that comparison.
TEST_F(FlexArrayStreamTest, ACountThatTheBitmapDoesNotBackIsRefused)
{
    flexarray c(1, 4, 4, 2, 0, 0, 0);
    Add(c, 10);
    Add(c, 20);
    const std::string form = SaveForm(c);
    // The header (28 bytes), four orders without nodes (12 bytes each), the one bitmap byte: ids 0
    // and 3 free, and the bits past the capacity of 4.
    constexpr size_t kCount = 20, kOrderlessBitmap = 76;
    ASSERT_EQ(form.size(), kOrderlessBitmap + 1 + 2 * 4);
    ASSERT_EQ(uint8_t(form[kOrderlessBitmap]), 0xF9);
    const std::string third = std::string("\\x1E\\0\\0\\0", 4); // one more record's bytes

    struct Case {
        const char* name;
        int32_t count;
        uint8_t bitmap;
        std::string extra; // bytes after the records
    };
    // In binary F9 ends in 1001, so ids 1 and 2 are in use; F1 adds id 3 and FD leaves just id 1.
    // The first two rows change the count, the last two the bitmap.
    const Case cases[] = {
        {"a count below the records in use", 1, 0xF9, ""},
        {"a count above them", 3, 0xF9, ""},
        {"one more id in use, its record there", 2, 0xF1, third},
        {"one id fewer in use, its record left over", 2, 0xFD, ""},
    };
    for (const Case& k : cases) {
        std::string damaged = form + k.extra;
        std::memcpy(damaged.data() + kCount, &k.count, 4);
        damaged[kOrderlessBitmap] = char(k.bitmap);
        flexarray loaded(1, 4, 4, 2, 0, 0, 0);
        Add(loaded, 1);
        EXPECT_EQ(LoadForm(loaded, damaged), -1) << k.name;
        EXPECT_EQ(loaded.Count(), 0) << k.name;
        EXPECT_EQ(loaded.GetById(1), nullptr) << k.name;
        EXPECT_EQ(Add(loaded, 77), 1) << k.name; // still usable
    }
}

TEST_F(FlexArrayStreamTest, ACapacityTheStreamCannotBackIsRefusedWithoutAllocatingForIt)
{
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "needs the allocator hooks of AddressSanitizer";
    Collection c(MakeNumbers(4, 2));
    Add(*c, 10, 5);
    const std::string form = SaveForm(*c);
    // The header claims the largest capacity; the nodes and the bitmap for it are not there.
    std::string damaged = form;
    const int32_t capacity = kFlexMaxCapacity;
    std::memcpy(damaged.data() + 16, &capacity, 4);

    Collection loaded(MakeNumbers(4, 2));
    size_t largest = 0;
    {
        // The inner block limits the watch to the load, and the figure is copied out before the
        // watch ends.
        AllocationWatch watch;
        EXPECT_EQ(LoadForm(*loaded, damaged), -1);
        largest = watch.Largest();
    }
    // The true form is tiny, so a single request of a mebibyte could only stem from the claimed
    // capacity.
    EXPECT_LT(largest, size_t(1) << 20) << "megabytes allocated for a form of a few bytes";
}

// A whole saved form whose capacity is far above its records (all removed, or one left at the
// top id) loads and saves back, with memory for its records rather than for its capacity.
TEST_F(FlexArrayStreamTest, AVastCapacityWithFewRecordsLoadsWithoutMemoryForTheEmptySlots)
{
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "needs the allocator hooks of AddressSanitizer";
    constexpr int32_t kRecordBytes = 4096, kCapacity = 1 << 14; // 64 MB of slots, a 2 KB bitmap
    // A whole record long, because a fixed collection copies its full record size even though the
    // calls below pass a length of 8.
    const std::vector<uint8_t> record(kRecordBytes, 0x5A);
    const struct {
        const char* what;
        int32_t fixed;
        std::vector<int32_t> kept; // ids left in use
    } cases[] = {
        {"fixed, empty", 1, {}},
        {"fixed, the top id", 1, {kCapacity - 1}},
        {"fixed, spread ids", 1, {1, 5000, 12000, kCapacity - 1}},
        {"variable, the top id", 0, {kCapacity - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The form as a collection that once held every id writes it, with the ids removed.
        flexarray source(c.fixed, kRecordBytes, kCapacity, 1, 0, 0, 0);
        for (int32_t id = 1; id < kCapacity; ++id)
            ASSERT_EQ(source.AddRecord(record.data(), 8, 0, 0), id);
        // Removing records does not shrink the capacity, so the saved form still describes 16384
        // slots.
        for (int32_t id = 1; id < kCapacity; ++id)
            if (std::find(c.kept.begin(), c.kept.end(), id) == c.kept.end())
                source.RemoveRecord(id);
        const std::string form = SaveForm(source);

        flexarray loaded(c.fixed, kRecordBytes, 4, 2, 0, 0, 0);
        size_t total = 0;
        {
            AllocationWatch watch;
            ASSERT_EQ(LoadForm(loaded, form), int32_t(form.size()));
            total = watch.Total();
        }
        // Reading the file and a page per record, far below the capacity's slots.
        EXPECT_LT(total, size_t(2) << 20) << "memory for the empty slots of the capacity";
        EXPECT_EQ(loaded.Capacity(), kCapacity);
        EXPECT_EQ(loaded.Count(), int32_t(c.kept.size()));
        for (int32_t id : c.kept)
            EXPECT_EQ(std::memcmp(loaded.GetById(id), record.data(), 8), 0) << id;
        EXPECT_EQ(SaveForm(loaded), form);
        // New records take the lowest free ids, and the top one is still there to remove.
        EXPECT_EQ(loaded.AddRecord(record.data(), 8, 0, 0), c.kept.empty() || c.kept.front() != 1 ? 1 : 2);
        // In the empty case this id is not in use, and removing it has to be harmless.
        loaded.RemoveRecord(kCapacity - 1);
        EXPECT_EQ(loaded.GetById(kCapacity - 1), nullptr);
    }
}

TEST_F(FlexArrayStreamTest, EveryTruncatedSavedFormIsRefused)
{
    Collection fixed(MakeNumbers(4, 2));
    Add(*fixed, 10, 5);
    Add(*fixed, 20, 6);
    flexarray variable(0, 6, 2, 2, 1, 0, 0);
    variable.AddRecord("abc", 3, 0, 0);
    variable.AddRecord("defgh", 5, 0, 0);
    for (flexarray* c : {fixed.get(), &variable}) {
        const std::string form = SaveForm(*c);
        for (size_t length = 0; length < form.size(); ++length) {
            // The receiver has the same layout as the saved collection, so a refusal can only come
            // from the missing bytes.
            flexarray loaded(c->IsFixed(), c->RecordSize(), 4, 2, c->HasOrder(1), c->HasOrder(2), 0);
            ASSERT_EQ(LoadForm(loaded, form.substr(0, length)), -1) << length;
            ASSERT_EQ(loaded.Count(), 0);
        }
        // Just the last byte is missing here, so the load fails at the very end, inside the final
        // record.
        for (int32_t mode : {kStreamReadDisk, kStreamReadWindow}) {
            flexarray loaded(c->IsFixed(), c->RecordSize(), 4, 2, c->HasOrder(1), c->HasOrder(2), 0);
            EXPECT_EQ(LoadForm(loaded, form.substr(0, form.size() - 1), 0, mode), -1) << mode;
        }
    }
}

} // namespace
