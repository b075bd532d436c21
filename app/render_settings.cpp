// app/render_settings.cpp — the drawing values of the run record that follow from the
// graphics settings. Start-up only.
#include "app/render_settings.h"

#include "core/run_settings.h"
#include "core/settings.h"
#include "core/vec3.h"

#include <algorithm>

void derive_render_settings() {
    run_settings_record& r = run_settings;
    const settings_record& s = settings;
    // The least detail the menu offers (0) is taken as 1: the error bound stays finite.
    r.terrain_detail = (float)(0.125 / std::max(s.ground_detail.value, 1.0));
    r.ground_texture_reduce = clamp((int)(10 - s.ground_texture_detail.value), 0, 10);
    r.ground_texture_size = 32 << s.ground_texture_dim.index;
    double d = clamp(100 - s.model_detail.value, 0.0, 100.0);
    double scale = d * 0.02;
    r.lod_scale = (float)(scale <= 1 ? scale : scale * scale * scale);
    double c = clamp((s.model_detail.value - 10) * 0.05, 0.0, 1.0);
    r.lod_bias = (float)(50 - 50 * c);
    r.texture_reduce = clamp((int)(10 - s.model_texture_detail.value), 0, 10);
    r.roost_frequency = (int)s.roost_density.value;
    r.texture_compress = s.texture_compress.index;
    r.reflections = s.reflections.index;
}

void derive_gl_settings(int shaders_usable, int (*build_shaders)()) {
    run_settings_record& r = run_settings;
    const settings_record& s = settings;
    if (choice_is(&s.ground_mipmaps, "No")) r.ground_mipmaps = 0;
    r.shaders = choice_is(&s.use_shader, "Yes") && shaders_usable;
    if (r.shaders) r.shaders = build_shaders();
    r.terrain_shaders = r.shaders && (choice_is(&s.render_texture, "Shaders/Copy") ||
                                      choice_is(&s.render_texture, "Shaders/Direct"));
}
