// tools/mkdata/track_objects.h — what stands around a track and above it: the sky box, the
// environment map and the lens flare pictures; the marshals, the lap board and the sponsor
// banners; the trees; the hay bales and the course tape; and rabbithill's files that place
// them.
#pragma once

#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/raster.h"

#include <string>
#include <vector>

struct rabbithill_ground;

// The sky box faces ("n", "e", "s", "w", "u") and the environment map as canvases. A side face
// is seen from inside looking north (-z), east (+x), south (+z) or west (-x), its top row up
// and the horizon across its middle; the up face has north at its top row and east at its
// right. The sun glows in the direction of sun (toward the sun, unit).
canvas sky_face(const char* face, vec3 sun);
// Sphere map of the same sky, looking along -z with y up.
canvas sky_environment(vec3 sun);

// The pictures of the base archive: "sky-*.ppm", "sky-env.ppm", "flare-*.png", the marshals',
// the lap board's, the banners' and the trees' pictures.
std::vector<archive_member> make_track_pictures();
// PNG copies of them all, to look at, in the folder; false when one can't be written.
bool write_track_pictures(const std::string& folder);
// "haybale.rw", "haybale.ppm" and "haybale.shp".
std::vector<archive_member> make_hay_bale();
// The course tape in pieces of 1 to fence_most_spans spans of stake and tape: "fence.rw" and
// "fence.shp" for one, "fence2.rw" and "fence2.shp" for two and so on, each model with its
// "_lod" variants, and their picture "fence.ppm".
constexpr int fence_most_spans = 4;
std::vector<archive_member> make_fence();
std::string fence_model_name(int spans); // "@fence.rw", "@fence2.rw", ...
std::string fence_shape_name(int spans);

// rabbithill's "lighting", "timing_gates", "flaggers", "billboards", "statues", "cameras" and
// "map.png", placed along its layout.
std::vector<data_file> make_rabbithill_objects(const rabbithill_ground& g);

// The names of the banner pictures, for placing them.
const std::vector<std::string>& banner_pictures();
// The tree pictures ("@tree-*.png"), by the kind of venue_tree, and their archive members.
const std::vector<std::string>& tree_pictures();
std::vector<archive_member> make_tree_pictures();
