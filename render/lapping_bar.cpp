// render/lapping_bar.cpp — the lapping-rider bar and the lean indicator of the rider panel.
#include "render/lapping_bar.h"

#include "core/race_state.h"
#include "platform/gl.h"
#include "render/text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int bar_rows = 30;
constexpr double lean_scale = 0.9336100509462797; // of half_height
constexpr double ring_inner = 0.5, ring_outer = 1;

// Division rounded toward minus infinity: the truncated quotient less one when a remainder is left
// and the signs differ, so floor_div(-7, 2) is -4.
int floor_div(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

} // namespace

int lapping_gate(int g, int h, int lap_gates) {
    // Example: g = 5, h = 12, lap_gates = 4 gives x = 11 - 4 * (floor_div(6, 4) + 1) = 3, which
    // lies at lap position 3 like the other's gate 11 and is our newest gate there.
    if (lap_gates <= 0 || h <= g || g <= 0) return -1;
    // Counted back from the other's newest gate, whole laps at a time, until it is one of
    // ours: so it can never run past the end of our gates.
    int x = h - 1 - lap_gates * (floor_div(h - g - 1, lap_gates) + 1);
    return x >= 0 && x < g ? x : -1;
}

std::string lapping_text(const lapping_rider* order, int count, int viewed, int first_lap_gates,
                         int lap_gates) {
    std::string text;
    if (count < 2 || viewed < 0 || viewed >= count) return text;
    const lapping_rider& self = order[viewed];
    int g = std::min(self.gates, self.tick_count);
    if (g < first_lap_gates || g <= 0) return text;
    int own_last = self.ticks[g - 1];
    for (int i = 0; i < viewed; ++i) {
        const lapping_rider& other = order[i];
        int h = std::min(other.gates, other.tick_count);
        int x = lapping_gate(g, h, lap_gates);
        if (x < 0) continue;
        int t0 = self.ticks[x];
        int other_last = other.ticks[h - 1];
        if (t0 < 0 || other_last < t0) continue;
        // The viewed rider must have reached that gate at most lapping_recent seconds before his
        // newest gate; tick_length turns ticks into seconds.
        if ((own_last - t0) * tick_length > lapping_recent) continue;
        double e = (other_last - t0) * tick_length;
        // e is how many seconds later the other rider reached the same place; only gaps in (0,
        // lapping_window] make an entry.
        if (e <= 0 || e > lapping_window) continue;
        // Entries stop once the text reaches lapping_text_room bytes, and the resize below keeps
        // it under lapping_text_limit.
        if ((int)text.size() >= lapping_text_room) break;
        char entry[64];
        snprintf(entry, sizeof entry, " %.5s (%.1f) ", other.number.c_str(), e);
        text += entry;
    }
    if ((int)text.size() >= lapping_text_limit) text.resize(lapping_text_limit - 1);
    return text;
}

void lapping_bar_draw(const std::string& text) {
    if (text.empty()) return;
    overlay_grid(bar_rows);
    float w = bar_rows * half_width / half_height;
    float y = 1 - bar_rows;
    fill_box(0, 0.5f, 1, 0.5f, 0, y + 1, w, y);
    gl.PushMatrix();
    gl.Translatef(0, y, 0);
    // Other players' numbers are in it: drawn as they stand.
    text_raw_centred(1, 1, 1, 1, 0, w, text.c_str(), false);
    gl.PopMatrix();
    overlay_end();
}

double lean_angle(double normal_x, double normal_y) {
    // The arguments are swapped from the usual atan2(y, x), so the angle is taken from straight
    // up: a normal (0, 1) gives 0 and (1, 1) gives pi / 4.
    return std::atan2(normal_x, normal_y);
}

lean_ring lean_ring_of(double e) {
    lean_ring r;
    // The arc spans |e| and touches the horizontal: for e >= 0 it rises from the left end (-pi /
    // 2) by e, for e < 0 from the right end (pi / 2) by -e.
    if (e >= 0) {
        r.from = e - M_PI / 2;
        r.to = -M_PI / 2;
    } else {
        r.from = M_PI / 2;
        r.to = e + M_PI / 2;
    }
    // About one quad per pi / 31 of arc, with at least one: e = 0.5 gives (int)(0.5 * 31 / pi) + 1
    // = 5.
    r.steps = (int)(std::fabs(r.to - r.from) * 31 / M_PI) + 1;
    r.red = std::fabs(e) > lean_limit;
    return r;
}

void lean_indicator_draw(double e) {
    lean_ring r = lean_ring_of(e);
    float s = (float)(lean_scale * half_height);
    float red = r.red ? 1.0f : 0.0f;
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(0, 0, -1);
    gl.Scalef(s, s, s);
    gl.Disable(GL_TEXTURE_2D);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Begin(GL_QUAD_STRIP);
    for (int i = 0; i <= r.steps; ++i) {
        double a = r.from + (r.to - r.from) * i / r.steps;
        float x = (float)std::sin(a), y = (float)std::cos(a);
        // The inner edge has alpha 0 and the outer 0.25, so the band fades in outward; red is 0 or
        // 1, which leaves the ring black within the limit.
        gl.Color4f(red, 0, 0, 0);
        gl.Vertex3f(x * (float)ring_inner, y * (float)ring_inner, 0);
        gl.Color4f(red, 0, 0, 0.25f);
        gl.Vertex3f(x * (float)ring_outer, y * (float)ring_outer, 0);
    }
    gl.End();
    gl.Enable(GL_CULL_FACE);
    gl.PopMatrix();
}
