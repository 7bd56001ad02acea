// The mouse: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct MouseState {};

} // namespace korvex
