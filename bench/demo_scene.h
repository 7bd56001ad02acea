// The demo frame the benchmarks compose: the pool full, a long laser flying, every kind of
// bullet on the screen. Prepared once; restored before every composition so each one draws
// the same scene.
#pragma once

namespace bench {

void demo_scene_prepare();
void demo_scene_restore();
// Closes the library the scene started.
void demo_scene_finish();

} // namespace bench
