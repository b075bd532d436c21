// bike/bike_assets.cpp — loading a new bike's shapes, models and textures with the paint
// scheme's own models, the per-group fallbacks to the model's defaults, the normal and
// specular maps, and the plate's number texture.
#include "bike/bike_assets.h"

#include "bike/bike.h"
#include "bike/shapes.h"
#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "resources/model.h"
#include "resources/textures.h"

#include <cstdio>
#include <cstring>

// Draws text into a size × size RGBA buffer that number_image has filled with transparent white.
// The RGB it leaves are then read as blend weights. While this is null the plate shows no digits.
void (*plate_number_drawer)(const char* text, uint8_t* rgba, int size) = nullptr;

namespace {

void warn_missing(const char* text) {
    char line[1000];
    // %.900s cuts a long name so the whole line fits in the 1000-byte buffer.
    snprintf(line, sizeof line, "Warning: Can't load %.900s", text);
    print_message(line);
}

model* load_or_warn(const std::string& name, bool warn) {
    model* m = model_load(name.c_str());
    if (!m && warn) warn_missing(name.c_str());
    return m;
}

unsigned load_texture(const std::string& name) {
    // An empty name gives texture 0 without calling texture_load. 0 stands for no texture
    // throughout.
    return name.empty() ? 0 : texture_load(name.c_str());
}

// The bike group's six models for the texture name.
void load_bike_models(bike_assets& a, const bike_info& info, const char* texture) {
    a.frame = model_load_painted(info.frame_model.c_str(), texture, true);
    a.side_plates = model_load_painted(info.side_plates_model.c_str(), texture, true);
    a.fork_upper = model_load_painted(info.fork_upper_model.c_str(), texture, true);
    a.front_plate = model_load_painted(info.front_plate_model.c_str(), texture, true);
    a.fork_lower = model_load_painted(info.fork_lower_model.c_str(), texture, true);
    a.swingarm = model_load_painted(info.swingarm_model.c_str(), texture, true);
}

void load_wheel_models(bike_assets& a, const bike_info& info, const char* texture) {
    a.front_wheel = model_load_painted(info.front_wheel_model.c_str(), texture, true);
    a.rear_wheel = model_load_painted(info.rear_wheel_model.c_str(), texture, true);
}

void load_rider_models(bike_assets& a, const bike_info& info, const char* texture) {
    // The plate and first-person models load without a warning when missing, unlike the others.
    a.rider_plate = model_load_painted(info.rider_plate_model.c_str(), texture, false);
    a.rider_body = model_load_painted(info.rider_model.c_str(), texture, true);
    a.rider_first_person =
        model_load_painted(info.rider_model_first_person.c_str(), texture, false);
}

void load_helmet_model(bike_assets& a, const bike_info& info, const char* texture) {
    a.helmet_model = model_load_painted(info.head_model.c_str(), texture, true);
}

const char* or_null(const std::string& name) {
    // Turns an empty name into null, so the loaders get null rather than "".
    return name.empty() ? nullptr : name.c_str();
}

// A group whose texture or main model is missing starts again from the model's default.
void fall_back(bike_texture_group& g, bool complete, const std::string& fallback, bike_assets& a,
               const bike_info& info, void (*load)(bike_assets&, const bike_info&, const char*)) {
    // The group is kept only when its texture loaded and its main models did. Otherwise its name
    // becomes the model's default, and its texture and every one of its models are loaded again.
    // For example, a wheel paint with no rear-wheel model reloads both wheels with
    // info.wheel_texture.
    if (g.texture && complete) return;
    g.name = fallback;
    g.texture = load_texture(g.name);
    load(a, info, or_null(g.name));
}

std::string with_suffix(const std::string& name, const char* suffix) {
    // Drops everything from the last dot: "paint.png" with "_norm.seq" gives "paint_norm.seq". A
    // name with no dot just gets the suffix appended.
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

// The first of name and alternative, each with the three suffixes, that loads.
unsigned first_map(const std::string& name, const std::string& alternative, const char* kind) {
    // Up to six tries in order: name with .seq, .png, .ppm, then the alternative with the same
    // three. Returns 0 when none loads.
    static const char* const forms[] = {".seq", ".png", ".ppm"};
    for (const std::string* base : {&name, &alternative})
        for (const char* form : forms) {
            std::string suffix = std::string("_") + kind + form;
            if (unsigned t = load_texture(with_suffix(*base, suffix.c_str()))) return t;
        }
    return 0;
}

void load_maps(bike_texture_group& g, const std::string& default_name) {
    std::string painted = painted_name(default_name.c_str(), g.name.c_str(), ".foo");
    // When painted_name gives nothing, the model's default name is the second candidate.
    const std::string& alternative = painted.empty() ? default_name : painted;
    g.normal_map = first_map(g.name, alternative, "norm");
    g.specular_map = first_map(g.name, alternative, "spec");
}

void set_transparent_white(uint8_t* p) {
    p[0] = p[1] = p[2] = 255;
    p[3] = 0;
}

} // namespace

// Tries the painted name, then the painted name in the texture's folder. An empty painted name
// falls back to the plain model name, with null read as "". warn decides whether each failure is
// printed.
model* model_load_painted(const char* model_name, const char* texture_name, bool warn) {
    std::string painted = painted_name(model_name, texture_name, ".rw");
    if (painted.empty()) return load_or_warn(model_name ? model_name : "", warn);
    if (model* m = model_load(painted.c_str())) return m;
    std::string in_folder = painted_name_in_texture_folder(painted, texture_name);
    if (in_folder.empty()) {
        if (warn) warn_missing(painted.c_str());
        return nullptr;
    }
    if (model* m = model_load(in_folder.c_str())) return m;
    if (warn) {
        char line[1000];
        snprintf(line, sizeof line, "Warning: Can't load %.450s or %.450s", painted.c_str(),
                 in_folder.c_str());
        print_message(line);
    }
    return nullptr;
}

image number_image(const char* text, const plate_colours& colours) {
    const int n = number_texture_size;
    image img;
    img.width = img.height = n;
    img.channels = 4;
    img.pixels.assign((size_t)n * n * 4, 255);
    // Every pixel starts white with alpha 0 before the drawer runs.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 0;
    if (plate_number_drawer && text && *text) plate_number_drawer(text, img.pixels.data(), n);
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        for (int k = 0; k < 3; k++) {
            int f = colours.foreground[k], b = colours.background[k];
            // Each RGB value v weights the blend: v = 0 gives foreground, 255 background. For f =
            // 0, b = 200 and v = 128, the result is 25600 / 255 = 100. It is computed in int, so
            // the negative (b - f) cannot wrap, and alpha is left as drawn.
            img.pixels[i + k] = (uint8_t)(f + (b - f) * img.pixels[i + k] / 255);
        }
    image_build_mips(&img, false);
    // For each mip level until image_level returns null, the outermost ring of pixels is made
    // transparent white, so every level keeps that border.
    for (int level = 0;; level++) {
        int w, h;
        // The levels live in img's own buffer, so writing through the cast changes the returned
        // image.
        uint8_t* p = const_cast<uint8_t*>(image_level(img, level, &w, &h));
        if (!p) break;
        for (int x = 0; x < w; x++) {
            set_transparent_white(p + 4 * x);
            set_transparent_white(p + 4 * ((size_t)(h - 1) * w + x));
        }
        for (int y = 0; y < h; y++) {
            set_transparent_white(p + 4 * ((size_t)y * w));
            set_transparent_white(p + 4 * ((size_t)y * w + w - 1));
        }
    }
    return img;
}

void bike_load_assets(bike* b, const bike_info& info, const bike_textures& textures,
                      const char* number_text) {
    bike_assets& a = b->assets;
    // All assets are reset first, so groups that are not loaded keep null models and zero
    // textures.
    a = bike_assets{};
    const std::string* shape_names[bike_shape_count] = {
        &info.frame_shape, &info.fork_upper_shape,  &info.fork_lower_shape, &info.swingarm_shape,
        &info.rider_shape, &info.front_wheel_shape, &info.rear_wheel_shape};
    for (int i = 0; i < bike_shape_count; i++)
        if (!shape_names[i]->empty()) a.shapes[i] = shape_load(shape_names[i]->c_str());
    std::string number = plate_number_text(number_text);
    // The 8-byte field keeps at most 7 characters of the plate text.
    snprintf(b->number_text, sizeof b->number_text, "%s", number.c_str());
    // Shapes and number_text are set even headless; with no GL, nothing below runs.
    if (!gl.GenTextures) return; // headless: nothing to draw with

    auto given = [](const char* name) { return std::string(name ? name : ""); };
    a.bike_paint.name = given(textures.bike_texture);
    a.wheels.name = given(textures.wheel_texture);
    a.riding_gear.name = given(textures.rider_texture);
    a.helmet.name = given(textures.head_texture);
    for (bike_texture_group* g : {&a.bike_paint, &a.wheels, &a.riding_gear, &a.helmet})
        g->texture = load_texture(g->name);

    load_bike_models(a, info, or_null(a.bike_paint.name));
    load_wheel_models(a, info, or_null(a.wheels.name));
    load_rider_models(a, info, or_null(a.riding_gear.name));
    load_helmet_model(a, info, or_null(a.helmet.name));

    // Falls back after the given textures and models were tried. The main models are the frame for
    // paint, both wheels, the rider body and the helmet.
    fall_back(a.bike_paint, a.frame, info.bike_texture, a, info, load_bike_models);
    fall_back(a.wheels, a.front_wheel && a.rear_wheel, info.wheel_texture, a, info,
              load_wheel_models);
    fall_back(a.riding_gear, a.rider_body, info.rider_texture, a, info, load_rider_models);
    fall_back(a.helmet, a.helmet_model, info.head_texture, a, info, load_helmet_model);

    // With no paint texture, null is passed and the plate gets whatever colours
    // plate_colours_from_info gives for null.
    const char* info_text = a.bike_paint.texture ? texture_info(a.bike_paint.texture) : nullptr;
    a.plate = plate_colours_from_info(info_text);
    image plate = number_image(b->number_text, a.plate);
    // The upload's memory size is kept so bike_free_assets can subtract it from texture_memory.
    a.number_texture = texture_upload(plate.pixels.data(), plate.width, plate.height, 4, true, 0, 0,
                                      &a.number_texture_memory);

    // Normal and specular maps load only with shaders on. They use each group's final name, after
    // any fallback.
    if (!run_settings.shaders) return;
    load_maps(a.bike_paint, info.bike_texture);
    load_maps(a.wheels, info.wheel_texture);
    load_maps(a.riding_gear, info.rider_texture);
    load_maps(a.helmet, info.head_texture);
}

// Deletes the number texture only when there is one and GL can delete. The zeroing makes a second
// call do nothing.
void bike_free_assets(bike* b) {
    bike_assets& a = b->assets;
    if (a.number_texture && gl.DeleteTextures) {
        gl.DeleteTextures(1, &a.number_texture);
        texture_memory -= a.number_texture_memory;
    }
    a.number_texture = 0;
    a.number_texture_memory = 0;
}
