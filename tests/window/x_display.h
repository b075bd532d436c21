// tests/window/x_display.h — X windows seen from the test: finding one by its title, and
// what it shows, read from the display as RGB rows top first (the game's own frames are not
// reachable from the test process).
#pragma once

#include "support/png_file.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The X window whose title is exactly the given text, found by xdotool; 0 when none.
inline unsigned long find_window(const char* title) {
    std::string command =
        std::string("timeout 10 xdotool search --sync --onlyvisible --name '^") + title + "$'";
    FILE* p = popen(command.c_str(), "r");
    unsigned long id = 0;
    if (p) {
        if (fscanf(p, "%lu", &id) != 1) id = 0;
        pclose(p);
    }
    return id;
}

struct screen_picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first
    const unsigned char* at(int x, int y) const { return &rgb[3 * ((size_t)y * width + x)]; }
};

inline screen_picture capture_window(unsigned long window) {
    screen_picture p;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return p;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (image) {
            p.width = a.width;
            p.height = a.height;
            p.rgb.resize((size_t)p.width * p.height * 3);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    unsigned long v = XGetPixel(image, x, y);
                    unsigned char* o = &p.rgb[3 * ((size_t)y * p.width + x)];
                    o[0] = (unsigned char)((v & image->red_mask) >> 16);
                    o[1] = (unsigned char)((v & image->green_mask) >> 8);
                    o[2] = (unsigned char)(v & image->blue_mask);
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return p;
}

// Writes the picture as a PNG to look at; true when written.
inline bool save_picture(const screen_picture& p, const std::string& path) {
    std::vector<unsigned char> bottom_up(p.rgb.size());
    size_t row = (size_t)p.width * 3;
    for (int y = 0; y < p.height; ++y)
        std::copy(p.rgb.begin() + y * row, p.rgb.begin() + (y + 1) * row,
                  bottom_up.begin() + (p.height - 1 - y) * row);
    return write_png_bottom_up(path, p.width, p.height, bottom_up.data());
}
