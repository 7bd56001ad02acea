// Blender map slots and their BMap files.
#include <cstring>
#include <vector>

#include "korvex/korvex.hpp"
#include "lib/core/errors.h"
#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace korvex::test {
namespace {

using BlenderMaps = Korvex;

// A file for a map of colours first..last whose entry (f, b) is (f * 7 + b) & 0xFF.
std::vector<uint8_t> bmap_bytes(uint8_t first, uint8_t last) {
    // The layout is the four tag bytes, the first and last colour as one byte each, then 256 bytes
    // for each colour.
    std::vector<uint8_t> bytes = {'B', 'M', 'a', 'p', first, last};
    // f is an int because a byte counter could never pass a last colour of 255, and the loop would
    // not end.
    for (int f = first; f <= last; ++f)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(f * 7 + b));
    return bytes;
}

TEST_F(BlenderMaps, NewMapDrawsEveryCoveredColourAsItself) {
    uint32_t free_before = headless_base_memory_free();
    ASSERT_EQ(blender_create(1, 16, 31), 0);
    // 16 colours with 256 entries each take 4096 bytes, and nothing on top of that is taken from
    // base memory.
    EXPECT_EQ(free_before - headless_base_memory_free(), 4096u);
    // Tries every source colour over the lowest, a middle and the highest background. Covered ones
    // must give themselves, and the rest -1, which no entry can hold.
    for (int f = 0; f < 256; ++f)
        for (int b : {0, 5, 255})
            EXPECT_EQ(blender_get(1, static_cast<int16_t>(f), static_cast<int16_t>(b)),
                      f >= 16 && f <= 31 ? f : -1)
                << f << " over " << b;
}

TEST_F(BlenderMaps, SetAndGetUseColoursAsBytesWithinTheRange) {
    ASSERT_EQ(blender_create(1, 16, 31), 0);
    blender_set(1, 20, 5, 99);
    EXPECT_EQ(blender_get(1, 20, 5), 99);
    // The neighbours in the row and in the column keep their first values, so exactly one entry
    // was written.
    EXPECT_EQ(blender_get(1, 20, 6), 20);
    EXPECT_EQ(blender_get(1, 21, 5), 21);
    // Table layout: the entry for (f, b) is byte (f - first) * 256 + b.
    EXPECT_EQ(state.blend.slots[0].table[(20 - 16) * 256 + 5], 99);
    blender_set(1, 31 + 256, 255 + 256, 7 + 256); // only the low bytes count
    // 31 + 256 comes down to colour 31, 255 + 256 to 255 and 7 + 256 to 7, which is the very last
    // entry of the table.
    EXPECT_EQ(blender_get(1, 31, 255), 7);
    blender_set(1, 15, 5, 99); // outside the range: ignored
    blender_set(1, 32, 5, 99);
    blender_set(2, 20, 5, 1); // inactive map: ignored
    EXPECT_EQ(blender_get(1, 15, 5), -1);
    EXPECT_EQ(blender_get(2, 20, 5), -1);
    // Colours 15 and 32 would fall just before and just after the table, so its first and last
    // entries are checked to be as they were.
    EXPECT_EQ(state.blend.slots[0].table[0], 16);
    EXPECT_EQ(state.blend.slots[0].table[16 * 256 - 1], 7);
}

TEST_F(BlenderMaps, FullRangeMapHas256Rows) {
    uint32_t free_before = headless_base_memory_free();
    ASSERT_EQ(blender_create(10, 0, 255), 0);
    // 256 rows of 256 bytes make 65536, one more than 16 bits can hold, so a size kept in a 16-bit
    // number would come out as 0.
    EXPECT_EQ(free_before - headless_base_memory_free(), 65536u);
    EXPECT_EQ(blender_get(10, 0, 0), 0);
    EXPECT_EQ(blender_get(10, 255, 255), 255);
    EXPECT_EQ(blender_get(10, 128, 3), 128);
}

TEST_F(BlenderMaps, CreateFailuresLeaveTheSlotAsItWas) {
    ASSERT_EQ(blender_create(1, 16, 31), 0);
    blender_set(1, 20, 5, 99);
    // A taken slot is refused with 2, and the entry set above must survive even though the new
    // range is larger.
    EXPECT_EQ(blender_create(1, 0, 255), 2);
    EXPECT_EQ(korvex::lib_error_text(), "Blender map already allocated");
    EXPECT_EQ(blender_get(1, 20, 5), 99);

    // One byte less than the 16 * 256 = 4096 that the map needs.
    headless_base_memory_set(4095);
    EXPECT_EQ(blender_create(2, 16, 31), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Not enough free base memory");
    EXPECT_EQ(state.blend.slots[1].active, 0);
    EXPECT_EQ(blender_get(2, 16, 0), -1);
    // Exactly enough memory must do, and the failed try must have left the slot free for this one.
    headless_base_memory_set(4096);
    EXPECT_EQ(blender_create(2, 16, 31), 0);
}

TEST_F(BlenderMaps, BadMapNumbersAndReversedRangesAreRefused) {
    uint32_t free_before = headless_base_memory_free();
    struct Case {
        int16_t map, first, last;
    };
    // The last case is reversed only once cut to bytes, to 9 and 3. -32768 is the lowest 16-bit
    // number, where taking 1 off to get a slot index would wrap to 32767.
    for (Case c : {Case{0, 0, 15}, Case{11, 0, 15}, Case{-1, 0, 15}, Case{-32768, 0, 15},
                   Case{1, 20, 10}, Case{1, 255, 0}, Case{1, 256 + 9, 256 + 3}}) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.first << ".." << c.last);
        // Cleared for each case, so that the message read below has to come from this call and not
        // from the one before.
        state.core.error_code = err::success;
        EXPECT_EQ(blender_create(c.map, c.first, c.last), 3);
        EXPECT_EQ(korvex::lib_error_text(), "Incompatible blender map");
    }
    EXPECT_EQ(headless_base_memory_free(), free_before);
    for (const BlenderSlot& slot : state.blend.slots) EXPECT_EQ(slot.active, 0);
    // The numbers that name no map are ignored by everything else.
    for (int16_t map : {0, 11, -1}) {
        blender_set(map, 0, 0, 1);
        blender_free(map);
        EXPECT_EQ(blender_get(map, 0, 0), -1);
        // The result is 1 for the map and not 2 for a file that cannot be opened, so the map
        // number is judged first.
        EXPECT_EQ(blender_load(map, "none"), 1);
        EXPECT_EQ(blender_save(map, "none"), 1);
        EXPECT_EQ(korvex::lib_error_text(), "Blender map is not active");
    }
}

TEST_F(BlenderMaps, FreeReleasesTheTableAndTheSlotCanBeCreatedAgain) {
    uint32_t free_before = headless_base_memory_free();
    ASSERT_EQ(blender_create(3, 0, 9), 0);
    blender_free(3);
    EXPECT_EQ(headless_base_memory_free(), free_before);
    EXPECT_EQ(blender_get(3, 0, 0), -1);
    blender_free(3); // inactive: nothing
    // A single colour is a valid range. It differs from the old one, so the slot must not hold on
    // to what it had before.
    EXPECT_EQ(blender_create(3, 100, 100), 0);
    EXPECT_EQ(blender_get(3, 100, 1), 100);
}

TEST_F(BlenderMaps, LibCloseReleasesEveryMap) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    // Taken after lib_init, so that only the two maps and the base layer below have to be given
    // back by lib_close.
    uint32_t free_before = headless_base_memory_free();
    ASSERT_EQ(blender_create(1, 0, 255), 0);
    ASSERT_EQ(blender_create(10, 5, 6), 0);
    ASSERT_NE(base_layer_alloc(0), nullptr);
    lib_close();
    EXPECT_EQ(headless_base_memory_free(), free_before);
    EXPECT_EQ(blender_get(1, 0, 0), -1);
    EXPECT_EQ(blender_get(10, 5, 0), -1);
    // The slots must be usable again after lib_close, not merely empty.
    EXPECT_EQ(blender_create(1, 0, 0), 0);
}

TEST_F(BlenderMaps, SaveThenLoadMovesTheWholeTable) {
    ScratchDir dir;
    ASSERT_EQ(blender_create(1, 0, 255), 0);
    // Uses the formula of bmap_bytes, whose values reach 255 * 7 + 255 = 2040 and count as their
    // low byte, so the saved file can be compared byte by byte.
    for (int f = 0; f < 256; ++f)
        for (int b = 0; b < 256; ++b)
            blender_set(1, static_cast<int16_t>(f), static_cast<int16_t>(b),
                        static_cast<int16_t>(f * 7 + b));
    std::string at = dir.path("full.bmp");
    ASSERT_EQ(blender_save(1, at.c_str()), 0);
    EXPECT_EQ(ScratchDir::read(at), bmap_bytes(0, 255));

    // Covers as many colours as the file, since the load refuses any other count.
    ASSERT_EQ(blender_create(2, 0, 255), 0);
    ASSERT_EQ(blender_load(2, at.c_str()), 0);
    EXPECT_EQ(std::memcmp(state.blend.slots[1].table, state.blend.slots[0].table, 65536), 0);
    EXPECT_EQ(state.core.error_code, err::success);
    // A finished load or save must leave no file open and the critical error guard disarmed.
    EXPECT_EQ(headless_files_open(), 0u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
}

TEST_F(BlenderMaps, LoadNeedsTheSameColourCountAndKeepsTheSlotsRange) {
    ScratchDir dir;
    std::string at = dir.write("small.bmap", bmap_bytes(0, 15));
    // 100 to 115 is 16 colours, as many as the file's 0 to 15. The rows are taken by position, so
    // the file's colour 0 lands on 100.
    ASSERT_EQ(blender_create(1, 100, 115), 0);
    ASSERT_EQ(blender_load(1, at.c_str()), 0);
    EXPECT_EQ(state.blend.slots[0].first, 100);
    EXPECT_EQ(state.blend.slots[0].last, 115);
    EXPECT_EQ(blender_get(1, 100, 3), 3);          // the file's row for colour 0
    EXPECT_EQ(blender_get(1, 115, 3), 15 * 7 + 3); // and for colour 15
    EXPECT_EQ(blender_get(1, 0, 3), -1);

    ASSERT_EQ(blender_create(2, 0, 31), 0);
    EXPECT_EQ(blender_load(2, at.c_str()), 4);
    EXPECT_EQ(korvex::lib_error_text(), "Incompatible blender map");
    // The refused load must not have touched the table, so colour 5 still gives itself.
    EXPECT_EQ(blender_get(2, 5, 0), 5);
    EXPECT_EQ(headless_files_open(), 0u);
}

// A header whose first colour lies above its last still gives a count (as bytes); only the
// slot's own count of rows is ever read.
TEST_F(BlenderMaps, LyingHeaderNeverMovesBytesOutsideTheTable) {
    ScratchDir dir;
    std::vector<uint8_t> bytes = {'B', 'M', 'a', 'p', 200, 10};
    bytes.resize(6 + 256 * 256 + 1000, 0xAB); // longer than any table
    std::string at = dir.write("lying.bmap", bytes);
    // The header stands for 67 colours, so a slot of 0 to 66 accepts it and takes 67 * 256 = 17152
    // bytes, although far more follow in the file.
    ASSERT_EQ(blender_create(1, 0, 66), 0); // 10 - 200 = 66 as bytes
    EXPECT_EQ(blender_load(1, at.c_str()), 0);
    EXPECT_EQ(blender_get(1, 66, 255), 0xAB);
    ASSERT_EQ(blender_create(2, 0, 255), 0);
    // The same file is refused by a slot of 256 colours, even though it holds enough bytes to fill
    // the table.
    EXPECT_EQ(blender_load(2, at.c_str()), 4);
    EXPECT_EQ(blender_get(2, 255, 255), 255);
}

TEST_F(BlenderMaps, LoadFailuresGiveTheirResultsAndCloseTheFile) {
    ScratchDir dir;
    std::vector<uint8_t> good = bmap_bytes(0, 3);
    // Cuts the file after the header, three whole rows and ten bytes of the fourth.
    std::vector<uint8_t> short_table(good.begin(), good.begin() + 6 + 3 * 256 + 10);
    std::vector<uint8_t> bad_tag = good;
    // The tag must match in case as well: an m in place of the M is enough to refuse the file.
    bad_tag[1] = 'm';
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t result;
        const char* message;
    };
    std::vector<Case> cases = {
        {"bad tag", bad_tag, 3, "Unknown or bad file format"},
        {"empty file", {}, 3, "Unknown or bad file format"},
        {"tag only", {'B', 'M', 'a', 'p', 0}, 5, "General file reading error"},
        {"table ends early", short_table, 5, "General file reading error"},
        {"colour count", bmap_bytes(0, 4), 4, "Incompatible blender map"},
    };
    // Four colours, like the good file's 0 to 3, so that only the fault of each case stands in the
    // way. The map is shared by all cases and is not made anew.
    ASSERT_EQ(blender_create(1, 50, 53), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string at = dir.write("case.bmap", c.bytes);
        EXPECT_EQ(blender_load(1, at.c_str()), c.result);
        EXPECT_EQ(korvex::lib_error_text(), c.message);
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
    }
    // The short table filled what it held; the rest kept its bytes.
    EXPECT_EQ(blender_get(1, 52, 255), 2 * 7 + 255 - 256);
    // Byte 9 is the last one the short file held for its fourth row, 21 + 9 = 30. From byte 10 on,
    // colour 53 still gives itself, so a failed load can leave the table partly changed.
    EXPECT_EQ(blender_get(1, 53, 9), 3 * 7 + 9);
    EXPECT_EQ(blender_get(1, 53, 10), 53);

    // The file exists here, so the result comes from the inactive map alone.
    EXPECT_EQ(blender_load(2, dir.path("case.bmap").c_str()), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Blender map is not active");
    EXPECT_EQ(blender_load(1, dir.path("missing.bmap").c_str()), 2);
    EXPECT_EQ(korvex::lib_error_text(), "Unable to open file");

    std::string at = dir.write("good.bmap", good);
    for (uint32_t countdown : {1u, 2u}) { // the header read, then the table read
        SCOPED_TRACE(countdown);
        headless_dos_fault(2, countdown);
        EXPECT_EQ(blender_load(1, at.c_str()), 5);
        EXPECT_EQ(korvex::lib_error_text(), "General file reading error");
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
    }
    // The faults must come back as results, without the user ever being asked what to do.
    EXPECT_EQ(headless_critical_prompts(), 0u);
}

TEST_F(BlenderMaps, SaveFailuresGiveTheirResults) {
    ScratchDir dir;
    std::string at = dir.path("out.bmap");
    EXPECT_EQ(blender_save(1, at.c_str()), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Blender map is not active");
    // A single colour keeps the table at one row of 256 bytes.
    ASSERT_EQ(blender_create(1, 0, 0), 0);
    EXPECT_EQ(blender_save(1, dir.path("no/such/dir.bmap").c_str()), 2);
    EXPECT_EQ(korvex::lib_error_text(), "Cannot create file");
    for (uint32_t countdown : {1u, 2u}) { // the header write, then the table write
        SCOPED_TRACE(countdown);
        // Unlike in the load test, the file is created before the fault strikes, so each failure
        // has to close it again.
        headless_dos_fault(3, countdown);
        EXPECT_EQ(blender_save(1, at.c_str()), 3);
        EXPECT_EQ(korvex::lib_error_text(), "General file writing error");
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
    }
    // The failures above have left an error behind. It is cleared so that the last check shows a
    // good save sets none.
    state.core.error_code = err::success;
    EXPECT_EQ(blender_save(1, at.c_str()), 0);
    // Six bytes of header and one row. The name was used by the failed saves too, and nothing of
    // theirs may be left over.
    EXPECT_EQ(ScratchDir::read(at).size(), 6u + 256u);
    EXPECT_EQ(state.core.error_code, err::success);
}

} // namespace
} // namespace korvex::test
