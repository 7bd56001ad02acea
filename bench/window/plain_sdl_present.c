/* The plain SDL2 program the windowed demo is measured against: a 960x720 window filled with a
 * 320x200 picture of 256 colours (indices through a palette into a streaming texture, scaled
 * with nearest pixels to 4:3, as the demo shows it at its default scale and aspect), a new frame at
 * each tick of a 70.086 Hz schedule kept with absolute sleeps on the monotonic clock, as a careful
 * hand-written program would. It prints the intervals between frames, as
 * bench/window/window_cpu_bench.sh reads them.
 *
 *   plain_sdl_present SECONDS
 */
#define _POSIX_C_SOURCE 200809L
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static uint64_t now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    const uint64_t period = 14268123; /* 800 * 449 / 25.175 MHz */
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "plain_sdl_present: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w =
        SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : NULL;
    SDL_Texture* t =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
          : NULL;
    if (!t) {
        fprintf(stderr, "plain_sdl_present: %s\n", SDL_GetError());
        return 1;
    }
    static uint8_t screen[64000];
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (uint32_t)i << 16 | (uint32_t)(255 - i) << 8 | (uint32_t)(i / 2);
    size_t cap = (size_t)(seconds * 80) + 16, n = 0;
    uint64_t* at = malloc(cap * sizeof *at);
    uint64_t start = now_ns(), next = start;
    for (long frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        memset(screen, (int)(frame & 0xFF), sizeof screen);
        memset(screen + 320 * (frame % 200), 15, 320);
        void* pixels;
        int pitch;
        if (SDL_LockTexture(t, NULL, &pixels, &pitch) == 0) {
            for (int y = 0; y < 200; ++y) {
                uint32_t* row = (uint32_t*)((uint8_t*)pixels + (size_t)y * (size_t)pitch);
                for (int x = 0; x < 320; ++x) row[x] = palette[screen[y * 320 + x]];
            }
            SDL_UnlockTexture(t);
        }
        SDL_Rect dst = {0, 0, 960, 720};
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, NULL, &dst);
        SDL_RenderPresent(r);
        next += period;
        struct timespec ts = {(time_t)(next / 1000000000u), (long)(next % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL);
        if (n < cap) at[n++] = now_ns();
        if ((double)(at[n - 1] - start) / 1e9 >= seconds) break;
    }
    for (size_t i = 1; i < n; ++i) printf("%.4f\n", (double)(at[i] - at[i - 1]) / 1e6);
    SDL_Quit();
    return 0;
}
