// tools/mkdata/mesh_builder.h — building the game's models from simple solids: tubes, boxes,
// ellipsoids and parametric surfaces, each mapped into a rectangle of its model's texture
// and weighted to bones. Triangles are wound to face along their vertices' normals.
#pragma once

#include "core/vec3.h"
#include "resources/writers.h"

#include <functional>
#include <vector>

// A rectangle of the texture in picture fractions: x to the right, y down from the top row.
struct uv_rect {
    float x0, y0, x1, y1;
};
// Bone weights of a vertex: empty for unskinned models.
using bone_weights = std::vector<float>;

// Material header of a mesh.
rw_mesh new_mesh(float s, float r = 0.5f, float g = 0.5f, float b = 0.5f, float a = 1);

// A vertex at picture fractions (u, y) of the rect's span; returns its index.
int add_vertex(rw_mesh& m, vec3 p, vec3 n, uv_rect r, double u, double y,
               const bone_weights& w = {});
// Adds the triangle, turned so that it faces along its vertices' normals.
void add_triangle(rw_mesh& m, int a, int b, int c);

// A surface sampled on a (columns + 1) × (rows + 1) grid of (u, v) in 0..1: the function gives
// the point, normal and weights. The texture spans the rect.
struct surface_point {
    vec3 p, n;
    bone_weights w;
};
void add_surface(rw_mesh& m, int columns, int rows, uv_rect r,
                 const std::function<surface_point(double u, double v)>& at);

// A tapered tube from a (radius ra) to b (radius rb), its ends closed unless open; weights
// blend from wa at a to wb at b. up picks where the texture's seam lies.
void add_tube(rw_mesh& m, vec3 a, vec3 b, double ra, double rb, int sides, uv_rect r,
              const bone_weights& wa = {}, const bone_weights& wb = {}, bool open = false);
// A round tube of constant radius through the points, open at both ends, each piece cut where
// it meets the next (a mitre), so that a bent tube needs no ball at its bends. Bends sharper
// than a right angle get a ball instead.
void add_bent_tube(rw_mesh& m, const std::vector<vec3>& points, double radius, int sides,
                   uv_rect r);
// A box at centre with half-size vectors along its three (right-handed) axes.
void add_box(rw_mesh& m, vec3 centre, vec3 hx, vec3 hy, vec3 hz, uv_rect r,
             const bone_weights& w = {});
inline void add_box(rw_mesh& m, vec3 centre, vec3 half, uv_rect r, const bone_weights& w = {}) {
    add_box(m, centre, {half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z}, r, w);
}
// An ellipsoid at centre with radii along the axes ex, ey, ez (unit, right-handed).
void add_ellipsoid(rw_mesh& m, vec3 centre, vec3 radii, int sides, int rings, uv_rect r,
                   const bone_weights& w = {}, vec3 ex = {1, 0, 0}, vec3 ey = {0, 1, 0},
                   vec3 ez = {0, 0, 1});
// A flat panel: the quad p0 p1 p2 p3 with thickness along its normal.
void add_panel(rw_mesh& m, vec3 p0, vec3 p1, vec3 p2, vec3 p3, double thickness, uv_rect r,
               const bone_weights& w = {});

// Moves every vertex of the model's meshes by d (a body's build position taken off).
void translate(rw_model& model, vec3 d);
// Drops meshes without triangles.
void drop_empty(rw_model& model);
