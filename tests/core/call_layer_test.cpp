// The std::string forms of the text-returning operations.
#include "korvex/korvex.hpp"
#include "support/fixture.h"

namespace korvex::test {

TEST_F(Korvex, CallLayerTexts) {
    EXPECT_EQ(korvex::lib_error_text(), "Operation successful");
    headless_ems_set(0, 0);
    ASSERT_EQ(lib_init(1, 0, 0), 2);
    EXPECT_EQ(korvex::lib_error_text(), "No EMM driver detected");
    state.core.error_code = 21;
    EXPECT_EQ(korvex::lib_error_text(), "Can't open two FLI files at once");
    EXPECT_EQ(korvex::lib_id().substr(0, 12), "Korvex v1.61");

    ASSERT_EQ(lib_init(0, 0, 0), 0);
    keyboard_install();
    EXPECT_EQ(korvex::key_read(), "");
    headless_key_tap(0x1E, 0);
    key_down(0);
    EXPECT_EQ(korvex::key_read(), "a");
}

} // namespace korvex::test
