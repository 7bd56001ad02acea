// The C++ forms of the datafile operations.
#include "datafile/datafile_support.h"
#include "korvex/korvex.hpp"

namespace korvex::test {

using DatafileCallLayer = DatafileTest;

TEST_F(DatafileCallLayer, OpensWithTheLettersInCapitals) {
    // Packed with the capitals, so the data below decodes only if the C++ open has converted the
    // small letters before handing the password on.
    std::string path = write(tools::datafile_build({user_stream({1, 2, 3})}, "AB-Z\xE4"));
    ASSERT_EQ(korvex::datafile_open(path, "ab-z\xE4"), 0);
    // Only a to z change; the library holds the capitals and a terminating zero.
    EXPECT_STREQ(state.datafile.password, "AB-Z\xE4");
    EXPECT_EQ(user_data(0), (Bytes{1, 2, 3}));
    ::datafile_close();
    EXPECT_EQ(state.datafile.password[0], 0) << "the password is not kept after closing";
}

TEST_F(DatafileCallLayer, TextsAndVectorsOfTheRightSize) {
    // Each kind has its own fill value, so a buffer filled from the wrong packet is noticed. The
    // packet ids used below are the positions in the list that follows.
    Bytes font(FONT_RECORD_SIZE, 3), palette(768, 4), cursor(64, 5), pixels(6 * 2, 6), user(300, 7);
    std::string path = write(tools::datafile_build(
        {tools::packet_plain("FNT", font), tools::packet_plain("PAL", palette),
         tools::packet_plain("CUR", cursor),
         tools::packet_plain("IMG", tools::image_body(6, 2, pixels.data())),
         tools::packet_plain("USR", tools::length_body(user))},
        "PW"));
    ASSERT_EQ(korvex::datafile_open(path, "pw"), 0);
    // One string too short, one too long and one empty: the calls must resize each to exactly its
    // record, whatever it held.
    std::string f = "short", p(2000, 'x'), c;
    ASSERT_EQ(korvex::font_unpack(0, f), 0);
    EXPECT_EQ(Bytes(f.begin(), f.end()), font);
    ASSERT_EQ(korvex::palette_unpack(1, p), 0);
    EXPECT_EQ(Bytes(p.begin(), p.end()), palette);
    ASSERT_EQ(korvex::cursor_unpack(2, c), 0);
    EXPECT_EQ(Bytes(c.begin(), c.end()), cursor);
    std::vector<uint8_t> block, data;
    ASSERT_EQ(korvex::sprite_unpack(3, block), 0);
    // Four bytes of header and 6 * 2 pixels; the first word is the width in bits, 6 * 8 = 48.
    ASSERT_EQ(block.size(), 4u + 12);
    EXPECT_EQ(get16(block, 0), 48);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), block.begin() + 4));
    ASSERT_EQ(korvex::data_unpack(4, data), 0);
    EXPECT_EQ(data, user);
    // Packet 3 is an image, so the tag does not match. The vector still holds the 300 bytes of the
    // call before and must come back empty, not stale.
    EXPECT_EQ(korvex::data_unpack(3, data), 3);
    EXPECT_TRUE(data.empty());
}

} // namespace korvex::test
