// app/views.h — the view modes and their cameras: what each view draws from, Tab, the chase
// view's orbit and the free and track cameras' controls, and the console's camera keyframes.
// Main thread only.
#pragma once

#include "app/cameras.h"

#include <vector>

// The cameras' state for the whole run.
struct view_state_record {
    float orbit_angle = 0; // rad, the chase view's orbit
    camera free_camera{0, 0, 0, 0, 0, 0, 0, camera_default_fov,
                       0};    // the free camera view's own camera
    float free_speed = 0;     // ft/s along the free camera's view, -100..100
    int selected_camera = -1; // index into the track cameras, -1 for the free camera
    int follow_cameras = 0;   // the selected camera aims at the viewed rider; gates pick it
    float dab_last = 0;       // last tick's sit/dab output, for its rising edge
    std::vector<camera_keyframe> keyframes; // filled by the console
    int keyframe_camera = 0;                // the free camera view plays the keyframes
};
extern view_state_record view_state;

// Draws the scene of the view into the current frame and sets the sound's listener.
void view_draw(int view_mode, int width, int height);
// Tab: the next view of the cycle; leaving the editor lifts every bike clear of the ground.
void view_change();
// Points the views at the bike of the viewed slot again.
void view_refresh_bike();
// The chase view's and the free camera's own controls for this tick.
void view_controls(int view_mode);
// Whether the view's camera moves by itself or by the controls of the last tick: the free
// camera flying, turning or still gliding, the chase view orbiting someone else.
bool view_camera_moving(int view_mode);
// Track camera by index; -1 is the free camera.
void camera_select(int index);
// Puts the free camera at a point (the race reset: above the viewed bike).
void free_camera_at(double x, double y, double z);
// The run-long list of camera keyframes, empty, and the cameras at their start values.
void camera_keyframes_create();
