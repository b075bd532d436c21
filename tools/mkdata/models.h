// tools/mkdata/models.h — the game's own models and their textures: wheels, rider, helmet,
// number plate, start gate, and the bike sets (frame, fork, swingarm, plates) that every
// catalogue model base is made from. Coordinates are each body's own: the origin at its build
// position from the catalogue's shared values, y up, facing -z; feet.
#pragma once

#include "resources/writers.h"
#include "tools/mkdata/mesh_builder.h"
#include "tools/mkdata/raster.h"

#include <string>
#include <vector>

// How one model base looks.
struct bike_set_params {
    std::string file_base; // models "@base_frame.rw" ..., texture "@base.png"
    bool two_stroke;       // a finned cylinder and an expansion chamber
    int pipes;             // silencers: 1 on the right, 2 on both sides
    float size;            // engine and plastics, 1 for a full-size bike
    colour plastic, accent, frame, seat;
    // A paint scheme's own models: "-red" makes "@base_frame-red.rw" ..., with no texture.
    std::string paint_word = "";
};
// The generic set the shared shape files are named after.
bike_set_params generic_bike_set();
// The set's models (with level-of-detail chains for the frame and the fork) and its texture.
std::vector<archive_member> make_bike_set(const bike_set_params& p);
// The set's models alone (a paint scheme's models when it has a paint word).
std::vector<archive_member> make_bike_models(const bike_set_params& p);
// The set's texture alone.
std::string make_bike_picture(const bike_set_params& p);
// The sets of every file base of the catalogue, each base varied by its class and coloured
// by its maker, with the texture-base exceptions and the alternative paints the bike
// graphics choices offer (one of them with its own painted models).
std::vector<archive_member> make_catalogue_bikes();

std::vector<archive_member> make_wheel_models(); // both wheels and "wheels.png"
std::vector<archive_member> make_rider_models(); // body, riding-view body, helmet, plate
std::vector<archive_member> make_startgate();    // "startgate.rw" and "startgate.ppm"
// Everything above for the base archive, the generic bike set included.
std::vector<archive_member> make_models();

// A model file as the archive keeps it: repetitive text goes in gzipped.
archive_member model_member(const std::string& name, const rw_model& m);

// Painting texture atlases: a region filled with a colour, with fine deterministic grain.
void paint_region(canvas& c, uv_rect r, colour col, float grain = 0.04f, unsigned seed = 1);
// Horizontal stripes across the region: every period pixels, width pixels of col.
void paint_stripes(canvas& c, uv_rect r, colour col, float period, float width, float slope = 0);
// The region's rectangle in pixels.
void region_pixels(const canvas& c, uv_rect r, float* x0, float* y0, float* x1, float* y1);
