// Every unpack kind: the common results in their order, each operation's own results, and
// the buffers they fill.
#include "datafile/datafile_support.h"

namespace korvex::test {

namespace {

Bytes counting(size_t n, int seed = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed + i / 300);
    return b;
}

Bytes image_plain(uint16_t w, uint16_t h, const Bytes& pixels) {
    return tools::packet_plain("IMG", tools::image_body(w, h, pixels.data()));
}

class Unpack : public DatafileTest {
  protected:
    // Packet ids of the file every test here opens, one packet of each kind.
    enum : int16_t { FONT, IMAGE, SOUND, PALETTE, BLENDER, CURSOR, USER, COUNT };

    void SetUp() override {
        DatafileTest::SetUp();
        font = counting(FONT_RECORD_SIZE, 1);
        pixels = counting(13 * 7, 2);
        samples = counting(3000, 3);
        palette = counting(768, 4);
        for (uint8_t& v : palette) v &= 63;
        table = counting(3 * 256, 5);
        cursor = counting(64, 6);
        user = counting(500, 7);
        plain = {tools::packet_plain("FNT", font),
                 image_plain(13, 7, pixels),
                 tools::packet_plain("SND", tools::length_body(samples)),
                 tools::packet_plain("PAL", palette),
                 tools::packet_plain("BMA", tools::blender_body(10, 12, table.data())),
                 tools::packet_plain("CUR", cursor),
                 tools::packet_plain("USR", tools::length_body(user))};
    }
    void open_all(const std::string& password = "KEY") {
        ASSERT_EQ(open_packed(plain, password), 0);
    }

    Bytes font, pixels, samples, palette, table, cursor, user;
    std::vector<Bytes> plain;
};

} // namespace

TEST_F(Unpack, EveryKindFillsItsBuffer) {
    ASSERT_EQ(lib_init(1, 2, 0), 0);
    ASSERT_EQ(blender_create(4, 10, 12), 0);
    open_all();
    Bytes got(FONT_RECORD_SIZE);
    ASSERT_EQ(font_unpack(FONT, got.data()), 0);
    EXPECT_EQ(got, font);
    got.assign(768, 0);
    ASSERT_EQ(palette_unpack(PALETTE, got.data()), 0);
    EXPECT_EQ(got, palette);
    got.assign(64, 0);
    ASSERT_EQ(cursor_unpack(CURSOR, got.data()), 0);
    EXPECT_EQ(got, cursor);
    EXPECT_EQ(user_data(USER), user);

    ASSERT_EQ(blender_unpack(BLENDER, 4), 0);
    for (int f = 10; f <= 12; ++f)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(blender_get(4, static_cast<int16_t>(f), static_cast<int16_t>(b)),
                      table[(f - 10) * 256 + b]);

    // The sound lands in slot 2 with its length; the rest of the 64 KB is silence.
    ASSERT_EQ(sound_unpack(SOUND, 2), 0);
    EXPECT_EQ(state.sound.slot_length[2], samples.size());
    // As the sound loaders do, the unpack hands the slot to the card's handler and lets the
    // window go.
    EXPECT_EQ(state.core.ems_mapped_page, 0xFFFF);
    ems_window_map(static_cast<uint16_t>(state.sound.sound_first_page + 4));
    const uint8_t* slot = state.core.ems_window;
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), slot));
    EXPECT_TRUE(
        std::all_of(slot + samples.size(), slot + 65536, [](uint8_t v) { return v == 128; }));
    // Layer 1 still reads as it did: the window record is kept.
    EXPECT_EQ(layer_map(1)[0], 0);
    EXPECT_EQ(headless_ems_mapping(0), 0);
}

TEST_F(Unpack, ImageAndSpriteGiveTheSamePixels) {
    open_all();
    uint8_t* layer = base_layer_alloc(0);
    ASSERT_NE(layer, nullptr);
    std::memset(layer, 0xAA, 64000);
    ASSERT_EQ(image_unpack(IMAGE, LAYER_BASE(0), 100, 50), 0);
    Bytes block(4 + 13 * 7, 0xEE);
    ASSERT_EQ(sprite_unpack(IMAGE, block.data(), static_cast<uint32_t>(block.size())), 0);
    EXPECT_EQ(get16(block, 0), 13 * 8);
    EXPECT_EQ(get16(block, 2), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(layer[(50 + y) * 320 + 100 + x], pixels[y * 13 + x]);
            ASSERT_EQ(block[4 + y * 13 + x], pixels[y * 13 + x]);
        }
    EXPECT_EQ(layer[49 * 320 + 100], 0xAA);
    EXPECT_EQ(layer[50 * 320 + 113], 0xAA);
    // The same block drawn by the library shows the same pixels.
    std::vector<uint8_t> shown(64000);
    solid_mode_on();
    sprite_put(LAYER_BASE(0), 100, 50, block.data());
    EXPECT_EQ(layer[56 * 320 + 112], pixels[6 * 13 + 12]);
}

// Mend: an image that does not fit the layer at x, y is clipped, as image_load places a
// picture. The base-memory layer is exactly 64,000 bytes, so a sanitizer build sees any write
// past it.
TEST_F(Unpack, ImageClippedToTheLayer) {
    Bytes big = counting(330 * 210, 9);
    ASSERT_EQ(open_packed({image_plain(330, 210, big)}), 0);
    uint8_t* layer = base_layer_alloc(0);
    const int16_t places[][2] = {{0, 0}, {300, 190}, {-5, -7}, {319, 199}, {-400, 0}, {0, 250}};
    for (const auto& at : places) {
        SCOPED_TRACE(testing::Message() << at[0] << ", " << at[1]);
        std::memset(layer, 0xAA, 64000);
        ASSERT_EQ(image_unpack(0, LAYER_BASE(0), at[0], at[1]), 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                int px = x - at[0], py = y - at[1];
                bool inside = px >= 0 && px < 330 && py >= 0 && py < 210;
                ASSERT_EQ(layer[y * 320 + x], inside ? big[py * 330 + px] : 0xAA) << x << ", " << y;
            }
    }
}

TEST_F(Unpack, CommonResultsInOrder) {
    uint8_t buffer[FONT_RECORD_SIZE];
    // 1 before anything else: no datafile open, whatever the id.
    EXPECT_EQ(font_unpack(-1, buffer), 1);
    EXPECT_EQ(error_code(), 25);
    open_all();
    // 2: ids outside the directory, before the kind is looked at. -1, 128 and 255 have a
    // negative low byte (mend: they passed the limit test and sought before the directory);
    // 261 has the low byte of 5 with a high byte.
    for (int16_t id : {int16_t(COUNT), int16_t(-1), int16_t(128), int16_t(255), int16_t(-128),
                       int16_t(261), int16_t(-32768)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(image_unpack(id, 0, 0, 0), 2);
        EXPECT_EQ(error_code(), 26);
    }
    // 3: another kind's packet.
    EXPECT_EQ(font_unpack(IMAGE, buffer), 3);
    EXPECT_EQ(error_code(), 27);
    // A failed unpack leaves the datafile open.
    EXPECT_EQ(font_unpack(FONT, buffer), 0);
    EXPECT_EQ(Bytes(buffer, buffer + FONT_RECORD_SIZE), font);
}

TEST_F(Unpack, OwnResultsComeAfterTheTag) {
    ASSERT_EQ(lib_init(0, 2, 0), 0);
    open_all();
    // Sound: slot 3 of 2 after the tag was read; slot 0 and negative slots are refused too.
    EXPECT_EQ(sound_unpack(FONT, 3), 3);
    EXPECT_EQ(error_code(), 27);
    for (int16_t slot : {3, 0, -1, 255}) {
        EXPECT_EQ(sound_unpack(SOUND, slot), 4);
        EXPECT_EQ(error_code(), 19);
    }
    EXPECT_EQ(state.sound.slot_length[1], 0);

    // Blender: not active (4), another colour count (5); nothing written in either case.
    EXPECT_EQ(blender_unpack(FONT, 1), 3);
    EXPECT_EQ(blender_unpack(BLENDER, 1), 4);
    EXPECT_EQ(error_code(), 8);
    ASSERT_EQ(blender_create(1, 10, 13), 0);
    EXPECT_EQ(blender_unpack(BLENDER, 1), 5);
    EXPECT_EQ(error_code(), 22);
    EXPECT_EQ(blender_get(1, 10, 0), 10);
    // The count is compared, not the range: a map of 3 colours elsewhere takes the table.
    ASSERT_EQ(blender_create(2, 200, 202), 0);
    EXPECT_EQ(blender_unpack(BLENDER, 2), 0);
    EXPECT_EQ(blender_get(2, 201, 5), table[256 + 5]);
}

TEST_F(Unpack, SoundSlotsNeedTheirPages) {
    // A start that failed for want of expanded memory leaves the slot count set, over pages
    // that do not exist.
    headless_ems_set(1, 3);
    ASSERT_EQ(lib_init(0, 2, 0), 3);
    open_all();
    EXPECT_EQ(sound_unpack(SOUND, 1), 4);
    EXPECT_EQ(error_code(), 19);
}

TEST_F(Unpack, SixteenBitLengthsAndEmptyPackets) {
    ASSERT_EQ(lib_init(0, 1, 0), 0);
    Bytes samples = counting(70000 & 0xFFFF, 1);
    // A length of 70,000 counts its low 16 bits (4,464); the rest of the packet is not read.
    Bytes sound = tools::packet_plain("SND", {0, 1, 0x11, 0x70});
    sound.insert(sound.end(), samples.begin(), samples.end());
    Bytes empty_image = image_plain(0, 5, {});
    ASSERT_EQ(open_packed({sound, tools::packet_plain("USR", {0, 0, 0, 0}), empty_image}), 0);
    ASSERT_EQ(sound_unpack(0, 1), 0);
    EXPECT_EQ(state.sound.slot_length[1], 4464);
    ems_window_map(state.sound.sound_first_page); // the unpack let the window go
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 4464, state.core.ems_window));
    EXPECT_EQ(state.core.ems_window[4464], 128);
    uint8_t untouched = 0x5A;
    EXPECT_EQ(data_unpack(1, &untouched, 1), 0);
    EXPECT_EQ(untouched, 0x5A);
    EXPECT_EQ(data_unpack(1, nullptr, 0), 0);
    EXPECT_EQ(image_unpack(2, 0, 0, 0), 0);
    uint8_t block[4];
    EXPECT_EQ(sprite_unpack(2, block, 4), 0);
    EXPECT_EQ(get16(Bytes(block, block + 4), 2), 5);
}

// The 256-colour map: the count byte 0 and 65,536 table values.
TEST_F(Unpack, BlenderMapOfAllColours) {
    Bytes all = counting(65536, 3);
    ASSERT_EQ(open_packed({tools::packet_plain("BMA", tools::blender_body(0, 255, all.data()))}),
              0);
    ASSERT_EQ(blender_create(7, 0, 255), 0);
    ASSERT_EQ(blender_unpack(0, 7), 0);
    EXPECT_EQ(blender_get(7, 0, 0), all[0]);
    EXPECT_EQ(blender_get(7, 255, 255), all[65535]);
    EXPECT_EQ(blender_get(7, 128, 17), all[128 * 256 + 17]);
    ASSERT_EQ(blender_create(8, 0, 0), 0);
    EXPECT_EQ(blender_unpack(0, 8), 5);
}

// Buffers sized by the packet carry their capacity: a packet that does not fit is result 4,
// error 7, and nothing is written.
TEST_F(Unpack, CapacityOfSpriteAndUserBuffers) {
    open_all();
    uint32_t size = 0;
    ASSERT_EQ(packet_size(IMAGE, &size), 0);
    EXPECT_EQ(size, 4u + 13 * 7);
    Bytes block(size + 1, 0xEE);
    EXPECT_EQ(sprite_unpack(IMAGE, block.data(), size - 1), 4);
    EXPECT_EQ(error_code(), 7);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t v) { return v == 0xEE; }));
    EXPECT_EQ(sprite_unpack(IMAGE, nullptr, 1000), 4);
    EXPECT_EQ(sprite_unpack(IMAGE, block.data(), size), 0);
    EXPECT_EQ(block[size], 0xEE);

    Bytes data(user.size(), 0xEE);
    EXPECT_EQ(data_unpack(USER, data.data(), static_cast<uint32_t>(user.size() - 1)), 4);
    EXPECT_EQ(error_code(), 7);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint8_t v) { return v == 0xEE; }));
    EXPECT_EQ(data_unpack(USER, data.data(), static_cast<uint32_t>(user.size())), 0);
    EXPECT_EQ(data, user);

    struct Size {
        int16_t id;
        uint32_t bytes;
    };
    for (Size s : {Size{FONT, 2305}, Size{SOUND, 3000}, Size{PALETTE, 768}, Size{BLENDER, 768},
                   Size{CURSOR, 64}, Size{USER, 500}}) {
        ASSERT_EQ(packet_size(s.id, &size), 0);
        EXPECT_EQ(size, s.bytes) << s.id;
    }
}

// Mend: reads that come up short give result 3 rather than decoding stale block bytes.
TEST_F(Unpack, ShortFilesGiveResultThree) {
    Bytes file = tools::datafile_build({user_stream(counting(1000))}, "");
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes truncated(file.begin(), file.end() - 10);
    Bytes entry_past_end = file;
    put32(entry_past_end, 8, static_cast<uint32_t>(file.size() + 5000));
    // Byte 7 claims three packets; the directory's second entry lies inside packet 0, the
    // third... here it is cut off by a file that ends right after the first entry.
    Bytes no_directory = datafile_raw(1, {});
    const Case cases[] = {
        {"packet cut short", truncated},
        {"packet past the end", entry_past_end},
        {"directory entry past the end", no_directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open_raw(c.file), 0);
        Bytes out(1000, 0xEE);
        EXPECT_EQ(data_unpack(0, out.data(), 1000), 3);
        EXPECT_EQ(error_code(), 27);
        if (c.file.size() == truncated.size()) {
            EXPECT_TRUE(std::equal(out.begin(), out.end() - 10, counting(1000).begin()))
                << "what was read before the end stays written";
        }
        datafile_close();
    }
    // A read that fails outright.
    ASSERT_EQ(open_raw(file), 0);
    headless_dos_fault(2, 2);
    Bytes out(1000);
    EXPECT_EQ(data_unpack(0, out.data(), 1000), 3);
    EXPECT_EQ(user_data(0), counting(1000)) << "and the next try reads it";
}

} // namespace korvex::test
