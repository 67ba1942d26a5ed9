/*
 * Replaces the global allocation operators of the whole program with malloc and free, counting
 * each request on the way. The count only rises, as frees leave it alone, so a test reads it
 * before and after some work and compares.
 */
#include "tests/engine/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every plain form is replaced, so that each block is freed by the same allocator that made it.

namespace {

// Constant-initialised, so it is ready for allocations made while other files' globals are
// constructed.
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size) noexcept {
  ++allocations;
  // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory, so a request
  // for 0 bytes gets 1.
  return std::malloc(size > 0 ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace zdk::test {

std::size_t AllocationCount() { return allocations.load(); }

}  // namespace zdk::test
