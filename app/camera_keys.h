// app/camera_keys.h — the camera keyframes the console records for flights: added from the
// free camera, deleted around the present tick, listed. Pure functions over the list, kept in
// tick order.
#pragma once

#include "app/cameras.h"

#include <string>
#include <vector>

// The keyframe orientation of a camera with yaw a and pitch b (rad): the turn by a about the
// vertical axis after the tilt by b about x, as the unit quaternion (w, x, y, z).
void keyframe_orientation(float yaw, float pitch, float q[4]);
// The view rotation of a keyframe's orientation, looking the way the free camera with that
// yaw and pitch looks.
view_rotation keyframe_rotation(const float q[4]);

// Inserts the camera's keyframe at the tick before the first later one.
void keyframe_add(std::vector<camera_keyframe>* list, const camera& c, float fov, int tick);
// With fewer than two keyframes the list empties; else the first later than tick goes, or the
// last when none is later.
void keyframe_delete(std::vector<camera_keyframe>* list, int tick);
// "pos = { %.2f, %.2f, %.2f }, rot = { %.2f, %.2f, %.2f, %.2f }, time = %.2f": the position,
// the quaternion x, y, z, w and the tick in seconds.
std::string keyframe_line(const camera_keyframe& k);
