// The host's memory running out while the library makes its machine, or later behind a public
// operation: no exception leaves the C interface, each operation gives its documented failure,
// and the library works once memory is there again. A program of its own, since it replaces the
// global operator new: a countdown makes the n-th allocation from the moment it is armed fail,
// alone or with every one after it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "korvex/window.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace {

std::atomic<long> countdown{0}; // 0: off; n: the n-th allocation from now fails
std::atomic<bool> every_after{false};
std::atomic<long> failures{0};

void* allocate(std::size_t size, std::size_t alignment) {
    long c = countdown.load(std::memory_order_relaxed);
    if (c > 0) {
        if (c == 1) {
            if (!every_after.load(std::memory_order_relaxed)) countdown.store(0);
            failures.fetch_add(1);
            throw std::bad_alloc();
        }
        countdown.store(c - 1, std::memory_order_relaxed);
    }
    if (size == 0) size = 1;
    if (alignment == 0) {
        void* p = std::malloc(size);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Over-aligned: the block from malloc is kept just below the aligned address (the same on
    // every host, where aligned_alloc is not).
    void* raw = std::malloc(size + alignment + sizeof(void*));
    if (!raw) throw std::bad_alloc();
    auto at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + alignment - 1) &
              ~(std::uintptr_t{alignment} - 1);
    reinterpret_cast<void**>(at)[-1] = raw;
    return reinterpret_cast<void*>(at);
}

void free_aligned(void* p) {
    if (p) std::free(static_cast<void**>(p)[-1]);
}

struct Injection {
    Injection(long n, bool every) {
        failures = 0;
        every_after = every;
        countdown = n;
    }
    ~Injection() { countdown = 0; }
};

} // namespace

void* operator new(std::size_t n) {
    return allocate(n, 0);
}
void* operator new[](std::size_t n) {
    return allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    free_aligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free_aligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    free_aligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    free_aligned(p);
}

namespace {

std::string error_text() {
    char text[32];
    lib_error_text(text);
    return std::string(text, 32);
}

// Makes the next use of the machine make it afresh: a reset whose first allocation fails
// leaves none.
void no_machine() {
    {
        Injection first(1, true);
        headless_reset();
    }
    ASSERT_EQ(korvex::platform::the_machine, nullptr);
}

// What a later, successful start must give: layers, sound slots and the user area that work.
void library_works() {
    ASSERT_EQ(lib_init(2, 1, 16), 0) << error_text();
    pixel_set(1, 10, 20, 77);
    EXPECT_EQ(pixel_get(1, 10, 20), 77);
    const char bytes[] = "kept";
    EXPECT_EQ(ems_area_put(bytes, 3, sizeof bytes), 0);
    char back[sizeof bytes] = {};
    EXPECT_EQ(ems_area_get(back, 3, sizeof bytes), 0);
    EXPECT_STREQ(back, bytes);
    vga_init();
    pixel_set(0, 1, 1, 5);
    EXPECT_EQ(pixel_get(0, 1, 1), 5);
    lib_close();
}

class AllocFault : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { korvex::host::environment_set("KORVEX_PLATFORM", "headless"); }
};

// Every allocation lib_init makes, from the machine's first to the expanded-memory store's,
// fails in turn: lib_init answers 3, "Not enough free EMS memory", lib_close after it does
// nothing, and the next lib_init starts the library.
TEST_P(AllocFault, LibInitGivesItsFailureAtEveryAllocation) {
    const bool every = GetParam();
    long n = 1;
    for (; n < 20000; ++n) {
        no_machine();
        int16_t result = -1;
        long failed = 0;
        {
            Injection fail(n, every);
            result = lib_init(2, 1, 16);
            failed = failures.load();
        }
        if (failed == 0) { // n is past the last allocation lib_init makes
            EXPECT_EQ(result, 0);
            lib_close();
            break;
        }
        if (result != 0) {
            EXPECT_EQ(result, 3) << "allocation " << n;
            EXPECT_EQ(error_text(), "Not enough free EMS memory      ") << "allocation " << n;
        }
        lib_close();
        library_works();
        if (HasFailure()) break;
    }
    EXPECT_GT(n, 10) << "lib_init made too few allocations for the check to mean anything";
    std::printf("lib_init made %ld allocations\n", n - 1);
    EXPECT_LT(n, 20000);
}

// headless_reset with every allocation failing in turn: no exception, and the library starts
// afterwards on the machine the next use makes.
TEST_P(AllocFault, ResetAtEveryAllocation) {
    const bool every = GetParam();
    long n = 1;
    for (; n < 20000; ++n) {
        long failed = 0;
        {
            Injection fail(n, every);
            headless_reset();
            failed = failures.load();
        }
        if (failed == 0) break;
        library_works();
        if (HasFailure()) break;
    }
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 20000);
}

// sound_init with every allocation failing in turn: 0 or its one memory failure (7, error 7),
// and the card plays to take() once memory is there again.
TEST_P(AllocFault, SoundInitAtEveryAllocation) {
    const bool every = GetParam();
    long n = 1;
    for (; n < 20000; ++n) {
        headless_reset();
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        int16_t result = -1;
        long failed = 0;
        {
            Injection fail(n, every);
            result = sound_init(1, 8, 11025, -1, -1, -1);
            failed = failures.load();
        }
        if (result != 0) {
            EXPECT_EQ(result, 7) << "allocation " << n;
            EXPECT_EQ(error_text(), "Not enough free base memory     ") << "allocation " << n;
        }
        sound_close();
        if (failed == 0) break;
        ASSERT_EQ(sound_init(1, 8, 11025, -1, -1, -1), 0);
        headless_time_advance(100'000'000);
        uint8_t samples[64];
        EXPECT_GT(headless_sound_take(samples, sizeof samples), 0u) << "allocation " << n;
        sound_close();
        lib_close();
        if (HasFailure()) break;
    }
    EXPECT_GT(n, 1);
    EXPECT_LT(n, 20000);
    std::printf("sound_init made %ld allocations\n", n - 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, AllocFault, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromThenOn" : "OneAlone"; });

// An operation with no failure result cannot go on without the machine: one line, status 1.
TEST(AllocFaultNoMachine, VoidOperationEndsTheProgram) {
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");
    EXPECT_EXIT(
        {
            no_machine();
            Injection fail(1, true);
            vga_init();
        },
        ::testing::ExitedWithCode(1), "cannot go on without the machine");
}

// Input that the machine's queue of events cannot take ends the program the same way (the
// mouse's events are the ones that need memory of their own, the keyboard's once the queue
// grows), never an exception into the caller.
TEST(AllocFaultNoMachine, EventsThatCannotBeQueuedEndTheProgram) {
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");
    headless_reset();
    EXPECT_EXIT(
        {
            Injection fail(1, true);
            headless_mouse_move(5, 5);
        },
        ::testing::ExitedWithCode(1), "the host's memory ran out");
    EXPECT_EXIT(
        {
            Injection fail(1, true);
            for (int i = 0; i < 1000; ++i) headless_key_tap(KVX_KEY_A, 0);
        },
        ::testing::ExitedWithCode(1), "the host's memory ran out");
}

#if defined(KORVEX_ALLOC_FAULT_THREADS)
// The address space the process has mapped, in bytes (0 when it cannot be read).
unsigned long long address_space_used() {
    unsigned long long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmSize: %llu kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

// The process's soft limit of address space ("unlimited" lifts it), set by util-linux's prlimit.
bool address_space_limit(const std::string& value) {
    std::string command =
        "prlimit --pid " + std::to_string(korvex::host::process_id()) + " --as=" + value + ":";
    return std::system(command.c_str()) == 0;
}

// A thread that cannot be started: under an address-space limit that leaves no room for a
// thread's stack, the SDL backend's machine (its ticker's thread) cannot be made and lib_init
// answers 3; with the limit lifted the next lib_init starts the library. (Not under the
// sanitizers, whose own mappings such a limit breaks.)
TEST(AllocFaultNoMachine, NoThreadForTheBackend) {
    EXPECT_EXIT(
        {
            korvex::host::environment_set("DISPLAY", nullptr);
            korvex::host::environment_set("WAYLAND_DISPLAY", nullptr);
            korvex::host::environment_set("KORVEX_PLATFORM", "sdl");
            no_machine();
            unsigned long long used = address_space_used();
            bool limited = used > 0 && address_space_limit(std::to_string(used + (2 << 20)));
            int16_t starved = lib_init(0, 0, 0);
            bool lifted = address_space_limit("unlimited");
            int16_t later = lib_init(0, 0, 0);
            lib_close();
            std::fprintf(stderr, "results %d %d %d %d\n", limited, starved, lifted, later);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "no machine: Resource temporarily unavailable.*\n(.*\n)*results 1 3 1 0");
}
#endif

// The operations that keep text of their own keep their documented answer when it cannot be
// copied, and give the real one afterwards.
TEST(AllocFaultNoMachine, TextOperations) {
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");
    // Longer than a string holds without the heap.
    korvex::host::environment_set("KORVEX_SOUND_CAPTURE",
                                  "/tmp/a-capture-file-with-a-long-name.wav");
    const char* help = nullptr;
    const char* capture = "";
    {
        Injection fail(1, true);
        help = settings_help();
        capture = setting_text("KORVEX_SOUND_CAPTURE");
        window_title_set("a title longer than any string's own room");
    }
    EXPECT_STREQ(help, "");
    EXPECT_EQ(capture, nullptr);
    EXPECT_NE(std::strstr(settings_help(), "KORVEX_SCALE"), nullptr);
    EXPECT_STREQ(setting_text("KORVEX_SOUND_CAPTURE"), "/tmp/a-capture-file-with-a-long-name.wav");
    char reason[64];
    EXPECT_EQ(window_present(reason, sizeof reason), 0); // headless: no window
    EXPECT_STRNE(reason, "");
}

} // namespace
