#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// How long a thread that ran out of work keeps watching for the next loop
// before it sleeps. An operation runs many short loops back to back (a read,
// a transform and its extremes for every window); waking sleeping threads
// for each of them cost more than the loops themselves. Loops of other
// threads fill most gaps now, and on a machine shared with other work a
// longer watch took the cores from this process's own writer and reader
// threads (the calculator's window loop ran a fifth slower with 500 us).
constexpr auto kSpinTime = std::chrono::microseconds(50);

// Watches `ready` for up to kSpinTime; true when it came true.
template <class Ready>
bool SpinUntil(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (unsigned i = 1;; ++i) {
        if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
    }
}

// A part that starts a loop of its own runs that loop on its own thread:
// waiting for workers from inside a part could wait for itself.
thread_local bool tInsidePart = false;
// The threads a loop of this thread may take, 0 for all (TParallelLimit).
thread_local std::size_t tCoreLimit = 0;

// The cores the process may run on: those of its affinity mask (taskset, a
// container's share), else all the machine has.
unsigned ProcessCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One running loop. Its caller owns it; workers join it under the pool's
// mutex and leave it under the mutex, so the caller can tell when none is
// inside any more.
struct TLoop {
    TLoop(const std::function<void(std::size_t)>& part, std::size_t count, std::size_t mostHelpers)
        : Part(part), Count(count), MostHelpers(mostHelpers), FailedIndex(count) {}
    const std::function<void(std::size_t)>& Part;
    const std::size_t Count;
    const std::size_t MostHelpers;
    std::atomic<std::size_t> Next{0};
    std::atomic<std::size_t> Helpers{0}; // changed under the pool's mutex
    std::size_t FailedIndex;             // under the pool's mutex
    std::exception_ptr Failure;          // under the pool's mutex
};

// The worker threads of the process, started on the first parallel loop and
// joined at exit. Loops of several threads run at once: a worker that ran
// out of parts of one loop takes parts of the oldest loop that has some
// left, so a thread that reads while another computes keeps every core busy
// and nobody waits at a hand-over.
class TWorkerPool {
public:
    TWorkerPool()
    {
        const unsigned cores = ProcessCores();
        Workers.reserve(cores - 1);
        // A thread that cannot start (no address space left for its stack,
        // or the process limit reached) leaves a smaller pool; loops still
        // run. Raising instead would join the started threads, which wait
        // for a stop that never comes.
        try {
            for (unsigned i = 1; i < cores; ++i) Workers.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
        }
    }
    ~TWorkerPool()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Wake.notify_all();
        Workers.clear(); // joins
    }

    std::size_t Width() const { return Workers.size() + 1; }

    void Run(std::size_t count, const std::function<void(std::size_t)>& part)
    {
        if (tInsidePart || Workers.empty() || count < 2 || tCoreLimit == 1) {
            for (std::size_t i = 0; i < count; ++i) RunPart(part, i);
            return;
        }
        TLoop loop(part, count, tCoreLimit == 0 ? Workers.size() : tCoreLimit - 1);
        {
            std::lock_guard lock(Mutex);
            Loops.push_back(&loop);
            Generation.fetch_add(1, std::memory_order_release);
        }
        Wake.notify_all();
        RunParts(loop);
        SpinUntil([&] { return loop.Helpers.load(std::memory_order_acquire) == 0; });
        std::exception_ptr failure;
        {
            std::unique_lock lock(Mutex);
            Left.wait(lock, [&] { return loop.Helpers.load() == 0; });
            Loops.erase(std::find(Loops.begin(), Loops.end(), &loop));
            failure = std::move(loop.Failure);
        }
        if (failure) std::rethrow_exception(failure);
    }

private:
    static void RunPart(const std::function<void(std::size_t)>& part, std::size_t i)
    {
        struct TRestore {
            bool Outer;
            ~TRestore() { tInsidePart = Outer; }
        } restore{tInsidePart};
        tInsidePart = true;
        part(i);
    }

    // The oldest loop with parts left and room for a helper; under Mutex.
    TLoop* OpenLoop() const
    {
        for (TLoop* loop : Loops)
            if (loop->Next.load(std::memory_order_relaxed) < loop->Count && loop->Helpers.load() < loop->MostHelpers)
                return loop;
        return nullptr;
    }

    void WorkerLoop()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            if (TLoop* loop = OpenLoop()) {
                loop->Helpers.fetch_add(1);
                lock.unlock();
                RunParts(*loop);
                lock.lock();
                if (loop->Helpers.fetch_sub(1) == 1) Left.notify_all();
                continue;
            }
            if (Stop) return;
            const std::uint64_t seen = Generation.load();
            lock.unlock();
            SpinUntil([&] { return Generation.load(std::memory_order_acquire) != seen; });
            lock.lock();
            Wake.wait(lock, [&] { return Stop || Generation.load() != seen; });
        }
    }

    void RunParts(TLoop& loop)
    {
        for (std::size_t i = loop.Next.fetch_add(1); i < loop.Count; i = loop.Next.fetch_add(1)) {
            try {
                RunPart(loop.Part, i);
            } catch (...) {
                std::lock_guard lock(Mutex);
                if (i < loop.FailedIndex) {
                    loop.FailedIndex = i;
                    loop.Failure = std::current_exception();
                }
            }
        }
    }

    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Left;
    std::vector<TLoop*> Loops; // under Mutex, oldest first
    // Changed under Mutex; read without it only while spinning.
    std::atomic<std::uint64_t> Generation{0};
    bool Stop = false;
    std::vector<std::jthread> Workers; // last: joined before the rest goes
};

TWorkerPool& Pool()
{
    static TWorkerPool pool;
    return pool;
}

} // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& part)
{
    Pool().Run(count, part);
}

std::size_t ParallelWidth()
{
    const std::size_t width = Pool().Width();
    return tCoreLimit == 0 ? width : std::min(width, tCoreLimit);
}

TParallelLimit::TParallelLimit(std::size_t cores) : Outer(tCoreLimit)
{
    tCoreLimit = std::max<std::size_t>(cores, 1);
}

TParallelLimit::~TParallelLimit()
{
    tCoreLimit = Outer;
}

std::size_t ParallelParts()
{
    return ParallelWidth() == 1 ? 1 : 4 * ParallelWidth();
}

void ParallelSlices(std::size_t total, std::size_t granule, std::size_t minimum,
                    const std::function<void(std::size_t begin, std::size_t end)>& slice)
{
    if (total == 0) return;
    granule = std::max<std::size_t>(granule, 1);
    std::size_t parts = std::max<std::size_t>(1, std::min(ParallelParts(), total / std::max<std::size_t>(minimum, 1)));
    std::size_t length = (total + parts - 1) / parts;
    length = (length + granule - 1) / granule * granule;
    std::size_t count = (total + length - 1) / length;
    ParallelFor(count, [&](std::size_t i) {
        std::size_t begin = i * length;
        slice(begin, std::min(total, begin + length));
    });
}

namespace {

// The joins of one ParallelInOrder call: which parts are read, how many are
// joined, and the failure that ended the joins. The joins run on whichever
// thread finds the next part ready, one thread at a time.
class TInOrderJoins {
public:
    TInOrderJoins(std::size_t count, const std::function<void(std::size_t)>& join, const TJoinObserver& observer)
        : Join(join), Observer(observer), Read(count, 0), ReadFailures(count), Ahead(2 * ParallelWidth())
    {
    }

    // Waits until part i may begin; false when the joins ended before it.
    bool WaitForTurn(std::size_t i)
    {
        std::unique_lock lock(Mutex);
        Joined.wait(lock, [&] { return Failure || i < JoinedCount + Ahead; });
        return !Failure;
    }

    // Notes part i read, or failed, and joins the parts that are ready.
    void Finish(std::size_t i, std::exception_ptr failure)
    {
        std::unique_lock lock(Mutex);
        Read[i] = 1;
        ReadFailures[i] = std::move(failure);
        if (!Joining) JoinReady(lock);
    }

    void RethrowFailure() const
    {
        if (Failure) std::rethrow_exception(Failure);
    }

private:
    // Joins in order while the next part is read; the lock is left while
    // a part is joined, so that other parts are read meanwhile.
    void JoinReady(std::unique_lock<std::mutex>& lock)
    {
        Joining = true;
        while (!Failure && JoinedCount < Read.size() && Read[JoinedCount]) {
            const std::size_t i = JoinedCount;
            std::exception_ptr failure = std::move(ReadFailures[i]);
            lock.unlock();
            if (!failure) failure = JoinOne(i);
            lock.lock();
            if (failure) Failure = std::move(failure);
            else ++JoinedCount;
            Joined.notify_all();
        }
        Joining = false;
    }

    std::exception_ptr JoinOne(std::size_t i) const
    {
        try {
            Join(i);
            if (Observer) Observer(i + 1);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    const std::function<void(std::size_t)>& Join;
    const TJoinObserver& Observer;
    std::mutex Mutex;
    std::condition_variable Joined;
    std::vector<char> Read;
    std::vector<std::exception_ptr> ReadFailures;
    const std::size_t Ahead;
    std::size_t JoinedCount = 0;
    bool Joining = false;
    std::exception_ptr Failure;
};

} // namespace

void ParallelInOrder(std::size_t count, const std::function<void(std::size_t)>& read,
                     const std::function<void(std::size_t)>& join, const TJoinObserver& observer)
{
    if (observer) observer(0);
    TInOrderJoins joins(count, join, observer);
    ParallelFor(count, [&](std::size_t i) {
        if (!joins.WaitForTurn(i)) return;
        std::exception_ptr failure;
        try {
            read(i);
        } catch (...) {
            failure = std::current_exception();
        }
        joins.Finish(i, std::move(failure));
    });
    joins.RethrowFailure();
}
