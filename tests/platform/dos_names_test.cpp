// 8.3 aliases, attributes and wildcards of the operating system's model.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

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
    // A name that fits 8.3 keeps itself in capitals, as Notes does; readme.txt would too, but
    // README.TXT holds that alias, so it gets a number. Otherwise blanks and extra dots are
    // dropped, other signs become an underscore, and the extension after the last dot is cut to
    // three letters. The two bytes of an accented letter give one underscore.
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
    for (const Case& c : cases) std::ofstream(korvex::test::utf8_path(dir + "/" + c.name)) << "x";
    // A host that folds case (Windows) holds one of README.TXT and readme.txt.
    bool folds_case = std::filesystem::exists(dir + "/ReadMe.txt");
    for (int i = 0; i < 11; ++i) std::ofstream(dir + "/longfilename" + std::to_string(i) + ".txt");

    std::vector<DirEntry> entries = directory_entries(dir, true);
    // Looks up by the host's name; a name missing from the listing gives a text no alias can
    // equal, so the check fails with a readable message.
    auto alias = [&](const std::string& name) {
        for (const DirEntry& e : entries)
            if (e.long_name == name) return e.short_name;
        return std::string("(none)");
    };
    for (const Case& c : cases) {
        // Where case is folded, readme.txt opened the file already named README.TXT, so there is
        // no entry of its own to ask for.
        if (!folds_case || std::string(c.name) != "readme.txt") {
            EXPECT_EQ(alias(c.name), c.alias) << c.name;
        }
    }
    // Numbered in name order: 0, 1, 10, 2, ... 9.
    EXPECT_EQ(alias("longfilename0.txt"), "LONGFI~1.TXT");
    // longfilename10 sorts third, after 0 and 1, and so takes 3. That puts 7 in ninth place and 8
    // in tenth, where the longer tail ~10 leaves room for five letters of the base instead of six.
    EXPECT_EQ(alias("longfilename10.txt"), "LONGFI~3.TXT");
    EXPECT_EQ(alias("longfilename7.txt"), "LONGFI~9.TXT");
    EXPECT_EQ(alias("longfilename8.txt"), "LONGF~10.TXT");
    // Name order, letters without case.
    for (size_t i = 1; i < entries.size(); ++i) {
        std::string a = entries[i - 1].long_name, b = entries[i].long_name;
        for (auto* s : {&a, &b})
            for (char& ch : *s)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Equal is allowed because README.TXT and readme.txt are the same once in capitals.
        EXPECT_LE(a, b);
    }
    korvex::test::remove_tree(dir);
}

// The aliases as they were made before the index: each name tries N from 1 against every alias
// given so far. The index must give exactly these.
std::map<std::string, std::string> aliases_one_by_one(std::vector<std::string> names) {
    auto up = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    };
    // Names equal without case are then ordered by their bytes, so the order, and with it the
    // numbering, does not depend on how the names came in.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        std::string x = up(a), y = up(b);
        return x != y ? x < y : a < b;
    });
    std::map<std::string, std::string> out;
    std::set<std::string> taken;
    for (const std::string& n : names) {
        // Names that can be their own alias are settled in a pass of their own, before any number
        // is tried. A file really called LONGFI~3.TXT thus keeps that name, and the numbering
        // below steps over it. An empty result, or an alias already taken, leaves the name to the
        // second pass.
        std::string own = platform::short_name_of(n);
        if (!own.empty() && taken.insert(own).second) out[n] = own;
    }
    // Dots are skipped without counting towards the limit, and anything but a letter or digit
    // becomes an underscore.
    auto part = [&](std::string_view s, size_t limit) {
        std::string p;
        for (char c : s)
            if (p.size() < limit && c != '.')
                p += std::isalnum(static_cast<unsigned char>(c))
                         ? static_cast<char>(std::toupper(c))
                         : '_';
        return p;
    };
    for (const std::string& n : names) {
        if (out.count(n)) continue;
        size_t dot = n.rfind('.');
        std::string base = part(std::string_view(n).substr(0, dot), 8);
        // Without a dot, dot + 1 would wrap to 0 and take the name itself as extension, hence the
        // test. The base needs none: substr up to npos is the whole name.
        std::string ext =
            dot == std::string::npos ? "" : part(std::string_view(n).substr(dot + 1), 3);
        for (int i = 1;; ++i) {
            std::string tail = "~" + std::to_string(i);
            // Base and tail share eight characters, with at most six for the base: ~1 leaves 6,
            // ~10 leaves 5 and ~100 leaves 4.
            std::string candidate = base.substr(0, std::min<size_t>(6, 8 - tail.size())) + tail;
            if (!ext.empty()) candidate += "." + ext;
            if (taken.insert(candidate).second) {
                out[n] = candidate;
                break;
            }
        }
    }
    return out;
}

// Names whose candidates meet: LONGFIxx and LONGFYxx share LONGF~10 onwards, names already in
// alias form take numbers away, and bases shorter than six letters.
TEST(DosNames, AliasesOfManySimilarNamesAsOneByOne) {
    ScratchDir dir;
    std::vector<std::string> names;
    // These give 130 + 44 long names. LONGFI has 8 free numbers below 10, LONGFY has 9, and
    // LONGF~11 to ~99 serve 89 more, so the other 68 go on to LONG~101 and up, which tests
    // three-digit tails too.
    for (int i = 0; i < 130; ++i) {
        names.push_back("longfilename_" + std::to_string(i) + ".txt");
        if (i % 3 == 0) names.push_back("longfyle_" + std::to_string(i) + ".txt");
        if (i % 7 == 0) names.push_back("ab_" + std::to_string(i) + ".text");
    }
    for (const char* n : {"LONGF~10.TXT", "LONGFI~3.TXT", "LONG~100.TXT", "AB_~1.TEX"})
        names.push_back(n);
    for (const std::string& n : names) std::ofstream(dir.path(n)) << "x";

    std::map<std::string, std::string> got;
    for (const DirEntry& e : directory_entries(dir.path(""), true)) got[e.long_name] = e.short_name;
    // Whole maps are compared, so a name left out or listed twice over with another alias fails as
    // well as a wrong number.
    EXPECT_EQ(got, aliases_one_by_one(names));
}

// The index kept by the disk: made once while the folder holds the same names, made again when
// a name appears, goes or changes, whoever did it.
TEST(DosNames, TheFolderIndexFollowsTheFolder) {
    fresh_machine();
    ScratchDir dir;
    for (int i = 0; i < 12; ++i)
        std::ofstream(dir.path("longfilename" + std::to_string(i) + ".txt"));
    platform::DosDisk& disk = platform::machine().dos.disk;
    const platform::FolderIndex& index = disk.folders();
    std::string folder = dir.path("");
    folder.pop_back(); // the trailing slash
    // Opens go by this path: the disk turns an alias or a long name in any case into the host's
    // path, from which the folder and its slash are cut.
    auto host_of = [&](const std::string& name) {
        std::string path;
        return disk.host_path((folder + "/" + name).c_str(), path) ? path.substr(folder.size() + 1)
                                                                   : std::string("(none)");
    };
    // Uses an index made for the one call, so asking here does not raise the build count of the
    // disk's index.
    auto alias_of = [&](const std::string& name) {
        for (const DirEntry& e : platform::FolderIndex().entries(folder, true))
            if (e.long_name == name) return e.short_name;
        return std::string("(none)");
    };

    EXPECT_EQ(host_of("LONGFI~1.TXT"), "longfilename0.txt");
    EXPECT_EQ(host_of("LONGFILENAME11.TXT"), "longfilename11.txt");
    // The count is taken after the first lookups have made the index; from here on a rise means it
    // was made again.
    uint64_t builds = index.builds();
    // Kept: more opens and a listing make nothing again.
    EXPECT_EQ(host_of("longfi~2.txt"), "longfilename1.txt");
    uint8_t dta[43] = {};
    // The disk keeps using this area for its searches, so the buffer must live until the last
    // listing at the end of the test.
    disk.transfer_area_set(dta);
    EXPECT_EQ(disk.find_first((folder + "/*.*").c_str(), 0x20), 0);
    EXPECT_EQ(index.builds(), builds);

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* ask;
        const char* expected;
    } steps[] = {
        // A name sorted first takes ~1 and moves every later alias up.
        {"created outside", [&] { std::ofstream(dir.path("longfilename.txt")); }, "LONGFI~1.TXT",
         "longfilename.txt"},
        {"removed outside", [&] { std::filesystem::remove(dir.path("longfilename.txt")); },
         "LONGFI~1.TXT", "longfilename0.txt"},
        // Same count of names, one of them different.
        {"renamed outside",
         [&] {
             // The new name sorts after the digits, since f comes after e, so longfilename1.txt
             // moves up to first place. The folder still holds 12 names, and a check of the count
             // alone would miss the change.
             std::filesystem::rename(dir.path("longfilename0.txt"), dir.path("longfilenamf.txt"));
         },
         "LONGFI~1.TXT", "longfilename1.txt"},
        {"created by the library",
         [&] {
             int32_t h =
                 platform::machine().dos.file_create((folder + "/longfilename.txt").c_str());
             // A failed assertion leaves just this lambda; the loop goes on and its own checks
             // then report the step.
             ASSERT_GE(h, 0);
             platform::machine().dos.file_close(static_cast<uint16_t>(h));
         },
         "LONGFI~1.TXT", "longfilename.txt"},
    };
    for (const Step& step : steps) {
        step.change();
        // The lookup must come before the count, as the index is made again when it is asked and
        // not when the folder changes. One rebuild is expected for a step.
        EXPECT_EQ(host_of(step.ask), step.expected) << step.what;
        EXPECT_EQ(index.builds(), ++builds) << step.what;
        EXPECT_EQ(alias_of(step.expected), step.ask) << step.what;
    }
    // A listing through the disk shows the last change, from the index as it is.
    int listed = 0;
    for (uint16_t e = disk.find_first((folder + "/*.*").c_str(), 0x20); e == 0;
         e = disk.find_next())
        ++listed;
    // The 12 files gained one, lost one, had one renamed and gained one again: 13.
    EXPECT_EQ(listed, 13);
    EXPECT_EQ(index.builds(), builds);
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
    // The values add up from parts: a directory gives 0x10 and a file 0x20, a leading dot adds
    // 0x02 and read-only adds 0x01. So .cache is 0x10 + 0x02 and locked is 0x20 + 0x01.
    EXPECT_EQ(attributes, (std::map<std::string, int>{{".cache", 0x12},
                                                      {".profile", 0x22},
                                                      {"locked", 0x21},
                                                      {"plain", 0x20},
                                                      {"sub", 0x10}}));
    korvex::test::remove_tree(dir);
}

TEST(DosNames, Wildcards) {
    // A star may match nothing, but a question mark needs a character before the name ends, so b?
    // refuses b. *.* takes names without a dot, and *. takes those alone. For *a*a on banana the
    // matcher has to let a star take more after a first try ends too early.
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
