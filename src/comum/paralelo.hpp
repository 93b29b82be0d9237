#pragma once
// Spreading one job's independent items over the blocking pool, with the calling thread taking
// part. The caller never waits for a helper that has not started, so jobs that run inside the
// pool themselves (a search on a blocking thread) cannot starve each other: with every pool
// thread busy, each caller simply does all of its own items.

#include <cstddef>
#include <functional>

namespace quintara {

// Runs fazer(0) … fazer(total - 1), each exactly once, on the calling thread and on up to
// `auxiliares` helpers sent to the blocking pool, in no set order; returns when every item is
// done. The first exception an item throws stops the running of further items and is rethrown
// here once the items already started are done.
void em_paralelo(std::size_t total, const std::function<void(std::size_t)>& fazer, std::size_t auxiliares);

// The helpers worth asking for on this machine: one less than the cores the blocking pool can
// use at once.
std::size_t auxiliares_do_processador();

}  // namespace quintara
