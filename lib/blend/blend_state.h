// The ten blender map slots: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct BlendState {};

} // namespace korvex
