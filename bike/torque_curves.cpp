// bike/torque_curves.cpp — engine torque at 0, 500, ... 24500 rpm.
//
// Closed throttle follows the class: four-strokes brake hard and evenly, two-strokes barely at
// low speed, the 50s at half the two-stroke rate.
//
// Full throttle: a few models' curves are measured and kept as they are; every other model's
// curve is made by one rule from its start value, peak, zero and tail:
//   - the start value (5; class "50": 1) holds from 0 rpm to the end of the flat run: 2000 rpm
//     for four-strokes and 125s, 1500 rpm for class "250", 4500 rpm for class "50";
//   - from there it rises to the peak at its rpm along a quarter sine (steep first, flat on
//     top): start + (peak - start) * sin(pi/2 * t);
//   - from the peak it falls along a parabola, P - (P - C) * u^2, to the cut value C at the
//     entry before the zero: a share of the peak by class ("450f" 0.45, "250f" 0.65, "250"
//     0.3, "125" 0.15, "50" 0.2), as in the measured curves;
//   - the entry at the "no torque from" rpm is 0 (rm125 has no zero entry: its cut value is
//     4.28 at 13,500 rpm and the tail starts right after);
//   - after it the tail falls linearly to a fixed end at 24,500 rpm: by 1 an entry to -34 for
//     the 450 weight group (the 450f class and both 350sxf), by 0.5 an entry to -23.5 for
//     classes "250" and "250f", by 1 every two entries to -11 for "125" and by 0.5 every two
//     entries to -5.5 for "50". Counted back from the end, so the first tail values follow:
//     -10 after a zero at 12,000 rpm in the 450 group, -11 (450sxf(2011)), -13
//     (350sxf(2013)); -10 for a "250" zero at 10,500; -13.5 and -13 for "250f" zeros at
//     14,000 and 13,500; "125" and "50" tails start at -1 and -0.5 in pairs, and a 125 zero at
//     13,000 rpm is followed by a second 0.
#include "bike/catalogue.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int last = torque_entries - 1;
constexpr int rpm_step = 500;

bool is_class(const char* class_name, const char* name) {
    return strcmp(class_name, name) == 0;
}

// The full-throttle curves measured on the bikes, up to and including their zero entries;
// the tail rule gives the rest. A null name matches the whole class.
struct measured_curve {
    const char* name;
    const char* class_name;
    std::vector<float> head;
};

const measured_curve measured[] = {
    {"crf450(2013)", "450f", {5,     5,     5,     5,     5,     8,     11,    14.1f, 22.2f,
                              22.5f, 25.8f, 29.3f, 30.2f, 30.7f, 31,    30.9f, 30.1f, 29.3f,
                              27.2f, 25.6f, 24.2f, 21.9f, 18.8f, 14.4f, 0}},
    {"cr250(2007)", "250", {5,      5,      5,      5,      7.5f,   12.5f,  17.51f, 20.56f,
                            22.45f, 21.83f, 25.74f, 28.07f, 28.62f, 30.14f, 31.59f, 32.84f,
                            30.79f, 27.87f, 22.99f, 17.03f, 9.4f,   0}},
    {"crf250(2013)", "250f", {5,      5,      5,      5,      5,      6.4f,   7.9f,   9.4f,
                              10.8f,  11.5f,  11.76f, 11.46f, 12.55f, 13.84f, 16.46f, 18.35f,
                              18.61f, 18.58f, 18.65f, 18.35f, 18.15f, 17.22f, 16.39f, 15.14f,
                              14.51f, 13.88f, 12.95f, 12,     0}},
    {"cr125", "125", {5,      5,      5,      5,      5,      5.7f,   6.4f,
                      7.2f,   7.9f,   8.6f,   9.45f,  10.22f, 10.33f, 10.67f,
                      11.4f,  12.47f, 13.26f, 14.15f, 14.76f, 15.81f, 15.97f,
                      15.91f, 15.76f, 15.12f, 12.74f, 2.1f,   0,      0}},
    {nullptr, "50", {1,     1,     1,     1,     1,     1,     1,     1,     1,     1,
                     1.1f,  1.91f, 1.75f, 2.02f, 2.1f,  2.31f, 2.82f, 3.58f, 4.14f, 4.31f,
                     3.73f, 3.6f,  3.77f, 3.56f, 2.67f, 1.68f, 0.81f, 0}},
};

// The tail's value at entry i: fixed at the last entry, rising by step every `per` entries
// counted back from it, never above 0.
float tail_value(const open_curve_shape& s, int i) {
    float end, step;
    int per;
    if (&weight_group_of(s.name, s.class_name) == &weight_group_of("", "450f"))
        end = -34, step = 1, per = 1;
    else if (is_class(s.class_name, "125"))
        end = -11, step = 1, per = 2;
    else if (is_class(s.class_name, "50"))
        end = -5.5f, step = 0.5f, per = 2;
    else
        end = -23.5f, step = 0.5f, per = 1;
    return std::fmin(0, end + step * (float)((last - i) / per));
}

struct class_shape {
    const char* class_name;
    float start;
    int flat_end; // last entry at the start value
    float cut;    // share of the peak at the entry before the zero
};
const class_shape class_shapes[] = {
    {"450f", 5, 4, 0.45f}, {"250f", 5, 4, 0.65f}, {"250", 5, 3, 0.3f},
    {"125", 5, 4, 0.15f},  {"50", 1, 9, 0.2f},
};

// Models whose zero entry is missing: the cut value stands right before the tail.
struct no_zero_model {
    const char* name;
    float cut;
};
const no_zero_model no_zero_models[] = {{"rm125", 4.28f}};

} // namespace

void torque_closed_curve(const char* class_name, float out[torque_entries]) {
    const float start[4] = {2, 2, 1, 0};
    for (int i = 0; i < 4; i++) out[i] = start[i];
    bool four_stroke = is_class(class_name, "450f") || is_class(class_name, "250f");
    if (four_stroke) {
        for (int i = 4; i < torque_entries; i++) out[i] = -(float)((i - 2) / 2);
        return;
    }
    // Two-stroke: a slow start, then whole numbers in pairs from entry 22 on.
    const float two_stroke[] = {-1, -1.2f,  -1.4f,  -1.6f, -1.8f, -2, -2.25f, -2.5f, -2.75f,
                                -3, -3.33f, -3.67f, -4,    -5,    -6, -7,     -8,    -9};
    constexpr int pairs_from = 22;
    float scale = is_class(class_name, "50") ? 0.5f : 1;
    for (int i = 4; i < torque_entries; i++) {
        float v = i < pairs_from ? two_stroke[i - 4] : -10 - (float)((i - pairs_from) / 2);
        out[i] = v * scale;
    }
}

void torque_open_curve(const open_curve_shape& s, float out[torque_entries]) {
    int zero = s.zero_rpm / rpm_step;
    for (const measured_curve& m : measured) {
        if (!is_class(s.class_name, m.class_name)) continue;
        if (m.name && strcmp(m.name, s.name) != 0) continue;
        for (int i = 0; i < torque_entries; i++)
            out[i] = i < (int)m.head.size() ? m.head[i] : tail_value(s, i);
        return;
    }
    class_shape shape = class_shapes[0];
    for (const class_shape& c : class_shapes)
        if (is_class(s.class_name, c.class_name)) shape = c;
    float cut = shape.cut * s.peak;
    bool zero_entry = true;
    for (const no_zero_model& m : no_zero_models)
        if (strcmp(m.name, s.name) == 0) cut = m.cut, zero_entry = false;

    int peak = s.peak_rpm / rpm_step;
    for (int i = 0; i < torque_entries; i++) {
        float v;
        if (i <= shape.flat_end) {
            v = shape.start;
        } else if (i <= peak) {
            float t = (float)(i - shape.flat_end) / (float)(peak - shape.flat_end);
            v = shape.start + (s.peak - shape.start) * std::sin((float)M_PI / 2 * t);
        } else if (i < zero) {
            float u = zero - 1 > peak ? (float)(i - peak) / (float)(zero - 1 - peak) : 1;
            v = s.peak - (s.peak - cut) * u * u;
        } else if (i == zero && zero_entry) {
            v = 0;
        } else {
            v = tail_value(s, i);
        }
        out[i] = v;
    }
    out[peak] = s.peak; // exact, whatever the sine's rounding
}
