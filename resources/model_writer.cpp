// resources/model_writer.cpp — the ".rw" writer of the data generator and the tests.
#include "resources/writers.h"

#include <cstdio>

namespace {

// Short, exact enough numbers: 1/100000 of a foot.
void number(std::string& out, float v, char after) {
    // Builds the text of a ".rw" model. Version 0 is the old form, which holds the first mesh
    // only: a count line, then its body. Any other version writes an "RW<version>" line, and
    // version 2 adds bone count and skeleton, before each mesh's five material numbers, counts and
    // body. number writes every float with %.5g followed by its separator.
    char text[32];
    // Mapping v == 0 to 0.0 turns −0 into plain 0, so "-0" is never written.
    snprintf(text, sizeof text, "%.5g%c", v == 0 ? 0.0 : (double)v, after);
    out += text;
}

void mesh_body(std::string& out, const rw_mesh& me, int bone_count) {
    for (const rw_vertex& v : me.vertices) {
        for (float x : v.position) number(out, x, ' ');
        for (float x : v.normal) number(out, x, ' ');
        number(out, v.uv[0], ' ');
        number(out, v.uv[1], bone_count > 0 ? ' ' : '\n');
        for (int b = 0; b < bone_count; ++b)
            number(out, b < (int)v.weights.size() ? v.weights[b] : 0,
                   b + 1 < bone_count ? ' ' : '\n');
    }
    for (size_t i = 0; i < me.triangles.size(); ++i)
        out += std::to_string(me.triangles[i]) + (i % 3 == 2 ? "\n" : " ");
}

} // namespace

std::string rw_encode(const rw_model& m) {
    std::string out;
    if (m.version == 0) {
        // An old-form model with no meshes encodes as an empty string.
        if (m.meshes.empty()) return out;
        const rw_mesh& me = m.meshes[0];
        out += std::to_string(me.vertices.size()) + " " + std::to_string(me.triangles.size() / 3) +
               "\n";
        mesh_body(out, me, 0);
        return out;
    }
    out += "RW" + std::to_string(m.version) + "\n";
    if (m.version == 2) out += std::to_string(m.bone_count) + " " + m.skeleton + "\n";
    // Weights appear only for version 2; version 1 and the others write none, whatever bone_count
    // holds.
    int bones = m.version == 2 ? m.bone_count : 0;
    for (const rw_mesh& me : m.meshes) {
        number(out, me.s, ' ');
        number(out, me.a, ' ');
        number(out, me.r, ' ');
        number(out, me.g, ' ');
        number(out, me.b, ' ');
        out += std::to_string(me.vertices.size()) + " " + std::to_string(me.triangles.size() / 3) +
               "\n";
        mesh_body(out, me, bones);
    }
    return out;
}
