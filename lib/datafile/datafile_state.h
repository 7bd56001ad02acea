// The datafile reader: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct DatafileState {};

} // namespace korvex
