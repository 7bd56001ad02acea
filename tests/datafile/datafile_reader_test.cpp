// The datafile's header, the password and the coded stream, seen through user-data packets.
#include <algorithm>
#include <random>

#include "datafile/datafile_support.h"

namespace korvex::test {

namespace {

using Datafile = DatafileTest;

// Tag and a length of n, stored as is (empty password).
Bytes user_prefix(uint8_t n) {
    return {'U', 'S', 'R', 0xFE, 0, 0, 0, n};
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(Datafile, EscapesWithTheEmptyPassword) {
    struct Case {
        Bytes stored;
        Bytes decoded;
    };
    Bytes nines(256, 9);
    const Case cases[] = {
        {{1, 2, 0xFE, 0}, {1, 2, 0xFE, 0}},
        {{0xFF, 3, 9}, {9, 9, 9}},
        {{0xFF, 0, 9}, nines},
        {{0xFF, 1, 0xFF, 7}, {0xFF, 7}},
        {{5, 0xFF, 2, 0, 5}, {5, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        // The length is a byte here; 256 nines need one of 0x100.
        Bytes head = user_prefix(static_cast<uint8_t>(c.decoded.size()));
        if (c.decoded.size() == 256) head[6] = 1, head[7] = 0;
        ASSERT_EQ(open_raw(datafile_raw(0xFF, {cat(head, c.stored)})), 0);
        EXPECT_EQ(user_data(0), c.decoded);
        datafile_close();
    }
}

TEST_F(Datafile, PasswordCharactersByPositionFromTheFirstAtEveryPacket) {
    // Two characters: stored bytes 1, 2, 3 of a packet lose 'A', 'B', 'A'.
    Bytes data{10, 20, 30, 40, 50};
    Bytes packet = plus_password(user_stream(data), "AB");
    ASSERT_EQ(packet[0], 'U' + 'A');
    ASSERT_EQ(packet[1], 'S' + 'B');
    ASSERT_EQ(packet[2], 'R' + 'A');
    // The same stored packet twice: each decodes only because both start at 'A'.
    ASSERT_EQ(open_raw(datafile_raw(0, {packet, packet}), "AB"), 0);
    EXPECT_EQ(user_data(0), data);
    EXPECT_EQ(user_data(1), data);
    EXPECT_EQ(user_data(0), data) << "packets unpack in any order, any number of times";

    // Packet 1 scrambled as if the password ran on from packet 0 does not decode.
    Bytes both = plus_password(cat(user_stream(data), user_stream(data)), "AB");
    Bytes second(both.begin() + static_cast<long>(packet.size()), both.end());
    datafile_close();
    ASSERT_EQ(open_raw(datafile_raw(0, {packet, second}), "AB"), 0);
    int16_t r = 0;
    user_data(1, 65535, &r);
    EXPECT_EQ(r, 3);
}

TEST_F(Datafile, PasswordsAsTheReaderKeepsThem) {
    Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<Bytes> plain{user_stream(data)};
    struct Case {
        const char* packed_with;
        const char* opened_with;
        int16_t result;
        bool same_data;
    };
    const Case cases[] = {
        {"ABCDEFGH", "ABCDEFGHIJ", 0, true}, // ten characters work as their first eight
        {"ABCDEFGHIJ", "ABCDEFGH", 0, true}, // and the packer cuts them the same way
        {"ABCDEFGH", "ABCDEFG", 3, false},   // seven are another password
        {"SECRET", "SECRXT", 0, false},      // the tag's four characters agree: no error
        {"SECRET", "SECXET", 3, false},      // one of them differs: the tag does not match
        {"SECRET", "secret", 3, false},      // the C form takes the letters as given
        {"", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packed_with) + " / " + c.opened_with);
        ASSERT_EQ(open_packed(plain, c.packed_with, c.opened_with), 0);
        int16_t r = -1;
        Bytes got = user_data(0, 65535, &r);
        EXPECT_EQ(r, c.result);
        if (r == 3) {
            EXPECT_EQ(error_code(), 27);
        } else {
            EXPECT_EQ(got == data, c.same_data);
        }
        datafile_close();
    }
    ASSERT_EQ(open_packed(plain, "", "ABCDEFGHIJ"), 0);
    EXPECT_STREQ(state.datafile.password, "ABCDEFGH");
}

TEST_F(Datafile, OpenResultsInOrder) {
    Bytes good = datafile_raw(0xFF, {user_prefix(0)});
    std::string path = write(good);
    // 1: cannot open.
    EXPECT_EQ(datafile_open(scratch.path("missing.dat").c_str(), ""), 1);
    EXPECT_EQ(error_code(), 4);
    EXPECT_EQ(datafile_open(nullptr, ""), 1);
    // 2: the header read fails (and the file is closed again).
    headless_dos_fault(2, 1);
    EXPECT_EQ(datafile_open(path.c_str(), ""), 2);
    EXPECT_EQ(error_code(), 5);
    EXPECT_EQ(headless_files_open(), 0u);
    // 3: another magic, the same in another letter case, or a header cut short.
    Bytes upper = good, lower = good, cut(good.begin(), good.begin() + 7);
    std::memcpy(upper.data(), "KVXPACK", 7);
    std::memcpy(lower.data(), "kvxpack", 7);
    for (const Bytes& bad : {upper, lower, cut}) {
        EXPECT_EQ(open_raw(bad), 3);
        EXPECT_EQ(error_code(), 11);
        EXPECT_EQ(headless_files_open(), 0u);
    }
    // 4: a second datafile while one is open; the first stays open and readable.
    path = write(good);
    ASSERT_EQ(datafile_open(path.c_str(), ""), 0);
    EXPECT_EQ(datafile_open(path.c_str(), "X"), 4);
    EXPECT_EQ(error_code(), 28);
    EXPECT_EQ(user_data(0), Bytes{});
    EXPECT_EQ(headless_files_open(), 1u);
}

// Byte 7 counts unsigned: ids 0 to byte 7 + 1 (255 at most). Read as a signed byte, 127 made
// no packet reachable and 255 only id 0.
TEST_F(Datafile, ThePacketLimitByteIsUnsigned) {
    std::vector<Bytes> packets(257, user_prefix(0));
    struct Case {
        uint8_t byte7;
        int16_t last_id; // the highest id accepted
    } cases[] = {{0, 1}, {126, 127}, {127, 128}, {200, 201}, {254, 255}, {255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte7));
        ASSERT_EQ(open_raw(datafile_raw(c.byte7, packets)), 0);
        EXPECT_EQ(packet_count(), c.last_id + 1);
        for (int16_t id : {int16_t(0), std::min<int16_t>(127, c.last_id), c.last_id}) {
            int16_t result = -1;
            EXPECT_EQ(user_data(id, 16, &result), Bytes{}) << id;
            EXPECT_EQ(result, 0) << id;
        }
        for (int16_t id : {int16_t(c.last_id + 1), int16_t(256), int16_t(-1)}) {
            uint8_t b[1];
            EXPECT_EQ(data_unpack(id, b, 1), 2) << id;
            EXPECT_EQ(error_code(), 26);
        }
        datafile_close();
    }
}

TEST_F(Datafile, CloseAndShutdown) {
    datafile_close(); // nothing open: nothing happens
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    ASSERT_EQ(open_raw(datafile_raw(0xFF, {user_prefix(0)})), 0);
    lib_close();
    EXPECT_EQ(headless_files_open(), 0u);
    uint8_t font[FONT_RECORD_SIZE];
    EXPECT_EQ(font_unpack(0, font), 1);
    EXPECT_EQ(error_code(), 25);
    EXPECT_EQ(open_raw(datafile_raw(0xFF, {user_prefix(0)})), 0) << "closed: opens again";
}

// The coder and the reader are inverses for any stream and password, through runs across
// block boundaries, FFh values, runs of 256 and 257, and literal stretches.
TEST_F(Datafile, CoderAndReaderAreInverses) {
    std::mt19937 random(7);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    const char* passwords[] = {"", "K", "AB", "PASSWORD", "\x01\xFF\x80"};
    for (int round = 0; round < 24; ++round) {
        Bytes data;
        size_t size = random() % 3 == 0 ? 65535 : random() % 3000;
        while (data.size() < size) {
            uint8_t v = random() % 4 == 0 ? 0xFF : byte();
            size_t run = random() % 3 == 0 ? 1 + random() % 600 : 1;
            if (random() % 16 == 0) run = 256 + random() % 2;
            data.insert(data.end(), std::min(run, size - data.size()), v);
        }
        const char* password = passwords[round % 5];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << size << " bytes");
        // Packet 0 puts packet 1 at an offset that is not a multiple of 256.
        ASSERT_EQ(open_packed({user_stream({1, 2, 3}), user_stream(data)}, password), 0);
        EXPECT_EQ(user_data(1), data);
        datafile_close();
    }
}

} // namespace korvex::test
