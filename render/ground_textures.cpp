// render/ground_textures.cpp — the ground's texture method and its textures: the block sets
// of the near levels and the whole terrain (checkerboards until composed), the low-detail
// shading or normal textures the GL composition reads, the software pictures of tiles and
// decals, and the hooks that join all this to the terrain loader.
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "render/ground_internal.h"
#include "render/shaders.h"
#include "resources/images.h"
#include "resources/textures.h"
#include "track/terrain.h"

#include <algorithm>
#include <cstring>

// The ground's figures for display; nothing in this file writes them.
ground_statistics ground_stats;

namespace {

// Set by lod_create when a terrain first gets its ground state, and cleared by free_state when
// that terrain is freed.
terrain* current = nullptr; // the terrain drawn and updated each frame

ground_state* state_of(terrain* t) {
    return static_cast<ground_state*>(t->ground);
}

// The state is allocated only on the first call, so later calls keep the textures and settings
// already chosen. They rebuild only the level-of-detail tree, with a budget of -1 so the radii are
// complete before anything is drawn.
void lod_create(terrain* t) {
    if (!t->ground) {
        t->ground = new ground_state;
        current = t;
    }
    ground_state* g = state_of(t);
    g->t = t;
    g->n = t->size_log2;
    lod_create_tree(&g->tree, g->n);
    lod_prepare(&g->tree, t, -1);
}

// Pictures for the software compositor: RGBA with their mip chain, kept with the terrain.
const soft_picture* keep_picture(ground_state* g, const char* name) {
    for (const auto& p : g->pictures)
        if (p->name == name) return &p->picture;
    image img;
    if (!image_read(name, &img) || img.width <= 0 || img.height <= 0) return nullptr;
    auto source = std::make_unique<soft_source>();
    source->name = name;
    soft_picture_make(&source->picture, img.pixels.data(), img.width, img.height, img.channels);
    g->pictures.push_back(std::move(source));
    return &g->pictures.back()->picture;
}

// Under method 1 the caller also gets the kept RGBA pixels. Those pointers live as long as the
// ground state holds its pictures. The call succeeds if either the pixels or a GL texture id came
// back.
int load_texture(terrain* t, const char* name, ground_texture* out) {
    *out = {};
    ground_state* g = state_of(t);
    if (g && g->method == 1) {
        const soft_picture* p = keep_picture(g, name);
        if (!p) return 0;
        out->pixels = p->rgba.data();
        out->width = p->width;
        out->height = p->height;
    }
    // The GL texture too: roost and other users draw with it.
    out->id = texture_load(name);
    return out->id != 0 || out->pixels;
}

// Adds to both the ground's own count and the global count, so freeing can later subtract exactly
// what this ground added.
void count_memory(ground_state* g, uint32_t bytes) {
    g->memory += bytes;
    texture_memory += bytes;
}

// Placeholder until a block is composed. The checker square is 64 >> level pixels, at least 1
// (level 0: 64, level 3: 8), and the shade table darkens it by level. Level is at most
// whole_level, which is 6.
void checkerboard(std::vector<uint8_t>* rgb, int size, int level) {
    static const int shade[7] = {255, 212, 170, 127, 85, 42, 42};
    int square = std::max(64 >> std::min(level, 6), 1);
    rgb->resize((size_t)size * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool light = ((x / square) + (y / square)) & 1;
            const int colour[3] = {light ? 200 : 120, light ? 180 : 110, light ? 160 : 100};
            for (int c = 0; c < 3; ++c)
                (*rgb)[3 * ((size_t)y * size + x) + c] = (uint8_t)(colour[c] * shade[level] / 255);
        }
}

// Halves an RGB picture in place of a mip level.
std::vector<uint8_t> half_rgb(const std::vector<uint8_t>& rgb, int size) {
    int h = std::max(size / 2, 1);
    std::vector<uint8_t> out((size_t)h * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < h; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int d = 0; d < 4; ++d) {
                    int sx = std::min(2 * x + (d & 1), size - 1),
                        sy = std::min(2 * y + (d >> 1), size - 1);
                    sum += rgb[3 * ((size_t)sy * size + sx) + c];
                }
                out[3 * ((size_t)y * h + x) + c] = (uint8_t)((sum + 2) / 4);
            }
    return out;
}

// Makes one checkerboard block texture of block_size a side. How its mip chain is filled depends
// on the method.
unsigned block_texture(ground_state* g, int level) {
    if (!gl.GenTextures) return 0;
    std::vector<uint8_t> rgb;
    checkerboard(&rgb, g->block_size, level);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, block_mag_filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     g->mipmaps ? block_mipmap_filter : block_mag_filter);
    // Method 2 sets automatic mipmap generation before the level-0 upload, so that upload builds
    // the chain.
    if (g->mipmaps && g->method == 2) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, g->block_size, g->block_size, 0, GL_RGB,
                  GL_UNSIGNED_BYTE, rgb.data());
    uint32_t bytes = (uint32_t)g->block_size * g->block_size * 3;
    // With mipmaps the chain adds about a third. For block_size 256: 196608 bytes plain, 262144
    // counted.
    count_memory(g, g->mipmaps ? bytes / 3 * 4 : bytes);
    // Method 3 generates the chain after the upload. Method 1 uploads its own halvings down to
    // 1x1, for example 256, 128, …, 1 as levels 0 to 8.
    if (g->mipmaps && g->method == 3 && gl.GenerateMipmapEXT) {
        gl.GenerateMipmapEXT(GL_TEXTURE_2D);
    } else if (g->mipmaps && g->method == 1) {
        int size = g->block_size;
        for (int mip = 1; size > 1; ++mip) {
            rgb = half_rgb(rgb, size);
            size = std::max(size / 2, 1);
            gl.TexImage2D(GL_TEXTURE_2D, mip, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                          rgb.data());
        }
    }
    return id;
}

// The normal and specular textures exist only when normal sets are on; otherwise those ids stay 0.
block_textures block_set(ground_state* g, int level) {
    block_textures b;
    b.colour = block_texture(g, level);
    if (g->normals) {
        b.normal = block_texture(g, level);
        b.specular = block_texture(g, level);
    }
    return b;
}

// Ids of 0 are skipped, so a set without normal and specular textures is freed the same way.
void delete_set(const block_textures& b) {
    for (unsigned id : {b.colour, b.normal, b.specular})
        if (id && gl.DeleteTextures) gl.DeleteTextures(1, &id);
}

// The sample rows and columns a low-detail texture holds: from 384 i - 64, a power of two
// wide, at most 512.
int low_extent(int samples, int i) {
    // need is the samples left after the texture's start, plus a border on each side. Example:
    // 1024 samples, i = 0 gives need 1152, so 2048, capped to 512. For i = 2, need 384 rounds up
    // to 512.
    int need = samples - low_detail_step * i + 2 * low_detail_border, size = 1;
    while (size < need) size *= 2;
    return std::min(size, low_detail_limit);
}

// Packs each grid normal's x and z as 127 v + 128, clamped to 1..255 (-1 → 1, 0 → 128, 1 → 255).
// The middle byte holds 255 minus the shadow, or 255 with no shadows.
void normal_map_fill(terrain* t) {
    size_t count = (size_t)t->grid_size * t->grid_size;
    t->normal_map.assign(count * 3, 0);
    for (int k = 0; k < t->grid_size; ++k)
        for (int i = 0; i < t->grid_size; ++i) {
            size_t s = (size_t)i + (size_t)k * t->grid_size;
            vec3 n;
            terrain_grid_normal(t, i, k, &n);
            auto byte = [](double v) { return (uint8_t)clamp((int)(127 * v) + 128, 1, 255); };
            t->normal_map[3 * s] = byte(n.x);
            t->normal_map[3 * s + 1] = (uint8_t)(255 - (t->shadows.empty() ? 0 : t->shadows[s]));
            t->normal_map[3 * s + 2] = byte(n.z);
        }
}

// Swaps the part after the last dot for each suffix in turn, PNG first. Opening the stream first
// means only an existing file is handed to texture_load. Names without a dot get 0.
unsigned companion_texture(const std::string& name, const char* png, const char* ppm) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return 0;
    for (const char* extension : {png, ppm}) {
        std::string other = name.substr(0, dot) + extension;
        if (stream* s = stream_open(other.c_str(), "rb")) {
            stream_close(s);
            if (unsigned id = texture_load(other.c_str())) return id;
        }
    }
    return 0;
}

void free_state(terrain* t) {
    ground_state* g = state_of(t);
    if (!g) return;
    ground_free_textures(g);
    delete g;
    t->ground = nullptr;
    if (current == t) current = nullptr;
}

// A decal only marks the ground it covers; composition happens later, in ground_update_blocks.
void add_decal(terrain* t, const decal* d) {
    ground_mark_decal(t, *d);
}

} // namespace

ground_state* ground_of(const terrain* t) {
    return t ? static_cast<ground_state*>(t->ground) : nullptr;
}

terrain* ground_current_terrain() {
    return current;
}

int ground_requested_method(int choice) {
    return render_texture_method(choice);
}

// The smallest power of two from 32 up that reaches wanted, at most 1024. Methods 1 and 2 cap it
// at 256, so wanted 300 gives 512, or 256 under those methods.
int ground_block_size(int method, int wanted) {
    int size = 32;
    while (size < 1024 && size < wanted) size *= 2;
    return method == 1 || method == 2 ? std::min(size, 256) : size;
}

void ground_choose_method(terrain* t, int requested) {
    ground_state* g = state_of(t);
    if (!g) return;
    int method = requested;
    // Method 3 needs a framebuffer object to be created. Without one the ground falls back to
    // software composition.
    if (method == 3) {
        unsigned fbo = 0;
        if (gl_caps.has_framebuffer_object && gl.GenFramebuffersEXT) gl.GenFramebuffersEXT(1, &fbo);
        if (fbo)
            g->framebuffer = fbo;
        else
            method = 1;
    }
    switch (method) {
    case 1: print_message("Terrain texture rendering with TexSubImage"); break;
    case 2: print_message("Terrain texture rendering with CopyTexSubImage"); break;
    case 3: print_message("Terrain texture rendering with framebuffer objects"); break;
    default:
        print_message("Something went wrong setting up terrain texture rendering!");
        method = 1; // the ground still shows, composed in software
    }
    g->method = method;
    // Normal sets need both terrain shaders and a GL composition method (2 or 3). Mipmaps under
    // method 2 need automatic generation, which block_texture relies on.
    g->normals = run_settings.terrain_shaders && shader_program(shader_terrain) &&
                 shader_program(shader_terrain_normals) && method >= 2;
    g->block_size = ground_block_size(method, run_settings.ground_texture_size);
    g->reduce = clamp(run_settings.ground_texture_reduce, 0, near_level_count);
    g->mipmaps = run_settings.ground_mipmaps && (method != 2 || gl_caps.has_generate_mipmap);
    t->ground_method = method;
    t->ground_normals = g->normals;
}

// ground_choose_method must run first, since block_size, normals, reduce and mipmaps all come from
// it. Near levels below reduce get no textures.
int ground_create_textures(terrain* t) {
    ground_state* g = state_of(t);
    if (!g) return 0;
    g->compose = ground_compose_block;
    int samples = 1 << (g->n + 1);
    g->whole_side = 1 << (g->n - 6);
    g->whole.resize((size_t)g->whole_side * g->whole_side);
    g->whole_state.assign(g->whole.size(), -1);
    for (block_textures& b : g->whole) b = block_set(g, whole_level);
    for (int level = g->reduce; level < near_level_count; ++level)
        for (block_textures& b : g->levels[level].slot) b = block_set(g, level);
    if (g->normals) normal_map_fill(t);
    if (g->method == 1) {
        g->block_rgb.resize((size_t)g->block_size * g->block_size * 3);
    } else {
        // The number of 384-sample spans, rounded up, measured in 128-sample whole blocks. For
        // example, 1024 samples gives (8 + 2) / 3 = 3 a side.
        g->low_count = ((samples / whole_block_samples) + 2) / 3;
        int q = g->low_count;
        g->low.assign((size_t)q * q, 0);
        g->low_width.assign(g->low.size(), 0);
        g->low_height.assign(g->low.size(), 0);
        g->low_dirty.assign(g->low.size(), 0);
        if (run_settings.debug_level)
            log_printf("%dx%d low detail textures needed for %dx%d field\n", q, q, t->grid_size,
                       t->grid_size);
        for (int k = 0; k < q; ++k)
            for (int i = 0; i < q; ++i) {
                size_t index = (size_t)(i + k * q);
                g->low_width[index] = low_extent(samples, i);
                g->low_height[index] = low_extent(samples, k);
                if (!gl.GenTextures) continue;
                unsigned id = 0;
                gl.GenTextures(1, &id);
                // Failing to create one low-detail texture fails the whole creation. Textures made
                // before it stay in g->low for ground_free_textures.
                if (!id) return 0;
                g->low[index] = id;
                gl.BindTexture(GL_TEXTURE_2D, id);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, g->low_width[index], g->low_height[index],
                              0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
                count_memory(g, (uint32_t)g->low_width[index] * g->low_height[index] * 3);
                // The texture is allocated empty above and filled here from the shading or the
                // normal map.
                ground_refresh_low_detail(g, (int)index);
            }
        if (g->normals)
            for (const tile& tl : t->tiles.tiles) {
                g->tile_normal.push_back(
                    companion_texture(tl.texture_name, "_tnorm.png", "_tnorm.ppm"));
                g->tile_specular.push_back(
                    companion_texture(tl.texture_name, "_tspec.png", "_tspec.ppm"));
            }
    }
    return 1;
}

void ground_refresh_low_detail(ground_state* g, int index) {
    if (!g->low[(size_t)index] || !gl.TexSubImage2D) return;
    const terrain* t = g->t;
    int q = g->low_count, w = g->low_width[(size_t)index], h = g->low_height[(size_t)index];
    // The texture starts 64 samples before its 384-sample span. Clamping the sample coordinates
    // repeats the edge samples in the border past the grid.
    int x0 = low_detail_step * (index % q) - low_detail_border,
        z0 = low_detail_step * (index / q) - low_detail_border, last = t->grid_size - 1;
    const std::vector<uint8_t>& source = g->normals ? t->normal_map : t->shading;
    // The source must hold 3 bytes for every grid sample; otherwise the texture is left as it is.
    if (source.size() < (size_t)t->grid_size * t->grid_size * 3) return;
    std::vector<uint8_t> texels((size_t)w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t s =
                (size_t)clamp(x0 + x, 0, last) + (size_t)clamp(z0 + y, 0, last) * t->grid_size;
            std::memcpy(&texels[3 * ((size_t)y * w + x)], &source[3 * s], 3);
        }
    gl.BindTexture(GL_TEXTURE_2D, g->low[(size_t)index]);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

void ground_free_textures(ground_state* g) {
    for (const block_textures& b : g->whole) delete_set(b);
    for (near_level& l : g->levels)
        for (const block_textures& b : l.slot) delete_set(b);
    for (unsigned id : g->low)
        if (id && gl.DeleteTextures) gl.DeleteTextures(1, &id);
    if (g->scratch && gl.DeleteTextures) gl.DeleteTextures(1, &g->scratch);
    if (g->framebuffer && gl.DeleteFramebuffersEXT) gl.DeleteFramebuffersEXT(1, &g->framebuffer);
    g->whole.clear();
    g->low.clear();
    // Subtracts no more than the global count holds, so the unsigned total cannot wrap below zero.
    texture_memory -= std::min(g->memory, texture_memory);
    g->memory = 0;
}

// These hooks are the terrain loader's only route into this file's creation, loading, decal and
// freeing code.
void ground_install_hooks() {
    ground_hooks.lod_create = lod_create;
    ground_hooks.choose_method = ground_choose_method;
    ground_hooks.load_texture = load_texture;
    ground_hooks.create_textures = ground_create_textures;
    ground_hooks.add_decal = add_decal;
    ground_hooks.mark_dirty = ground_mark_dirty;
    ground_hooks.free = free_state;
}

void ground_remove_hooks() {
    // Clearing every hook detaches the ground renderer from the loader.
    ground_hooks = {};
}
