#include "platform/process_memory.h"

#include <malloc.h>

namespace numora {
namespace {

// What the heap keeps at most after frees: a list of some hundred thousand entries with all
// it builds on the way.
constexpr int kKeptFreeBytes = 256 << 20;
// Blocks from this size on are mapped of their own (and unmapped when freed): the largest
// the C library allows, so that the tables of long lists come from the heap.
constexpr int kOwnMappingBytes = 32 << 20;

}  // namespace

void keepFreedMemory() {
    ::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

}  // namespace numora
