#include "platform/devices/ems.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/host/memory.h"

namespace korvex::platform {

struct Ems::Store {
    uint32_t pages = 0;
    uint8_t* bytes = nullptr;               // the whole store, coherent with the window
    std::vector<uint8_t> owned;             // copy form: the store itself
    std::unique_ptr<host::AliasPages> file; // alias form: the memory behind `bytes` and the window
    bool saved = false;
    std::array<Slot, 4> saved_slots{};
};

Ems::Ems(bool present, uint16_t free_pages, WindowKind kind)
    : present_(present), configured_free_(free_pages), kind_(kind) {
    if (kind_ == WindowKind::alias) {
        if (!host::page_alias_available()) {
            std::fprintf(stderr, "KORVEX_EMS_WINDOW=alias: this system cannot map one page at two "
                                 "addresses; the window copies pages instead\n");
            kind_ = WindowKind::copy;
        } else {
            alias_window_ = std::make_unique<host::AliasWindow>();
            if (alias_window_->create(EMS_WINDOW_SIZE))
                window_ = alias_window_->bytes();
            else
                kind_ = WindowKind::copy, alias_window_.reset();
        }
    }
    if (kind_ == WindowKind::copy) window_ = new uint8_t[EMS_WINDOW_SIZE]();
}

Ems::~Ems() {
    if (kind_ == WindowKind::copy) delete[] window_;
}

void Ems::calls_reset() {
    for (auto& c : calls_) c = 0;
}

// The library uses one handle: the last one found is kept (release forgets it).
Ems::Store* Ems::find(uint16_t handle) {
    if (handle == found_handle_) return found_;
    auto it = stores_.find(handle);
    if (it == stores_.end()) return nullptr;
    found_handle_ = handle;
    return found_ = it->second.get();
}

uint8_t* Ems::page_address(Store& store, uint16_t logical) {
    return store.bytes + static_cast<size_t>(logical) * EMS_PAGE_SIZE;
}

void Ems::device_name(char out[8]) const {
    static const char name[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    for (int i = 0; i < 8; ++i) out[i] = present_ ? name[i] : '\0';
}

uint16_t Ems::window_address() {
    count(EmsFunction::window_address);
    return EMS_WINDOW_SEGMENT;
}

uint16_t Ems::free_pages() {
    count(EmsFunction::free_pages);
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
    // The host's memory running out is the driver's "not enough pages" for the request.
    try {
        auto store = std::make_unique<Store>();
        store->pages = pages;
        size_t bytes = static_cast<size_t>(pages) * EMS_PAGE_SIZE;
        if (kind_ == WindowKind::alias && pages > 0) {
            store->file = std::make_unique<host::AliasPages>();
            if (!store->file->create(bytes)) {
                if (status) *status = ems_status::out_of_pages;
                return 0;
            }
            store->bytes = store->file->bytes();
        }
        if (store->bytes == nullptr) {
            store->owned.assign(bytes, 0);
            store->bytes = store->owned.data();
        }
        uint16_t handle = next_handle_;
        stores_[handle] = std::move(store);
        if (++next_handle_ == 0xFFFF) next_handle_ = 1;
        allocated_pages_ += pages;
        if (status) *status = ems_status::ok;
        return handle;
    } catch (const std::exception&) {
        if (status) *status = ems_status::out_of_pages;
        return 0;
    }
}

uint8_t* Ems::slot_page(const Slot& s) {
    Store* store = s.none() ? nullptr : find(s.handle);
    return store ? page_address(*store, s.logical) : nullptr;
}

// Copy form: the page physical page p holds goes back to the store (the window keeps the bytes).
void Ems::write_back(uint8_t physical) {
    if (kind_ != WindowKind::copy) return;
    if (uint8_t* page = slot_page(held_[physical]))
        std::memcpy(page, window_ + physical * EMS_PAGE_SIZE, EMS_PAGE_SIZE);
}

// Physical page p holds and shows nothing, and its bytes are cleared (release: the pages are gone).
void Ems::drop(uint8_t physical) {
    uint8_t* target = window_ + physical * EMS_PAGE_SIZE;
    slots_[physical] = held_[physical] = Slot{};
    if (kind_ == WindowKind::alias) {
        alias_window_->show(physical * EMS_PAGE_SIZE, EMS_PAGE_SIZE, nullptr, 0);
        return;
    }
    std::memset(target, 0, EMS_PAGE_SIZE);
}

// Makes physical page p hold what it shows. Only a change moves bytes.
void Ems::settle(uint8_t physical) {
    Slot want = slots_[physical];
    if (held_[physical] == want) return;
    uint8_t* target = window_ + physical * EMS_PAGE_SIZE;
    if (kind_ == WindowKind::alias) {
        Store* store = want.none() ? nullptr : find(want.handle);
        alias_window_->show(physical * EMS_PAGE_SIZE, EMS_PAGE_SIZE,
                            store ? store->file.get() : nullptr,
                            static_cast<size_t>(want.logical) * EMS_PAGE_SIZE);
        held_[physical] = want;
        return;
    }
    write_back(physical);
    // A page that another physical page still holds (ems_window_map onto a window shifted by a
    // page or two) comes from there, its newest bytes; the other stops holding it.
    const uint8_t* from = nullptr;
    for (uint8_t q = 0; q < 4 && !want.none(); ++q)
        if (q != physical && held_[q] == want) {
            from = window_ + q * EMS_PAGE_SIZE;
            held_[q] = Slot{};
            break;
        }
    if (!from) from = slot_page(want);
    if (from) std::memcpy(target, from, EMS_PAGE_SIZE);
    held_[physical] = want;
}

// Pages that leave a physical page are written back before any page is brought in, so a page that
// moves from one physical page to another within a deferral arrives with its latest bytes.
void Ems::window_settle() {
    deferred_ = false;
    settle_all();
}

void Ems::settle_all() {
    for (uint8_t p = 0; p < 4; ++p)
        if (!(held_[p] == slots_[p])) {
            write_back(p);
            if (kind_ == WindowKind::copy) held_[p] = Slot{};
        }
    for (uint8_t p = 0; p < 4; ++p) settle(p);
}

void Ems::window_sync() {
    settle_all();
    for (uint8_t p = 0; p < 4; ++p) write_back(p);
}

void Ems::window_publish(bool let_go) {
    if (kind_ != WindowKind::copy) return;
    settle_all();
    for (uint8_t p = 0; p < 4; ++p) {
        uint8_t* page = slot_page(held_[p]);
        if (!page) continue;
        uint8_t* shown = window_ + p * EMS_PAGE_SIZE;
        if (std::memcmp(page, shown, EMS_PAGE_SIZE) != 0) std::memcpy(page, shown, EMS_PAGE_SIZE);
        if (let_go) drop(p);
    }
}

const uint8_t* Ems::page_view(uint16_t handle, uint16_t logical) {
    Store* store = find(handle);
    if (!store || logical >= store->pages) return nullptr;
    return page_address(*store, logical);
}

uint8_t* Ems::shown_bytes(uint8_t physical) {
    physical &= 3;
    Slot s = slots_[physical];
    if (s.none()) return nullptr;
    if (kind_ == WindowKind::copy) {
        for (uint8_t q = 0; q < 4; ++q)
            if (held_[q] == s) return window_ + q * EMS_PAGE_SIZE;
    } else if (held_[physical] == s) {
        return window_ + physical * EMS_PAGE_SIZE;
    }
    return slot_page(s); // held nowhere (copy form) or not yet mapped (alias): the store is it
}

uint8_t Ems::map(uint8_t physical, uint16_t logical, uint16_t handle) {
    count(EmsFunction::map);
    Store* store = find(handle);
    if (!store) return ems_status::bad_handle;
    if (physical > 3) return ems_status::bad_physical_page;
    if (logical != 0xFFFF && logical >= store->pages) return ems_status::bad_logical_page;
    slots_[physical] = logical == 0xFFFF ? Slot{} : Slot{handle, logical};
    if (!deferred_) {
        if (kind_ == WindowKind::copy && slots_[physical].none()) {
            write_back(physical); // unmapped: no page owns the bytes left behind
            held_[physical] = Slot{};
        }
        settle(physical);
    }
    return ems_status::ok;
}

uint8_t Ems::release(uint16_t handle) {
    count(EmsFunction::release);
    auto it = stores_.find(handle);
    if (it == stores_.end()) return ems_status::bad_handle;
    settle_all();
    for (uint8_t p = 0; p < 4; ++p)
        if (slots_[p].handle == handle) drop(p); // nothing to write back: the pages are gone
    Store& store = *it->second;
    allocated_pages_ -= store.pages;
    stores_.erase(it); // unmaps an alias form's memory file
    found_handle_ = 0xFFFF, found_ = nullptr;
    return ems_status::ok;
}

uint8_t Ems::save_mapping(uint16_t handle) {
    count(EmsFunction::save_mapping);
    Store* store = find(handle);
    if (!store) return ems_status::bad_handle;
    if (store->saved) return ems_status::save_area_full;
    window_settle(); // interrupt-time code reads through the window itself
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
        slots_[p] = s.none() || !find(s.handle) ? Slot{} : s;
    }
    if (!deferred_) settle_all();
    return ems_status::ok;
}

uint8_t Ems::move_region(uint32_t length, const EmsRegionSide& source,
                         const EmsRegionSide& destination) {
    count(EmsFunction::move_region);
    if (length > 0x100000) return ems_status::region_too_long;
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
        if (start + length > static_cast<uint64_t>(store->pages) * EMS_PAGE_SIZE)
            return ems_status::region_past_end;
        ends[i] = store->bytes + start;
    }
    if (length == 0) return ems_status::ok;
    settle_all();
    // Copy form: the pages the move reads or writes that the window holds go back first, and
    // those it writes come in again after.
    auto touches = [&](const Slot& held, const EmsRegionSide& side) {
        if (held.none() || side.type == 0 || held.handle != side.handle) return false;
        uint64_t first = static_cast<uint64_t>(side.page) * EMS_PAGE_SIZE + side.offset;
        uint64_t page = static_cast<uint64_t>(held.logical) * EMS_PAGE_SIZE;
        return page < first + length && first < page + EMS_PAGE_SIZE;
    };
    bool copy = kind_ == WindowKind::copy;
    for (uint8_t p = 0; p < 4 && copy; ++p)
        if (touches(held_[p], source) || touches(held_[p], destination)) write_back(p);
    std::memmove(ends[1], ends[0], length);
    for (uint8_t p = 0; p < 4 && copy; ++p)
        if (touches(held_[p], destination))
            std::memcpy(window_ + p * EMS_PAGE_SIZE, slot_page(held_[p]), EMS_PAGE_SIZE);
    return ems_status::ok;
}

const uint8_t* Ems::page_bytes(uint16_t handle, uint16_t logical) {
    Store* store = find(handle);
    if (!store || logical >= store->pages) return nullptr;
    settle_all();
    for (uint8_t p = 0; p < 4; ++p)
        if (held_[p] == Slot{handle, logical}) write_back(p);
    return page_address(*store, logical);
}

void Ems::mapping(uint8_t physical, uint16_t* handle, uint16_t* logical) const {
    *handle = slots_[physical & 3].handle;
    *logical = slots_[physical & 3].logical;
}

} // namespace korvex::platform
