// Text style and its setters: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct TextState {};

} // namespace korvex
