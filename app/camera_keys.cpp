// app/camera_keys.cpp — the console's camera keyframes.
#include "app/camera_keys.h"

#include "core/race_state.h"

#include <cmath>
#include <cstdio>

// This is the yaw quaternion (cos a/2, 0, sin a/2, 0) times the pitch quaternion (cos b/2, sin
// b/2, 0, 0), multiplied out. For example, yaw 0 and pitch 0 give (1, 0, 0, 0).
void keyframe_orientation(float yaw, float pitch, float q[4]) {
    double sa = std::sin(yaw / 2.0), ca = std::cos(yaw / 2.0);
    double sb = std::sin(pitch / 2.0), cb = std::cos(pitch / 2.0);
    q[0] = (float)(ca * cb);
    q[1] = (float)(ca * sb);
    q[2] = (float)(sa * cb);
    q[3] = (float)(-sa * sb);
}

// The quaternion turns a view that looks along -z at yaw 0; the free camera looks along +z
// there, so the played rotation is turned half round the vertical axis.
view_rotation keyframe_rotation(const float q[4]) {
    view_rotation r = rotation_from_quaternion(q);
    // Negating rows 0 and 2 flips the x and z parts of every axis, which is a half turn about y.
    for (int c = 0; c < 3; ++c) {
        r.m[c] = -r.m[c];
        r.m[6 + c] = -r.m[6 + c];
    }
    return r;
}

void keyframe_add(std::vector<camera_keyframe>* list, const camera& c, float fov, int tick) {
    camera_keyframe k;
    k.position[0] = c.x;
    k.position[1] = c.y;
    k.position[2] = c.z;
    keyframe_orientation(c.yaw, c.pitch, k.orientation);
    k.fov = fov;
    k.tick = tick;
    // The scan goes past equal ticks too, so the new keyframe lands after any keyframe at the same
    // tick. For example, adding tick 20 to 10, 20, 30 puts it between the existing 20 and 30.
    auto at = list->begin();
    while (at != list->end() && at->tick <= tick) ++at;
    list->insert(at, k);
}

void keyframe_delete(std::vector<camera_keyframe>* list, int tick) {
    // None or one keyframe: the list is emptied whatever the tick.
    if (list->size() < 2) {
        list->clear();
        return;
    }
    for (auto at = list->begin(); at != list->end(); ++at)
        if (at->tick > tick) {
            list->erase(at);
            return;
        }
    list->pop_back();
}

std::string keyframe_line(const camera_keyframe& k) {
    char line[256];
    // The quaternion is printed x, y, z and then w. The time is the tick times tick_length.
    snprintf(line, sizeof line,
             "pos = { %.2f, %.2f, %.2f }, rot = { %.2f, %.2f, %.2f, %.2f }, time = %.2f",
             k.position[0], k.position[1], k.position[2], k.orientation[1], k.orientation[2],
             k.orientation[3], k.orientation[0], k.tick * tick_length);
    return line;
}
