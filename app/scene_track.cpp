// app/scene_track.cpp — the scene's view of the loaded track, rebuilt every frame from the
// track record so that the start flaps fall as the tick tilts them and nothing outlives a
// track load. Main thread.
#include "app/scene_track.h"

#include "render/scene_lists.h"
#include "track/track.h"

void scene_world_from_track() {
    scene_world_record& w = scene_world;
    track_record& t = current_track;
    w.statues.clear();
    if (!t.loaded) {
        w.ground = nullptr;
        w.people = nullptr;
        return;
    }
    w.ground = &t.ground_terrain;
    w.people = &t.people;
    for (size_t i = 0; i < t.statues.size(); ++i) {
        const statue_object& s = t.statues[i];
        if (!s.model_handle) continue;
        // Flap i is statue i; its tilt changes while the gate drops.
        const object_matrix& m = i < t.flaps.size() ? t.flaps[i].orientation : s.orientation;
        scene_statue out = {s.model_handle, s.texture, s.normal_map, s.specular_map, {}, {}};
        out.position[0] = s.entry.position[0];
        out.position[1] = (float)s.world_y;
        out.position[2] = s.entry.position[2];
        for (int c = 0; c < 3; ++c) {
            out.rotation[c] = (float)m.columns[c].x;
            out.rotation[3 + c] = (float)m.columns[c].y;
            out.rotation[6 + c] = (float)m.columns[c].z;
        }
        w.statues.push_back(out);
    }
}
