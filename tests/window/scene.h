// tests/window/scene.h — what the window tests that draw models share: their fixture, a
// camera looking at a point and the day light of a track.
#pragma once

struct game_window;

#include "bike/bike_info.h"
#include "core/vec3.h"
#include "support/game_folders.h"

vec3 v(float3 p);
// The camera at eye looking at target, y up; also tells the model drawing where it is.
void look_at(vec3 eye, vec3 target);
// One sun and ambient light, as a track's lighting would set them.
void lights();
// A window with a GL context and its entry points loaded; null when either fails.
game_window* open_drawing_window(int width, int height);

// The fixture of the tests that draw with the built game's data: a window of the given size
// with its GL, the run settings reset, textures loaded whole with mipmaps, the messages
// cleared; afterwards the models, textures and programs freed and the window closed.
class drawing_test : public game_folders {
  protected:
    game_window* w = nullptr;
    const int window_width, window_height;

    drawing_test(int width, int height) : window_width(width), window_height(height) {}
    void SetUp() override;
    void TearDown() override;
};
