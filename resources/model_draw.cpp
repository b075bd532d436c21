// resources/model_draw.cpp — drawing models: the variant for the distance, bone uniforms or
// skinning on the processor, materials, and meshes from display lists, vertex arrays or
// immediate mode.
#include "resources/model.h"

#include "core/run_settings.h"
#include "platform/gl.h"

#include <algorithm>
#include <cmath>

// These start with GL's default lighting: global ambient 0.2 grey, light 0 ambient black.
model_view_record model_view = {{0, 0, 0}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}};
model_counts_record model_counts = {0, 0, 0};
void (*model_set_bones_hook)(int, const float*, const float*, const float*) = nullptr;

namespace {

// This needs the hook as well as the setting, so set_bones never calls through a null pointer.
bool shaders_on() {
    return run_settings.shaders && model_set_bones_hook;
}

bool multitexture() {
    return gl.ActiveTextureARB && gl.ClientActiveTextureARB && gl.MultiTexCoord3fARB &&
           gl.MultiTexCoord4fARB;
}

void client_unit(int unit) {
    if (gl.ClientActiveTextureARB) gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void texcoord_array(int unit, int size, GLenum type, const void* data) {
    client_unit(unit);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.TexCoordPointer(size, type, 0, data);
}

// Texture units carry the extra attributes: 0 the uvs, 1 tangents, and for skinned meshes 2
// weights and 3 bone indices as integers; all but the uvs need shaders and multitexture.
void draw_arrays(const mesh& me) {
    bool extra = shaders_on() && multitexture();
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, 0, me.positions.data());
    gl.EnableClientState(GL_NORMAL_ARRAY);
    gl.NormalPointer(GL_FLOAT, 0, me.normals.data());
    texcoord_array(0, 2, GL_FLOAT, me.uvs.data());
    int units = 1;
    if (extra) {
        texcoord_array(units++, 3, GL_FLOAT, me.tangents.data());
        if (me.bone_count > 0) {
            texcoord_array(units++, 4, GL_FLOAT, me.weights.data());
            texcoord_array(units++, 4, GL_INT, me.bones.data());
        }
    }
    gl.DrawElements(GL_TRIANGLES, me.triangle_count * 3, GL_UNSIGNED_INT, me.triangles.data());
    // Unwinds in reverse so the client unit ends on 0: a skinned mesh with shaders has units 4 and
    // disables 3, 2, 1, 0.
    for (int u = units - 1; u >= 0; --u) {
        client_unit(u);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gl.DisableClientState(GL_NORMAL_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

void draw_immediate(const mesh& me) {
    bool extra = shaders_on() && multitexture();
    gl.Begin(GL_TRIANGLES);
    for (int32_t index : me.triangles) {
        size_t v = (size_t)index;
        // Attributes go before Vertex3f, which emits the vertex with the values current at that
        // moment; bone indices pass as floats here.
        if (extra) {
            const float* t = &me.tangents[3 * v];
            gl.MultiTexCoord3fARB(GL_TEXTURE1_ARB, t[0], t[1], t[2]);
            if (me.bone_count > 0) {
                const float* w = &me.weights[4 * v];
                const int32_t* b = &me.bones[4 * v];
                gl.MultiTexCoord4fARB(GL_TEXTURE2_ARB, w[0], w[1], w[2], w[3]);
                gl.MultiTexCoord4fARB(GL_TEXTURE3_ARB, (float)b[0], (float)b[1], (float)b[2],
                                      (float)b[3]);
            }
        }
        const float* n = &me.normals[3 * v];
        gl.Normal3f(n[0], n[1], n[2]);
        gl.TexCoord2f(me.uvs[2 * v], me.uvs[2 * v + 1]);
        const float* p = &me.positions[3 * v];
        gl.Vertex3f(p[0], p[1], p[2]);
    }
    gl.End();
}

void draw_geometry(const mesh& me) {
    if (run_settings.no_vertex_arrays)
        draw_immediate(me);
    else
        draw_arrays(me);
}

struct saved_material {
    float ambient[4], diffuse[4];
};

void material_on(const mesh& me, saved_material* saved) {
    // Shininess is clamped to at least 0.125, so an environment-mapped mesh (-1) is drawn at
    // 0.125.
    if (me.shininess != -2) {
        gl.Materialfv(GL_FRONT, GL_SPECULAR, me.specular);
        gl.Materialf(GL_FRONT, GL_SHININESS, std::max(me.shininess, 0.125f));
        return;
    }
    // Self-coloured: only light 0's ambient, in the mesh's colour, reaches it.
    static const float black[4] = {0, 0, 0, 1};
    // Saves the ambient and diffuse that are blackened below so material_off can put them back;
    // the mesh's colour is its specular field.
    gl.GetMaterialfv(GL_FRONT, GL_AMBIENT, saved->ambient);
    gl.GetMaterialfv(GL_FRONT, GL_DIFFUSE, saved->diffuse);
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    gl.Lightfv(GL_LIGHT0, GL_AMBIENT, me.specular);
    gl.Materialfv(GL_FRONT, GL_AMBIENT, black);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, black);
    gl.Materialf(GL_FRONT, GL_SHININESS, 1);
}

// The track's lighting comes back after a self-coloured mesh, and so does the material the
// mesh blacked out, so that the meshes after it keep their colours.
void material_off(const mesh& me, const saved_material& saved) {
    if (me.shininess != -2) return;
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, model_view.light_model_ambient);
    gl.Lightfv(GL_LIGHT0, GL_AMBIENT, model_view.light0_ambient);
    gl.Materialfv(GL_FRONT, GL_AMBIENT, saved.ambient);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, saved.diffuse);
}

// The uniforms for the bones given; weights naming a bone past them see an unmoved bone.
bool set_bones(const model& m, int bone_count, const float* centres, const float* translations,
               const float* rotations) {
    // count covers the most bones any mesh uses, up to model_max_bones. Example: 2 bones given and
    // a mesh needing 5 give 5, bones 2 to 4 being identity rotations at zero centre and
    // translation; 12 given are cut to 10.
    int needed = 0;
    for (const auto& me : m.meshes) needed = std::max(needed, me->bone_count);
    if (bone_count <= 0 || needed == 0) return false;
    int count = std::min(std::max(bone_count, needed), model_max_bones);
    float c[3 * model_max_bones] = {}, t[3 * model_max_bones] = {}, r[9 * model_max_bones] = {};
    for (int b = 0; b < count; ++b) {
        if (b < bone_count) {
            std::copy(centres + 3 * b, centres + 3 * b + 3, c + 3 * b);
            std::copy(translations + 3 * b, translations + 3 * b + 3, t + 3 * b);
            std::copy(rotations + 9 * b, rotations + 9 * b + 9, r + 9 * b);
        } else {
            // Elements 0, 4 and 8 are the diagonal of a row-by-row 3 x 3 matrix.
            r[9 * b] = r[9 * b + 4] = r[9 * b + 8] = 1;
        }
    }
    model_set_bones_hook(count, c, t, r);
    return true;
}

float distance_to_camera(const float position[3]) {
    float d[3] = {position[0] - model_view.camera[0], position[1] - model_view.camera[1],
                  position[2] - model_view.camera[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void draw_meshes(model* m, const float position[3], int bone_count, const float* centres,
                 const float* translations, const float* rotations, bool env_only) {
    // model_variant_at may return null, and then nothing is drawn.
    model* v = model_variant_at(m, distance_to_camera(position));
    if (!v) return;
    bool skinned_by_shader =
        shaders_on() && set_bones(*v, bone_count, centres, translations, rotations);
    for (auto& me : v->meshes) {
        if (env_only && !me->has_env) continue;
        // Without shaders, skinned meshes are reskinned on the processor at each draw before their
        // geometry goes out.
        if (!shaders_on() && me->bone_count > 0)
            mesh_skin(me.get(), bone_count, centres, translations, rotations);
        saved_material saved;
        // The environment layer keeps whatever material state the caller set.
        if (!env_only) material_on(*me, &saved);
        mesh_draw(me.get());
        if (!env_only) material_off(*me, saved);
    }
    // Ends with a zero-bone call, pairing the set_bones call above.
    if (skinned_by_shader) model_set_bones_hook(0, nullptr, nullptr, nullptr);
}

} // namespace

void mesh_compile(mesh* me) {
    if (!me || me->display_list || !gl.GenLists) return;
    // Without shaders, skinned meshes and meshes with negative shininess get no list: a list keeps
    // the array contents from compile time, so processor skinning would not show.
    if (!run_settings.shaders && (me->bone_count > 0 || me->shininess < 0)) return;
    GLuint id = gl.GenLists(1);
    if (!id) return;
    gl.NewList(id, GL_COMPILE);
    // The list records what draw_geometry sends now, including the shader-only attributes chosen
    // at this moment.
    draw_geometry(*me);
    gl.EndList();
    me->display_list = id;
}

void mesh_draw(const mesh* me) {
    // Counted whether drawn from the list or directly.
    model_counts.vertices += me->vertex_count;
    model_counts.triangles += me->triangle_count;
    ++model_counts.meshes;
    if (me->display_list)
        gl.CallList(me->display_list);
    else
        draw_geometry(*me);
}

void mesh_outline(const mesh* me) {
    // Each triangle becomes its own line loop through the working positions.
    for (int32_t i = 0; i < me->triangle_count; ++i) {
        gl.Begin(GL_LINE_LOOP);
        for (int k = 0; k < 3; ++k) {
            const float* p = &me->positions[3 * (size_t)me->triangles[3 * i + k]];
            gl.Vertex3f(p[0], p[1], p[2]);
        }
        gl.End();
    }
}

void model_draw(model* m, const float position[3], int bone_count, const float* centres,
                const float* translations, const float* rotations) {
    draw_meshes(m, position, bone_count, centres, translations, rotations, false);
}

void model_draw_env_layer(model* m, const float position[3], int bone_count, const float* centres,
                          const float* translations, const float* rotations) {
    draw_meshes(m, position, bone_count, centres, translations, rotations, true);
}
