// Expanded-memory service: a page store of 16 KB logical pages under handles, seen through a
// 64 KB window of four physical pages.
//
//   function  service                what the model does
//   present   device "EMMXXXX0"      answers the configured presence
//   41h       window address         segment of the window (E000h); window() is its memory
//   42h       free pages             configured free count minus pages allocated since
//   43h       allocate               a handle owning N pages, all zero
//   44h       map                    logical page L of handle H becomes physical page P
//   45h       release                all pages of the handle freed; the window stops showing them
//   47h/48h   save/restore mapping   one saved mapping per handle
//   5700h     move region            copies between base memory and logical pages, window untouched
//
// A mapped page *is* the logical page: what is written through the window is what the page
// holds. The default form copies a page in on mapping and back out when it is mapped over, and
// writes the window back before anything reads the page store directly; it keeps the semantics
// as long as one logical page is not shown in two physical pages at once (the library never
// does that). It moves bytes only where the mapping changes: a map that shows what the physical
// page already shows costs nothing, and unmapping writes the page back without clearing the
// physical page (it keeps stale bytes that no page owns; releasing still clears it). On Linux the
// alias form maps the page store itself (memfd + mmap with MAP_FIXED) into the window; it is
// slower, since every mmap and the page faults after it cost more than copying 16 KB.
//
// Code that reaches mapped pages only through shown_bytes(), never through window(), may bracket
// its maps with window_defer() and window_settle(): in between the maps only record, and the
// bytes move once, at the settle, where the final mapping differs from the first. A split-window
// copy whose maps end where they began then moves no page at all. Any other service call
// settles first; save_mapping (the interrupt-time bracket) also ends the deferral.
//
// Every service call is counted per function, so tests can check the window-record rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace korvex::host {
class AliasWindow;
}

namespace korvex::platform {

constexpr uint32_t EMS_PAGE_SIZE = 16384;
constexpr uint32_t EMS_WINDOW_SIZE = 4 * EMS_PAGE_SIZE;
constexpr uint16_t EMS_WINDOW_SEGMENT = 0xE000;

// Function numbers for the call counters.
enum class EmsFunction : uint8_t {
    window_address,  // 41h
    free_pages,      // 42h
    allocate,        // 43h
    map,             // 44h
    release,         // 45h
    save_mapping,    // 47h
    restore_mapping, // 48h
    move_region,     // 5700h
    count_
};

// Status codes (AH) the model reports.
namespace ems_status {
constexpr uint8_t ok = 0x00;
constexpr uint8_t bad_handle = 0x83;
constexpr uint8_t out_of_pages = 0x87;
constexpr uint8_t bad_logical_page = 0x8A;
constexpr uint8_t bad_physical_page = 0x8B;
constexpr uint8_t save_area_full = 0x8D;
constexpr uint8_t no_saved_mapping = 0x8E;
constexpr uint8_t bad_offset = 0x95;
constexpr uint8_t region_too_long = 0x96;
constexpr uint8_t region_past_end = 0xA2;
} // namespace ems_status

// One side of a region move. Base memory is addressed by pointer; the expanded side by handle,
// logical page and offset within that page, as in the service's move record.
struct EmsRegionSide {
    uint8_t type = 0; // 0 base memory, 1 expanded memory
    uint16_t handle = 0;
    uint16_t offset = 0;
    uint16_t page = 0;
    uint8_t* base = nullptr;
};

class Ems {
  public:
    enum class WindowKind { alias, copy };

    Ems(bool present, uint16_t free_pages, WindowKind kind);
    ~Ems();
    Ems(const Ems&) = delete;
    Ems& operator=(const Ems&) = delete;

    bool present() const { return present_; }
    // The 8-byte device name at offset 0Ah of the segment that vector 67h points into:
    // "EMMXXXX0" with a driver loaded, zeros without one.
    void device_name(char out[8]) const;
    uint16_t window_address();                                        // 41h
    uint16_t free_pages();                                            // 42h
    uint16_t allocate(uint16_t pages, uint8_t* status = nullptr);     // 43h
    uint8_t map(uint8_t physical, uint16_t logical, uint16_t handle); // 44h
    uint8_t release(uint16_t handle);                                 // 45h
    uint8_t save_mapping(uint16_t handle);                            // 47h
    uint8_t restore_mapping(uint16_t handle);                         // 48h
    uint8_t move_region(uint32_t length, const EmsRegionSide& source,
                        const EmsRegionSide& destination); // 5700h

    // The window's 64 KB. Valid for the life of the model.
    uint8_t* window() const { return window_; }

    uint32_t calls(EmsFunction f) const { return calls_[static_cast<int>(f)]; }
    void calls_reset();

    // Writes the window back into the page store (copy form), for code that reads the store
    // from elsewhere.
    void window_sync();
    // See the header comment: maps between these two only record what each physical page shows.
    void window_defer() { deferred_ = true; }
    void window_settle();
    // Where the bytes of the page that physical page p shows can be reached now, for 16 KB: the
    // window itself outside a deferral; nullptr when p shows nothing.
    uint8_t* shown_bytes(uint8_t physical);
    // The same, writing only the pages whose bytes differ from the store's: a page that another
    // thread reads (the sound mixer's slots) is not written when nothing in it changed. With
    // `let_go` the window then holds and shows nothing (zeros), so no later mapping writes
    // those pages back again.
    void window_publish(bool let_go);
    // A second mapping context for interrupt-time code: where a logical page's bytes live in the
    // page store, without touching the window or its record (nullptr if none). Valid until the
    // handle is released. In the copy form the store lags behind the window until window_sync.
    const uint8_t* page_view(uint16_t handle, uint16_t logical);
    // Tests and tools: a logical page's bytes, bypassing the window (nullptr if none).
    const uint8_t* page_bytes(uint16_t handle, uint16_t logical);
    // What physical page p shows now: handle and logical page, or handle 0xFFFF if nothing.
    void mapping(uint8_t physical, uint16_t* handle, uint16_t* logical) const;

    void set_present(bool present) { present_ = present; }
    void set_free_pages(uint16_t pages) { configured_free_ = pages; }

  private:
    struct Store;
    struct Slot {
        uint16_t handle = 0xFFFF;
        uint16_t logical = 0;
        bool operator==(const Slot&) const = default;
        bool none() const { return handle == 0xFFFF; }
    };

    Store* find(uint16_t handle);
    uint8_t* page_address(Store& store, uint16_t logical);
    uint8_t* slot_page(const Slot& s); // the store's bytes for a slot's page, or nullptr
    void settle(uint8_t physical);
    void settle_all();
    void write_back(uint8_t physical);
    void drop(uint8_t physical);
    void count(EmsFunction f) { ++calls_[static_cast<int>(f)]; }

    bool present_;
    uint16_t configured_free_;
    uint32_t allocated_pages_ = 0;
    WindowKind kind_;
    uint8_t* window_ = nullptr;
    std::unique_ptr<host::AliasWindow> alias_window_; // the alias form's window
    Slot slots_[4]; // what each physical page shows, as the service reports it
    // Whose bytes each physical page holds now. Copy form: a page held here is newer than its
    // store copy. Alias form: what is mapped at that address. Equal to slots_ when settled.
    Slot held_[4];
    bool deferred_ = false;
    std::map<uint16_t, std::unique_ptr<Store>> stores_;
    uint16_t next_handle_ = 1;
    uint16_t found_handle_ = 0xFFFF;
    Store* found_ = nullptr;
    uint32_t calls_[static_cast<int>(EmsFunction::count_)] = {};
};

} // namespace korvex::platform
