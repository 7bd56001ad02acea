// Where the 320x200 picture goes in the window, for every backend with one.
//
// 4:3 (the default) is the picture of a period monitor: the 200 lines fill the height of a 4:3
// area, so a pixel is 1.2 times as tall as wide; at scale N the window is 320N x 240N (960x720
// at 3). Square pixels (KORVEX_ASPECT=square) give 320N x 200N and keep whole multiples when the
// window is resized, so every pixel stays the same size; below 320x200 they shrink to fit.
// Resizing letterboxes: the largest area of the picture's shape that fits, centred, black
// around it. Sizes are in the output's pixels, so HiDPI screens get their full sharpness.
//
// The host pointer goes the other way: a point of the window (in the window system's
// coordinates, which SDL counts in points on HiDPI screens, not pixels) becomes the screen pixel
// shown under it, judged at the centre of the output pixel as the scaled picture is sampled; points
// in the black bars or outside the window land on the nearest edge of the screen.
#pragma once

namespace korvex::platform {

enum class Aspect : unsigned char { monitor_4_3, square };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int w = 0, h = 0;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

Size window_size(Aspect aspect, int scale);
Rect letterbox(Aspect aspect, int output_w, int output_h);
// The screen pixel (0-319, 0-199) under window point `at` of a window `window` big whose
// renderer draws `output` pixels.
Point screen_point(Aspect aspect, Size window, Size output, Point at);

} // namespace korvex::platform
