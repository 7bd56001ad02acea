#include "platform/host/memory.h"

#include <malloc.h>

namespace korvex::host {

void* aligned_allocate(size_t alignment, size_t bytes) {
    return _aligned_malloc(bytes == 0 ? alignment : bytes, alignment);
}

void aligned_free(void* block) {
    _aligned_free(block);
}

// Showing a file mapping's view at a chosen address in place of other memory needs the
// placeholder calls of Windows 10 1803 on; the copy form does everything the alias form does, so
// the alias form is not offered here (platform/host/no_page_alias.cpp).

} // namespace korvex::host
