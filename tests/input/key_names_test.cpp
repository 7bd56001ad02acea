// The key names of the public header: they name the keys they say (checked through the key
// table's characters) and live beside <linux/input.h>, whose KEY_* names they would clash with
// (where the system has it).
#if __has_include(<linux/input.h>)
#include <linux/input.h>
#endif

#include "support/fixture.h"

namespace korvex::test {

TEST(KeyNames, NameTheKeysTheySay) {
    struct Case {
        int code;
        char unshifted;
    } cases[] = {
        {KVX_KEY_A, 'a'},        {KVX_KEY_B, 'b'},          {KVX_KEY_C, 'c'},
        {KVX_KEY_D, 'd'},        {KVX_KEY_E, 'e'},          {KVX_KEY_F, 'f'},
        {KVX_KEY_G, 'g'},        {KVX_KEY_H, 'h'},          {KVX_KEY_I, 'i'},
        {KVX_KEY_J, 'j'},        {KVX_KEY_K, 'k'},          {KVX_KEY_L, 'l'},
        {KVX_KEY_M, 'm'},        {KVX_KEY_N, 'n'},          {KVX_KEY_O, 'o'},
        {KVX_KEY_P, 'p'},        {KVX_KEY_Q, 'q'},          {KVX_KEY_R, 'r'},
        {KVX_KEY_S, 's'},        {KVX_KEY_T, 't'},          {KVX_KEY_U, 'u'},
        {KVX_KEY_V, 'v'},        {KVX_KEY_W, 'w'},          {KVX_KEY_X, 'x'},
        {KVX_KEY_Y, 'y'},        {KVX_KEY_Z, 'z'},          {KVX_KEY_0, '0'},
        {KVX_KEY_1, '1'},        {KVX_KEY_2, '2'},          {KVX_KEY_3, '3'},
        {KVX_KEY_4, '4'},        {KVX_KEY_5, '5'},          {KVX_KEY_6, '6'},
        {KVX_KEY_7, '7'},        {KVX_KEY_8, '8'},          {KVX_KEY_9, '9'},
        {KVX_KEY_MINUS, '-'},    {KVX_KEY_EQUALS, '='},     {KVX_KEY_LBRACKET, '['},
        {KVX_KEY_RBRACKET, ']'}, {KVX_KEY_SEMICOLON, ';'},  {KVX_KEY_APOSTROPHE, '\''},
        {KVX_KEY_GRAVE, '`'},    {KVX_KEY_BACKSLASH, '\\'}, {KVX_KEY_COMMA, ','},
        {KVX_KEY_PERIOD, '.'},   {KVX_KEY_SLASH, '/'},      {KVX_KEY_SPACE, ' '},
        {KVX_KEY_ENTER, '\r'},   {KVX_KEY_TAB, '\t'},       {KVX_KEY_BACKSPACE, '\b'},
        {KVX_KEY_ESC, '\x1b'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_char(static_cast<int16_t>(c.code), 0), static_cast<uint8_t>(c.unshifted))
            << "code " << c.code;
}

// A grey key, sent after E0h, sets the entry of the key it doubles.
TEST_F(Korvex, GreyKeysShareTheEntriesTheirNamesGive) {
    keyboard_install();
    for (int code : {KVX_KEY_UP, KVX_KEY_HOME, KVX_KEY_DELETE, KVX_KEY_KP_ENTER, KVX_KEY_RCTRL,
                     KVX_KEY_RALT, KVX_KEY_KP_DIVIDE}) {
        headless_key_press(static_cast<uint8_t>(code), 1);
        EXPECT_EQ(key_down(static_cast<int16_t>(code)), -1) << "code " << code;
        headless_key_release(static_cast<uint8_t>(code), 1);
        EXPECT_EQ(key_down(static_cast<int16_t>(code)), 0) << "code " << code;
    }
}

} // namespace korvex::test
