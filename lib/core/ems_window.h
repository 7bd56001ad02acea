// The window's record (ems_mapped_page) belongs to the layers: other subsystems change it only
// through this.
#pragma once

namespace korvex {

// After pages went into the window other than through layer_map (block_copy's direct maps) or
// the window let go of them (a sound slot handed to the handler): the record says nothing is
// mapped, so the next layer_map maps afresh.
void ems_window_forget();

} // namespace korvex
