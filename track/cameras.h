// track/cameras.h — the camera record of the free camera and the track's television
// cameras, and the track's "cameras" file that places them and ties checkpoints to them.
#pragma once

#include "track/ground_view.h"

#include <string>
#include <vector>

struct stream;

constexpr float camera_default_fov = 90; // degrees
constexpr int gate_camera_entries = 256; // one per possible checkpoint

struct camera {
    float x, y, z;
    float yaw;           // rad, -pi..pi
    float pitch;         // rad, -pi/2..pi/2
    float yaw_rate;      // rad/s
    float pitch_rate;    // rad/s
    float fov;           // degrees
    float auto_fov_size; // ft; above 0 the field of view follows the distance to the rider
};

struct track_cameras {
    std::vector<camera> list;
    int gate_camera[gate_camera_entries]; // camera index per checkpoint, -1 when none
};

// Reads the file (null: missing) into c, emptied first. Cameras stand at the ground height
// plus their y. Checkpoint numbers of "gate" lines must be below checkpoint_count; others are
// ignored. A camera with a number that is not finite or beyond track_value_limit, a field of
// view not within 0..180 degrees, or such an "autofovsize" is refused with a message (a
// refused camera's settings go with it). Logs the count with debug_level.
void cameras_read(stream* s, const ground_view& ground, int checkpoint_count, track_cameras* c);
// The file that reads back as c (with y the height above the ground).
std::string cameras_format(const track_cameras& c, const ground_view& ground);
