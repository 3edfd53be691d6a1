/*
 * Drives Thread through start, stop, a stop that times out, and restart. Worker supplies a body
 * that loops until IsRunning turns false or, with ignoreFlag set, until the test opens the gate,
 * which makes a late thread on demand. Its counters are atomic because the body and the test touch
 * them from different threads.
 */
#include "Engine/Core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts its bodies and loops while running, or until `gate` opens when it ignores the flag.
class Worker : public Thread {
public:
    explicit Worker(std::atomic<int>* ended = nullptr) : mEnded(ended) {}
    // The wait has to be here and not only in the base: once this destructor is done, the members
    // that Run reads are gone.
    ~Worker() override { Wait(); }

    std::atomic<int> bodies{0};
    // Read once when the body begins, so it must be set before Start.
    std::atomic<bool> ignoreFlag{false};
    std::atomic<bool> gate{false};

protected:
    int32_t Run() override
    {
        ++bodies;
        if (ignoreFlag) {
            while (!gate)
                std::this_thread::sleep_for(1ms);
        } else {
            while (IsRunning())
                std::this_thread::sleep_for(1ms);
        }
        if (mEnded)
            ++*mEnded;
        return 42;
    }

private:
    std::atomic<int>* mEnded;
};

TEST(ThreadTest, StartTwiceMakesOneThread)
{
    Worker worker;
    EXPECT_EQ(worker.Start(), 1);
    const std::thread::id first = worker.GetThreadId();
    EXPECT_EQ(worker.Start(), 1);
    EXPECT_EQ(worker.GetThreadId(), first);
    worker.Stop(1000);
    EXPECT_EQ(worker.bodies, 1);
}

TEST(ThreadTest, StopEndsAWorkerThatWatchesTheFlag)
{
    Worker worker;
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop(1000);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.HasThread());
    EXPECT_TRUE(worker.HasFinished());
    EXPECT_EQ(worker.GetExitCode(), 42);
}

TEST(ThreadTest, AStoppedWorkerCanBeStartedAgain)
{
    Worker worker;
    worker.Start();
    worker.Stop(1000);
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop(1000);
    EXPECT_EQ(worker.bodies, 2);
}

TEST(ThreadTest, BaseBodyReturnsAtOnce)
{
    Thread thread;
    thread.Start();
    thread.Stop(1000);
    EXPECT_FALSE(thread.HasThread());
    EXPECT_EQ(thread.GetExitCode(), 0);
}

TEST(ThreadTest, ATimedOutStopKeepsTheThreadUntilItIsJoined)
{
    std::atomic<int> ended{0};
    auto* worker = new Worker(&ended);
    worker->ignoreFlag = true;
    worker->Start();
    // The gate is still closed, so the 20 ms run out while the body loops.
    worker->Stop(20);
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_TRUE(worker->HasThread()) << "the late thread is still held, never dropped";
    EXPECT_FALSE(worker->HasFinished());

    // The body ends a little later; destroying the object waits for it first, so the body never
    // runs on a freed object.
    std::thread opener([worker] {
        std::this_thread::sleep_for(50ms);
        worker->gate = true;
    });
    delete worker;
    // The counter lives outside the worker and can be read after the delete; 1 proves the body had
    // ended.
    EXPECT_EQ(ended, 1);
    opener.join();
}

TEST(ThreadTest, StartAfterATimedOutStopWaitsForTheOldThread)
{
    Worker worker;
    worker.ignoreFlag = true;
    worker.Start();
    worker.Stop(10);
    ASSERT_TRUE(worker.HasThread());
    // Opening the gate lets the old body out. With ignoreFlag cleared, the second body loops on
    // the running flag, though the gate stays open.
    worker.gate = true;
    worker.ignoreFlag = false;
    worker.Start();
    worker.Stop(1000);
    EXPECT_EQ(worker.bodies, 2);
    EXPECT_FALSE(worker.HasThread());
}

} // namespace
