// The animation player and picture buffers: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct ImageState {};

} // namespace korvex
