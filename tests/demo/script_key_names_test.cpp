// Scripts name keys as the public constants do: every KVX_KEY_* of korvex.h, with or without
// its prefix and in any case; grey keys send E0h; a tap is a press and, a frame later, its
// release; bare numbers stay scan codes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "demo/key_names.h"
#include "demo/script.h"

namespace {

struct Key {
    uint32_t frame;
    bool pressed, extended;
    int code;
    bool operator==(const Key&) const = default;
};

std::vector<Key> keys_of(const std::string& text) {
    demo::Script script;
    std::string error;
    EXPECT_TRUE(demo::script_parse(text, "t", script, error)) << text << ": " << error;
    std::vector<Key> keys;
    for (const demo::ScriptEvent& e : script.events)
        keys.push_back({e.frame, e.pressed, e.extended, e.code});
    return keys;
}

} // namespace

TEST(ScriptKeyNames, EveryPublicKeyConstantIsAName) {
    std::ifstream in(KORVEX_SOURCE_DIR "/include/korvex/korvex.h");
    std::stringstream header;
    header << in.rdbuf();
    std::string text = header.str();
    // The grey keys are the constants after the header's "Grey keys" comment.
    size_t grey_from = text.find("/* Grey keys");
    ASSERT_NE(grey_from, std::string::npos);
    std::regex define(R"(#define (KVX_KEY_(\w+)) 0x([0-9A-F]+))");
    int count = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), define);
         it != std::sregex_iterator(); ++it, ++count) {
        std::string full = (*it)[1], code_hex = (*it)[3];
        bool grey = static_cast<size_t>(it->position()) > grey_from;
        int code = std::stoi(code_hex, nullptr, 16);
        const demo::KeyName* k = demo::key_name_find(full);
        ASSERT_NE(k, nullptr) << full;
        EXPECT_EQ(k->code, code) << full;
        EXPECT_EQ(k->extended, grey) << full;
    }
    EXPECT_GT(count, 100);
}

TEST(ScriptKeyNames, ScriptsTakeNamesCodesAndTaps) {
    using K = std::vector<Key>;
    struct Case {
        const char* text;
        K keys;
    } cases[] = {
        {"12 down esc\n", K{{12, true, false, 1}}},
        {"12 down ESC\n12 up KVX_KEY_ESC\n", K{{12, true, false, 1}, {12, false, false, 1}}},
        {"30 down left\n", K{{30, true, true, 0x4B}}},    // the grey cursor key
        {"30 down kp_4\n", K{{30, true, false, 0x4B}}},   // the keypad's
        {"30 down e0 kp_4\n", K{{30, true, true, 0x4B}}}, // e0 makes it grey
        {"3 down Kvx_Key_Space\n", K{{3, true, false, 0x39}}},
        {"3 down KVX_KEY_1\n", K{{3, true, false, 0x02}}}, // the digit key by its full name
        {"3 down 1\n", K{{3, true, false, 0x01}}},         // a number is a scan code: Esc
        {"4 down 102nd\n", K{{4, true, false, 0x56}}},
        {"5 down rctrl\n", K{{5, true, true, 0x1D}}},
        {"12 tap esc\n", K{{12, true, false, 1}, {13, false, false, 1}}},
        {"12 tap e0 28\n", K{{12, true, true, 28}, {13, false, true, 28}}},
        // A tap's release comes among the next frame's events in file order.
        {"12 tap space\n13 down space\n",
         K{{12, true, false, 0x39}, {13, false, false, 0x39}, {13, true, false, 0x39}}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.text), c.keys) << c.text;
}

TEST(ScriptKeyNames, UnknownNamesAreNamedFaults) {
    for (const char* text : {"1 down escape\n", "1 down KVX_KEY_\n", "1 down KVX_KEY_ESCX\n",
                             "1 tap\n", "1 tap esc esc\n", "1 down 0\n", "1 down kvx_key\n"}) {
        demo::Script script;
        std::string error;
        EXPECT_FALSE(demo::script_parse(text, "t", script, error)) << text;
        EXPECT_NE(error.find("or a key name (esc, left, KVX_KEY_1, ...)"), std::string::npos)
            << text << ": " << error;
    }
}
