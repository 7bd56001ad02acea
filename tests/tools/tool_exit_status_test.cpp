// One tool, one style: every subcommand ends 0 when done, 1 when the operation failed and 2 on
// a usage error (never CLI11's own codes), names its inputs IN and outputs OUT, and shows an
// example in its --help. korvex info tells every kind of file the library reads by content.

#include "tools/tool_test.h"

namespace korvex::test {

// Drives the command-line tool as a user would: run() takes an argument string and returns the
// exit status, and the text to check is then read from out_ and err_. The fixture first makes one
// sample of each kind of file in a scratch folder, using the tool's own blend and pack for the map
// and the datafile. The tests then check exit statuses over a table of command lines, the wording
// of each --help, and what info says of each sample. Since out_ and err_ are shared, each check
// must follow the run it is about.
class ToolStyle : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here or the commands below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        std::memset(layer, 3, 64000);
        Picture p = pattern(16, 16);
        ASSERT_EQ(image_save(PICTURE_LAYER, 0, 0, 15, 15, scratch.path("pic.bmp").c_str(),
                             p.palette.data(), IMAGE_BMP),
                  0);
        // Parentheses make this FONT_RECORD_SIZE bytes of value 8; braces would make a list of two
        // bytes. The info test relies on it when it expects a height of 8.
        scratch.write("font.fnt", Bytes(FONT_RECORD_SIZE, 8));
        scratch.write("key.txt", Bytes{'S', 'E', 'C', 'R', 'E', 'T', '\n'});
        // blend and pack read the files written above, so they come last.
        ASSERT_EQ(run("blend " + arg("pic.bmp") + " " + arg("map.bmap")), 0) << out_ << err_;
        ASSERT_EQ(run("pack " + arg("game.dat") + " --password-file " + arg("key.txt") +
                      " image:" + scratch.path("pic.bmp") + " font:" + scratch.path("font.fnt")),
                  0)
            << err_;
    }
};

TEST_F(ToolStyle, EverySubcommandEndsZeroOneOrTwo) {
    // key starts with a space, so it can be appended straight after a file name.
    std::string pic = arg("pic.bmp"), dat = arg("game.dat"),
                key = " --password-file " + arg("key.txt");
    // No test writes this file, so a well-formed command naming it gets as far as opening it and
    // must end 1, not 2.
    std::string missing = arg("missing.bmp");
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        // The tool itself.
        {"--help", 0},
        {"", 2},
        {"frobnicate", 2},
        {"--no-such-option", 2},
        // convert
        {"convert " + pic + " " + arg("o.pcx"), 0},
        {"convert " + missing + " " + arg("o.pcx"), 1},
        {"convert " + pic + " " + arg("no folder/o.pcx"), 1},
        {"convert " + pic, 2},
        {"convert " + pic + " " + arg("o.pcx") + " --colours 999", 2},
        {"convert " + pic + " " + arg("o.png"), 2},
        {"convert " + pic + " " + arg("o.pcx") + " extra", 2},
        // info
        {"info " + pic, 0},
        {"info " + arg("map.bmap"), 0},
        {"info " + dat, 0},
        {"info " + arg("font.fnt"), 0},
        {"info " + missing, 1},
        {"info", 2},
        {"info " + pic + " --bogus", 2},
        // blend
        {"blend " + pic + " " + arg("m.bmap") + " --mode multiply", 0},
        {"blend " + missing + " " + arg("m.bmap"), 1},
        {"blend " + pic + " " + arg("no folder/m.bmap"), 1},
        {"blend " + pic + " " + arg("m.bmap") + " --first 9 --last 3", 2},
        {"blend " + pic + " " + arg("m.bmap") + " --mode sideways", 2},
        {"blend " + pic, 2},
        // font
        {"font --preview " + arg("font.fnt") + " " + arg("f.bmp"), 0},
        {"font " + pic + " " + arg("f.fnt"), 0}, // a grid of 1 x 1 cells
        {"font " + dat + " " + arg("f.fnt"), 1},
        {"font " + missing + " " + arg("f.fnt"), 1},
        {"font " + pic + " " + arg("f.fnt") + " --height 0", 2},
        {"font", 2},
        // pack, list, unpack
        {"pack " + arg("g2.dat") + key + " data:" + scratch.path("key.txt"), 0},
        {"pack " + arg("g2.dat") + key + " data:" + scratch.path("missing.bin"), 1},
        {"pack " + arg("g2.dat") + key + " nonsense", 1},
        {"pack " + arg("g2.dat"), 2},
        {"list " + dat + key, 0},
        {"list " + missing + key, 1},
        {"list", 2},
        {"list " + dat + " --password a --password-file " + arg("key.txt"), 2},
        {"unpack " + dat + " " + arg("out") + key, 0},
        {"unpack " + missing + " " + arg("out") + key, 1},
        {"unpack " + dat + " " + arg("out") + key + " --palette 200", 2},
    };
    // The cases run in order in one scratch folder. A wrong status is reported without stopping
    // the rest.
    for (const Case& c : cases) {
        int status = run(c.arguments);
        EXPECT_EQ(status, c.status) << "korvex " << c.arguments << "\n" << out_ << err_;
    }
}

TEST_F(ToolStyle, EverySubcommandsHelpHasAnExampleAndTheSameNames) {
    for (const char* sub : {"convert", "info", "blend", "font", "pack", "list", "unpack"}) {
        SCOPED_TRACE(sub);
        // Fatal, because the text checks below mean nothing unless the help was printed.
        ASSERT_EQ(run(std::string(sub) + " --help"), 0);
        EXPECT_NE(out_.find("Example"), std::string::npos) << out_;
        EXPECT_NE(out_.find(std::string("korvex ") + sub + " "), std::string::npos) << out_;
        // Inputs are IN, outputs OUT (pack's datafile is its OUT).
        bool reads = std::string(sub) != "pack", writes = std::string(sub) != "info" &&
                                                          std::string(sub) != "list" &&
                                                          std::string(sub) != "unpack";
        // The spaces around IN keep it from matching inside a longer word. pack is exempt here,
        // while info, list and unpack are exempt from the OUT check; convert, blend and font must
        // pass both.
        if (reads) {
            EXPECT_NE(out_.find(" IN "), std::string::npos) << out_;
        }
        if (writes) {
            EXPECT_NE(out_.find(" OUT "), std::string::npos) << out_;
        }
    }
}

TEST_F(ToolStyle, InfoTellsEveryKindByItsContent) {
    scratch.write("psf1.psf", Bytes{0x36, 0x04, 0x00, 0x08});
    // Eight bytes in all. The expected total of 2566 is 6 bytes plus 10 rows of 256, which fits
    // the range 0 to 9 after the tag.
    scratch.write("short.bmap", Bytes{'B', 'M', 'a', 'p', 0, 9, 1, 2});
    struct Case {
        const char* file;
        int status;
        const char* says;
    } cases[] = {
        {"pic.bmp", 0, "library: image_load reads it"},
        // A blender map begins "BM", as a BMP does: it is not one.
        {"map.bmap", 0, "blender map (BMap)"},
        {"map.bmap", 0, "colours: 0 to 255 (256 foreground colours)"},
        {"short.bmap", 1, "the file ends before its table (8 of 2566 bytes)"},
        {"game.dat", 0, "datafile (KVXPaCk)"},
        {"font.fnt", 0, "font file"},
        {"font.fnt", 0, "height:  8"},
        {"psf1.psf", 1, "make one with korvex font IN OUT.fnt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run(std::string("info ") + arg(c.file)), c.status);
        // Both streams are joined because successful answers and refusals share this table, and a
        // row does not say which stream holds its text.
        EXPECT_NE((out_ + err_).find(c.says), std::string::npos) << out_ << err_;
    }
    // A PNG: what it is, and that convert makes one the library reads; blend says the same.
    scratch.write("x.png", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0});
    // The file holds only ten bytes, so the answer has to come from how it begins, not from a
    // decoded picture.
    EXPECT_EQ(run("info " + arg("x.png")), 1);
    EXPECT_NE(err_.find("a PNG picture: the library reads 8-bit BMP, 8-bit PCX and its "
                        "memory-image format; make one with korvex convert IN OUT.bmp"),
              std::string::npos)
        << err_;
    // Kept before blend runs, as err_ is read again afterwards. Starting at "a PNG picture" drops
    // whatever precedes the reason, so only the shared wording is compared, through to its end.
    std::string info_reason = err_.substr(err_.find("a PNG picture"));
    EXPECT_EQ(run("blend " + arg("x.png") + " " + arg("m.bmap")), 1);
    EXPECT_NE(err_.find(info_reason), std::string::npos) << err_;
}

} // namespace korvex::test
