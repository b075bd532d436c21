// app/scene_track.h — the loaded track handed to the scene renderer. Main thread.
#pragma once

// Points the scene at the loaded track's ground, flaggers and gates and lists its statues
// (the start flaps in their present tilt). Cheap; run before each frame's scene.
void scene_world_from_track();
