// tests/fuzz/rw_model_fuzz.cpp — the ".rw" reader on any bytes: a model it returns holds
// every array its counts promise, with every vertex and bone index in range, and skins.
#include "resources/internal.h"
#include "resources/model.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    stream* s = stream_wrap_file(file);
    std::unique_ptr<model> m = model_read(s, "fuzz.rw");
    stream_close(s);
    if (!m) return 0;
    for (auto& me : m->meshes) {
        size_t n = (size_t)me->vertex_count, copies = me->bone_count > 0 ? 2 : 1;
        if (me->positions.size() != 3 * n * copies || me->uvs.size() != 2 * n ||
            me->tangents.size() != 3 * n * copies ||
            me->triangles.size() != 3 * (size_t)me->triangle_count)
            abort();
        for (int32_t i : me->triangles)
            if (i < 0 || i >= me->vertex_count) abort();
        if (me->bone_count < 0 || me->bone_count > model_max_bones) abort();
        for (int32_t b : me->bones)
            if (b < 0 || b >= me->bone_count) abort();
        float centres[3 * model_max_bones] = {}, moves[3 * model_max_bones] = {},
                          turns[9 * model_max_bones] = {};
        for (int b = 0; b < model_max_bones; ++b)
            turns[9 * b] = turns[9 * b + 4] = turns[9 * b + 8] = 1;
        mesh_skin(me.get(), me->bone_count, centres, moves, turns);
    }
    return 0;
}
