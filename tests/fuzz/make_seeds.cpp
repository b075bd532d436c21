// tests/fuzz/make_seeds.cpp — first inputs for the fuzz targets, written with the game's own
// writers so that the fuzzers start from files that parse.
#include "bike/snapshot.h"
#include "race/lines.h"
#include "resources/images.h"
#include "resources/writers.h"
#include "tools/mkdata/mkdata.h"
#include "tools/run_scenes.h"
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/statues.h"
#include "track/timing_gates.h"

#include <cstdio>
#include <string>

// The track files from their writers, each behind the byte that picks its reader.
template <typename F>
void put_track_seeds(F put) {
    lighting_record light{};
    lighting_reset(&light);
    light.flares.push_back({{{{0.5f, 1}, {1, 0.9f, 0.7f}, 2, "@flare.png"}}, {0, 1, 0}, 1});
    light.fog_density = 0.001f;
    // The record is value-initialised and passed through lighting_reset before one flare and a fog
    // density are set, so lighting_format writes that base plus just these two changes. The
    // selector is built with an explicit length of 1 because "\x00" read as a C string is empty
    // and the zero byte would be lost.
    put("track_files/lighting", std::string("\x00", 1) + lighting_format(light));
    timing_gates gates;
    gates.places = {{{10, 0, 20}, 0.5f}, {{14, 0, 20}, -3}};
    gates.checkpoints = {{20, {0, 0, 0}, {0, 0, 1}}, {25, {50, 1, 50}, {1, 0, 0}}};
    gates.first_lap = {0, 1};
    gates.lap = {100000, 1, 0};
    put("track_files/timing_gates", "\x01" + timing_gates_format(gates));
    flaggers people{};
    people.has_start_marshal = people.has_lap_board = 1;
    people.marshal = {{1, 0, 2}, {8, 0, 2}, 3, 6, 2, {"@m1", "@m2", "@m3", "@m4", "@m5"}};
    people.board = {{4, 0, 4}, 2, 3, {"@b1", "@b2", "@b3", "@b4"}};
    people.marshals = {{{9, 0, 9}, 2, 6, {0, 1, -1, 4}, "@flag", "@wave"}};
    put("track_files/flaggers", "\x02" + flaggers_format(people));
    put("track_files/billboards",
        "\x03" + billboards_format({{{1, 2, 3}, 8, 2, 2, "@banner.png", {255, 255, 255, 255}},
                                    {{4, 0, 6}, 8, 2, 0, "@banner.png", {255, 0, 0, 255}}}));
    put("track_files/statues",
        "\x04" + statues_format({{{1, 0, 2}, 0.5f, "@hay.rw", "@hay.png", "@hay.shp"},
                                 {{5, 0, 5}, 4, "@tree.rw", "", ""}}));
    // Both operands here are string literals, which cannot be added, so the selector is wrapped in
    // std::string; the earlier seeds add a literal to the std::string returned by a format call,
    // which works without it.
    put("track_files/cameras", std::string("\x05") +
                                   "fov -60\nautofovsize 10\ngate 1 4 7\naddcamera 1 2 3\n"
                                   "addcamera 10 5 20\nzoom\n");
    // Entries refused for numbers that are not finite or beyond any track, among good ones.
    put("track_files/lighting_bad", std::string("\x00", 1) +
                                        "flare_point [ 1e39 0 0 ]\nfog [ 1 1 1 ] 1e39\n"
                                        "near_plane 1e39\nsun_color [ 2e6 1 1 ]\n");
    put("track_files/timing_gates_bad", "\x01startinggate:\n[ 1e30 0 0 ] 0\n[ 1 0 2 ] -1e39\n"
                                        "[ 3 0 2 ] 1\ncheckpoints:\n10 [ 0 1e39 0 ] [ 0 0 1 ]\n"
                                        "firstlap: 0\nnormallap: 0\n");
    put("track_files/flaggers_bad", "\x02[ 1 0 2 ] [ 3 0 4 ] 3 6 1e39 s1 s2 s3 s4 s5\n"
                                    "[ 5 0 6 ] 4 3 b1 b2 b3 b4\n[ 1e30 0 0 ] 3 6 0 -1 -1 -1 f1 f2\n"
                                    "[ 7 0 8 ] 3 6 1 -1 -1 -1 g1 g2\n");
    put("track_files/billboards_bad", "\x03[ 1 1e39 3 ] 4 5 a.png\n[ 1 2 3 ] 1e30 5 b.png\n"
                                      "[ 1 2 3 ] 4 5 c.png\n");
    put("track_files/statues_bad",
        "\x04[ 1 0 2 ] -1e39 @hay.rw @hay.png @hay.shp\n"
        "[ 1e30 0 2 ] 0 @hay.rw null null\n[ 3 0 4 ] 0.5 @hay.rw null null\n");
    put("track_files/cameras_bad", "\x05gate 1\nfov 0\nfov 1e39\nautofovsize 1e39\n"
                                   "addcamera 1 1e30 3\naddcamera 4 5 6\n");
}

// Racing-lines files behind the byte that sizes the store: its low three bits the first lap's
// segments, the next three the normal lap's less one.
template <typename F>
void put_lines_seeds(F put) {
    const int first = 2, lap = 3;
    // The sizing byte packs first into the low three bits and lap - 1 into the next three (<<
    // binds tighter than |): 2 | 2 << 3 = 18, which the lines fuzz target reads back as first = 18
    // & 7 = 2 and lap = 1 + ((18 >> 3) & 7) = 3.
    const std::string sized(1, (char)(first | (lap - 1) << 3));
    // The global line_store must be created with first + lap segments before the loop indexes
    // segments[k].
    lines_create(first, lap);
    for (int k = 0; k < first + lap; ++k)
        for (int i = 0; i < 1 + k % 3; ++i) {
            line_candidate& c = line_store.segments[k].slots[i * 2];
            for (int p = 0; p < 3 + i; ++p) {
                // Only the second point of a segment's second candidate takes its speed from
                // airborne_speed_offset; every other point gets 40.5 plus its index, so 40.5,
                // 41.5, 42.5 and on.
                float speed = p == 1 && i == 1 ? 30 - airborne_speed_offset : 40.5f + p;
                c.points.push_back({100.0f * k + 10 * p, 2.5f, -7.25f * i, speed, 0.125f * p});
            }
            c.rec_time1 = 700 + k, c.rec_time2 = 1500 + k;
            c.runs = i, c.crashes = k % 2;
            // A candidate with no runs (i = 0) keeps line_unused_time as its minimum times and
            // zero sums; for i = 2 the sums come to 1380 and 2980.
            c.min_time1 = i ? 690 : line_unused_time, c.min_time2 = i ? 1490 : line_unused_time;
            c.sum_time1 = 690 * i, c.sum_time2 = 1490 * i;
            // Pre-incrementing next_id gives ids 1, 2, 3 and on, each positive and distinct, as
            // check_store in the lines fuzz target demands of every filled slot.
            c.id = ++line_store.next_id;
        }
    std::string text = lines_format(line_store);
    put("lines_reader/small", sized + text);
    // The same text behind byte 3 | 2 << 3 = 19 asks for a store of 3 + 3 = 6 segments while the
    // text was written from 5.
    put("lines_reader/other_count", std::string(1, (char)((first + 1) | (lap - 1) << 3)) + text);
    // The formatted text is already held in a std::string, so the store can be freed here.
    lines_free();
    // Statistics beyond their limits, a candidate short of its points, and more candidates in
    // a segment than it holds.
    std::string crowded = "ct03 1\n46\n";
    for (int i = 0; i < 46; ++i)
        crowded += "1 10 20 3 9 19 30 60 1\n[ " + std::to_string(i) + " 0 0 ] 5 0\n";
    put("lines_reader/crowded", std::string(1, (char)0) + crowded);
    put("lines_reader/limits",
        std::string(1, (char)0) + "ct03 1\n2\n1 10 20 2000000 9 19 2000000000 2000000000 "
                                  "70000\n[ 1 2 3 ] -100 0.5\n4 10 20 0 9 19 0 0 0\n[1 2 3] 4 5\n");
}

// Bike snapshots behind the byte that picks the layout and the blend: a riding record and
// a crashed one to blend with, and an older 26-byte record.
template <typename F>
void put_snapshot_seeds(F put) {
    bike_snapshot s{};
    s.frame_position[0] = 700, s.frame_position[1] = 12, s.frame_position[2] = 1500;
    s.frame_orientation[0] = s.rider_orientation[0] = 1;
    s.steer_angle = 0.2, s.swingarm_fraction = 0.6, s.fork_fraction = 0.3;
    s.rider_offset[1] = 1.9, s.wheel_angle[0] = 3.0, s.wheel_angle[1] = -3.0;
    s.gear = 3, s.throttle = 0.8, s.engine_speed = 800;
    uint8_t riding[snapshot_size], crashed[snapshot_size];
    // The scale {2048, -64} is the one the snapshot fuzz target decodes with, so positions 700, 12
    // and 1500 fall inside its ranges (x and z within 0..2048, y within -64..1984).
    snapshot_pack(s, snapshot_scale{2048, -64}, riding);
    // The second record is the first one with a crash timer set and frame_orientation[0] flipped
    // to -1.
    s.crash_timer = 300, s.frame_orientation[0] = -1;
    snapshot_pack(s, snapshot_scale{2048, -64}, crashed);
    std::string a((const char*)riding, snapshot_size), b((const char*)crashed, snapshot_size);
    // Selector 64 << 1 = 128 leaves bit 0 clear for the current layout and gives the blend
    // fraction (128 >> 1) / 127 = 64 / 127, about 0.504, with both records following.
    put("snapshot_decode/blend", std::string(1, (char)(64 << 1)) + a + b);
    // Selector 0 means the current layout with fraction 0; with only one record present the fuzz
    // target stops before blending.
    put("snapshot_decode/riding", std::string(1, 0) + a);
    // Selector 1 picks the older layout, fed the first old_snapshot_size bytes of a current
    // record.
    put("snapshot_decode/old", std::string(1, 1) + a.substr(0, old_snapshot_size));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        // A missing or extra argument exits with 2, apart from the 1 that signals a failed write.
        return 2;
    }
    std::string corpus = argv[1];
    std::string text = "12 1.5 -3 word\n# comment\n[ 1 2 ] 0.25 4 1 decal.png\n";
    bool ok = true;
    auto put = [&](const std::string& name, const std::string& bytes) {
        // The write comes before && ok, so a failure never short-circuits the later writes; it
        // only makes ok false for good.
        ok = write_whole_file(corpus + "/" + name, bytes) && ok;
    };
    put("saf_header/two", archive_encode({{"a/b.txt", "hello"}, {"c.gz", gzip_encode(text)}}));
    put("saf_header/empty", archive_encode({}));
    put("gzip_reader/text", gzip_encode(text));
    put("gzip_reader/empty", gzip_encode(""));
    put("scram_reader/text", scram_encode(text));
    put("scram_reader/gzip", scram_encode(gzip_encode(text)));
    put("stream_scanf/text", std::string("\x01", 1) + text);
    put("stream_scanf/numbers", std::string("\x02", 1) + "0x1A 017 -5 1e-3 .5 1e");
    put("config_reader/lines", "laps=7\nfov=200\nthrottle_key=(0.1,0.9)Pad axis 2\n"
                               "front_brake_key=(k)q\nuse_fbo=No\nslot03=Robot\nnumber=123456789\n"
                               "server_name_hist04=host\nname=Rider\nmystery\n");
    // These 24 bytes fill every image seed below: 2x2x4, 3x2x4, 4x2x3 and 6x4x1 all come to 24 or
    // less.
    const unsigned char pixels[] = {0,  10,  20,  255, 30,  40,  50,  128, 60,  70,  80,  0,
                                    90, 100, 110, 64,  120, 130, 140, 32,  150, 160, 170, 16};
    put("pnm_image/p6", pnm_encode("P6", 2, 2, 255, pixels, "seed"));
    put("pnm_image/p3", pnm_encode("P3", 2, 2, 15, pixels, "seed"));
    put("pnm_image/p5", pnm_encode("P5", 3, 2, 200, pixels));
    put("pnm_image/p2", pnm_encode("P2", 3, 2, 255, pixels, "seed"));
    put("pnm_image/r7", predictive_encode(3, 2, 4, pixels));
    // The first byte picks the channel counts; the magic is not part of the input.
    put("predictive_image/r6", "\x02" + predictive_encode(4, 2, 3, pixels).substr(2));
    put("predictive_image/r7", "\x05" + predictive_encode(2, 3, 4, pixels).substr(2));
    put("png_image/rgba", png_encode(3, 2, 4, pixels, {{"Comment", "[mip_max_alpha]"}}));
    put("png_image/rgb", png_encode(4, 2, 3, pixels));
    put("png_image/grey", png_encode(6, 4, 1, pixels));
    for (const archive_member& m : make_shapes()) put("shape_file/" + m.name, m.data);
    put_track_seeds(put);
    put("demo_header/two",
        "QD05 2 38400 3 1700\nrabbithill\ncrf450(2013)|@r.png||@w.png|@h.png\n999\n"
        "yz250(2013)||||\n21\n" +
            std::string(78, '\x40'));
    put("demo_header/old", "QD04 1 0\nflat\nyz125(2013)|a|b|c|d\n7\n");
    for (const archive_member& m : make_series_files())
        put("series_reader/" + m.name, m.data + std::string(1, '\0') + "3 1 2 4 5 6 7 8 9 10 \n");
    put_lines_seeds(put);
    put_snapshot_seeds(put);
    std::string follow;
    builtin_script("follow-line", 3, 100, 1, &follow);
    put("runner_script/follow_line", follow);
    put("runner_script/controls", "# a comment\n0 throttle 1\n0.5 rear_brake 1 2\n"
                                  "1 place 100 200 0.5 1\n2 speed 30 3\n3 follow -4 0.9 4\n");
    put("braap_reader/full",
        "# a four-stroke\nsoundtable default_two_stroke\npipe 5 0.9 -0.85 0 15\n"
        "minrpm 1200\nlowtorque -2\nhightorque 3\nbias 0 30 -30\n"
        "scale 1 1.01 0.99\n");
    put("braap_reader/taps", "pipe 5 0.9182072 -0.85 3 3\npipe 2\nminrpm 3000\n");
    put("soundtable_reader/two_by_two", "SOUNDTABLE 2 2\n1000 6000\n0 1\n-1 1 w\n3 1 -1 2 w\n"
                                        "-1 4 w\n0 0 -1 0.5 w\n");
    put("soundtable_reader/one", "SOUNDTABLE 1 1 0 0.5 -1 1 w");
    rw_model lit;
    lit.meshes = {{8,
                   1,
                   0.5f,
                   0.5f,
                   0.5f,
                   {{{0, 0, 0}, {0, 0, 1}, {0, 0}, {}},
                    {{1, 0, 0}, {0, 0, 1}, {1, 0}, {}},
                    {{0, 1, 0}, {0, 0, 1}, {0, 1}, {}}},
                   {0, 1, 2}}};
    lit.meshes.push_back(lit.meshes[0]);
    // The second mesh is a copy of the first that differs only in s.
    lit.meshes[1].s = -1;
    put("rw_model/lit", rw_encode(lit));
    rw_model skinned = lit;
    skinned.version = 2;
    skinned.bone_count = 5;
    // Each vertex gets five weights to match bone_count = 5; with bones present the rw fuzz target
    // expects positions and tangents held twice.
    for (rw_vertex& v : skinned.meshes[0].vertices) v.weights = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    put("rw_model/skinned", rw_encode(skinned));
    rw_model old = lit;
    old.version = 0;
    put("rw_model/old", rw_encode(old));
    // Ground files: the first byte picks the reader.
    std::string heights = "6 2.5 -1 10\n:";
    // The heights text is a header, a ':' and then 129 * 129 = 16641 byte pairs; the zero selector
    // before it picks the first ground reader.
    for (int i = 0; i < 129 * 129; ++i) heights += std::string(1, (char)(i * 7)) + (char)(i >> 6);
    put("terrain_files/heights", std::string("\x00", 1) + heights);
    put("terrain_files/picture", std::string("\x00", 1) + "7 1 0 5\n");
    put("terrain_files/tileinfo",
        "\x01texture @dirt.png\r\nfriction 1.2 5\nfriction 0.8 20\nroll_resist 5 15 1\n"
        "roost splash=0 count=5 \"texture=@my roost.png\" r=120 fade_a=-256\nerode_depth 0.5\n"
        "addtile\ntexture @dirt-grass-0110.png\naddtile\nmystery 1\n");
    put("terrain_files/texturelist", "\x02grass.png\n0.7 3 9 mud.png\r\n\n1 2\n");
    // Numbers that are not finite are refused, huge ones held.
    put("terrain_files/tileinfo_bad",
        "\x01"
        "friction inf 5\nfriction 1e6 1e30\nroll_resist 1e6 nan 1\nroll_resist 1e30 1e30 2\n"
        "erode_depth inf\nroost count=nan vscale=1e39 size=-inf\naddtile\n");
    put("terrain_files/texturelist_bad",
        std::string("\x02") + "1e6 inf 2e3 mud.png\nnan 1 2 ice.png\n");
    // Selector 3 is followed by 4096 zero bytes and only then by two decal lines.
    put("terrain_files/decals",
        "\x03" + std::string(4096, '\x00') + "[ 1 2 ] 0.5 8 2 mud.png\n[3 4] 0 1 1 logo.png\n");
    // The exit code is 1 if any one corpus file could not be written.
    return ok ? 0 : 1;
}
