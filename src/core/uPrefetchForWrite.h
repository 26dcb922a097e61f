#pragma once
// Asking the processor for cache lines that the calling thread is about to write.
//
// A thread that writes over memory another core read last (a batch of rows handed to the merge's
// thread and handed back for the next rows) waits at each store for that core to give up its copy
// of the line. The stores of a row come one after the other, so those waits add up: counted on a
// comparison of two SQLite files, the readers' threads spent two thirds more time on the same
// instructions than a read alone. Asked for a few rows ahead, the lines arrive while the thread
// reads the rows before them.
//
// A hint only: nothing is read or written, an address that is not mapped does no harm, and a
// processor that cannot take the hint ignores it.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace prefetch_detail {

#if defined(__x86_64__) || defined(__i386__)
// Whether the processor has the prefetch for writing (every AMD64 processor and Intel's since
// 2014); older ones get the plain prefetch, which brings the line without taking it over.
inline bool HasPrefetchW() {
  static const bool has = [] {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & bit_PRFCHW) != 0;
  }();
  return has;
}
#endif

}  // namespace prefetch_detail

// The cache line that holds address, taken over for writing.
inline void PrefetchForWrite(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
  if (prefetch_detail::HasPrefetchW())
    asm volatile("prefetchw (%0)" : : "r"(address));
  else
    __builtin_prefetch(address, 1, 3);
#else
  __builtin_prefetch(address, 1, 3);
#endif
}

// Every cache line of the bytes from begin on.
inline void PrefetchRangeForWrite(const void* begin, std::size_t bytes) {
  constexpr std::uintptr_t kLine = 64;
  if (!begin || bytes == 0) return;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~(kLine - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
  for (std::uintptr_t line = first; line < end; line += kLine)
    PrefetchForWrite(reinterpret_cast<const void*>(line));
}
