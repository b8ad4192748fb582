// How the process keeps the memory it frees. The program builds lists of a hundred thousand
// entries and more, each entry a few texts of its own, and builds them again and again: the
// drop, Update, Convert, the list commands. On a machine where every page a process touches
// for the first time costs a fault into the system (dearly so on some virtual machines),
// memory that was given back and taken again costs more than the work done in it.
#pragma once

namespace numora {

// Lets the heap keep what is freed, up to kKeptFreeBytes, and serve large blocks (the tables
// of a long list) from the heap too, so that they are kept as well. Call once, at start.
void keepFreedMemory();

}  // namespace numora
