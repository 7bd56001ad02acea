// Drives, the current directory, and file names found through them.
#include <cstring>
#include <filesystem>

#include "disk/disk_fixture.h"
#include "platform/host/files.h"

namespace korvex::test {

std::string current_dir() {
    char result[260] = {};
    dir_get(result);
    return result;
}

using Drives = Disk;

TEST_P(Drives, CurrentDriveAndCount) {
    if (!korvex::host::drive_folder(2).empty())
        GTEST_SKIP() << "the host's own drive letters are the drives here, as many as it has";
    headless_drive_folder_set(DRIVE_D, nullptr);
    EXPECT_EQ(drive_get(), 67);
    EXPECT_EQ(drive_count(), 3);
    drive_set(0);
    EXPECT_EQ(drive_get(), 65);
    drive_set(25); // no such drive
    EXPECT_EQ(drive_get(), 65);
    // Counted without a gap: F: alone adds nothing, D: then adds itself.
    ASSERT_EQ(headless_drive_folder_set(5, drive_.c_str()), 0);
    EXPECT_EQ(drive_count(), 3);
    ASSERT_EQ(headless_drive_folder_set(DRIVE_D, drive_.c_str()), 0);
    EXPECT_EQ(drive_count(), 4);
    EXPECT_EQ(drive_get(), 65); // counting selects the drive it is on
    EXPECT_EQ(state.core.error_code, 29);
}

TEST_P(Drives, ChangingDirectory) {
    drive_set(DRIVE_D);
    EXPECT_EQ(current_dir(), "");
    EXPECT_EQ(dir_change("missing"), -1);
    EXPECT_EQ(dir_change("beta.txt"), -1);
    EXPECT_EQ(dir_change("ALPHA"), 0);
    EXPECT_EQ(current_dir(), shown("Alpha", "ALPHA"));
    EXPECT_EQ(dir_change("missing"), -1);
    EXPECT_EQ(current_dir(), shown("Alpha", "ALPHA"));
    EXPECT_EQ(dir_change("..\\ANOTHE~1"), 0);
    EXPECT_EQ(current_dir(), shown("another directory", "ANOTHE~1"));
    EXPECT_EQ(dir_change("\\"), 0);
    EXPECT_EQ(current_dir(), "");

    // Another drive's directory changes, not the drive.
    drive_set(2);
    EXPECT_EQ(dir_change("D:/another directory"), 0);
    EXPECT_EQ(drive_get(), 67);
    drive_set(DRIVE_D);
    EXPECT_EQ(current_dir(), shown("another directory", "ANOTHE~1"));
    EXPECT_EQ(state.core.error_code, 29);
}

// Longer than the 260-byte buffer (or the 64 bytes of 8.3 names): the buffer is left as it was,
// never given the root's "".
TEST_P(Drives, ACurrentDirectoryTooLongForTheBufferLeavesItAsItWas) {
    drive_set(DRIVE_D);
    std::string path, shown_path;
    for (int depth = 1; depth <= 8; ++depth) {
        std::string name = "d" + std::to_string(depth) + std::string(60, 'x');
        std::filesystem::create_directory(drive_ + "/" + path + name);
        ASSERT_EQ(dir_change(name.c_str()), 0) << depth;
        path += name + "/";
        shown_path += (depth > 1 ? "\\" : "") +
                      shown(name.c_str(), ("D" + std::to_string(depth) + "XXXX~1").c_str());
        char result[260];
        std::memset(result, '#', sizeof result);
        dir_get(result);
        // Long names: 4 levels are 251 characters, 5 are 314. 8.3: 7 are 62, 8 are 71.
        bool fits = long_names() ? depth <= 4 : depth <= 7;
        if (fits) {
            EXPECT_EQ(std::string(result), shown_path) << depth;
        } else {
            EXPECT_EQ(std::string(result, sizeof result), std::string(sizeof result, '#')) << depth;
        }
    }
}

TEST_P(Drives, FilesAreFoundThroughTheDrives) {
    uint8_t palette[768] = {};
    drive_set(DRIVE_D);
    ASSERT_EQ(dir_change("Alpha"), 0);
    ASSERT_EQ(lib_init(1, 0, 0), 0);
    ASSERT_EQ(image_save(1, 0, 0, 9, 9, "shot.pcx", palette, IMAGE_PCX), 0);
    EXPECT_TRUE(std::filesystem::exists(drive_ + "/Alpha/shot.pcx"));
    int16_t w = 0, h = 0;
    EXPECT_EQ(image_load(1, 0, 0, "D:\\ALPHA\\SHOT.PCX", palette, &w, &h), 0);
    EXPECT_EQ(w, 10);
    // By its alias: the file opens (it is not a picture).
    EXPECT_EQ(image_load(1, 0, 0, "\\LONGFI~1.TXT", palette, &w, &h), 3);
    lib_close();
}

TEST_P(Drives, NothingLeavesTheDrivesFolder) {
    if (!korvex::test::link_made(base_ + "/outside", drive_ + "/link", true) ||
        !korvex::test::link_made(base_ + "/outside/new.txt", drive_ + "/dangling"))
        GTEST_SKIP() << "this system makes no symbolic links";
    drive_set(DRIVE_D);
    EXPECT_EQ(dir_change(".."), -1);
    EXPECT_EQ(dir_change("alpha\\..\\.."), -1);
    EXPECT_EQ(dir_change("link"), -1);
    EXPECT_EQ(current_dir(), "");
    auto& dos = platform::machine().dos;
    for (const char* name : {"..\\outside\\secret.txt", "\\..\\outside\\secret.txt",
                             "link\\secret.txt", "D:alpha/../../outside/secret.txt"})
        EXPECT_EQ(dos.file_open(name), -1) << name;
    EXPECT_EQ(dos.file_create("dangling"), -1);
    EXPECT_EQ(dos.file_create("link\\made.txt"), -1);
    EXPECT_FALSE(std::filesystem::exists(base_ + "/outside/new.txt"));
    EXPECT_FALSE(std::filesystem::exists(base_ + "/outside/made.txt"));
    char result[260] = "x";
    dir_list("link\\*.*", 0x20, result);
    EXPECT_EQ(result[0], '\0');
    // C: is the host's whole file system.
    int32_t handle = dos.file_open(("C:" + base_ + "/outside/secret.txt").c_str());
    EXPECT_GE(handle, 0);
    dos.file_close(static_cast<uint16_t>(handle));
}

TEST_P(Drives, AnEmptyDriveIsADeviceFault) {
    // Only dir_list arms the guard: the system's own handler answers this one.
    EXPECT_EQ(dir_change("A:\\"), -1);
    EXPECT_EQ(headless_critical_prompts(), 1u);
    drive_set(0);
    EXPECT_EQ(current_dir(), "");
}

KORVEX_DISK_MODES(Drives);

} // namespace korvex::test
