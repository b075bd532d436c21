// app/views.cpp — the views and cameras: the title picture; the riding eye on the rider's
// head; the chase camera behind the player's bike or orbiting someone else's; the free camera,
// the track's television cameras and the console's keyframes. Each frame hands the scene its
// camera and the engine sound its listener; each tick runs the views' own controls. Main
// thread only.
#include "app/views.h"
#include "core/race_state.h"

#include "app/camera_keys.h"
#include "app/main_loop.h"
#include "app/version.h"
#include "bike/bike.h"
#include "bike/physics.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/gl.h"
#include "race/timing.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/tv_overlay.h"
#include "resources/textures.h"
#include "sound/engine_sound.h"
#include "sound/sound.h"
#include "track/track.h"

#include <cstdio>

view_state_record view_state;

namespace {

constexpr float version_rows = 32; // the version text is 1/32 of the screen high
constexpr int follow_name_row = 28;
constexpr vec3 eye_low{0, 0.5, -0.4}, eye_high{0, 1.0583830, -1.1933695}; // head body, ft
constexpr double lift_first = 0.125, lift_step = 0.25;                    // ft
constexpr double degrees = M_PI / 180;
constexpr int keyframe_room = 16;

// The title picture at 2:1, centred on black: the full height, or the full width of a screen
// wider than 2:1.
void draw_title() {
    if (!gl.ClearColor) return;
    render_clear_frame_black();
    float h = half_height, w = 2 * h;
    if (half_width > w) {
        w = half_width;
        h = w / 2;
    }
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(0, 0, -1);
    textured_box(texture_load("!@title.png"), 1, -w, h, w, -h);
    float s = 2 * half_height / version_rows;
    gl.LoadIdentity();
    gl.Translatef(half_width, -half_height, -1);
    gl.Scalef(s, s, s);
    text_right(0.75f, 0.75f, 0.75f, 1, 0, version_text);
    gl.PopMatrix();
}

// The loaded track's television cameras and the camera of each checkpoint.
std::vector<camera>* track_camera_list() {
    return &current_track.cameras.list;
}
int checkpoint_camera(int checkpoint) {
    if (checkpoint < 0 || checkpoint >= gate_camera_entries) return -1;
    int c = current_track.cameras.gate_camera[checkpoint];
    return c < (int)current_track.cameras.list.size() ? c : -1;
}

const terrain* view_terrain() {
    return current_track.loaded ? &current_track.ground_terrain : nullptr;
}

// The selected track camera, or the free camera.
camera* active_camera() {
    std::vector<camera>& list = *track_camera_list();
    int k = view_state.selected_camera;
    return k >= 0 && k < (int)list.size() ? &list[k] : &view_state.free_camera;
}

vec3 body_point(dBodyID body, vec3 p) {
    dVector3 out;
    dBodyGetRelPointPos(body, p.x, p.y, p.z, out);
    return vec3_from(out);
}

view_rotation body_rotation(dBodyID body) {
    const dReal* r = dBodyGetRotation(body);
    view_rotation out;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) out.m[3 * row + c] = (float)r[4 * row + c];
    return out;
}

void draw_scene(vec3 eye, const view_rotation& r, vec3 velocity, int width, int height, int slot,
                int riding) {
    sound_listener_set({eye, velocity, rotation_column(r, 0)});
    scene_draw(eye, r.m, width, height, slot, riding);
}

// The first-person eye: on the rider's head, turned with it and tilted down by the setting.
void draw_riding(bike* b, int width, int height) {
    dBodyID head = b->body[rider_body];
    vec3 eye = body_point(head, mix(eye_low, eye_high, (double)settings.first_person_height.value));
    view_rotation r = body_rotation(head);
    if (run_settings.print_orientation)
        printf("t=%f p0=%f p1=%f p2=%f x0=%f x1=%f x2=%f z0=%f z1=%f z2=%f\n",
               race_state.tick_count * tick_length, eye.x, eye.y, eye.z, r.m[0], r.m[3], r.m[6],
               r.m[2], r.m[5], r.m[8]);
    r = rotation_tilt_down(r, settings.first_person_angle.value * degrees);
    draw_scene(eye, r, vec3_from(dBodyGetLinearVel(head)), width, height, race_state.viewed_slot,
               1);
}

// Behind the player's own bike, or orbiting anyone else's; looking at the chase centre.
void draw_chase(bike* b, int width, int height) {
    dBodyID frame = b->body[frame_body];
    const float* c = run_settings.chase_center;
    vec3 target = body_point(frame, {c[0], c[1], c[2]});
    vec3 velocity = vec3_from(dBodyGetLinearVel(frame));
    vec3 eye;
    if (viewed_is_local()) {
        vec3 facing = -rotation_column(body_rotation(frame), 2);
        vec3 direction =
            chase_direction(facing, velocity, choice_is(&settings.rigid_camera, "Yes"));
        eye = chase_eye(target, direction, settings.third_person_distance.value,
                        settings.third_person_height.value, view_terrain());
    } else {
        eye = orbit_eye(target, view_state.orbit_angle, run_settings.chase_distance,
                        run_settings.chase_height, view_terrain());
    }
    draw_scene(eye, rotation_look_at(eye, target), velocity, width, height, race_state.viewed_slot,
               0);
}

// A track camera, not the free one, is selected.
bool track_camera_selected() {
    int k = view_state.selected_camera;
    return k >= 0 && k < (int)track_camera_list()->size();
}

// The keyframes while they play, else the selected camera; nobody's eyes. Watching through a
// track camera shows the television overlay.
void draw_free(int width, int height, int television) {
    camera_keyframe k;
    vec3 eye;
    view_rotation r;
    float fov;
    if (view_state.keyframe_camera &&
        keyframe_at(view_state.keyframes, race_state.tick_count, &k)) {
        eye = vec3_from(k.position);
        r = keyframe_rotation(k.orientation);
        fov = k.fov;
    } else {
        const camera& cam = *active_camera();
        eye = {cam.x, cam.y, cam.z};
        r = rotation_from_yaw_pitch(cam.yaw, cam.pitch);
        fov = cam.fov;
    }
    set_projection(width, height, fov);
    draw_scene(eye, r, {0, 0, 0}, width, height, no_slot, 0);
    int s = race_state.viewed_slot;
    if (view_state.follow_cameras && session_connected() && s != session_own_slot() && s >= 0 &&
        s < slot_count)
        draw_centered_name(follow_name_row, race_state.slots[s].name);
    if (television && track_camera_selected()) tv_overlay();
}

// Raised in steps until clear of the ground (a bounded number of them), then let down by the
// first step, so that a bike left inside a hill by the editor stands on it again.
void lift_clear(bike* b) {
    auto touches = [](bike* bk) {
        return race_timing.touches_ground ? race_timing.touches_ground(bk) != 0
                                          : bike_contacts(bk) != 0;
    };
    bike_move(b, 0, lift_first, 0);
    for (int k = 0; k < place_raise_limit && touches(b); ++k) {
        bike_move(b, 0, lift_step, 0);
        physics_contacts_empty();
    }
    bike_move(b, 0, -lift_first, 0);
    physics_contacts_empty();
}

// Free camera controls of one tick: the follow switch, the gate's camera, the turning, the
// flight and the field of view.
void free_camera_controls(const float* out) {
    view_state_record& v = view_state;
    float dab = out[out_dab];
    if (v.dab_last < 0.5f && dab >= 0.5f) v.follow_cameras = !v.follow_cameras;
    v.dab_last = dab;
    bike* b = viewed_bike();
    int cut = 0;
    if (v.follow_cameras && b) {
        int checkpoint = race_gate_checkpoint(b->gates_passed);
        int cam = checkpoint >= 0 ? checkpoint_camera(checkpoint) : -1;
        if (cam >= 0 && v.selected_camera >= 0 && cam != v.selected_camera) {
            v.selected_camera = cam;
            cut = 1;
        }
    }
    vec3 position{0, 0, 0}, velocity{0, 0, 0};
    if (b) {
        position = vec3_from(dBodyGetPosition(b->body[frame_body]));
        if (!loop_state.paused) velocity = vec3_from(dBodyGetLinearVel(b->body[frame_body]));
    }
    update_camera(active_camera(), out[out_steer], out[out_shift], v.follow_cameras,
                  b ? &position : nullptr, velocity, cut, tick_length);
    free_camera_fly(&v.free_camera, &v.free_speed, out[out_throttle], out[out_front_brake],
                    tick_length, view_terrain());
    v.free_camera.fov = (float)settings.fov.value;
}

} // namespace

void view_draw(int view_mode, int width, int height) {
    bike* b = viewed_bike();
    if (view_mode == view_title)
        draw_title();
    else if (view_mode == view_riding && b)
        draw_riding(b, width, height);
    else if (view_mode == view_chase && b)
        draw_chase(b, width, height);
    else if (view_mode == view_free || view_mode == view_editor)
        draw_free(width, height, view_mode == view_free);
    else
        render_clear_frame();
}

void view_change() {
    int& view = loop_state.view_mode;
    if (view == view_editor) {
        terrain_finish_work();
        for (rider_slot& s : race_state.slots)
            if (s.bike) lift_clear(s.bike);
    }
    view = next_view(view, run_settings.editor_enabled);
}

// The views read the viewed slot's bike afresh in every frame and tick, so nothing is kept
// that a race reset could leave pointing at a freed bike.
void view_refresh_bike() {}

void view_controls(int view_mode) {
    const float* out = loop_state.control_outputs;
    if (view_mode == view_chase && viewed_bike() && !viewed_is_local()) {
        orbit_state o{view_state.orbit_angle, run_settings.chase_distance,
                      run_settings.chase_height};
        orbit_controls(&o, out[out_steer], out[out_throttle], out[out_front_brake], out[out_shift],
                       tick_length);
        view_state.orbit_angle = o.angle;
        run_settings.chase_distance = o.distance;
        run_settings.chase_height = o.height;
    } else if (view_mode == view_free) {
        free_camera_controls(out);
    }
}

bool view_camera_moving(int view_mode) {
    const float* out = loop_state.control_outputs;
    bool steered = out[out_steer] != 0 || out[out_shift] != 0 || out[out_throttle] != 0 ||
                   out[out_front_brake] != 0;
    if (view_mode == view_chase) return steered && viewed_bike() && !viewed_is_local();
    if (view_mode == view_free) return steered || view_state.free_speed != 0;
    return false;
}

void camera_select(int index) {
    int last = (int)track_camera_list()->size() - 1;
    view_state.selected_camera = clamp(index, -1, last);
}

void free_camera_at(double x, double y, double z) {
    view_state.free_camera.x = (float)x;
    view_state.free_camera.y = (float)y;
    view_state.free_camera.z = (float)z;
}

void camera_keyframes_create() {
    view_state = view_state_record{};
    view_state.keyframes.reserve(keyframe_room);
}
