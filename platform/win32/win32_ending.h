// Whether the process is being torn down by Windows. A program that links korvex.dll has the
// library's exit handlers (its static machine's destructor among them) run when the DLL is
// unloaded, and Windows stops every other thread of the process before that: a thread of the
// backend is gone then, perhaps in the middle of holding a lock. Code that would lock or join
// with such a thread asks this first and leaves it be.
#pragma once

namespace korvex::platform::win32 {

bool process_ending();

} // namespace korvex::platform::win32
