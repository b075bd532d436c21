// render/scene_lists.cpp — the scene's textures resolved from the track's names, reloaded when
// a track load raises the texture generation.
#include "render/scene_lists.h"

#include "render/render.h"
#include "render/scene_parts.h"
#include "resources/textures.h"
#include "track/lighting.h"

#include <map>
#include <string>

namespace {

struct lists {
    bool ready = false;
    int32_t generation = -1;
    unsigned sky[5] = {}, env = 0;
    std::vector<std::vector<unsigned>> flare_textures;
    std::map<std::string, unsigned> pictures;
};
lists scene;

const char* const default_sky[5] = {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm", "@sky-w.ppm",
                                    "@sky-u.ppm"};

unsigned load_named(const std::string& name, const char* fallback) {
    return texture_load(name.empty() ? fallback : name.c_str());
}

} // namespace

void scene_lists_refresh() {
    if (scene.ready && scene.generation == texture_generation) return;
    scene = lists{};
    scene.ready = true;
    scene.generation = texture_generation;
    for (int i = 0; i < 5; ++i) scene.sky[i] = load_named(track_lighting.sky[i], default_sky[i]);
    scene.env = load_named(track_lighting.sky_env, "@sky-env.ppm");
    for (const lens_flare& f : track_lighting.flares) {
        scene.flare_textures.emplace_back();
        for (const flare_element& e : f.elements)
            scene.flare_textures.back().push_back(texture_load(e.texture.c_str()));
    }
}

unsigned scene_lists_sky(int side) {
    return side >= 0 && side < 5 ? scene.sky[side] : 0;
}
unsigned scene_lists_env() {
    return scene.env;
}
unsigned scene_lists_flare_texture(size_t f, size_t e) {
    if (f >= scene.flare_textures.size() || e >= scene.flare_textures[f].size()) return 0;
    return scene.flare_textures[f][e];
}
unsigned scene_lists_picture(const char* name) {
    if (!name || !*name) return 0;
    auto found = scene.pictures.find(name);
    if (found != scene.pictures.end()) return found->second;
    return scene.pictures[name] = texture_load(name);
}

// The textures stay in the texture cache (collected by generation); only the scene's handles
// and the plain ground's mesh are let go.
void scene_lists_free() {
    scene = lists{};
    ground_plain_free();
}
