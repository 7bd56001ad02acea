// The critical-error guard and the one-byte file transfers.
#include <cstdio>
#include <fstream>
#include <string>

#include "support/fixture.h"

namespace korvex::test {

namespace {

// Tests the critical-error guard, the one-byte file transfers and the environment lookup. This
// helper prepares a file on the host and returns its path, which the tests open through the
// machine's dos object to get a handle. The transferred byte is held by the library between calls,
// set with file_byte_set and fetched with file_byte_get, while the return value of a transfer
// tells only success (0) or failure (1).
std::string temp_file(const std::string& name, const std::string& contents) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

} // namespace

TEST_F(Korvex, GuardArmsAndDisarms) {
    // Interrupt 24h is the DOS critical-error handler; arming must save this vector and disarming
    // must put it back.
    uint32_t system = headless_vector_get(0x24);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    critical_error_guard_arm();
    EXPECT_EQ(headless_critical_guard_armed(), -1);
    EXPECT_EQ(state.core.saved_error_vector, system);
    critical_error_guard_disarm();
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    EXPECT_EQ(headless_vector_get(0x24), system);
}

TEST_F(Korvex, DeviceFaultFailsTheCallWithoutPromptingWhenGuarded) {
    auto& dos = platform::machine().dos;
    std::string path = temp_file("guard.bin", "abc");
    int32_t handle = dos.file_open(path.c_str());
    ASSERT_GE(handle, 0);

    critical_error_guard_arm();
    headless_dos_fault(2, 1);
    EXPECT_EQ(file_byte_read(static_cast<uint16_t>(handle)), 1);
    critical_error_guard_disarm();
    // The read returns 1 with or without the guard, so the prompt count is what tells the two
    // cases apart.
    EXPECT_EQ(headless_critical_prompts(), 0u);

    // Unguarded, the system's handler would have asked the user.
    headless_dos_fault(2, 1);
    EXPECT_EQ(file_byte_read(static_cast<uint16_t>(handle)), 1);
    EXPECT_EQ(headless_critical_prompts(), 1u);
    dos.file_close(static_cast<uint16_t>(handle));
}

TEST_F(Korvex, FileByteReadAndWrite) {
    auto& dos = platform::machine().dos;
    std::string path = temp_file("bytes.bin", "");
    int32_t out = dos.file_create(path.c_str());
    ASSERT_GE(out, 0);
    // FFh and 00h are included because they are easily mistaken for an end marker or a terminator.
    for (uint8_t b : {0x10, 0xFF, 0x00}) {
        file_byte_set(b);
        EXPECT_EQ(file_byte_write(static_cast<uint16_t>(out)), 0);
    }
    dos.file_close(static_cast<uint16_t>(out));

    int32_t in = dos.file_open(path.c_str());
    ASSERT_GE(in, 0);
    for (uint8_t b : {0x10, 0xFF, 0x00}) {
        EXPECT_EQ(file_byte_read(static_cast<uint16_t>(in)), 0);
        EXPECT_EQ(file_byte_get(), b);
    }
    // At the end: success, nothing transferred, the byte kept.
    file_byte_set(0x77);
    EXPECT_EQ(file_byte_read(static_cast<uint16_t>(in)), 0);
    EXPECT_EQ(file_byte_get(), 0x77);
    dos.file_close(static_cast<uint16_t>(in));
    EXPECT_EQ(file_byte_read(static_cast<uint16_t>(in)), 1) << "a closed handle fails";
    // Counts the handles still open, so it also proves that the output handle was released.
    EXPECT_EQ(headless_files_open(), 0u);
}

TEST_F(Korvex, EnvironmentBlock) {
    // The zero written after D1 ends the last entry, and the literal's own zero ends the block.
    const char block[] = "PATH=C:\\DOS\0BLASTER=A220 I5 D1\0";
    headless_environment_set(block, sizeof block); // includes the final zero
    auto& dos = platform::machine().dos;
    ASSERT_NE(dos.environment_value("BLASTER"), nullptr);
    EXPECT_STREQ(dos.environment_value("BLASTER"), "A220 I5 D1");
    // A name must match in full: BLAST is only the beginning of BLASTER.
    EXPECT_EQ(dos.environment_value("BLAST"), nullptr);
    EXPECT_EQ(dos.environment_value("TEMP"), nullptr);
}

} // namespace korvex::test
