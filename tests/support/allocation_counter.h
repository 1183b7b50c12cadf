// Counts heap allocations made by the calling thread, for tests that prove code real-time safe.
// Linking allocation_counter.cpp replaces the global operator new of the test program.
#pragma once

#include <cstddef>

namespace plok::test {

// Allocations made by this thread since it started.
std::size_t allocationsOnThisThread();

// Allocations this thread makes while running f.
template <class F>
std::size_t allocationsDuring(F&& f) {
    const std::size_t before = allocationsOnThisThread();
    f();
    return allocationsOnThisThread() - before;
}

} // namespace plok::test
