/*
 * Checks the allocation helpers by the traces they leave: the live byte count, the caller's
 * pointer, a destructor counter and the written leak log. The byte count and the logging switch
 * are process-wide, so one test measures against a starting value and another turns logging off
 * again before it reads the log.
 */
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/LeakReport.h"
#include "Engine/Core/Memory.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryTest, FreeAndNullFreesOnceAndClears)
{
    const int64_t before = GetLiveMemoryBytes();
    char* block = static_cast<char*>(AllocateMemory(100));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(GetLiveMemoryBytes() - before, 100);
    FreeAndNull(block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(GetLiveMemoryBytes(), before);
    FreeAndNull(block); // a null pointer is left alone
    EXPECT_EQ(block, nullptr);
}

TEST(MemoryTest, NegativeSizeIsRefused)
{
    EXPECT_EQ(AllocateMemory(-1), nullptr);
}

struct Tracked {
    explicit Tracked(int& destroyed) : counter(destroyed) {}
    ~Tracked() { ++counter; }
    // A reference to the test's own variable, so the count can still be read after the object is
    // gone.
    int& counter;
};

TEST(MemoryTest, CreateAndDestroyObjectRunConstructorDestructorAndClear)
{
    int destroyed = 0;
    Tracked* object = CreateObject<Tracked>(destroyed);
    ASSERT_NE(object, nullptr);
    DestroyObject(object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(destroyed, 1);
    DestroyObject(object);
    EXPECT_EQ(destroyed, 1);
}

TEST(MemoryTest, LeakReportLineGoesToTheLog)
{
    TempFolder folder;
    SetLoggingEnabled(1);
    SetLogFileName("leaks.txt");
    StartLogFile();
    EnableLeakTracking();
    ShutdownLeakTracking();
    SetLoggingEnabled(0);
    const std::string log = folder.Read("data/log/leaks.txt");
    EXPECT_NE(log.find("\r\nMemory Leaked = "), std::string::npos) << log;
    EXPECT_EQ(log.back(), '\n');
}

} // namespace
