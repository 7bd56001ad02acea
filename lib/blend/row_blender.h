// Rows blended through one table row: every pixel p becomes row[p]. What a blended box, the
// text's background box and its underline come down to (one colour over varied backgrounds).
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex {

void blend_row(const uint8_t* table_row, uint8_t* pixels, size_t count);
// h rows of count pixels, each `stride` bytes after the one before.
void blend_rows(const uint8_t* table_row, uint8_t* pixels, size_t stride, size_t count, int h);
// Whether the rows, and the full-map loops of nonzero_blender.h, take only the portable form,
// also where the processor offers the 64-byte table lookups (AVX-512 VBMI) or SSE2: lets the
// tests compare both forms on any machine.
void row_blender_portable(bool portable);

} // namespace korvex
