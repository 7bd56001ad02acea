/*
 * Starts the library, expects result 0, and closes it again.
 */
#include "support/fixture.h"

namespace korvex::test {
TEST_F(Korvex, StartsAndCloses) {
    EXPECT_EQ(lib_init(2, 0, 0), 0);
    lib_close();
}
} // namespace korvex::test
