// render/ground.h — the ground renderer: the terrain's level-of-detail mesh and the ground
// textures composed from its tiles, decals and shading. It joins the terrain through the
// terrain's ground hooks; the terrain it last prepared is the one drawn and updated. Main
// thread, GL context current.
#pragma once

#include "core/vec3.h"

struct terrain;
struct decal;

// The texture method asked for by the player's "Terrain Rendering Method" choice (0..4):
// 1 TexSubImage, 2 CopyTexSubImage, 3 framebuffer objects; 0 for an unknown choice.
int ground_requested_method(int render_texture_choice);
// The block texture side for a method and the wanted size (32..1024).
int ground_block_size(int method, int wanted);

// Joins the renderer to the terrain loader (after the GL capabilities are loaded), or parts
// them again (the terrains it made textures for must be freed first).
void ground_install_hooks();
void ground_remove_hooks();

// The frame's ground: brings the textures around the camera up to date, then draws the
// terrain from eye. rotation is the camera's 3 x 3 matrix, row-major, its columns the right,
// up and backward directions in the world.
void ground_draw(const vec3& eye, const float rotation[9]);
// The same for a given terrain; 0 (nothing drawn) when the renderer holds no ground for it,
// so that the caller can draw it some other way.
int ground_draw_terrain(const terrain* t, const vec3& eye, const float rotation[9]);
// The two halves of ground_draw, for a caller that keeps the camera itself: view is the unit
// view direction.
void ground_update(const terrain* t, const vec3& eye, const vec3& view);
void terrain_draw(const terrain* t);

// Background work of a frame: refinement radii within budget units, one low-detail texture.
void lod_step(int budget);
// Everything at once (the editor's Tab): the radii completed, one low-detail texture, and
// the camera windows rebuilt on the next frame.
void lod_finish();
// The shading or normals of the inclusive sample rectangle changed.
void ground_mark_dirty(terrain* t, int x0, int z0, int x1, int z1);
// A decal moved or changed: the blocks under its bounding rectangle are composed again.
void ground_mark_decal(terrain* t, const decal& d);

// What the last draw did, for the render statistics.
struct ground_statistics {
    int rim_vertices;    // fan rim vertices of the last terrain_draw
    int triangles;       // and its triangles
    int magnified;       // of them, those seen only magnified (drawn with the plain filter)
    int decals_drawn;    // decals drawn by the GL composition since the last terrain_draw
    int blocks_composed; // blocks composed since the terrain was prepared
};
extern ground_statistics ground_stats;
