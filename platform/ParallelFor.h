#pragma once
// Spreads the independent parts of one operation over the machine's cores.
// The operation still runs to its end inside its caller: ParallelFor returns
// only after every part has run, so callers see no concurrency beyond the
// call. Results stay deterministic when each part writes only its own slice
// and the caller combines the parts' results in index order.
#include <cstddef>
#include <functional>

// Runs part(i) for every i in [0, count), on the calling thread and on the
// pool's worker threads. An exception of a part is rethrown once all parts
// have ended: the one of the lowest index, which a front-to-back loop would
// have met first. A call from inside a part executes its parts one after
// the other on its own thread; calls of several threads at once share the
// workers.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& part);

// The number of threads ParallelFor uses: the cores this process may run
// on, or fewer under a TParallelLimit of the calling thread.
std::size_t ParallelWidth();
// The number of parts to cut an operation into: a few per core, so that a
// core taken away by the system holds up only a small part while the others
// take the rest.
std::size_t ParallelParts();

// While it lives, the loops the constructing thread starts run on at most
// `cores` threads (its own among them; 1 runs them on it alone), so that
// work can be measured or compared on fewer cores than the machine has.
// An inner limit holds while it lives, then the outer one again.
class TParallelLimit {
public:
    explicit TParallelLimit(std::size_t cores);
    ~TParallelLimit();
    TParallelLimit(const TParallelLimit&) = delete;
    TParallelLimit& operator=(const TParallelLimit&) = delete;

private:
    std::size_t Outer;
};

// Splits `total` items into at most ParallelParts() slices whose lengths are
// multiples of `granule` (except the last) and of at least `minimum` items,
// and runs slice(begin, end) for each. The slicing depends on the width,
// so callers whose result must not depend on the machine combine the slices
// in an order-independent or granule-aligned way.
void ParallelSlices(std::size_t total, std::size_t granule, std::size_t minimum,
                    const std::function<void(std::size_t begin, std::size_t end)>& slice);

// Told how many parts of a ParallelInOrder call are joined: 0 before the
// first part begins, k once k parts are joined. Called on one thread at a
// time, between the joins; a test changes a file at a known point of its
// reading with it.
using TJoinObserver = std::function<void(std::size_t joined)>;

// Runs read(i) for every i in [0, count) on the calling thread and the
// pool's workers, and join(i) in index order, one at a time, as soon as
// read(i) and the joins before have ended. No read begins more than twice
// the width beyond the next join, so that few parts' results wait for it.
// An exception of read(i) or join(i) ends the joins at i: reads not yet
// begun are skipped, and it is rethrown once the reads under way have ended.
void ParallelInOrder(std::size_t count, const std::function<void(std::size_t)>& read,
                     const std::function<void(std::size_t)>& join, const TJoinObserver& observer = {});
