/*
 * Keeps expanded memory as one zero-filled store per handle and shows up to four store pages
 * through a window at a fixed address. In the alias form the window maps the same memory file as
 * the store, so a write through either is seen in both. In the copy form the window is a separate
 * buffer: flush carries bytes back to the stores, show and reload_all bring them in, and slots_
 * says which page each part belongs to. Code that needs a store's newest bytes must flush first,
 * and reload after changing them.
 */
#include "platform/ems.h"

#include <array>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
// Where this stays undefined, #if reads it as 0 and the copy form is the only one built.
#define KORVEX_EMS_ALIAS 1
#endif

namespace korvex::platform {

// The bytes pointer leads either to the file's mapping or into the owned vector, which must not be
// resized once the pointer is taken. Nothing here unmaps or closes, so release and the destructor
// of Ems do that by hand.
struct Ems::Store {
    uint32_t pages = 0;
    uint8_t* bytes = nullptr;   // the whole store, coherent with the window
    std::vector<uint8_t> owned; // copy form: the store itself
    int fd = -1;                // alias form: the memory file behind `bytes` and the window
    // One save area per handle; the slots below mean something only while this is true.
    bool saved = false;
    std::array<Slot, 4> saved_slots{};
};

Ems::Ems(bool present, uint16_t free_pages, WindowKind kind)
    : present_(present), configured_free_(free_pages), kind_(kind) {
#if KORVEX_EMS_ALIAS
    if (kind_ == WindowKind::alias) {
        void* p = mmap(nullptr, EMS_WINDOW_SIZE, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping falls back to the copy form. Later calls go by kind_, so it must match
        // how window_ was obtained.
        if (p == MAP_FAILED)
            kind_ = WindowKind::copy;
        else
            window_ = static_cast<uint8_t*>(p);
    }
#else
    kind_ = WindowKind::copy;
#endif
    if (kind_ == WindowKind::copy) window_ = new uint8_t[EMS_WINDOW_SIZE]();
}

Ems::~Ems() {
#if KORVEX_EMS_ALIAS
    for (auto& [handle, store] : stores_) {
        if (store->fd >= 0) {
            munmap(store->bytes, static_cast<size_t>(store->pages) * EMS_PAGE_SIZE);
            close(store->fd);
        }
    }
    // This window came from mmap, so it must not reach the delete[] below.
    if (kind_ == WindowKind::alias) {
        munmap(window_, EMS_WINDOW_SIZE);
        return;
    }
#endif
    delete[] window_;
}

void Ems::calls_reset() {
    for (auto& c : calls_) c = 0;
}

Ems::Store* Ems::find(uint16_t handle) {
    auto it = stores_.find(handle);
    return it == stores_.end() ? nullptr : it->second.get();
}

uint8_t* Ems::page_address(Store& store, uint16_t logical) {
    return store.bytes + static_cast<size_t>(logical) * EMS_PAGE_SIZE;
}

void Ems::device_name(char out[8]) const {
    static const char name[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    // Exactly eight bytes with no terminator, all zero when present_ is false.
    for (int i = 0; i < 8; ++i) out[i] = present_ ? name[i] : '\0';
}

uint16_t Ems::window_address() {
    count(EmsFunction::window_address);
    return EMS_WINDOW_SEGMENT;
}

uint16_t Ems::free_pages() {
    count(EmsFunction::free_pages);
    // Comparing first keeps the subtraction from going below zero.
    return allocated_pages_ >= configured_free_
               ? 0
               : static_cast<uint16_t>(configured_free_ - allocated_pages_);
}

uint16_t Ems::allocate(uint16_t pages, uint8_t* status) {
    count(EmsFunction::allocate);
    uint32_t free = allocated_pages_ >= configured_free_ ? 0 : configured_free_ - allocated_pages_;
    if (pages > free) {
        if (status) *status = ems_status::out_of_pages;
        return 0;
    }
    auto store = std::make_unique<Store>();
    store->pages = pages;
    size_t bytes = static_cast<size_t>(pages) * EMS_PAGE_SIZE;
#if KORVEX_EMS_ALIAS
    // Zero pages still get a handle. mmap rejects a zero length, so such a store takes the vector
    // path below and keeps fd at -1.
    if (kind_ == WindowKind::alias && pages > 0) {
        store->fd = memfd_create("korvex-ems", MFD_CLOEXEC);
        void* p = MAP_FAILED;
        if (store->fd >= 0 && ftruncate(store->fd, static_cast<off_t>(bytes)) == 0)
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, store->fd, 0);
        // Still MAP_FAILED if the file could not be created or sized, so one test covers three
        // failures. Returning here leaves the handle counter and the page count untouched.
        if (p == MAP_FAILED) {
            if (store->fd >= 0) close(store->fd);
            if (status) *status = ems_status::out_of_pages;
            return 0;
        }
        store->bytes = static_cast<uint8_t*>(p);
    }
#endif
    if (store->bytes == nullptr) {
        store->owned.assign(bytes, 0);
        store->bytes = store->owned.data();
    }
    uint16_t handle = next_handle_++;
    // 0xFFFF marks an empty slot and 0 is the result of a failed call, so the counter passes over
    // both when it starts again.
    if (next_handle_ == 0xFFFF) next_handle_ = 1;
    stores_[handle] = std::move(store);
    allocated_pages_ += pages;
    if (status) *status = ems_status::ok;
    return handle;
}

// Copies the window part back to the page that slots_ names, so it must run while the slot still
// names the outgoing page. An empty slot is skipped.
void Ems::flush(uint8_t physical) {
    if (kind_ != WindowKind::copy) return;
    Slot& s = slots_[physical];
    Store* store = s.handle == 0xFFFF ? nullptr : find(s.handle);
    if (store)
        std::memcpy(page_address(*store, s.logical), window_ + physical * EMS_PAGE_SIZE,
                    EMS_PAGE_SIZE);
}

void Ems::flush_all() {
    for (uint8_t p = 0; p < 4; ++p) flush(p);
}

void Ems::window_publish(bool let_go) {
    if (kind_ != WindowKind::copy) return;
    for (uint8_t p = 0; p < 4; ++p) {
        Slot& s = slots_[p];
        Store* store = s.handle == 0xFFFF ? nullptr : find(s.handle);
        if (!store) continue;
        uint8_t* page = page_address(*store, s.logical);
        uint8_t* shown = window_ + p * EMS_PAGE_SIZE;
        // Comparing first avoids writing to a store page that has not changed.
        if (std::memcmp(page, shown, EMS_PAGE_SIZE) != 0) std::memcpy(page, shown, EMS_PAGE_SIZE);
        if (let_go) {
            // Emptied together with the bytes, or a later flush would write the zeros into the
            // store.
            s = Slot{};
            std::memset(shown, 0, EMS_PAGE_SIZE);
        }
    }
}

// Overwrites the window from the stores: bytes written there since the last flush are lost, so
// flush_all has to come first. Parts with an empty slot are left alone.
void Ems::reload_all() {
    if (kind_ != WindowKind::copy) return;
    for (uint8_t p = 0; p < 4; ++p) {
        Slot& s = slots_[p];
        Store* store = s.handle == 0xFFFF ? nullptr : find(s.handle);
        if (store)
            std::memcpy(window_ + p * EMS_PAGE_SIZE, page_address(*store, s.logical),
                        EMS_PAGE_SIZE);
    }
}

// Makes physical page `physical` show `logical` of `store`, or nothing when store is null.
void Ems::show(uint8_t physical, Store* store, uint16_t logical) {
    uint8_t* target = window_ + physical * EMS_PAGE_SIZE;
#if KORVEX_EMS_ALIAS
    if (kind_ == WindowKind::alias) {
        // MAP_FIXED replaces the mapping in place, so the window keeps its address and pointers
        // into it stay usable.
        if (store)
            mmap(target, EMS_PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, store->fd,
                 static_cast<off_t>(logical) * EMS_PAGE_SIZE);
        else
            mmap(target, EMS_PAGE_SIZE, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        return;
    }
#endif
    // In the copy form the outgoing page's newest bytes may exist only in the window, so they are
    // saved before it is overwritten.
    flush(physical);
    if (store)
        std::memcpy(target, page_address(*store, logical), EMS_PAGE_SIZE);
    else
        std::memset(target, 0, EMS_PAGE_SIZE);
}

uint8_t Ems::map(uint8_t physical, uint16_t logical, uint16_t handle) {
    count(EmsFunction::map);
    Store* store = find(handle);
    // Checked before the unmap case too, so even an unmap needs a live handle.
    if (!store) return ems_status::bad_handle;
    if (physical > 3) return ems_status::bad_physical_page;
    if (logical == 0xFFFF) { // unmap
        show(physical, nullptr, 0);
        slots_[physical] = Slot{};
        return ems_status::ok;
    }
    if (logical >= store->pages) return ems_status::bad_logical_page;
    show(physical, store, logical);
    // Set after show, whose flush still needs the old slot to know where the outgoing bytes
    // belong.
    slots_[physical] = Slot{handle, logical};
    return ems_status::ok;
}

uint8_t Ems::release(uint16_t handle) {
    count(EmsFunction::release);
    auto it = stores_.find(handle);
    if (it == stores_.end()) return ems_status::bad_handle;
    for (uint8_t p = 0; p < 4; ++p) {
        if (slots_[p].handle == handle) {
            slots_[p] = Slot{}; // nothing to write back: the pages are gone
            show(p, nullptr, 0);
        }
    }
    Store& store = *it->second;
    allocated_pages_ -= store.pages;
#if KORVEX_EMS_ALIAS
    if (store.fd >= 0) {
        munmap(store.bytes, static_cast<size_t>(store.pages) * EMS_PAGE_SIZE);
        close(store.fd);
    }
#endif
    // Comes last, because the reference above points into the entry that is destroyed here.
    stores_.erase(it);
    return ems_status::ok;
}

uint8_t Ems::save_mapping(uint16_t handle) {
    count(EmsFunction::save_mapping);
    Store* store = find(handle);
    if (!store) return ems_status::bad_handle;
    // A second save is refused until restore_mapping has used up the first.
    if (store->saved) return ems_status::save_area_full;
    for (int p = 0; p < 4; ++p) store->saved_slots[p] = slots_[p];
    store->saved = true;
    return ems_status::ok;
}

uint8_t Ems::restore_mapping(uint16_t handle) {
    count(EmsFunction::restore_mapping);
    Store* store = find(handle);
    if (!store) return ems_status::bad_handle;
    if (!store->saved) return ems_status::no_saved_mapping;
    store->saved = false;
    for (uint8_t p = 0; p < 4; ++p) {
        Slot s = store->saved_slots[p];
        Store* shown = s.handle == 0xFFFF ? nullptr : find(s.handle);
        // The saved handle may have been released since the save; its part of the window is then
        // shown empty.
        if (!shown) s = Slot{};
        show(p, shown, s.logical);
        slots_[p] = s;
    }
    return ems_status::ok;
}

uint8_t Ems::move_region(uint32_t length, const EmsRegionSide& source,
                         const EmsRegionSide& destination) {
    count(EmsFunction::move_region);
    if (length > 0x100000) return ems_status::region_too_long;
    // Index 0 is the source, 1 the destination. Both are resolved and checked before a byte moves,
    // so an error leaves memory as it was, and a zero length still reports a bad handle or page.
    uint8_t* ends[2] = {};
    const EmsRegionSide* sides[2] = {&source, &destination};
    for (int i = 0; i < 2; ++i) {
        const EmsRegionSide& side = *sides[i];
        if (side.type == 0) {
            ends[i] = side.base + side.offset;
            continue;
        }
        Store* store = find(side.handle);
        if (!store) return ems_status::bad_handle;
        if (side.offset >= EMS_PAGE_SIZE) return ems_status::bad_offset;
        if (side.page >= store->pages) return ems_status::bad_logical_page;
        uint64_t start = static_cast<uint64_t>(side.page) * EMS_PAGE_SIZE + side.offset;
        // In a store of 3 pages, page 2 with offset 100 leaves room for EMS_PAGE_SIZE - 100 bytes;
        // one more is refused. The sum is taken in 64 bits, so it cannot wrap.
        if (start + length > static_cast<uint64_t>(store->pages) * EMS_PAGE_SIZE)
            return ems_status::region_past_end;
        ends[i] = store->bytes + start;
    }
    if (length == 0) return ems_status::ok;
    // The source page may be on show with newer bytes in the window than in its store.
    flush_all();
    // Source and destination may overlap within one store, which memcpy does not allow.
    std::memmove(ends[1], ends[0], length);
    // Without this, a shown destination page would keep its old bytes, and the next flush would
    // write them over the moved ones.
    reload_all();
    return ems_status::ok;
}

// Does not flush, so in the copy form it can lack what was written through the window since the
// last flush. Returns null for an unknown handle or a page past the end.
const uint8_t* Ems::page_view(uint16_t handle, uint16_t logical) {
    Store* store = find(handle);
    if (!store || logical >= store->pages) return nullptr;
    return page_address(*store, logical);
}

// Like page_view, but brings the stores up to date first, at the cost of copying each mapped page
// in the copy form.
const uint8_t* Ems::page_bytes(uint16_t handle, uint16_t logical) {
    Store* store = find(handle);
    if (!store || logical >= store->pages) return nullptr;
    flush_all();
    return page_address(*store, logical);
}

// The index is masked to 0..3, so 5 reads slot 1. An empty slot reports handle 0xFFFF.
void Ems::mapping(uint8_t physical, uint16_t* handle, uint16_t* logical) const {
    *handle = slots_[physical & 3].handle;
    *logical = slots_[physical & 3].logical;
}

} // namespace korvex::platform
