// render/scene_parts.h — the passes of the scene drawing, each in its own file, called in order
// by scene_draw. Main thread, GL context current, the camera's matrices set.
#pragma once

#include "core/vec3.h"
#include "render/billboard_order.h"

#include <vector>

struct terrain;

// The sky box where nothing has been drawn yet (the depth still clear), with the model-view
// matrix holding the camera's rotation alone; focal: pixels a unit at distance 1.
void sky_draw(float focal);
// The ground as a plain height-field mesh coloured from the tile map and the shading; stands
// in for the terrain renderer.
void ground_plain_draw(const terrain* t, const vec3& eye);
// Frees the plain ground's mesh.
void ground_plain_free();
// The track's statues: the lit pass, then the reflective layer when reflections are on.
void statues_draw();
// The flaggers of this frame as billboards: the start marshal's picture and walk, the lap
// board and the flag marshals. Appended to out.
void flaggers_sprites(double race_time, std::vector<billboard_sprite>* out);
// Keys, sorts, groups by texture and draws the sprites (GL state of the billboard pass).
void billboards_draw(const std::vector<billboard_sprite>& sprites, const vec3& eye,
                     const float rotation[9]);
// Pushes the model-view matrix and places a model: position, rotation row-major.
void push_placement(const float position[3], const float rotation[9]);
