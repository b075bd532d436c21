// render/scene_lists.h — what the scene draws besides the bikes and billboards: the track's
// statues with their models and maps, its flaggers and ground, handed to the renderer by
// whoever loads the track; and the textures the scene resolves from the track's names (sky,
// environment map, flare and flagger pictures), kept until the next track's textures come or
// scene_lists_free. Main thread.
#pragma once

#include <cstddef>
#include <vector>

struct model;
struct terrain;
struct flaggers;

// One placed model, ready to draw.
struct scene_statue {
    model* shape_model;
    unsigned texture, normal_map, specular_map; // 0: none
    float position[3];                          // world
    float rotation[9];                          // row-major; columns are the model's x, up, z
};

// The loaded track as the scene sees it. Pointers are null when the track has none.
struct scene_world_record {
    const terrain* ground;
    std::vector<scene_statue> statues;
    const flaggers* people;
};
extern scene_world_record scene_world;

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
