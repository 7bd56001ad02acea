// The keyboard handler, the key table and the key waits.
#include <string>
#include <vector>

#include "support/fixture.h"

namespace korvex::test {

namespace {

// The bytes are only queued here. The handler takes them at the next service point, so a test must
// call key_down or held() before it looks at the table or the BIOS flags.
void send(std::initializer_list<int> bytes) {
    for (int b : bytes) headless_key_byte(static_cast<uint8_t>(b));
}

// The release a moment after the program's next service point.
void release_later(uint8_t code, int16_t extended = 0) {
    // Due 1 ms ahead, so the key still counts as held when key_read or key_wait first looks, and
    // goes up while the call is waiting.
    platform::machine().keyboard.queue_key(code, false, extended != 0,
                                           headless_time_ns() + 1'000'000);
}

// Returns the codes in ascending order, so an expected list must be sorted too, whatever order the
// keys went down in.
std::vector<int> held() {
    key_down(0); // a service point: delivers what is queued
    std::vector<int> codes;
    for (int c = 0; c < 128; ++c)
        if (state.keyboard.key_state[c]) codes.push_back(c);
    return codes;
}

} // namespace

// Each test starts with the library open and its handler on the keyboard vector. Tests about the
// system's handler call keyboard_remove first.
class Keyboard : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        ASSERT_EQ(lib_init(0, 0, 0), 0);
        keyboard_install();
    }
};

// A byte below 80h sets the entry of that number and a byte with the top bit set clears the entry
// of its low seven bits: 0x48 sets 48h, 0xC8 clears it. E0h and E1h follow the same rule, so a
// grey key lands on the entry of its plain twin.
TEST_F(Keyboard, BytesSetAndClearEntries) {
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        std::vector<int> held;
    } cases[] = {
        {"Esc held", {0x01}, {0x01}},
        {"Esc and Up together", {0x01, 0x48}, {0x01, 0x48}},
        {"Esc released", {0x01, 0x81}, {}},
        {"grey Up shares keypad 8", {0xE0, 0x48}, {0x48}},
        {"grey Up released", {0xE0, 0x48, 0xE0, 0xC8}, {}},
        {"right Ctrl is Ctrl", {0xE0, 0x1D}, {0x1D}},
        {"fake Shift around a grey key", {0xE0, 0x2A, 0xE0, 0x47}, {0x2A, 0x47}},
        {"Pause presses and releases 1Dh and 45h", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        {"half a Pause", {0xE1, 0x1D, 0x45}, {0x1D, 0x45}},
    };
    for (const Case& c : cases) {
        // Some cases end with keys still held, which would otherwise show up in the next case.
        for (auto& e : state.keyboard.key_state) e = 0;
        send(c.bytes);
        EXPECT_EQ(held(), c.held) << c.what;
    }
}

TEST_F(Keyboard, PrefixesAndControllerAnswersClearTheirEntries) {
    // These are the sent bytes less their top bit: 0xE0 gives 0x60, 0xE1 gives 0x61, 0xFA gives
    // 0x7A and 0xFF gives 0x7F. Setting them first makes the clearing visible.
    for (int c : {0x60, 0x61, 0x7A, 0x7F}) state.keyboard.key_state[c] = 1;
    send({0xE0, 0xE1, 0xFA, 0xFF});
    EXPECT_EQ(held(), std::vector<int>{});
}

TEST_F(Keyboard, HandlerAcknowledgesEveryByte) {
    auto& kbd = platform::machine().keyboard;
    uint32_t acks = kbd.acknowledge_count(), eois = platform::machine().interrupts.eoi_count();
    send({0x1E, 0x9E, 0xE0, 0x48});
    held();
    // Four bytes make four interrupts, and the prefix 0xE0 needs its acknowledgement as much as a
    // key does. The counts are compared as differences because they run on from before the test.
    EXPECT_EQ(kbd.acknowledge_count() - acks, 4u);
    EXPECT_EQ(platform::machine().interrupts.eoi_count() - eois, 4u);
}

TEST_F(Keyboard, KeyDownReadsTheTable) {
    headless_key_press(KVX_KEY_ESC, 0);
    EXPECT_EQ(key_down(KVX_KEY_ESC), -1);
    EXPECT_EQ(key_down(KVX_KEY_UP), 0);
    // Codes outside 0 to 127 have no entry and read as not held.
    EXPECT_EQ(key_down(-1), 0);
    EXPECT_EQ(key_down(128), 0);
    headless_key_release(KVX_KEY_ESC, 0);
    EXPECT_EQ(key_down(KVX_KEY_ESC), 0);
}

TEST_F(Keyboard, BusyWaitOnKeyDownSeesAKey) {
    // A key arrives while the program polls without ever waiting.
    platform::machine().keyboard.queue_key(KVX_KEY_SPACE, true, false, 5'000'000'000);
    // The loop ends only because key_down itself lets the virtual clock move on; if it did not,
    // the key due at 5 s would never arrive.
    while (!key_down(KVX_KEY_SPACE)) {
    }
    EXPECT_GE(headless_time_ns(), 5'000'000'000u);
}

// 0 means that the key gives no character. Shift can take one away as well as change it: 0x48
// gives '8' alone and nothing with Shift. Codes outside the table, such as 200 and -5, also give
// 0.
TEST_F(Keyboard, KeyCharTable) {
    struct Case {
        int code, shifted, ch;
    } cases[] = {
        {0x28, 1, 0x22}, {0x0F, 0, 0x09}, {0x3B, 0, 0},   {0x1E, 0, 'a'},  {0x1E, 1, 'A'},
        {0x02, 1, '!'},  {0x0D, 1, '+'},  {0x29, 1, '~'}, {0x2B, 0, '\\'}, {0x2B, 1, '|'},
        {0x37, 0, '*'},  {0x37, 1, 0},    {0x48, 0, '8'}, {0x48, 1, 0},    {0x4A, 1, '-'},
        {0x4C, 1, '5'},  {0x4E, 1, '+'},  {0x53, 0, '.'}, {0x39, 1, ' '},  {0x01, 1, 0x1B},
        {0x1C, 0, 0x0D}, {0x1D, 0, 0},    {0x2A, 0, 0},   {0x54, 0, 0},    {0x7F, 1, 0},
        {200, 0, 0},     {-5, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_char(static_cast<int16_t>(c.code), static_cast<int16_t>(c.shifted)), c.ch)
            << std::hex << c.code << " shifted " << c.shifted;
}

TEST_F(Keyboard, KeyReadWaitsForTheReleaseAndHonoursShift) {
    EXPECT_EQ(key_read(), 0) << "no key held";
    headless_key_press(0x1E, 0);
    headless_key_release(0x1E, 0);
    // Press and release are both delivered before the table is looked at, so key_read finds
    // nothing to wait for.
    EXPECT_EQ(key_read(), 0) << "released before the call: nothing held";

    headless_key_press(0x1E, 0);
    release_later(0x1E);
    EXPECT_EQ(key_read(), 'a');
    EXPECT_EQ(key_down(0x1E), 0);

    headless_key_press(KVX_KEY_LSHIFT, 0);
    headless_key_press(0x1E, 0);
    release_later(0x1E);
    EXPECT_EQ(key_read(), 'A');

    // Shift alone gives nothing; grey Up reads as keypad 8.
    EXPECT_EQ(key_read(), 0);
    headless_key_release(KVX_KEY_LSHIFT, 0);
    headless_key_press(KVX_KEY_UP, 1);
    release_later(KVX_KEY_UP, 1);
    EXPECT_EQ(key_read(), '8');

    // Unlike a press and release queued together, a tap leaves a gap between the two, so key_read
    // catches the key while it is down.
    headless_key_tap(0x2C, 0);
    EXPECT_EQ(key_read(), 'z');
}

TEST_F(Keyboard, KeyWaits) {
    // key_wait finds a key already held, lowest code first, and returns on its release.
    headless_key_press(0x30, 0);
    // Pressed second but reported first, because the search goes by code and not by time.
    headless_key_press(0x10, 0);
    release_later(0x10);
    EXPECT_EQ(key_wait(), 0x10);
    release_later(0x30);
    EXPECT_EQ(key_wait(), 0x30) << "still held at the call, released during the wait";

    // key_wait_for passes over other keys; taps are spaced so that each press is seen.
    headless_key_tap(0x1F, 0);
    headless_key_tap(KVX_KEY_ESC, 0);
    headless_key_tap(0x20, 0);
    key_wait_for(KVX_KEY_ESC);
    EXPECT_EQ(headless_key_pending(), 2u) << "the tap after Esc is still queued";
    // With -1 any key will do: the remaining tap of 0x20, a press and a release, ends the wait and
    // empties the queue.
    key_wait_for(-1);
    EXPECT_EQ(headless_key_pending(), 0u);

    headless_key_tap(0x11, 0);
    EXPECT_EQ(key_wait(), 0x11);
}

// Without the handler nothing would ever change the table, so a wait could not end by itself.
TEST_F(Keyboard, WaitsReturnAtOnceWithoutTheHandler) {
    keyboard_remove();
    EXPECT_EQ(key_wait(), -1);
    key_wait_for(KVX_KEY_ESC);
    key_wait_for(-1);
    EXPECT_EQ(key_read(), 0);
}

TEST_F(Keyboard, WaitWithNoInputLeftEndsTheProgram) {
    // Each of these runs in a child process, so the exit does not stop the test and the parent's
    // keyboard state is the same for the next check.
    EXPECT_EXIT(key_wait(), ::testing::ExitedWithCode(3), "no input is left");
    EXPECT_EXIT(key_wait_for(KVX_KEY_ESC), ::testing::ExitedWithCode(3), "no input is left");
    headless_key_press(KVX_KEY_ESC, 0); // pressed, never released
    EXPECT_EXIT(key_wait_for(KVX_KEY_ESC), ::testing::ExitedWithCode(3), "no input is left");
}

TEST_F(Keyboard, InstallTwiceThenRemoveRestoresTheSystem) {
    auto& pc = platform::machine();
    platform::FarAddress system = pc.keyboard.system_handler();
    platform::FarAddress mine = headless_vector_get(0x09);
    EXPECT_NE(mine, system);
    // A second install must not save the library's own handler as the one to restore, or
    // keyboard_remove would put that back instead of the system's.
    keyboard_install();
    EXPECT_EQ(headless_vector_get(0x09), mine);
    keyboard_remove();
    EXPECT_EQ(headless_vector_get(0x09), system);
    keyboard_remove();
    EXPECT_EQ(headless_vector_get(0x09), system);
}

TEST_F(Keyboard, RemoveClearsTheTableAndRestoresTheLocks) {
    keyboard_remove();
    headless_bios_flags_set(0x40 | 0x10 | 0x02); // Caps and Scroll Lock on, left Shift held
    keyboard_install();
    // 0x52 less the held Shift's 0x02 leaves 0x50. Only the locks are kept, since Shift may be let
    // go while the library has the keyboard and the BIOS would not see it.
    EXPECT_EQ(state.keyboard.saved_shift_state, 0x50);
    send({0x3A, 0xBA, 0x2A}); // the library's handler leaves the flags alone
    EXPECT_EQ(key_down(KVX_KEY_LSHIFT), -1);
    EXPECT_EQ(headless_bios_flags(), 0x52);
    keyboard_remove();
    EXPECT_EQ(headless_bios_flags(), 0x50);
    for (int c = 0; c < 128; ++c) EXPECT_EQ(key_down(static_cast<int16_t>(c)), 0);
}

TEST_F(Keyboard, CloseRestoresTheVectorButKeepsTheTable) {
    send({0x1E});
    EXPECT_EQ(key_down(0x1E), -1);
    lib_close();
    EXPECT_EQ(headless_vector_get(0x09), platform::machine().keyboard.system_handler());
    EXPECT_EQ(state.keyboard.keyboard_installed, 0);
    EXPECT_EQ(key_down(0x1E), -1) << "the table is left as it was";
    // The library's handler would clear entry 0x1E on this byte, so the entry staying set shows
    // that it no longer runs.
    send({0x9E}); // the system's handler has it now
    EXPECT_EQ(key_down(0x1E), -1);
}

TEST_F(Keyboard, SystemHandlerKeepsTheBiosFlags) {
    keyboard_remove();
    headless_bios_flags_set(0);
    send({0x2A});
    key_down(0);
    EXPECT_EQ(headless_bios_flags(), 0x02);
    // In order: 0xAA lets Shift go, 0x3A turns Caps on, 0xBA releases the key without toggling
    // again, and the 0x2A after 0xE0 is ignored.
    send({0xAA, 0x3A, 0xBA, 0xE0, 0x2A});
    key_down(0);
    EXPECT_EQ(headless_bios_flags(), 0x40) << "Caps toggles; the grey keys' Shift is not a Shift";
}

} // namespace korvex::test
