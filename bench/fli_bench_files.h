// The FLI files that the animation benchmarks and their peers decode: 100 frames each, every
// one of the kind timed, so that a decoded frame costs the same whichever frame it is (the
// wrap to the first comes once a hundred frames, alike for every player). Written once per run
// into the scratch folder. Peers include only this header.
#pragma once

#include <string>

namespace bench {

enum class FliKind {
    brun, // the bench picture (flat bands and detail) as BRUN, every frame
    lc,   // a 16 x 16 sprite moving 4 pixels a frame over it: a BRUN frame, then LC frames
    copy, // the bench picture as COPY, every frame
};
constexpr int FLI_BENCH_FRAMES = 100;

std::string fli_path(FliKind kind);

} // namespace bench
