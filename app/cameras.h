// app/cameras.h — the camera arithmetic of the views: the Tab cycle, orientations from yaw and
// pitch or from a look at a point, the chase camera's eye, the steered and the following
// camera of one tick, the flying free camera, the smoothed ground under a camera and the
// playback of camera keyframes. Pure functions over plain records; no GL, no global state.
#pragma once

#include "core/vec3.h"
#include "track/cameras.h"

#include <vector>

struct terrain;

// A camera's orientation: a 3x3 rotation, row-major (element [3*row+col]); its columns are
// the right, up and backward axes in world coordinates (the view is along minus the third).
struct view_rotation {
    float m[9];
};
inline vec3 rotation_column(const view_rotation& r, int c) {
    return {r.m[c], r.m[3 + c], r.m[6 + c]};
}

// The view Tab leads to from view_mode (the editor only with --editor); the title view stays.
int next_view(int view_mode, int editor_enabled);

// Looking along (sin yaw × cos pitch, sin pitch, cos yaw × cos pitch), the horizon level.
view_rotation rotation_from_yaw_pitch(float yaw, float pitch);
// Looking from eye at target with the world's up; straight up or down keeps the right axis
// along x instead of turning undefined.
view_rotation rotation_look_at(vec3 eye, vec3 target);
// A unit quaternion (w, x, y, z) as a rotation.
view_rotation rotation_from_quaternion(const float q[4]);
// r turned about its own right axis by the angle (rad); a positive angle tilts the view down.
view_rotation rotation_tilt_down(const view_rotation& r, double angle);

// The direction a local rider's chase camera looks along (horizontal part of the bike's
// travel blended with its facing): facing is the bike's forward axis, velocity its frame's
// velocity. rigid keeps the facing's horizontal part alone.
vec3 chase_direction(vec3 facing, vec3 velocity, int rigid);
// The chase eye distance behind target against direction, raised to at least height above
// the target and 5 ft above the ground near it (ground: the smoothed height there, see
// ground_height_near; null means flat at 0).
constexpr float chase_ground_clearance = 5, chase_ground_radius = 10;
vec3 chase_eye(vec3 target, vec3 direction, double distance, double height, const terrain* ground);
// The orbiting eye of someone else's rider: angle (rad) about the target at the distance.
vec3 orbit_eye(vec3 target, double angle, double distance, double height, const terrain* ground);

// The orbit controls of one tick (someone else's rider in the chase view).
struct orbit_state {
    float angle;    // rad, -pi..pi
    float distance; // ft, at least 0.25
    float height;   // ft above the target
};
void orbit_controls(orbit_state* o, float steer, float throttle, float front_brake, float shift,
                    double tick);

// One tick of a camera's turning. Steered: steer and shift set the wanted rates. Following:
// the camera turns towards the rider at rider_position moving at rider_velocity; with cut it
// snaps there at once. The automatic field of view follows the rider's distance. Without a
// rider (null) the camera can only be steered.
void update_camera(camera* c, float steer, float shift, int following, const vec3* rider_position,
                   vec3 rider_velocity, int cut, double tick);

// The free camera's flight for one tick: throttle and brake speed it up and slow it down,
// the speed decays, and the camera moves along its view, kept 2 ft above the smoothed ground.
constexpr float free_camera_clearance = 2;
void free_camera_fly(camera* c, float* speed, float throttle, float front_brake, double tick,
                     const terrain* ground);

// The height of the ground around (x, z) within radius r, weighted towards the middle and
// faded over one sample spacing at the rim. 0 without a terrain.
double ground_height_near(const terrain* t, double x, double z, double r);

// A camera position recorded by the console, played back by the free camera view.
struct camera_keyframe {
    float position[3];
    float orientation[4]; // unit quaternion (w, x, y, z)
    float fov;            // degrees
    int tick;
};
// The keyframe camera at the tick: between the two keyframes around it, else the first or
// the last one. false for an empty list.
bool keyframe_at(const std::vector<camera_keyframe>& list, int tick, camera_keyframe* out);
