// ui/graphics_pages.cpp — Graphics/Sound Setup with its presets, the display mode switch and
// the cameras, and Advanced Graphics Setup with what the driver can do beside its methods.
#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/text.h"

#include <cstdio>
#include <string>

namespace {

// Null until graphics_pages_attach_window gives it the window; while null, the mode switch button
// does nothing.
game_window* graphics_window;

// Indexed by settings_matching_preset, in the same order as the four preset buttons and
// act_preset_0 .. act_preset_3.
const char* const preset_lines[4] = {"Current Settings: Compatibility",
                                     "Current Settings: High FPS", "Current Settings: Normal",
                                     "Current Settings: High Detail"};

// Compared with the render texture choice's index: only this method needs framebuffer objects, so
// only it can show as unavailable.
constexpr int render_hardware_direct = 2; // the method that draws into textures directly

bool shaders_supported() {
    return gl_caps.has_vertex_shader && gl_caps.has_fragment_shader;
}

// The item is still built and can still be chosen; only its note and the warning flag that goes
// with the note change.
menu_item_def availability(menu_item_def d, bool available) {
    d.note = available ? "Available" : "Not Available";
    d.note_warning = !available;
    return d;
}

// Windowed takes the size and depth from run_settings; every other choice asks for full screen by
// adding window_fullscreen_flag to the colour depth.
void switch_to_selected_mode() {
    if (!graphics_window) return;
    const setting_choice& mode = settings.video_mode;
    if (choice_is(&mode, "Windowed")) {
        window_request_mode(graphics_window, run_settings.window_width, run_settings.window_height,
                            run_settings.color_depth);
        return;
    }
    int width = 0, height = 0; // "Default Fullscreen": the desktop's own size
    // From index 2 on, the choice's name is parsed as a size: "1280x720" gives 1280 and 720. A
    // name that does not parse leaves 0, which asks for the desktop's size as "Default Fullscreen"
    // does.
    if (mode.index >= 2) sscanf(choice_name(&mode), "%dx%d", &width, &height);
    window_request_mode(graphics_window, width, height,
                        run_settings.color_depth | window_fullscreen_flag);
}

} // namespace

void graphics_pages_attach_window(game_window* window) {
    graphics_window = window;
}

// A negative answer means the settings match no preset.
const char* current_preset_line() {
    int k = settings_matching_preset();
    return k >= 0 ? preset_lines[k] : "Current Settings: Custom";
}

void build_graphics(menu_page_items* out) {
    settings_record& s = settings;
    out->title = "Graphics/Sound Setup";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    out->items.push_back(make_button("Advanced Graphics Setup", row++, menu_advanced_graphics));
    const char* presets[4] = {"Use Compatibility Settings", "Use High FPS Settings",
                              "Use Normal Settings", "Use High Detail Settings"};
    // The preset actions must stay consecutive: graphics_item_activate tests the range and
    // subtracts act_preset_0 to get the preset number.
    for (int k = 0; k < 4; ++k)
        out->items.push_back(make_button(presets[k], row++, no_menu, act_preset_0 + k));
    // Back, Advanced and the four presets take rows item_rows_from + 0 .. + 5, so this skipped row
    // is item_rows_from + 6, where graphics_page_draw_extras writes the preset line.
    ++row; // the line naming the current preset
    out->items.push_back(make_choice_item(&s.video_mode, row++));
    out->items.push_back(
        make_button("Switch To Selected Mode Now", row++, no_menu, act_switch_mode));
    out->items.push_back(make_choice_item(&s.hide_rider, row++));
    out->items.push_back(make_choice_item(&s.rigid_camera, row++));
    for (setting_number* n : {&s.fov, &s.first_person_height, &s.first_person_angle,
                              &s.third_person_height, &s.third_person_distance, &s.volume})
        out->items.push_back(make_number_item(n, row++));
}

void build_advanced_graphics(menu_page_items* out) {
    settings_record& s = settings;
    out->title = "Advanced Graphics Setup";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Graphics/Sound Menu", row++, menu_graphics));
    out->items.push_back(make_number_item(&s.ground_detail, row++));
    out->items.push_back(make_number_item(&s.ground_texture_detail, row++));
    out->items.push_back(make_choice_item(&s.ground_texture_dim, row++));
    out->items.push_back(make_choice_item(&s.ground_mipmaps, row++));
    out->items.push_back(make_choice_item(&s.texture_compress, row++));
    // Any method other than the direct one is marked available whatever the driver reports.
    bool method_ok =
        s.render_texture.index != render_hardware_direct || gl_caps.has_framebuffer_object;
    out->items.push_back(availability(make_choice_item(&s.render_texture, row++), method_ok));
    // The shader choice is marked by what the driver can do, whichever value is selected.
    out->items.push_back(availability(make_choice_item(&s.use_shader, row++), shaders_supported()));
    out->items.push_back(make_number_item(&s.model_detail, row++));
    out->items.push_back(make_number_item(&s.model_texture_detail, row++));
    out->items.push_back(make_number_item(&s.roost_density, row++));
    out->items.push_back(make_choice_item(&s.lens_flare, row++));
    out->items.push_back(make_choice_item(&s.reflections, row++));
}

void graphics_item_activate(const menu_item_def& item) {
    // The preset may change roost density and reflections, which graphics_item_changed copies at
    // once.
    if (item.action >= act_preset_0 && item.action <= act_preset_3) {
        settings_apply_preset(item.action - act_preset_0);
        graphics_item_changed(item);
    } else if (item.action == act_switch_mode) {
        switch_to_selected_mode();
    }
}

// Called for any change on either graphics page; which item changed does not matter, because both
// values are copied every time.
void graphics_item_changed(const menu_item_def&) {
    // These two the renderer reads every frame; the rest wait for the next start.
    run_settings.roost_frequency = (int)settings.roost_density.value;
    run_settings.reflections = settings.reflections.index;
}

// The Advanced Graphics page gets none of these lines. Counting build_graphics, its last number
// item sits on row item_rows_from + 16, so the restart notice at + 17 falls just below the items.
void graphics_page_draw_extras(int page, float width) {
    if (page != menu_graphics) return;
    gl.PushMatrix();
    gl.Translatef(0, -(item_rows_from + 6), 0);
    text_centred(0.7f, 0.9f, 1, 1, 0, width, current_preset_line());
    gl.PopMatrix();
    float row = item_rows_from + 17;
    gl.PushMatrix();
    gl.Translatef(0, -row, 0);
    text_centred(1, 0.25f, 0.2f, 1, 0, width,
                 "Some settings will not take effect until next restart");
    gl.PopMatrix();
    // The driver heading sits one and a half rows under the notice, and its three lines follow one
    // row apart, indented one unit further.
    row += 1.5f;
    const std::string* driver[3] = {&gl_caps.vendor, &gl_caps.renderer, &gl_caps.version};
    gl.PushMatrix();
    gl.Translatef(2, -row, 0);
    text_shadowed(0.85f, 0.85f, 0.85f, 1, "Driver info:");
    gl.PopMatrix();
    for (const std::string* line : driver) {
        row += 1;
        gl.PushMatrix();
        gl.Translatef(3, -row, 0);
        text_shadowed(0.85f, 0.85f, 0.85f, 1, line->c_str());
        gl.PopMatrix();
    }
}
