// 8.3 aliases, attributes and wildcards of the operating system's model.
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/devices/dos_disk.h"
#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace korvex::test {

using platform::directory_entries;
using platform::DirEntry;
using platform::wildcard_match;

TEST(DosNames, AliasesAsThePeriodSystemMadeThem) {
    std::string pattern = korvex::test::unique_temp_dir("korvex-names");
    std::string dir = pattern;
    struct Case {
        const char* name;
        const char* alias;
    } cases[] = {
        {"README.TXT", "README.TXT"},
        {"readme.txt", "README~1.TXT"},
        {"Notes", "NOTES"},
        {"a b.c", "AB~1.C"},
        {"x.tar.gz", "XTAR~1.GZ"},
        {".bashrc", "BASHRC~1"},
        {"\xC3\xA9t\xC3\xA9.txt", "_T_~1.TXT"},
        {"abc+d.txt", "ABC_D~1.TXT"},
        {"verylongname", "VERYLO~1"},
        {"name.html", "NAME~1.HTM"},
    };
    for (const Case& c : cases) std::ofstream(dir + "/" + c.name) << "x";
    for (int i = 0; i < 11; ++i) std::ofstream(dir + "/longfilename" + std::to_string(i) + ".txt");

    std::vector<DirEntry> entries = directory_entries(dir, true);
    auto alias = [&](const std::string& name) {
        for (const DirEntry& e : entries)
            if (e.long_name == name) return e.short_name;
        return std::string("(none)");
    };
    for (const Case& c : cases) EXPECT_EQ(alias(c.name), c.alias) << c.name;
    // Numbered in name order: 0, 1, 10, 2, ... 9.
    EXPECT_EQ(alias("longfilename0.txt"), "LONGFI~1.TXT");
    EXPECT_EQ(alias("longfilename10.txt"), "LONGFI~3.TXT");
    EXPECT_EQ(alias("longfilename7.txt"), "LONGFI~9.TXT");
    EXPECT_EQ(alias("longfilename8.txt"), "LONGF~10.TXT");
    // Name order, letters without case.
    for (size_t i = 1; i < entries.size(); ++i) {
        std::string a = entries[i - 1].long_name, b = entries[i].long_name;
        for (auto* s : {&a, &b})
            for (char& ch : *s)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_LE(a, b);
    }
    std::filesystem::remove_all(dir);
}

TEST(DosNames, Attributes) {
    std::string pattern = korvex::test::unique_temp_dir("korvex-attrs");
    std::string dir = pattern;
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::create_directory(dir + "/.cache");
    std::ofstream(dir + "/plain") << "12345";
    std::ofstream(dir + "/locked");
    std::ofstream(dir + "/.profile");
    korvex::test::make_read_only(dir + "/locked");
    std::vector<DirEntry> entries = directory_entries(dir + "/sub", false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].long_name, ".");
    EXPECT_EQ(entries[1].long_name, "..");
    EXPECT_EQ(entries[1].attributes, 0x10);
    entries = directory_entries(dir, true);
    std::map<std::string, int> attributes;
    for (const DirEntry& e : entries) attributes[e.long_name] = e.attributes;
    EXPECT_EQ(attributes, (std::map<std::string, int>{{".cache", 0x12},
                                                      {".profile", 0x22},
                                                      {"locked", 0x21},
                                                      {"plain", 0x20},
                                                      {"sub", 0x10}}));
    std::filesystem::remove_all(dir);
}

TEST(DosNames, Wildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},      {"*.*", "a.b", true},        {"*.TXT", "beta.txt", true},
        {"?ETA.*", "beta.txt", true}, {"?ETA", "beta.txt", false}, {"*", "a.b", true},
        {"*.", "abc", true},          {"*.", "a.b", false},        {"a*c", "abbbc", true},
        {"a*c", "abcd", false},       {"*a*a", "banana", true},    {"b?", "b", false},
        {"*.t?t", "x.txt", true},     {"x*.*", "y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

} // namespace korvex::test
