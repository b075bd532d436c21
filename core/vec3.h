// core/vec3.h — the small vector helpers the simulation, terrain, camera and data generator
// share: 3-vectors of doubles with dot, cross, length, normalise, and scalar clamp, mix and
// smoothstep.
// Header only; no state.
#pragma once

#include <cmath>

// A value held within [low, high]; NaN comes out as it went in.
template <typename T>
constexpr T clamp(T value, T low, T high) {
    return value < low ? low : value > high ? high : value;
}
template <typename T>
constexpr T clamp01(T value) {
    return clamp(value, T(0), T(1));
}
// The straight blend from a (t = 0) to b (t = 1).
template <typename T, typename F>
constexpr T mix(T a, T b, F t) {
    return a + (b - a) * t;
}

// 0 below a, 1 above b, rising smoothly between (flat at both ends); in v's type.
template <typename A, typename B, typename T>
constexpr T smoothstep(A a, B b, T v) {
    T t = clamp01((v - T(a)) / (T(b) - T(a)));
    return t * t * (3 - 2 * t);
}

// A point or direction in feet (or any 3-vector), x right, y up, z toward the viewer.
struct vec3 {
    double x, y, z;
};

constexpr vec3 operator+(vec3 a, vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr vec3 operator-(vec3 a, vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr vec3 operator-(vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr vec3 operator*(vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr vec3 operator*(double s, vec3 a) {
    return a * s;
}
constexpr vec3& operator+=(vec3& a, vec3 b) {
    return a = a + b;
}
constexpr vec3& operator-=(vec3& a, vec3 b) {
    return a = a - b;
}

constexpr double dot(vec3 a, vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(vec3 a) {
    return std::sqrt(dot(a, a));
}
// The unit vector along a; a zero (or non-finite) vector stays as it is rather than
// becoming NaN.
inline vec3 normalize(vec3 a) {
    double l = length(a);
    return l > 0 && std::isfinite(l) ? a * (1 / l) : a;
}
constexpr vec3 mix(vec3 a, vec3 b, double t) {
    return a + (b - a) * t;
}
// From and to the three-element arrays of ODE and GL (any element type).
template <typename T>
constexpr vec3 vec3_from(const T* p) {
    return {(double)p[0], (double)p[1], (double)p[2]};
}
template <typename T>
constexpr void vec3_store(vec3 a, T* p) {
    p[0] = (T)a.x;
    p[1] = (T)a.y;
    p[2] = (T)a.z;
}
