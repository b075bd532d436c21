// render/bike_draw.h — drawing one bike and its rider from the simulation's bodies: the rigid
// parts at their bodies' poses in texture groups, the rider skinned by limbs solved each frame
// from the shoulders to the grips and the hips to the pegs (off the bike, to the targets of
// his fall), the helmet, the number plates and the reflective layer. The pose is worked out
// at draw time and never kept. Main thread.
#pragma once

#include "bike/bike_info.h"
#include "bike/rider_skeleton.h"
#include "core/vec3.h"
#include "track/ground_view.h"

struct bike;
struct rider_limb_targets;

// A body's place: position and rotation (row-major, columns are the body's axes in the world).
struct body_pose {
    vec3 position;
    double rotation[9];
};
vec3 body_to_world(const body_pose& p, vec3 local);
vec3 world_to_body(const body_pose& p, vec3 world);

constexpr double limb_hint_out = 0.5; // ft sideways from the root: elbows and knees out
constexpr double limb_hint_along = 2; // ft: elbows back, knees forward
constexpr double dab_foot_out = 0.85; // ft beside the hip where a dabbing foot goes down

// The rider's limbs in rider-body coordinates: arms from the shoulders to the grips on the
// steering body, elbows out and back; legs from the hips to the pegs on the frame, knees out
// and forward. With dab above 0 the foot on the low side of a leaning frame moves that share
// of the way from its peg to the ground beside the bike. Off the bike, limbs (null while he
// rides) says where the hands and feet reach instead, in world coordinates.
rider_pose bike_rider_pose(const bike_info& info, const body_pose& rider, const body_pose& steer,
                           const body_pose& frame, double dab, const rider_limb_targets* limbs,
                           const ground_view& ground);

// How a bike is drawn: 0 seen from outside, 1 the riding view with the rider hidden, 2 the
// riding view with the first-person rider model.
enum bike_draw_mode { bike_draw_outside = 0, bike_draw_no_rider = 1, bike_draw_first_person = 2 };

// Draws the bike with its GL state for the riders' pass; alpha below 1 fades it (a ghost).
// Bikes without bodies or models draw what they have. A bike whose sphere lies wholly outside
// the view of the current GL matrices is not drawn, nor is any part whose own sphere does.
void bike_draw(const bike* b, int mode, float alpha, const ground_view& ground);
