// track/track_load.cpp — loading a track folder whole and freeing it again: the terrain, the
// lighting, the timing gates with their start-gate flaps, the flaggers, billboards, statues,
// map and cameras, the object grid and the track digest. Models and textures are only asked
// for with a GL context; headless, every object is still placed and solid.
#include "track/track.h"

#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "resources/model.h"
#include "resources/stream.h"
#include "resources/textures.h"
#include "track/particles.h"

#include <cmath>
#include <map>

namespace {

constexpr int desc_line_bytes = 255; // a display name longer than this is cut

bool drawing() {
    return gl.GenTextures != nullptr;
}

stream* open_file(const char* name) {
    return stream_open((current_track.path + name).c_str(), "rb");
}

bool file_exists(const std::string& name) {
    stream* s = stream_open(name.c_str(), "rb");
    if (!s) return false;
    stream_close(s);
    return true;
}

std::string read_display_name(const std::string& folder, const std::string& path) {
    stream* s = stream_open((path + "/desc").c_str(), "rb");
    if (!s) return folder;
    std::string name;
    int c;
    while ((int)name.size() < desc_line_bytes && (c = stream_getc(s)) > 0 && c != '\r' && c != '\n')
        name += (char)c;
    stream_close(s);
    return name.empty() ? folder : name;
}

void log_texture_memory(const char* when) {
    if (run_settings.debug_level)
        log_printf("%lu bytes texture memory used after %s creation\n",
                   (unsigned long)texture_memory, when);
}

// The statues' texture maps found so far in this load: many statues share one model and
// texture, and each search opens up to a dozen names.
std::map<std::string, std::string> found_maps;

std::string map_for(const statue_entry& e, const char* variant) {
    std::string key = e.texture + '\n' + e.model + '\n' + variant;
    auto at = found_maps.find(key);
    if (at != found_maps.end()) return at->second;
    return found_maps[key] = statue_map_find(e.texture, e.model, variant, file_exists);
}

unsigned load_texture(const std::string& name) {
    return drawing() && !name.empty() ? texture_load(name.c_str()) : 0;
}

// Places a statue on the ground and loads what it is drawn and collided with.
statue_object make_statue(const statue_entry& e) {
    statue_object o{};
    o.entry = e;
    const ground_view& g = current_track.ground;
    o.world_y = ground_at(g, e.position[0], e.position[2]) + e.position[1];
    o.orientation = object_orientation(g, e.position[0], e.position[2], e.heading);
    o.turn_value = statue_turn_value(e.heading);
    o.touch_tick = -1;
    o.shape_radius = -1;
    if (!e.shape.empty()) {
        float radius = 0;
        o.shape =
            track_hooks.shape_load ? track_hooks.shape_load(e.shape.c_str(), &radius) : nullptr;
        if (o.shape)
            o.shape_radius = radius;
        else if (track_hooks.shape_load)
            statue_shape_missing(e.shape);
    }
    if (drawing() && !e.model.empty()) o.model_handle = model_load(e.model.c_str());
    if (!e.texture.empty()) {
        o.texture = load_texture(e.texture);
        if (!e.model.empty() && drawing()) {
            o.normal_map = load_texture(map_for(e, "_norm"));
            o.specular_map = load_texture(map_for(e, "_spec"));
        }
    }
    return o;
}

// Each start place gets its flap, a statue in front of it; flap i is statue i.
void place_start_flaps() {
    track_record& t = current_track;
    for (const start_place& p : t.gates.places) {
        statue_object o = make_statue(start_gate_flap(p));
        start_flap f{};
        f.has_model = 1;
        f.x = o.entry.position[0];
        f.z = o.entry.position[2];
        f.heading = o.entry.heading;
        f.fall = 1;
        f.touch_tick = -1;
        f.orientation = o.orientation;
        t.flaps.push_back(f);
        t.statues.push_back(std::move(o));
    }
}

void read_billboards() {
    std::vector<billboard_entry> list;
    stream* s = open_file("/billboards");
    billboards_read(s, &list);
    stream_close(s);
    for (billboard_entry& b : list) {
        b.position[1] =
            (float)ground_at(current_track.ground, b.position[0], b.position[2]) + b.ground_y;
        b.texture_id = load_texture(b.texture);
        current_track.billboards.push_back(std::move(b));
    }
}

void read_statues() {
    std::vector<statue_entry> list;
    stream* s = open_file("/statues");
    statues_read(s, &list);
    stream_close(s);
    for (const statue_entry& e : list) current_track.statues.push_back(make_statue(e));
}

void build_grid() {
    std::vector<solid_object> solid;
    for (const statue_object& o : current_track.statues)
        solid.push_back({o.entry.position[0], o.entry.position[2], o.shape ? o.shape_radius : -1});
    object_grid_build(&current_track.grid, current_track.ground_terrain.world_size, solid);
}

// Empties every list of the record but the particles' billboards.
void clear_lists() {
    track_record& t = current_track;
    t.gates = timing_gates{};
    t.flaps.clear();
    t.statues.clear();
    t.people = flaggers{};
    t.cameras.list.clear();
    for (int& c : t.cameras.gate_camera) c = -1;
    for (auto& cell : t.grid.cells) cell.clear();
    t.grid.world_size = 0;
    t.map_texture = 0;
    if ((int)t.billboards.size() > particle_count) t.billboards.resize(particle_count);
}

} // namespace

int load_track(const char* folder) {
    if (current_track.loaded) free_track();
    track_record& t = current_track;
    t.folder = folder;
    // Built by appending: g++ 12 warns falsely about copying a short literal into it.
    t.path.assign(folder[0] == '@' ? 0 : 1, '@');
    t.path += folder;
    t.display_name = read_display_name(t.folder, t.path);
    clear_lists();
    found_maps.clear();
    track_progress("Loading track...");
    if (run_settings.debug_level) log_printf("Loading '%s'\n", t.path.c_str());

    stream* s = open_file("/lighting");
    lighting_read(s, &track_lighting);
    stream_close(s);

    ++texture_generation; // what this track asks for from now on is kept by the collection
    if (!terrain_load(&t.ground_terrain, t.path.c_str(),
                      render_texture_method(settings.render_texture.index))) {
        t.folder.clear();
        t.path.clear();
        t.display_name.clear();
        t.ground = {};
        return 0;
    }
    t.ground = terrain_ground_view(&t.ground_terrain);
    // Ground changed during the race is shaded as the track's own shading was.
    terrain_light& light = t.ground_terrain.light;
    light.sun_direction = {track_lighting.sun_vector[0], track_lighting.sun_vector[1],
                           track_lighting.sun_vector[2]};
    for (int c = 0; c < 3; ++c)
        light.sun[c] = track_lighting.sun_color[c], light.ambient[c] = track_lighting.ambient[c];
    if (run_settings.debug_level)
        log_printf("%lu bytes texture memory used after hf creation\n",
                   (unsigned long)texture_memory);

    s = open_file("/timing_gates");
    timing_gates_read(s, &t.gates);
    stream_close(s);
    place_start_flaps();

    reset_particles();
    s = open_file("/flaggers");
    flaggers_read(s, (int)t.gates.checkpoints.size(), &t.people);
    stream_close(s);
    read_billboards();
    read_statues();

    t.map_texture = load_texture(t.path + "/map.png");
    build_grid();
    std::vector<statue_entry> entries;
    for (const statue_object& o : t.statues) entries.push_back(o.entry);
    track_digest_compute(t.path, statue_shape_names(entries), t.digest);
    if (run_settings.debug_level)
        log_printf("Track digest %s\n", track_digest_hex(t.digest).c_str());

    s = open_file("/cameras");
    cameras_read(s, t.ground, (int)t.gates.checkpoints.size(), &t.cameras);
    stream_close(s);
    log_texture_memory("statue");
    log_texture_memory("billboard");
    log_texture_memory("flagger");
    t.loaded = 1;
    return 1;
}

void free_track() {
    log_printf("Deallocating track\n");
    track_record& t = current_track;
    clear_lists();
    reset_particles();
    terrain_free(&t.ground_terrain);
    t.ground = {};
    t.loaded = 0;
    t.folder.clear();
    t.path.clear();
    t.display_name.clear();
    log_printf("Finished deallocating track\n");
}
