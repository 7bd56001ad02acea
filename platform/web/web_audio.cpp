/*
 * Joins the page's audio callback to the sound card. start() creates the audio node once and
 * switches it on; the node's callback then calls back into C++ through two exported functions,
 * which reach the Audio object through a file-wide pointer. Samples pass through that object's
 * buffer, which the script reads straight from the program's memory.
 */
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <cstring>

namespace {
korvex::platform::web::Audio* current = nullptr;
}

// clang-format off
EM_JS(int, korvex_web_audio_start, (int rate), {
    const k = Module.korvex;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    if (!k.audio) {
        const ctx = new Context();
        const node = ctx.createScriptProcessor(1024, 0, 1);
        const a = { ctx: ctx, node: node, rate: rate, frac: 0, on: false, pulled: 0, low: 255,
                    high: 0 };
        // With the card at 22,050 and the context at 44,100, step is 0.5: a block of 1,024 asks
        // for 512 card samples and plays each twice.
        node.onaudioprocess = e => {
            const out = e.outputBuffer.getChannelData(0);
            if (!a.on) { out.fill(0); return; }
            const step = a.rate / ctx.sampleRate;
            const end = a.frac + out.length * step;
            const need = Math.min(Math.floor(end), 8192);
            const got = Module._korvex_web_audio_pull(need);
            const at = Module._korvex_web_audio_buffer();
            for (let i = 0; i < out.length; i++) {
                const j = Math.floor(a.frac + i * step);
                // 128 is the middle of unsigned 8-bit sound, so places beyond what pull() gave are
                // silent.
                const v = j < got ? HEAPU8[at + j] : 128;
                if (j < got) { if (v < a.low) a.low = v; if (v > a.high) a.high = v; }
                out[i] = (v - 128) / 128;
            }
            a.frac = end - Math.floor(end);
            a.pulled += got;
        };
        node.connect(ctx.destination);
        const resume = () => { if (ctx.state !== "running") ctx.resume(); };
        addEventListener("keydown", resume);
        addEventListener("mousedown", resume);
        resume();
        k.audio = a;
    }
    k.audio.rate = rate;
    k.audio.on = true;
    return 1;
});
// The node stays connected and plays zeros, ready for the next start().
EM_JS(void, korvex_web_audio_stop, (void), {
    if (Module.korvex.audio) Module.korvex.audio.on = false;
});
// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE uint32_t korvex_web_audio_pull(uint32_t count) {
    return current ? current->pull(count) : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* korvex_web_audio_buffer(void) {
    return current ? current->buffer() : nullptr;
}
}

namespace korvex::platform::web {

bool Audio::start(uint32_t rate) {
    // Set before the node is switched on, so that its callbacks find this object.
    current = this;
    on_ = korvex_web_audio_start(static_cast<int>(rate)) != 0;
    return on_;
}

void Audio::stop() {
    on_ = false;
    korvex_web_audio_stop();
}

// Returning 0 leaves the card unrendered, so its samples wait for a later callback.
uint32_t Audio::pull(uint32_t count) {
    if (count > BUFFER_SAMPLES) count = BUFFER_SAMPLES;
    if (!on_ || !card_ || locks_ > 0) return 0;
    card_->render(buffer_, count);
    return count;
}

} // namespace korvex::platform::web
