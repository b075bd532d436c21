// render/scene_lists.h — the textures the scene resolves from the loaded track's names (sky,
// environment map, flare and flagger pictures), kept until the next track's textures come or
// scene_lists_free. Main thread.
#pragma once

#include <cstddef>
#include <vector>

// The sky box pictures (north, east, south, west, up) and the environment map of the track's
// lighting; 0 where one does not load.
unsigned scene_lists_sky(int side);
unsigned scene_lists_env();
// The texture of element e of flare f.
unsigned scene_lists_flare_texture(size_t f, size_t e);
// A flagger's picture by name, loaded once per track.
unsigned scene_lists_picture(const char* name);
// Brings the textures up to date with the track's (a new texture generation reloads them).
void scene_lists_refresh();
