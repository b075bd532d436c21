// tests/window/scene.h — what the window tests that draw models share: a camera looking at
// a point and the day light of a track.
#pragma once

#include "bike/bike_info.h"
#include "core/vec3.h"

vec3 v(float3 p);
// The camera at eye looking at target, y up; also tells the model drawing where it is.
void look_at(vec3 eye, vec3 target);
// One sun and ambient light, as a track's lighting would set them.
void lights();
