/*
 * Runs a virtual body on its own thread and ends it by request, not by force. Clearing the running
 * flag asks the body to return; the finished flag, guarded by the mutex, tells a waiting Stop that
 * it has. Joining is left to the owner's calls.
 */
#include "Engine/Core/Thread.h"

#include <chrono>

Thread::~Thread()
{
    Wait();
}

int32_t Thread::Run()
{
    return 0;
}

void Thread::ThreadEntry(Thread* self)
{
    const int32_t code = self->Run();
    self->mExitCode.store(code, std::memory_order_release);
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mFinished = true;
    // Notified under the lock: once the owner sees mFinished it may destroy the object.
    self->mFinishedSignal.notify_all();
}

bool Thread::HasFinished() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFinished;
}

void Thread::Join()
{
    if (mThread.joinable())
        mThread.join();
}

int32_t Thread::Start()
{
    if (IsRunning())
        return 1;
    // Assigning to a std::thread that is still joinable would terminate the program.
    Join();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished = false;
    }
    // Set before the thread exists, so that the body's first IsRunning() is true.
    mRunning.store(1, std::memory_order_release);
    mThread = std::thread(ThreadEntry, this);
    mThreadId = mThread.get_id();
    return 1;
}

void Thread::Stop(int32_t milliseconds)
{
    if (!mThread.joinable())
        return;
    mRunning.store(0, std::memory_order_release);
    bool finished;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (milliseconds < 0)
            mFinishedSignal.wait(lock, [this] { return mFinished; });
        else
            mFinishedSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mFinished; });
        finished = mFinished;
    }
    if (finished)
        Join();
}

void Thread::Wait()
{
    mRunning.store(0, std::memory_order_release);
    Join();
}
