// resources/model_cache.cpp — models by name: loaded once, found again ignoring case, with
// their "_lod" variants chained by switch distance, and collected by load generation.
#include "resources/model.h"

#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/stream.h"
#include "resources/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Owns each loaded model; a unique_ptr keeps the model's address fixed when the vector grows, so
// pointers from model_load hold until the model is collected or freed.
std::vector<std::unique_ptr<model>> cache; // load order

std::unique_ptr<model> read_file(const std::string& name) {
    stream* s = stream_open(name.c_str(), "rb");
    if (!s) return nullptr;
    std::unique_ptr<model> m = model_read(s, name.c_str());
    stream_close(s);
    return m;
}

bool ends_with(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Every file named like the game name without its extension, then "_lod" and a number x:
// a variant drawn from 2^x feet on, nearest first.
void load_variants(model& m, const char* game_name) {
    // Skips the leading '@'. The extension is removed only when no '/' follows its dot:
    // "@cars/body.rw" gives the prefix "cars/body_lod", while a dot in a directory name stays.
    std::string base = game_name + 1;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.resize(dot);
    std::string prefix = base + "_lod";
    std::vector<std::string> seen;
    std::vector<std::unique_ptr<model>> variants;
    for (const char* const* n = all_file_names(); *n; ++n) {
        if (strncmp(*n, prefix.c_str(), prefix.size()) != 0) continue;
        char* end;
        // The number right after the prefix is x: "cars/body_lod3.rw" gives 3 and a switch
        // distance of 8; names with no number or a non-finite one are skipped.
        double x = strtod(*n + prefix.size(), &end);
        if (end == *n + prefix.size() || !std::isfinite(x)) continue;
        std::string name = *n;
        if (ends_with(name, ".gz")) name.resize(name.size() - 3); // the file system adds it
        // With ".gz" removed, a compressed and a plain listing of one file are read only once.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        std::unique_ptr<model> v = read_file("@" + name);
        if (!v) continue;
        v->switch_distance = (float)std::exp2(x);
        variants.push_back(std::move(v));
    }
    // A stable sort keeps listing order among equal distances; the nearest variant then hangs
    // directly off the model.
    std::stable_sort(variants.begin(), variants.end(), [](const auto& a, const auto& b) {
        return a->switch_distance < b->switch_distance;
    });
    model* last = &m;
    for (auto& v : variants) {
        last->variant = std::move(v);
        last = last->variant.get();
    }
}

void free_display_lists(model& m) {
    for (model* v = &m; v; v = v->variant.get())
        for (auto& me : v->meshes)
            if (me->display_list && gl.DeleteLists) gl.DeleteLists(me->display_list, 1);
}

} // namespace

model* model_load(const char* name) {
    for (auto& m : cache) {
        // Found ignoring case, with a warning when the spelling differs; the generation is
        // refreshed so model_collect keeps the model.
        if (strcasecmp(m->name.c_str(), name) != 0) continue;
        if (m->name != name) {
            char text[1024];
            snprintf(text, sizeof text, "Warning: case mismatch on '%.900s'", name);
            print_message(text);
        }
        m->generation = texture_generation;
        return m.get();
    }
    std::unique_ptr<model> m = read_file(name);
    if (!m) return nullptr;
    // Only game names ('@') bring variants; display lists are made for the model and every variant
    // before it is cached.
    if (name[0] == '@') load_variants(*m, name);
    for (model* v = m.get(); v; v = v->variant.get())
        for (auto& me : v->meshes) mesh_compile(me.get());
    m->generation = texture_generation;
    cache.push_back(std::move(m));
    return cache.back().get();
}

void model_collect() {
    auto old = [](const std::unique_ptr<model>& m) {
        // Generation 0 and the current generation survive; the others lose their display lists
        // before erase destroys them.
        if (m->generation == 0 || m->generation == texture_generation) return false;
        if (run_settings.debug_level) log_printf("deleting model %.900s\n", m->name.c_str());
        free_display_lists(*m);
        return true;
    };
    cache.erase(std::remove_if(cache.begin(), cache.end(), old), cache.end());
}

void model_cache_free() {
    // Display lists are deleted before the models that name them.
    for (auto& m : cache) free_display_lists(*m);
    cache.clear();
}

int model_cache_count() {
    return (int)cache.size();
}
