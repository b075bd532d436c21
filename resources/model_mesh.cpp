// resources/model_mesh.cpp — what a mesh does without GL: skinning on the processor, the
// choice of level-of-detail variant, and the export as a POV-Ray "mesh2" block.
#include "resources/model.h"

#include "core/run_settings.h"
#include "resources/stream.h"

#include <cmath>

// Skins a mesh on the processor, picks a level-of-detail model from a chain of variants, and
// writes a mesh as a POV-Ray mesh2 block. mesh_skin reads the rest copies, which sit after the
// working copies in the positions, normals and tangents arrays. It overwrites only the working
// halves, so calling it again for a new pose starts from the rest shape rather than from the last
// result. model_variant_at follows the variant links while the run settings' scale and bias let
// the distance reach each next switch distance.
void mesh_skin(mesh* me, int bone_count, const float* centres, const float* translations,
               const float* rotations) {
    if (!me || me->bone_count == 0 || bone_count != me->bone_count) return;
    // rest is the offset of the rest copies, so each of the three arrays must hold 2 ×
    // vertex_count × 3 floats.
    size_t n = (size_t)me->vertex_count, rest = n * 3;
    for (size_t v = 0; v < n; ++v) {
        float p[3] = {}, nr[3] = {}, t[3] = {};
        const float* rp = &me->positions[rest + 3 * v];
        const float* rn = &me->normals[rest + 3 * v];
        const float* rt = &me->tangents[rest + 3 * v];
        for (int k = 0; k < model_bone_slots; ++k) {
            float w = me->weights[4 * v + k];
            // Written as !(w > 0), so NaN weights are skipped as well as zero ones.
            if (!(w > 0)) continue;
            int b = me->bones[4 * v + k]; // below bone_count: the reader saw to it
            const float* c = &centres[3 * b];
            const float* tr = &translations[3 * b];
            const float* r = &rotations[9 * b];
            float d[3] = {rp[0] - c[0], rp[1] - c[1], rp[2] - c[2]};
            for (int i = 0; i < 3; ++i) {
                const float* row = &r[3 * i];
                // Each bone rotates the rest position about its centre and then adds its
                // translation: p += w·(R·(rest − c) + t). Normals and tangents get only the
                // rotation and are not renormalised.
                p[i] += w * (row[0] * d[0] + row[1] * d[1] + row[2] * d[2] + tr[i]);
                nr[i] += w * (row[0] * rn[0] + row[1] * rn[1] + row[2] * rn[2]);
                t[i] += w * (row[0] * rt[0] + row[1] * rt[1] + row[2] * rt[2]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            me->positions[3 * v + i] = p[i];
            me->normals[3 * v + i] = nr[i];
            me->tangents[3 * v + i] = t[i];
        }
    }
}

model* model_variant_at(model* m, float d) {
    if (!m) return nullptr;
    while (m->variant) {
        float s = m->variant->switch_distance - run_settings.lod_bias;
        // Example: switch_distance 100, lod_bias 10, lod_scale 1 gives s = 90, so a distance of 90
        // or more moves to that variant. A threshold at or below zero always switches. The walk
        // stops at the first variant not reached.
        if (s <= 0 || run_settings.lod_scale * d >= s)
            m = m->variant.get();
        else
            break;
    }
    return m;
}

int model_reflects(const model* m) {
    return m && run_settings.reflections && m->has_env ? 1 : 0;
}

namespace {

void export_vectors(stream* out, const char* title, const std::vector<float>& values, int size,
                    int32_t count) {
    // The POV-Ray list form is a title, then the count, then the entries separated by commas with
    // none after the last; any size other than 3 is written as a 2-vector.
    stream_printf(out, "\t%s {\n\t\t%d\n", title, count);
    for (int32_t i = 0; i < count; ++i) {
        const float* v = &values[(size_t)size * i];
        const char* comma = i + 1 < count ? "," : "";
        if (size == 3)
            stream_printf(out, "\t\t<%f,%f,%f>%s\n", v[0], v[1], v[2], comma);
        else
            stream_printf(out, "\t\t<%f,%f>%s\n", v[0], v[1], comma);
    }
    stream_printf(out, "\t}\n");
}

} // namespace

void mesh_export_pov(const mesh* me, stream* out) {
    stream_printf(out, "mesh2 {\n");
    export_vectors(out, "vertex_vectors", me->positions, 3, me->vertex_count);
    export_vectors(out, "normal_vectors", me->normals, 3, me->vertex_count);
    // The uvs are written as stored, so their v is the flipped value the reader kept.
    export_vectors(out, "uv_vectors", me->uvs, 2, me->vertex_count);
    stream_printf(out, "\tface_indices {\n\t\t%d\n", me->triangle_count);
    for (int32_t i = 0; i < me->triangle_count; ++i) {
        const int32_t* t = &me->triangles[3 * i];
        stream_printf(out, "\t\t<%d,%d,%d>%s\n", t[0], t[1], t[2],
                      i + 1 < me->triangle_count ? "," : "");
    }
    stream_printf(out, "\t}\n}\n");
}
