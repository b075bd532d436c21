// render/flaggers_draw.cpp — the people at the track side for this frame: the start marshal
// shows his boards and walks off after the start, the lap board follows the leader's laps,
// and the flag marshals stand with their normal picture.
#include "bike/bike.h"
#include "core/race_state.h"
#include "race/timing.h"
#include "render/scene_lists.h"
#include "render/scene_parts.h"
#include "track/flaggers.h"
#include "track/timing_gates.h"
#include "track/track.h"

#include <algorithm>

namespace {

constexpr int beyond_width_keys = 1 << 30; // keyed like the list's later entries

void add(const float at[3], float width, float height, const std::string& picture,
         std::vector<billboard_sprite>* out) {
    unsigned texture = scene_lists_picture(picture.c_str());
    if (!texture) return;
    float ground = (float)ground_at(current_track.ground, at[0], at[2]);
    out->push_back({{at[0], ground + at[1], at[2]},
                    width,
                    height,
                    texture,
                    {255, 255, 255, 255},
                    beyond_width_keys});
}

int leader_gates() {
    int most = 0;
    for (const rider_slot& s : race_state.slots)
        if (s.bike) most = std::max(most, s.bike->gates_passed);
    return most;
}

} // namespace

void flaggers_sprites(double race_time, std::vector<billboard_sprite>* out) {
    const flaggers* f = &current_track.people;
    if (f->has_start_marshal) {
        const start_marshal& m = f->marshal;
        int picture = start_marshal_picture(race_time, m.walk_time);
        float walked = (float)start_marshal_walked(race_time, m.walk_time), at[3];
        for (int i = 0; i < 3; ++i) at[i] = mix(m.from[i], m.to[i], walked);
        add(at, m.width, m.height, m.textures[picture], out);
    }
    if (f->has_lap_board) {
        const lap_board& b = f->board;
        int first = 0, lap = 0;
        if (const timing_gates* g = race_timing.gates) {
            first = (int)g->first_lap.size();
            lap = (int)g->lap.size();
        }
        int picture = lap_board_picture(leader_gates(), first, lap, race_timing.race_laps,
                                        race_timing.halfway_lap);
        add(b.position, b.width, b.height, b.textures[picture], out);
    }
    // Riders cannot fall yet: every flag marshal keeps his normal picture.
    for (const flag_marshal& m : f->marshals) add(m.position, m.width, m.height, m.normal, out);
}
