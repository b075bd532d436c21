// resources/model_read.cpp — the ".rw" reader: "RW1" and "RW2" files with their meshes and
// bone weights, the old form without a version line, and the tangents of every mesh. Counts
// are checked against the bytes left before anything is allocated for them.
#include "resources/model.h"

#include "platform/log.h"
#include "platform/messages.h"
#include "resources/internal.h"
#include "resources/stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct source {
    stream* s;
    int64_t size; // bytes of the whole file
    const char* name;
};

int64_t bytes_left(const source& src) {
    return src.size - (int64_t)src.s->position;
}

// Every number takes a digit and a separator, the last one perhaps no separator (and the
// look-ahead byte already counts as read).
bool counts_fit(const source& src, int32_t vertices, int32_t triangles, int32_t bones) {
    if (vertices < 0 || triangles < 0) return false;
    int64_t numbers = (int64_t)vertices * (8 + bones) + (int64_t)triangles * 3;
    return numbers == 0 || 2 * numbers - 2 <= bytes_left(src);
}

void warn(const char* what, const char* name) {
    char text[1024];
    snprintf(text, sizeof text, "Warning: %s in '%.900s'", what, name);
    print_message(text);
}

// Keeps at most four positive weights, the largest, normalised to sum 1; all zero gives
// four quarters on bone 0.
bool read_weights(const source& src, int32_t bone_count, float* w, int32_t* b, bool* warned) {
    int used = 0;
    for (int i = 0; i < model_bone_slots; ++i) w[i] = 0, b[i] = 0;
    for (int32_t j = 0; j < bone_count; ++j) {
        float x;
        if (stream_scanf(src.s, "%f", &x) != 1) return false;
        if (!(x > 0)) continue;
        if (used < model_bone_slots) {
            w[used] = x, b[used] = j;
            ++used;
            continue;
        }
        if (!*warned) {
            *warned = true;
            warn("vertex with more than 4 bone influences", src.name);
        }
        int smallest = 0;
        for (int i = 1; i < model_bone_slots; ++i)
            if (w[i] < w[smallest]) smallest = i;
        if (x > w[smallest]) w[smallest] = x, b[smallest] = j;
    }
    float sum = w[0] + w[1] + w[2] + w[3];
    for (int i = 0; i < model_bone_slots; ++i) w[i] = sum > 0 ? w[i] / sum : 0.25f;
    return true;
}

void sub(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// One triangle's tangent: along increasing u, turned round where the mapping is mirrored.
// Stored v counts down the picture, so a file's ordinary mapping makes a left-handed frame
// (u, v, face normal) here: a right-handed one is the mirrored case.
void triangle_tangent(const mesh& me, const int32_t* t, float* out) {
    const float *p0 = &me.positions[3 * t[0]], *p1 = &me.positions[3 * t[1]],
                *p2 = &me.positions[3 * t[2]];
    const float *t0 = &me.uvs[2 * t[0]], *t1 = &me.uvs[2 * t[1]], *t2 = &me.uvs[2 * t[2]];
    float e1[3], e2[3];
    sub(p1, p0, e1);
    sub(p2, p0, e2);
    float du1 = t1[0] - t0[0], dv1 = t1[1] - t0[1], du2 = t2[0] - t0[0], dv2 = t2[1] - t0[1];
    float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) >= model_tangent_eps) {
        float bitangent[3], face[3], side[3];
        for (int i = 0; i < 3; ++i) {
            out[i] = (e1[i] * dv2 - e2[i] * dv1) / det;
            bitangent[i] = (e2[i] * du1 - e1[i] * du2) / det;
        }
        cross(e1, e2, face);
        cross(face, out, side);
        if (dot(side, bitangent) > 0)
            for (int i = 0; i < 3; ++i) out[i] = -out[i];
        return;
    }
    float l1 = dot(e1, e1), l2 = dot(e2, e2);
    const float* e = l1 >= l2 ? e1 : e2;
    float l = std::sqrt(l1 >= l2 ? l1 : l2);
    if (l > 0)
        for (int i = 0; i < 3; ++i) out[i] = e[i] / l * model_tangent_eps;
    else
        out[0] = model_tangent_eps, out[1] = out[2] = 0;
}

void compute_tangents(mesh& me) {
    me.tangents.assign((size_t)me.vertex_count * 3, 0.0f);
    for (int32_t k = 0; k < me.triangle_count; ++k) {
        const int32_t* t = &me.triangles[3 * k];
        float tangent[3];
        triangle_tangent(me, t, tangent);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i) me.tangents[3 * t[c] + i] += tangent[i];
    }
    for (int32_t v = 0; v < me.vertex_count; ++v) {
        float* t = &me.tangents[3 * v];
        float l = std::sqrt(dot(t, t));
        if (l > 0)
            for (int i = 0; i < 3; ++i) t[i] /= l;
    }
}

// Vertices and triangles of a mesh whose counts are set; false when the file ends early or
// a vertex index is out of range.
bool read_mesh_body(const source& src, mesh& me) {
    size_t n = (size_t)me.vertex_count;
    me.positions.resize(n * 3);
    me.normals.resize(n * 3);
    me.uvs.resize(n * 2);
    if (me.bone_count > 0) me.weights.resize(n * 4), me.bones.resize(n * 4);
    bool warned = false;
    for (size_t v = 0; v < n; ++v) {
        float* p = &me.positions[3 * v];
        float* nr = &me.normals[3 * v];
        float* uv = &me.uvs[2 * v];
        if (stream_scanf(src.s, "%f %f %f %f %f %f %f %f", &p[0], &p[1], &p[2], &nr[0], &nr[1],
                         &nr[2], &uv[0], &uv[1]) != 8)
            return false;
        uv[1] = 1 - uv[1];
        if (me.bone_count > 0 &&
            !read_weights(src, me.bone_count, &me.weights[4 * v], &me.bones[4 * v], &warned))
            return false;
    }
    me.triangles.resize((size_t)me.triangle_count * 3);
    for (int32_t& index : me.triangles) {
        if (stream_scanf(src.s, "%d", &index) != 1) return false;
        if (index < 0 || index >= me.vertex_count) {
            log_printf("model %.900s: vertex index %d out of range\n", src.name, index);
            return false;
        }
    }
    compute_tangents(me);
    if (me.bone_count > 0) {
        // The rest copies follow the working copies.
        for (std::vector<float>* a : {&me.positions, &me.normals, &me.tangents})
            a->insert(a->end(), a->begin(), a->end());
    }
    return true;
}

std::unique_ptr<mesh> new_mesh(const char* name) {
    auto me = std::make_unique<mesh>();
    me->next = nullptr;
    me->display_list = 0;
    me->has_env = false;
    me->name = name;
    return me;
}

// One mesh of the current form; null at the end of the file or when the mesh is cut short.
std::unique_ptr<mesh> read_mesh(const source& src, int32_t bone_count) {
    float s, a, r, g, b;
    int32_t vertices, triangles;
    if (stream_scanf(src.s, "%f %f %f %f %f %d %d", &s, &a, &r, &g, &b, &vertices, &triangles) != 7)
        return nullptr;
    if (!counts_fit(src, vertices, triangles, bone_count)) {
        log_printf("model %.900s: mesh counts %d %d don't fit the file\n", src.name, vertices,
                   triangles);
        return nullptr;
    }
    auto me = new_mesh(src.name);
    me->vertex_count = vertices;
    me->triangle_count = triangles;
    me->bone_count = bone_count;
    me->shininess = s;
    me->has_env = s == -1;
    me->specular[0] = r, me->specular[1] = g, me->specular[2] = b;
    me->specular[3] = s < 0 ? a : 1;
    if (!read_mesh_body(src, *me)) return nullptr;
    return me;
}

void link_meshes(model& m) {
    for (size_t i = 0; i + 1 < m.meshes.size(); ++i) m.meshes[i]->next = m.meshes[i + 1].get();
    double far = 0;
    for (const auto& me : m.meshes) {
        m.has_env = m.has_env || me->has_env;
        const std::vector<float>& p = me->positions;
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            far = std::max(far, std::sqrt((double)p[i] * p[i] + (double)p[i + 1] * p[i + 1] +
                                          (double)p[i + 2] * p[i + 2]));
    }
    m.reach = (float)far;
}

std::unique_ptr<model> new_model(const char* name) {
    auto m = std::make_unique<model>();
    m->generation = 0;
    m->has_env = false;
    m->switch_distance = 0;
    m->reach = 0;
    m->name = name;
    return m;
}

std::unique_ptr<model> read_current_form(const source& src) {
    int32_t version = 0, bone_count = 0;
    if (stream_scanf(src.s, " RW%d", &version) != 1) return nullptr;
    if (version == 2) {
        char skeleton[1024];
        if (stream_scanf(src.s, "%d %1023s", &bone_count, skeleton) != 2) return nullptr;
        if (bone_count < 0 || bone_count > model_max_bones) {
            log_printf("model %.900s: %d bones refused\n", src.name, bone_count);
            return nullptr;
        }
    } else if (version != 1) {
        log_printf("model %.900s: version %d refused\n", src.name, version);
        return nullptr;
    }
    auto m = new_model(src.name);
    while (auto me = read_mesh(src, bone_count)) m->meshes.push_back(std::move(me));
    if (m->meshes.empty()) return nullptr;
    link_meshes(*m);
    return m;
}

std::unique_ptr<model> read_old_form(const source& src) {
    int32_t vertices, triangles;
    if (stream_scanf(src.s, "%d %d", &vertices, &triangles) != 2) return nullptr;
    if (!counts_fit(src, vertices, triangles, 0)) return nullptr;
    auto me = new_mesh(src.name);
    me->vertex_count = vertices;
    me->triangle_count = triangles;
    me->bone_count = 0;
    me->shininess = 32;
    for (float& c : me->specular) c = 1;
    if (!read_mesh_body(src, *me)) return nullptr;
    auto m = new_model(src.name);
    m->meshes.push_back(std::move(me));
    link_meshes(*m);
    return m;
}

} // namespace

std::unique_ptr<model> model_read(stream* s, const char* name) {
    // The whole file in memory first: its size bounds every count in it.
    std::string bytes;
    char buffer[65536];
    for (int n; (n = stream_read(s, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    if (bytes.empty()) return nullptr;
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file) return nullptr;
    source src = {stream_wrap_file(file), (int64_t)bytes.size(), name};
    size_t first = bytes.find_first_not_of(" \t\r\n\f\v");
    bool current = first != std::string::npos && bytes.compare(first, 2, "RW") == 0;
    std::unique_ptr<model> m = current ? read_current_form(src) : read_old_form(src);
    stream_close(src.s);
    return m;
}
