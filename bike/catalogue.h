// bike/catalogue.h — the 45 bike models built into the game: lookup by name with its
// fallback, the player's bike list with each position's graphics prefix, and the torque
// curves. The entries are constant for the whole run.
#pragma once

#include "bike/bike_info.h"

constexpr int bike_model_count = 45;

// Entry i in catalogue order (the order decides the lookup fallback); null outside 0..44.
const bike_info* bike_info_at(int index);
// The model name for a retired one ("crf250" is "crf250(2008)"); any other name as it is.
const char* bike_current_name(const char* name);
// Exact, case-sensitive match on the name; null when there is none.
const bike_info* bike_info_find(const char* name);
// Never fails: a name not in the catalogue takes the first model whose name holds "125" (when
// the name does) or else "250f", or the first model, and says so in a message.
const bike_info& bike_info_lookup(const char* name);

// The player's bike list, positions 1..45: the model name and its graphics prefix (the start
// of the texture names that paint it). Null outside the list.
const char* bike_list_name(int list_position);
const char* bike_texture_prefix(int list_position);
// The list position of a model name, 0 when it is not in the list.
int bike_list_position(const char* name);
// The names in list order, for the "Bike" choice.
const char* const* bike_list_names();

// The file base a model's own files are named after ("@" + base + "_frame.rw", ...).
const char* bike_file_base(int index);

// Torque at 0, 500, ... 24500 rpm for the class: closed throttle by the class's rule, and
// full throttle from its start value, peak, zero and tail (see torque_curves.cpp).
void torque_closed_curve(const char* class_name, float out[torque_entries]);
struct open_curve_shape {
    const char* name;
    const char* class_name;
    float peak;
    int peak_rpm;
    int zero_rpm; // the first speed from 3000 rpm up without torque
};
void torque_open_curve(const open_curve_shape& shape, float out[torque_entries]);
