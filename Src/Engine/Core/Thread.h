#pragma once
// The base of the program's worker threads. A derived class supplies the body (`Run`), which loops
// while IsRunning() and returns when it is cleared; the base starts it and stops it with a time-out.
//
// A thread that outlives the time-out of Stop is never killed: it stays joinable and is joined
// without limit before the object goes (by the next Start, by Wait or by the destructor). A derived
// class whose Run uses its own members calls Wait() in its destructor, so that the body has ended
// before those members are destroyed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // When running, does nothing and returns 1. Otherwise joins a thread still held, starts a new
    // one on Run and sets the running flag; returns 1.
    int32_t Start();
    // When a thread is held: clears the running flag and waits at most that long for it (a negative
    // time waits without limit). A thread that ended is joined and released; one that did not stays
    // held until it is joined.
    void Stop(int32_t milliseconds);
    // Clears the running flag and joins the thread without limit.
    void Wait();

    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }
    // True while a thread is held (started and not yet joined).
    bool HasThread() const { return mThread.joinable(); }
    // True once the body of the last thread started has returned.
    bool HasFinished() const;
    std::thread::id GetThreadId() const { return mThreadId; }
    // What the last finished body returned.
    int32_t GetExitCode() const { return mExitCode.load(std::memory_order_acquire); }

protected:
    // The body; the base returns 0 at once.
    virtual int32_t Run();

private:
    static void ThreadEntry(Thread* self);
    void Join();

    std::thread mThread;
    std::thread::id mThreadId;
    std::atomic<int32_t> mRunning{0};
    std::atomic<int32_t> mExitCode{0};
    mutable std::mutex mMutex;
    std::condition_variable mFinishedSignal;
    bool mFinished = true;
};
