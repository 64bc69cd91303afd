#include "tools/r08/Allocator.h"

#include <malloc.h>

namespace r08::tools {

// A report run allocates and frees the pages' operations, fonts and PDF buffers over and over.
// With the C library's defaults every free at the top of the heap gives memory back to the system,
// and larger blocks come and go as separate mappings: the next allocation faults the same pages in
// again. The tool is a short-lived process, so it keeps what it freed and grows the heap in larger
// steps. (The module leaves this to its host, which owns the process's allocator.)
void keepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

} // namespace r08::tools
