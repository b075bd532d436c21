// tools/mkdata/mkdata.cpp — the data generator: "--data FOLDER [--lines LINES]" writes the
// default game data there (with the racing lines kept in LINES), "--digest-header FILE" writes
// the header that records the base archive's digest.
// Files whose bytes are already right are left untouched, so rebuilds stay quiet.
#include "tools/mkdata/mkdata.h"

#include "resources/stream.h"
#include "tools/mkdata/rabbithill.h"
#include "tools/mkdata/track_objects.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool same_bytes(const std::string& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream old;
    old << in.rdbuf();
    return old.str() == bytes;
}

bool put(const std::string& path, const std::string& bytes) {
    if (same_bytes(path, bytes)) return true;
    if (write_whole_file(path, bytes)) return true;
    fprintf(stderr, "mkdata: can't write %s\n", path.c_str());
    return false;
}

// Reports how long the data took and how large the archive is, so that growth shows.
int write_data(const std::string& folder, const char* lines) {
    auto start = std::chrono::steady_clock::now();
    std::string archive = make_base_archive();
    bool ok = put(folder + "/zzzz.saf", archive);
    std::vector<data_file> tracks = make_tracks();
    if (lines) ok = read_shipped_lines(lines, &tracks) && ok;
    for (const data_file& f : tracks) ok = put(folder + "/" + f.path, f.bytes) && ok;
    for (const data_file& f : make_engine_sounds()) ok = put(folder + "/" + f.path, f.bytes) && ok;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("mkdata: zzzz.saf %.1f KiB, made in %.2f s\n", archive.size() / 1024.0, seconds);
    return ok ? 0 : 1;
}

// For looking at the pictures alone while drawing them.
int write_pictures(const std::string& folder) {
    bool ok = put(folder + "/font.png", make_font_picture());
    ok = put(folder + "/tach.png", make_tach_picture()) && ok;
    ok = put(folder + "/shifter.png", make_shifter_picture()) && ok;
    ok = put(folder + "/pitboard.png", make_pitboard_picture()) && ok;
    ok = put(folder + "/title.png", make_title_picture()) && ok;
    ok = put(folder + "/numbers.png", make_numbers_picture()) && ok;
    ok = put(folder + "/numbers-condensed.png", make_condensed_numbers_picture()) && ok;
    rabbithill_ground ground = make_rabbithill_ground();
    printf("rabbithill: lap %.0f ft, heights %.0f to %.0f ft, finish line %.0f ft along the lap\n",
           rabbithill_lap_length(), ground.min_height, ground.max_height,
           rabbithill_finish_distance());
    ok = put(folder + "/rabbithill.png",
             make_rabbithill_map_picture(ground, 0, 0, rabbithill_world_size)) &&
         ok;
    // The start, turn one and the tabletop up close.
    ok =
        put(folder + "/rabbithill_start.png", make_rabbithill_map_picture(ground, 560, 800, 400)) &&
        ok;
    ok = put(folder + "/rabbithill_close.png",
             make_rabbithill_map_picture(ground, 700, 1000, 120)) &&
         ok;
    ok = put(folder + "/rabbithill_profile.png", make_rabbithill_profile_picture(ground)) && ok;
    ok = write_track_pictures(folder) && ok;
    return ok ? 0 : 1;
}

int write_digest_header(const std::string& path) {
    std::string text = "// Made by mkdata: the digest of the base archive it writes.\n"
                       "#pragma once\n"
                       "constexpr char game_data_expected_digest[] = \"" +
                       game_data_digest(make_base_archive()) + "\";\n";
    // And of the seven default shapes it puts in that archive.
    text +=
        "constexpr char stock_shapes_expected_digest[] = \"" + stock_shapes_expected() + "\";\n";
    return put(path, text) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--data") == 0) return write_data(argv[2], nullptr);
    if (argc == 5 && strcmp(argv[1], "--data") == 0 && strcmp(argv[3], "--lines") == 0)
        return write_data(argv[2], argv[4]);
    if (argc == 3 && strcmp(argv[1], "--digest-header") == 0) return write_digest_header(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--pictures") == 0) return write_pictures(argv[2]);
    fprintf(stderr, "usage: mkdata --data FOLDER [--lines LINES] | --digest-header FILE | "
                    "--pictures FOLDER\n");
    return 2;
}
