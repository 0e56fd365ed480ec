#include "core/client/TRequestThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// How long the program's end waits for a request it cannot stop: one to a server that answers
// is long done.
constexpr std::chrono::seconds UnstoppableWait{2};
} // namespace

// Shared with the threads, which a program that ends at once may leave running.
struct TRequestThreads::TRunning {
    TConnectStop Stop;
    bool Done = false;
    std::thread Thread;
};

struct TRequestThreads::TShared {
    std::mutex Mutex;
    std::condition_variable Ended;
    std::list<std::shared_ptr<TRunning>> Running;
    bool Ending = false;

    // Takes the threads that have ended out of the list, to be joined.
    std::vector<std::thread> TakeEnded()
    {
        std::vector<std::thread> ended;
        for (auto it = Running.begin(); it != Running.end();)
            if ((*it)->Done) {
                ended.push_back(std::move((*it)->Thread));
                it = Running.erase(it);
            } else
                ++it;
        return ended;
    }
};

namespace
{
void Join(std::vector<std::thread> threads)
{
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace

TRequestThreads::TRequestThreads() : shared_(std::make_shared<TShared>()) {}

TRequestThreads::~TRequestThreads()
{
    EndAll();
}

TRequestThreads& TRequestThreads::Program()
{
    // Never destroyed: the program's end is EndAll, called by its main.
    static TRequestThreads* const threads = new TRequestThreads;
    return *threads;
}

int TRequestThreads::ProgramEnds(int exitCode)
{
    if (!Program().EndAll()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

void TRequestThreads::Start(std::function<void(TConnectStop&)> request)
{
    auto running = std::make_shared<TRunning>();
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(shared_->Mutex);
        ended = shared_->TakeEnded();
        shared_->Running.push_back(running);
        // The thread takes the lock only once this call has let it go.
        running->Thread = std::thread([shared = shared_, running, request = std::move(request)] {
            {
                const TConnectStop::TConnecting connecting(running->Stop);
                // A stop sent before the connect began would not count: one that comes after
                // this look does.
                bool ending = false;
                {
                    std::lock_guard look(shared->Mutex);
                    ending = shared->Ending;
                }
                if (ending)
                    running->Stop.Stop();
                request(running->Stop);
            }
            {
                std::lock_guard done(shared->Mutex);
                running->Done = true;
            }
            shared->Ended.notify_all();
        });
    }
    Join(std::move(ended));
}

bool TRequestThreads::EndAll()
{
    std::unique_lock lock(shared_->Mutex);
    shared_->Ending = true;
    for (const std::shared_ptr<TRunning>& running : shared_->Running)
        running->Stop.Stop();
    const bool allEnded = shared_->Ended.wait_for(lock, UnstoppableWait, [this] {
        return std::all_of(shared_->Running.begin(), shared_->Running.end(),
                           [](const auto& running) { return running->Done; });
    });
    std::vector<std::thread> ended = shared_->TakeEnded();
    for (const std::shared_ptr<TRunning>& left : shared_->Running)
        left->Thread.detach();
    shared_->Running.clear();
    lock.unlock();
    Join(std::move(ended));
    return allEnded;
}
