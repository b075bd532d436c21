// app/render_settings.h — the run settings that follow from the graphics settings: computed
// at start-up before the command line, and again after GL start-up for what the driver allows.
#pragma once

// The drawing values of the run record from the graphics settings.
void derive_render_settings();
// After GL start-up: ground_mipmaps, shaders (built through build_shaders when asked for
// and usable) and terrain_shaders.
void derive_gl_settings(int shaders_usable, int (*build_shaders)());
