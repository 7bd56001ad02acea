// Memory from the host: aligned blocks, and pages that two addresses show at once (the
// expanded-memory window's alias form, where the host has it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::host {

// A block of `bytes` aligned to `alignment` (a power of two), freed with aligned_free.
void* aligned_allocate(size_t alignment, size_t bytes);
void aligned_free(void* block);

// Whether this host can show one memory file's pages at a second address (Linux: a memory
// file mapped with MAP_FIXED). Where it cannot, the AliasPages calls below fail.
bool page_alias_available();

// A memory file of whole pages, mapped whole at bytes(); parts of it can be shown again in an
// AliasWindow.
class AliasPages {
  public:
    AliasPages() = default;
    ~AliasPages();
    AliasPages(const AliasPages&) = delete;
    AliasPages& operator=(const AliasPages&) = delete;

    bool create(size_t bytes);
    uint8_t* bytes() const { return bytes_; }

  private:
    friend class AliasWindow;
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    intptr_t handle_ = -1; // the memory file (POSIX)
};

// A region whose parts show either zeroed private memory or pages of an AliasPages.
class AliasWindow {
  public:
    AliasWindow() = default;
    ~AliasWindow();
    AliasWindow(const AliasWindow&) = delete;
    AliasWindow& operator=(const AliasWindow&) = delete;

    bool create(size_t bytes);
    uint8_t* bytes() const { return bytes_; }
    // The `size` bytes at `offset` in the window show `pages` from `pages_offset` on (nullptr:
    // zeroes of their own).
    bool show(size_t offset, size_t size, const AliasPages* pages, size_t pages_offset);

  private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

} // namespace korvex::host
