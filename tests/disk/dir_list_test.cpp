// Listings one entry per call, in both modes, on a folder the test makes.
#include <cstring>
#include <vector>

#include "disk/disk_fixture.h"

namespace korvex::test {

using Names = std::vector<std::string>;

// Every name of a listing up to the empty one, and whether the next call stays empty.
Names listing(const char* pattern, uint16_t mask, bool* stays_empty = nullptr) {
    Names names;
    char result[260];
    dir_list(pattern, mask, result);
    while (result[0] != '\0' && names.size() < 50) {
        names.emplace_back(result);
        dir_list("", mask, result);
    }
    if (stays_empty) {
        std::memset(result, 'x', sizeof result);
        dir_list("", mask, result);
        *stays_empty = result[0] == '\0';
    }
    return names;
}

class DirList : public Disk {
  protected:
    void SetUp() override {
        Disk::SetUp();
        drive_set(DRIVE_D);
    }
};

TEST_P(DirList, DirectoriesOnePerCallThenTheEmptyNameTwice) {
    bool stays_empty = false;
    EXPECT_EQ(listing("*.*", 0x10, &stays_empty),
              (Names{shown("Alpha", "ALPHA"), shown("another directory", "ANOTHE~1")}));
    EXPECT_TRUE(stays_empty);
    // A subdirectory has its "." and ".." first.
    EXPECT_EQ(listing("alpha\\*.*", 0x10), (Names{".", ".."}));
}

TEST_P(DirList, TheMaskChoosesTheEntries) {
    Names files = {shown("beta.txt", "BETA.TXT"), shown("longfilename.txt", "LONGFI~1.TXT"),
                   shown("longfilename2.txt", "LONGFI~2.TXT"), shown("ro.dat", "RO.DAT")};
    EXPECT_EQ(listing("*.*", 0x20), files);
    EXPECT_EQ(listing("*.*", 0x02), (Names{shown(".hidden", "HIDDEN~1")}));
    if (long_names()) {
        // Allowed and required alike: 0 gives the plain files, 0x30 asks for entries that are
        // both directory and file.
        EXPECT_EQ(listing("*.*", 0), files);
        EXPECT_EQ(listing("*.*", 0x30), Names{});
    } else {
        // Only entries sharing a bit with the mask.
        EXPECT_EQ(listing("*.*", 0), Names{});
        Names both = {"ALPHA", "ANOTHE~1"};
        both.insert(both.end(), files.begin(), files.end());
        EXPECT_EQ(listing("*.*", 0x30), both);
    }
}

TEST_P(DirList, PatternsAndPaths) {
    EXPECT_EQ(listing("*.TXT", 0x20),
              (Names{shown("beta.txt", "BETA.TXT"), shown("longfilename.txt", "LONGFI~1.TXT"),
                     shown("longfilename2.txt", "LONGFI~2.TXT")}));
    EXPECT_EQ(listing("?ETA.*", 0x20), (Names{shown("beta.txt", "BETA.TXT")}));
    // The 8.3 alias is a name of the entry in both modes.
    EXPECT_EQ(listing("LONGFI~2.TXT", 0x20), (Names{shown("longfilename2.txt", "LONGFI~2.TXT")}));
    EXPECT_EQ(listing("*.xyz", 0x20), Names{});
    EXPECT_EQ(listing("missing\\*.*", 0x20), Names{});
    // Another drive's folder from C:, with / as well as \.
    drive_set(2);
    EXPECT_EQ(listing("d:/ALPHA\\*.bmp", 0x20), (Names{shown("inner.bmp", "INNER.BMP")}));
}

TEST_P(DirList, StartingAgainLeavesNoSearchOpen) {
    char result[260];
    for (int i = 0; i < 100; ++i) dir_list("*.*", 0x20, result);
    EXPECT_EQ(std::string(result), shown("beta.txt", "BETA.TXT"));
    EXPECT_LE(headless_long_searches_open(), 1u);
    listing("*.*", 0x20);
    EXPECT_EQ(headless_long_searches_open(), 0u);
}

TEST_P(DirList, AnEmptyDriveFailsWithoutAPromptAndTheGuardIsDisarmed) {
    char result[260] = "x";
    dir_list("A:\\*.*", 0x20, result);
    EXPECT_EQ(result[0], '\0');
    EXPECT_EQ(headless_critical_prompts(), 0u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    EXPECT_EQ(state.core.error_code, 29);
}

KORVEX_DISK_MODES(DirList);

} // namespace korvex::test
