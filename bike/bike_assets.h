// bike/bike_assets.h — what a bike is drawn and collided with: its collision shapes, its
// models, the four texture groups (bike, wheels, riding gear, helmet) with their normal and
// specular maps, the plate colours and the number texture. Shapes always load; textures and
// models only with a GL context, so a headless bike keeps those handles empty.
#pragma once

#include "bike/bike_info.h"
#include "bike/paint.h"
#include "resources/images.h"

#include <cstdint>
#include <string>

struct model;
struct shape;
struct bike;

// One texture group: the name finally used, its texture and its maps (0 for none).
struct bike_texture_group {
    std::string name;
    unsigned texture;
    unsigned normal_map;
    unsigned specular_map;
};

// The shapes in their loading order.
enum bike_shape_index {
    frame_shape,
    fork_upper_shape,
    fork_lower_shape,
    swingarm_shape,
    rider_shape,
    front_wheel_shape,
    rear_wheel_shape,
    bike_shape_count
};

struct bike_assets {
    const shape* shapes[bike_shape_count];
    bike_texture_group bike_paint, wheels, riding_gear, helmet;
    model *frame, *side_plates, *fork_upper, *front_plate, *fork_lower, *swingarm;
    model *front_wheel, *rear_wheel;
    model *rider_plate, *rider_body, *rider_first_person, *helmet_model;
    plate_colours plate;
    unsigned number_texture; // the bike's own; freed with it
    uint32_t number_texture_memory;
};

// The texture names a rider chose; null or "" for a model's default.
struct bike_textures {
    const char* rider_texture = nullptr;
    const char* head_texture = nullptr;
    const char* bike_texture = nullptr;
    const char* wheel_texture = nullptr;
};

// The model painted for the texture: "@base_frame-red.rw" for "@base-red-x.png", looked for
// next to the plain model and then in the texture's own folder. A painted texture never falls
// back to the plain model; without a painted name the plain model loads. Warnings as asked.
model* model_load_painted(const char* model_name, const char* texture_name, bool warn);

// Loads the new bike's shapes, textures, models, maps and number texture in that order, with
// each group falling back to the model's default texture and plain models. Stores the number
// text (at most 7 characters) in the bike.
void bike_load_assets(bike* b, const bike_info& info, const bike_textures& textures,
                      const char* number_text);
// Frees what belongs to the bike alone (its number texture); cached handles stay cached.
void bike_free_assets(bike* b);

// Draws the number text into the RGBA picture (size x size, rows top first) that starts
// transparent white: the digit font, set by the renderer once its fonts are loaded. Null
// headless; the plate then stays blank.
extern void (*plate_number_drawer)(const char* text, uint8_t* rgba, int size);

constexpr int number_texture_size = 128;
// The number picture with its mip chain: drawn, coloured from the plate colours (ink is the
// foreground, white the background, alpha kept) and cleared to transparent white along the
// edges of every level.
image number_image(const char* text, const plate_colours& colours);
