#include "platform/process_memory.h"

#include <malloc.h>

namespace numora {
namespace {

// What the heap keeps at most after frees: a list of some hundred thousand entries with all
// it builds on the way.
//
// No figure was recorded when these were chosen; the cost they avoid is the first touch of a
// page, which some virtual machines make dear. Measured on a 2-core virtual machine
// (2026-12-17, medians of numora_bench with and without this setting, the second run with a
// preloaded mallopt that does nothing: LD_PRELOAD of `extern "C" int mallopt(int, int)
// { return 1; }`): BM_Drop_Engine 139 / 90 ms, BM_Update_Engine 31 / 27 ms, BM_Update_Window
// 60 / 44 ms, BM_Drop_Window 205 / 168 ms; the two runs were not interleaved and the machine
// was shared, so this machine shows no gain. Measure it again there before changing them.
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
