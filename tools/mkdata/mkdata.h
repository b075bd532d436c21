// tools/mkdata/mkdata.h — the parts of the default game data, each made by code here. Every
// run makes the same bytes.
#pragma once

#include "bike/shapes.h"
#include "resources/writers.h"

#include <string>
#include <vector>

// A file of the data folder: its path below the folder and its bytes.
struct data_file {
    std::string path;
    std::string bytes;
};

// The base archive "zzzz.saf" whose digest the game checks at start-up.
std::string make_base_archive();
// The pictures of the base archive, as PNG bytes.
std::string make_font_picture();
std::string make_tach_picture();
std::string make_shifter_picture();
std::string make_pitboard_picture();
std::string make_title_picture();
// The digits of the number plates, big and condensed.
std::string make_numbers_picture();
std::string make_condensed_numbers_picture();
// The plain textures under "colors/", one in each texture format.
std::vector<archive_member> make_colour_pictures();
// The seven default collision shapes (in the order of stock_shape_names()) and the start
// gate's, as archive members.
std::vector<archive_member> make_shapes();
// The points series files ("*.series").
std::vector<archive_member> make_series_files();
// A shape file's text.
std::string shape_text(const std::vector<shape_sphere>& spheres);
// The digest the game expects of the seven default shapes.
std::string stock_shapes_expected();
// The loose files of the default tracks.
std::vector<data_file> make_tracks();
// The engine sounds: a description per bike class and the sound tables with their
// synthesised waveforms.
std::vector<data_file> make_engine_sounds();
// The racing lines shipped with the default tracks, read from the folder that holds them
// ("rabbithill/lines_expert.gz" and the other skills'), to be copied into the data as they
// are. 0 with a message when one is missing or empty.
int read_shipped_lines(const std::string& folder, std::vector<data_file>* out);
