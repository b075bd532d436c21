// bike/torus_triangle.cpp — how deep a tyre's torus enters one ground triangle, and where.
// No allocation: the contact search runs this for about twenty triangles per wheel per tick.
#include "bike/tyre.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double edge_crossing_margin = 1.0 / (1 << 20);

// Some unit vector perpendicular to the unit vector a.
vec3 any_perpendicular(vec3 a) {
    vec3 p = std::fabs(a.x) < 0.6 ? cross(a, {1, 0, 0}) : cross(a, {0, 1, 0});
    return normalize(p);
}

// The point of the centre circle nearest to x; fallback when x lies on the axle.
vec3 circle_point_near(vec3 c, vec3 a, double radius, vec3 x, vec3 fallback) {
    vec3 v = x - c;
    v -= a * dot(v, a);
    double l = length(v);
    if (!(l > 1e-12)) return fallback;
    return c + v * (radius / l);
}

struct closest_pair {
    double distance;
    vec3 feature, circle;
};

closest_pair corner_to_circle(vec3 c, vec3 a, double radius, vec3 t, vec3 fallback) {
    vec3 q = circle_point_near(c, a, radius, t, fallback);
    return {length(t - q), t, q};
}

// The nearest approach of the segment t0..t1 to the circle, searched only where the segment
// lies within a section of the wheel plane (h0, h1 its ends' distances along the axle):
// elsewhere it cannot touch. Samples, then a golden-section search around the best one.
closest_pair segment_to_circle(vec3 c, vec3 a, double radius, vec3 t0, vec3 t1, double h0,
                               double h1, double section, vec3 fallback) {
    vec3 e = t1 - t0;
    double lo = 0, hi = 1;
    if (h1 != h0) {
        double s0 = (-section - h0) / (h1 - h0), s1 = (section - h0) / (h1 - h0);
        lo = std::max(0.0, std::min(s0, s1));
        hi = std::min(1.0, std::max(s0, s1));
        if (!(lo <= hi)) lo = hi = 0;
    }
    // The part within the slab stays a section or more outside the tyre's outer radius (or
    // inside its inner one): no touch there.
    vec3 from = t0 + e * lo, along = e * (hi - lo);
    double len2 = dot(along, along);
    double near = len2 > 0 ? clamp(dot(c - from, along) / len2, 0.0, 1.0) : 0;
    double far_end = std::max(length(from - c), length(from + along - c));
    if (length(from + along * near - c) >= radius + section || far_end <= radius - section)
        return {INFINITY, t0, t0};
    auto distance = [&](double s) {
        vec3 x = t0 + e * s;
        vec3 v = x - c;
        double h = dot(v, a);
        double q = length(v - a * h) - radius;
        return q * q + h * h;
    };
    constexpr int samples = 6;
    double step = (hi - lo) / samples;
    int best = 0;
    double best_d = distance(lo);
    for (int j = 1; j <= samples; ++j) {
        double d = distance(lo + j * step);
        if (d < best_d) best_d = d, best = j;
    }
    double left = lo + std::max(0, best - 1) * step,
           right = lo + std::min(samples, best + 1) * step;
    constexpr double g = 0.6180339887498949;
    double x1 = right - g * (right - left), x2 = left + g * (right - left);
    double d1 = distance(x1), d2 = distance(x2);
    for (int n = 0; n < 14; ++n) {
        if (d1 < d2) {
            right = x2, x2 = x1, d2 = d1;
            x1 = right - g * (right - left), d1 = distance(x1);
        } else {
            left = x1, x1 = x2, d1 = d2;
            x2 = left + g * (right - left), d2 = distance(x2);
        }
    }
    double s = (left + right) * 0.5;
    if (distance(s) > best_d) s = lo + best * step;
    vec3 x = t0 + e * s;
    vec3 q = circle_point_near(c, a, radius, x, fallback);
    return {length(x - q), x, q};
}

bool over(vec3 x, const vec3 t[3], const vec3 m[3]) {
    for (int i = 0; i < 3; ++i)
        if (dot(x - t[i], m[i]) > 0) return false;
    return true;
}

} // namespace

double tyre_torus_triangle(vec3* point, vec3* normal, vec3 c, vec3 a, double ring_radius,
                           double section_radius, const vec3 t[3], double deeper_than) {
    const double big_r = ring_radius, r = section_radius;
    vec3 n = cross(t[1] - t[0], t[2] - t[0]);
    double n_length = length(n);
    if (!(n_length > 0)) return 0; // a triangle of no area has no upper side
    vec3 nh = n * (1 / n_length);

    // Toward the ground within the wheel plane. A wheel lying flat has every rim point at
    // the same height: any direction in its plane serves.
    vec3 w = n - a * dot(n, a);
    double w_length = length(w);
    vec3 u = w_length > 1e-9 * n_length ? w * (-1 / w_length) : any_perpendicular(a);
    vec3 p = c + u * big_r, q = c - u * big_r;
    double above_p = dot(p - t[0], nh), above_q = dot(q - t[0], nh);
    // The lowest rim point stands a full section above the plane: nothing can touch. With the
    // rim above the plane every point of the triangle is at least that far from it, so no
    // contact here is deeper than r - above_p: one that cannot beat the caller's is not sought.
    if (above_p >= r || (above_p > 0 && r - above_p <= deeper_than)) return r - above_p;

    vec3 m[3];
    for (int i = 0; i < 3; ++i) m[i] = cross(t[(i + 1) % 3] - t[i], n);

    if (above_p > 0) {
        if (over(p, t, m)) {
            vec3 foot = p - nh * above_p;
            *normal = nh;
            *point = circle_point_near(c, a, big_r, foot, p) - nh * r;
            return r - above_p;
        }
    } else if (above_q > 0) {
        // The rim crosses the plane: where the line from the centre toward the ground meets it.
        double toward = dot(u, nh);
        vec3 x = c + u * (-dot(c - t[0], nh) / toward);
        if (over(x, t, m)) {
            *normal = nh;
            *point = p - nh * r;
            return r - above_p;
        }
        for (int i = 0; i < 3; ++i) {
            vec3 t0 = t[i], t1 = t[(i + 1) % 3];
            if (dot(x - t0, m[i]) <= 0) continue;
            bool side0 = dot(t0 - c, a) <= 0, side1 = dot(t1 - c, a) <= 0;
            if (side0 == side1) continue;
            vec3 e = t1 - t0;
            vec3 y = t0 + e * (dot(c - t0, a) / dot(e, a));
            if (!(length(y - c) < big_r)) continue;
            vec3 k = cross(y - c, a);
            if (dot(k, n) < 0) k = -k;
            vec3 en = cross(e, k);
            double en_length = length(en);
            if (!(en_length > 0)) continue;
            *normal = en * (1 / en_length);
            *point = circle_point_near(c, a, big_r, y, p) - *normal * r;
            return r - edge_crossing_margin;
        }
    } else {
        // The whole rim is under this plane: buried, pushed straight up if over the triangle.
        const vec3 up{0, 1, 0};
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i)
            inside = dot(c - t[i], cross(t[(i + 1) % 3] - t[i], up)) <= 0;
        if (inside) {
            *normal = up;
            *point = p;
            return 2 * big_r;
        }
    }

    // Edges and corners: the nearest approach of the rim to the triangle's border. A part
    // wholly a section or more to one side of the wheel plane cannot touch: the triangle is
    // skipped (most of those under a wheel are), and so is such an edge.
    double side[3];
    for (int i = 0; i < 3; ++i) side[i] = dot(t[i] - c, a);
    auto apart = [&](double h0, double h1) {
        return (h0 >= r && h1 >= r) || (h0 <= -r && h1 <= -r);
    };
    if (apart(side[0], side[1]) && apart(side[1], side[2]) && apart(side[0], side[2]))
        return r - std::min({std::fabs(side[0]), std::fabs(side[1]), std::fabs(side[2])});
    closest_pair best = corner_to_circle(c, a, big_r, t[0], p);
    for (int i = 1; i < 3; ++i) {
        closest_pair corner = corner_to_circle(c, a, big_r, t[i], p);
        if (corner.distance < best.distance) best = corner;
    }
    for (int i = 0; i < 3; ++i) {
        if (apart(side[i], side[(i + 1) % 3])) continue;
        int j = (i + 1) % 3;
        closest_pair edge = segment_to_circle(c, a, big_r, t[i], t[j], side[i], side[j], r, p);
        if (edge.distance < best.distance) best = edge;
    }
    vec3 d = best.circle - best.feature;
    double d_length = length(d);
    *normal = d_length > 1e-12 ? d * (1 / d_length) : nh;
    *point = best.circle - *normal * r;
    return r - best.distance;
}
