/*
 * Takes aligned blocks from the C library and, on Linux, page aliases from mmap. AliasPages owns a
 * memory file and a shared mapping of all of it. AliasWindow holds an address range of its own,
 * and show lays parts of that same file over it, so a byte written at one address is seen at the
 * other.
 */
#include "platform/host/memory.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace korvex::host {

// With alignment 64, a request for 100 bytes becomes (100 + 63) / 64 * 64 = 128.
void* aligned_allocate(size_t alignment, size_t bytes) {
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void aligned_free(void* block) {
    std::free(block);
}

#if defined(__linux__)

bool page_alias_available() {
    return true;
}

AliasPages::~AliasPages() {
    if (bytes_) munmap(bytes_, size_);
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool AliasPages::create(size_t bytes) {
    int fd = memfd_create("korvex-ems", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* p = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    handle_ = fd, bytes_ = static_cast<uint8_t*>(p), size_ = bytes;
    return true;
}

AliasWindow::~AliasWindow() {
    // Unmapping the whole range also removes the parts that show mapped into it.
    if (bytes_) munmap(bytes_, size_);
}

bool AliasWindow::create(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    bytes_ = static_cast<uint8_t*>(p), size_ = bytes;
    return true;
}

// Both offsets must be multiples of the page size, and the range must lie inside the window, since
// MAP_FIXED replaces whatever is mapped there.
bool AliasWindow::show(size_t offset, size_t size, const AliasPages* pages, size_t pages_offset) {
    void* p = pages ? mmap(bytes_ + offset, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                           static_cast<int>(pages->handle_), static_cast<off_t>(pages_offset))
                    : mmap(bytes_ + offset, size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return p != MAP_FAILED;
}

#endif // elsewhere no memory files: the copy form only (platform/host/no_page_alias.cpp)

} // namespace korvex::host
