// tools/mkdata/mesh_builder.cpp — the solids the game's models are built from.
#include "tools/mkdata/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace {

// For a unit d, crossing with the y axis (or with the x axis once d lies within about 25 degrees
// of y, |d.y| ≥ 0.9) keeps the cross product far from zero, so the normalize is well defined.
vec3 any_perpendicular(vec3 d) {
    vec3 side = std::fabs(d.y) < 0.9 ? vec3{0, 1, 0} : vec3{1, 0, 0};
    return normalize(cross(side, d));
}

bone_weights blend(const bone_weights& a, const bone_weights& b, double t) {
    // An empty list on either side means unskinned, so the other end's weights are used unchanged.
    // Otherwise the shorter list is padded with zeros: a = {1}, b = {0, 1}, t = 0.5 gives {0.5,
    // 0.5}.
    if (a.empty() || b.empty()) return a.empty() ? b : a;
    bone_weights w(std::max(a.size(), b.size()), 0.0f);
    for (size_t i = 0; i < w.size(); ++i) {
        float x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        w[i] = (float)mix((double)x, (double)y, t);
    }
    return w;
}

vec3 position(const rw_mesh& m, int i) {
    return vec3_from(m.vertices[i].position);
}

} // namespace

rw_mesh new_mesh(float s, float r, float g, float b, float a) {
    rw_mesh m;
    m.s = s, m.a = a, m.r = r, m.g = g, m.b = b;
    return m;
}

// The normal is normalized here, so callers may pass unscaled normals such as the ellipsoid's
// gradient. u and y are fractions of the rect: with r = {0, 0, 0.5, 0.5}, u = 1 and y = 0 give uv
// (0.5, 1).
int add_vertex(rw_mesh& m, vec3 p, vec3 n, uv_rect r, double u, double y, const bone_weights& w) {
    rw_vertex v;
    vec3_store(p, v.position);
    vec3_store(normalize(n), v.normal);
    v.uv[0] = (float)mix((double)r.x0, (double)r.x1, u);
    v.uv[1] = (float)(1 - mix((double)r.y0, (double)r.y1, y)); // the file's v counts up
    v.weights = w;
    m.vertices.push_back(std::move(v));
    return (int)m.vertices.size() - 1;
}

void add_triangle(rw_mesh& m, int a, int b, int c) {
    vec3 face = cross(position(m, b) - position(m, a), position(m, c) - position(m, a));
    // A near-zero cross product means collinear or repeated corners. The triangle is skipped, but
    // its vertices stay in the mesh.
    if (dot(face, face) < 1e-14) return; // nothing to see
    vec3 n = vec3_from(m.vertices[a].normal) + vec3_from(m.vertices[b].normal) +
             vec3_from(m.vertices[c].normal);
    // Swapping b and c reverses the winding, so the face normal agrees with the summed vertex
    // normals whichever order the caller gave.
    if (dot(face, n) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

void add_surface(rw_mesh& m, int columns, int rows, uv_rect r,
                 const std::function<surface_point(double, double)>& at) {
    // Grid vertices are appended row by row, (columns + 1) to a row. index() depends on first
    // being taken before any of them are added.
    int first = (int)m.vertices.size();
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            // The u = 1 column repeats the u = 0 position as separate vertices, so a closed
            // surface's texture runs the full rect width without wrapping back.
            double u = (double)i / columns, v = (double)j / rows;
            surface_point s = at(u, v);
            add_vertex(m, s.p, s.n, r, u, v, s.w);
        }
    auto index = [&](int i, int j) { return first + j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            add_triangle(m, index(i, j), index(i + 1, j), index(i + 1, j + 1));
            add_triangle(m, index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
}

void add_tube(rw_mesh& m, vec3 a, vec3 b, double ra, double rb, int sides, uv_rect r,
              const bone_weights& wa, const bone_weights& wb, bool open) {
    vec3 d = b - a;
    double len = length(d);
    if (len <= 0) return;
    vec3 axis = d * (1 / len), u = any_perpendicular(axis), w = cross(axis, u);
    auto ring = [&](double t) { return std::cos(t) * u + std::sin(t) * w; };
    add_surface(m, sides, 1, r, [&](double s, double v) {
        vec3 dir = ring(2 * M_PI * s);
        // The axis term tilts the normal to match the taper. With ra = 2, rb = 1 and len = 1, a
        // unit ring direction gets +1 along the axis, which is the slope of that cone.
        return surface_point{mix(a, b, v) + dir * mix(ra, rb, v), dir + axis * ((ra - rb) / len),
                             blend(wa, wb, v)};
    });
    if (open) return;
    for (int end = 0; end < 2; ++end) {
        // Each cap is a fan from a centre vertex. The ring repeats its first point at i = sides,
        // so it closes with sides triangles. Cap uv comes from the world x and z of dir.
        vec3 c = end ? b : a, n = end ? axis : -axis;
        double radius = end ? rb : ra;
        const bone_weights& wt = end ? wb : wa;
        int centre = add_vertex(m, c, n, r, 0.5, 0.5, wt.empty() ? wa : wt);
        int previous = -1;
        for (int i = 0; i <= sides; ++i) {
            vec3 dir = ring(2 * M_PI * i / sides);
            int k = add_vertex(m, c + dir * radius, n, r, 0.5 + 0.5 * dir.x, 0.5 + 0.5 * dir.z,
                               wt.empty() ? wa : wt);
            if (previous >= 0) add_triangle(m, centre, previous, k);
            previous = k;
        }
    }
}

void add_bent_tube(rw_mesh& m, const std::vector<vec3>& points, double radius, int sides,
                   uv_rect r) {
    // With fewer than two points there are no pieces, and nothing is added.
    size_t pieces = points.size() < 2 ? 0 : points.size() - 1;
    std::vector<vec3> dirs;
    for (size_t i = 0; i < pieces; ++i) dirs.push_back(normalize(points[i + 1] - points[i]));
    // A bend is mitred unless it turns by more than a right angle.
    auto mitred = [&](size_t joint) { return dot(dirs[joint - 1], dirs[joint]) > 0; };
    // The ring's axes carried along the path by the least turn at each bend, so that the
    // pieces' cut ends meet.
    vec3 across = any_perpendicular(dirs.empty() ? vec3{0, 0, 1} : dirs[0]);
    for (size_t i = 0; i < pieces; ++i) {
        vec3 d = dirs[i];
        // The ring axes are carried over a mitred bend by projecting out the new direction. At a
        // ball joint they restart, since the ball hides any mismatch.
        if (i > 0 && !mitred(i)) across = any_perpendicular(d);
        across = normalize(across - d * dot(across, d));
        vec3 up = cross(d, across);
        vec3 a = points[i], b = points[i + 1];
        // How far along the piece its surface line at e meets the mitre plane at a joint.
        auto cut = [&](size_t joint, vec3 e) {
            // This is zero at the path's ends and at ball joints. Otherwise n bisects the two
            // directions. At a right-angle bend from x to y, with d = x and e = y, the result is
            // -r·(1/√2)/(1/√2) = -r: the inner line ends r short, and e = -y ends r long.
            if (joint == 0 || joint == pieces || !mitred(joint)) return 0.0;
            vec3 n = normalize(dirs[joint - 1] + dirs[joint]);
            return -radius * dot(e, n) / dot(d, n);
        };
        add_surface(m, sides, 1, r, [&](double u, double v) {
            double t = 2 * M_PI * u;
            vec3 e = across * std::cos(t) + up * std::sin(t);
            // With one row, v is only 0 or 1: the start ring sits at a and the end ring at b.
            vec3 p = v < 0.5 ? a + d * cut(i, e) : b + d * cut(i + 1, e);
            return surface_point{p + e * radius, e, {}};
        });
        if (i > 0 && !mitred(i)) add_ellipsoid(m, a, {radius, radius, radius}, sides, sides / 2, r);
    }
}

void add_box(rw_mesh& m, vec3 centre, vec3 hx, vec3 hy, vec3 hz, uv_rect r, const bone_weights& w) {
    // For each face, f[0] moves from the centre to the face and serves as its normal. f[1] and
    // f[2] span the face, and each face maps the whole rect.
    const vec3 faces[6][3] = {{hx, hy, hz},  {-hx, hz, hy}, {hy, hz, hx},
                              {-hy, hx, hz}, {hz, hx, hy},  {-hz, hy, hx}};
    for (const auto& f : faces) {
        vec3 c = centre + f[0], s = f[1], t = f[2];
        vec3 n = f[0];
        int i0 = add_vertex(m, c - s - t, n, r, 0, 1, w),
            i1 = add_vertex(m, c + s - t, n, r, 1, 1, w),
            i2 = add_vertex(m, c + s + t, n, r, 1, 0, w),
            i3 = add_vertex(m, c - s + t, n, r, 0, 0, w);
        add_triangle(m, i0, i1, i2);
        add_triangle(m, i0, i2, i3);
    }
}

void add_ellipsoid(rw_mesh& m, vec3 centre, vec3 radii, int sides, int rings, uv_rect r,
                   const bone_weights& w, vec3 ex, vec3 ey, vec3 ez) {
    add_surface(m, sides, rings, r, [&](double u, double v) {
        // At v = 0 and v = 1 a whole row collapses to a pole. Add_triangle drops the degenerate
        // triangle of each cell there.
        double th = 2 * M_PI * u, ph = M_PI * (0.5 - v); // v = 0 at the top
        double c = std::cos(ph), s = std::sin(ph);
        vec3 unit = {c * std::cos(th), s, c * std::sin(th)};
        vec3 p =
            centre + ex * (radii.x * unit.x) + ey * (radii.y * unit.y) + ez * (radii.z * unit.z);
        // Dividing by the radii gives the surface's gradient rather than the radial direction,
        // which is the true normal of a stretched sphere.
        vec3 n = ex * (unit.x / radii.x) + ey * (unit.y / radii.y) + ez * (unit.z / radii.z);
        return surface_point{p, n, w};
    });
}

void add_panel(rw_mesh& m, vec3 p0, vec3 p1, vec3 p2, vec3 p3, double thickness, uv_rect r,
               const bone_weights& w) {
    // The normal comes from p0, p1 and p3 alone, so p2 is assumed to lie in their plane.
    vec3 n = normalize(cross(p1 - p0, p3 - p0)), h = n * (thickness / 2);
    vec3 front[4] = {p0 + h, p1 + h, p2 + h, p3 + h}, back[4] = {p0 - h, p1 - h, p2 - h, p3 - h};
    const double us[4] = {0, 1, 1, 0}, ys[4] = {1, 1, 0, 0};
    for (int side = 0; side < 2; ++side) {
        vec3* q = side ? back : front;
        vec3 nn = side ? -n : n;
        int i[4];
        for (int k = 0; k < 4; ++k)
            i[k] = add_vertex(m, q[k], nn, r, side ? 1 - us[k] : us[k], ys[k], w);
        add_triangle(m, i[0], i[1], i[2]);
        add_triangle(m, i[0], i[2], i[3]);
    }
    for (int k = 0; k < 4; ++k) { // the edges
        int k1 = (k + 1) % 4;
        vec3 out = normalize(cross(front[k1] - front[k], n));
        // An edge normal pointing towards the quad's centre is flipped outwards. Edges take the
        // rect's centre texel.
        if (dot(out, front[k] - (p0 + p1 + p2 + p3) * 0.25) < 0) out = -out;
        int a = add_vertex(m, front[k], out, r, 0.5, 0.5, w),
            b = add_vertex(m, front[k1], out, r, 0.5, 0.5, w),
            c = add_vertex(m, back[k1], out, r, 0.5, 0.5, w),
            d = add_vertex(m, back[k], out, r, 0.5, 0.5, w);
        add_triangle(m, a, b, c);
        add_triangle(m, a, c, d);
    }
}

void translate(rw_model& model, vec3 d) {
    for (rw_mesh& me : model.meshes)
        for (rw_vertex& v : me.vertices) vec3_store(vec3_from(v.position) + d, v.position);
}

void drop_empty(rw_model& model) {
    // A mesh whose every triangle was degenerate ends up empty too and is removed here.
    auto empty = [](const rw_mesh& me) { return me.triangles.empty(); };
    model.meshes.erase(std::remove_if(model.meshes.begin(), model.meshes.end(), empty),
                       model.meshes.end());
}
