// ui/menu_pages.cpp — the main menu, New Race, the list page, Time Trial, Bike Setup and
// Quit: their items, and what their buttons start.
#include "ui/menu_pages.h"
#include "ui/series_pages.h"
#include "ui/ui.h"

#include "bike/bike.h"
#include "bike/bike_assets.h"
#include "bike/catalogue.h"
#include "core/bike_setup.h"
#include "core/gear_choices.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/gl.h"
#include "race/race.h"
#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The bike and its graphics as choices over the catalogue and the texture lists; their
// indexes are read from the player's setup when the page opens and written back on change.
struct setup_choices {
    // Each choice points at names owned elsewhere: the catalogue's list for the bike, gear_names
    // for the four texture choices.
    setting_choice bike, riding_gear, helmet, bike_graphics, wheel_graphics;
    // Pointers into the label strings of the texture lists. They must be taken again whenever a
    // list is rebuilt, or the choices would point at freed text.
    std::vector<const char*> gear_names[4];
    int bike_index_read;    // the bike's index when read: an unknown model stays until changed
    double stability_whole; // the whole number of Stability last applied to the assists
};
setup_choices setup;
// The name takes up to 63 plain characters inserted; the plate number up to 3, typed over.
text_field name_field = {&bike_setup.name, 63, 0, 0, 1};
text_field number_field = {&bike_setup.number, 3, 1, 0, 1};

// These three tables share one order, riding gear, helmet, bike graphics, wheel graphics, so k = 2
// is always the bike graphics.
texture_choice_list* gear_list(int k) {
    texture_choice_list* lists[4] = {&gear_choices.riding_gear, &gear_choices.helmet,
                                     &gear_choices.bike_graphics, &gear_choices.wheel_graphics};
    return lists[k];
}
setting_choice* gear_choice(int k) {
    setting_choice* choices[4] = {&setup.riding_gear, &setup.helmet, &setup.bike_graphics,
                                  &setup.wheel_graphics};
    return choices[k];
}
std::string* gear_value(int k) {
    std::string* values[4] = {&bike_setup.rider_texture, &bike_setup.head_texture,
                              &bike_setup.bike_texture, &bike_setup.wheel_texture};
    return values[k];
}
const char* const gear_labels[4] = {"Riding Gear", "Helmet", "Bike Graphics", "Wheel Graphics"};
const char* const gear_titles[4] = {"Choose Riding Gear", "Choose Helmet", "Choose Bike Graphics",
                                    "Choose Wheel Graphics"};

// The shown index is found from the value the setup holds, so the choice follows what the setup
// already uses.
void gear_choice_read(int k) {
    texture_choice_list* list = gear_list(k);
    std::vector<const char*>& names = setup.gear_names[k];
    names.clear();
    for (const std::string& label : list->labels) names.push_back(label.c_str());
    *gear_choice(k) = {nullptr, gear_labels[k], names.data(), (int)names.size(),
                       texture_choice_index(*list, *gear_value(k))};
}

// bike_list_position counts from 1 and gives 0 for a model outside the catalogue; the choice then
// shows the first bike.
void setup_choices_read() {
    int position = bike_list_position(bike_setup.bike.c_str());
    setup.bike = {nullptr, "Bike", bike_list_names(), bike_model_count,
                  position > 0 ? position - 1 : 0};
    setup.bike_index_read = position > 0 ? position - 1 : -1;
    // The starting whole number, against which menu_item_changed tells whether a Stability change
    // crossed a whole number.
    setup.stability_whole = std::floor(bike_setup.stability.value);
    for (int k = 0; k < 4; ++k) gear_choice_read(k);
}

// The description other players see has changed; the session sends it again.
void rider_description_changed() {
    // Only the flag is raised here; sending is left to the session.
    info_changed = 1;
}

// The ridden bike takes the new paint, gear, helmet and plate number at once.
void repaint_ridden_bike(bool textures_changed) {
    if (!viewed_is_local()) return;
    bike* b = viewed_bike();
    // Only a change of a texture or of the plate number reloads the bike; a name change alone
    // keeps its assets.
    if (!textures_changed && bike_setup.number == b->number_text) return;
    bike_textures tex;
    tex.rider_texture = bike_setup.rider_texture.c_str();
    tex.head_texture = bike_setup.head_texture.c_str();
    tex.bike_texture = bike_setup.bike_texture.c_str();
    tex.wheel_texture = bike_setup.wheel_texture.c_str();
    // The old assets are freed before the new ones are loaded, so the bike never holds both sets.
    bike_free_assets(b);
    bike_load_assets(b, b->info, tex, bike_setup.number.c_str());
}

// The old values are taken first so that textures_changed compares against what the bike was
// wearing. A new bike rebuilds the bike graphics list and sets its choice to the first entry,
// before the indexes are written back.
void setup_choices_write() {
    std::string was[4];
    for (int k = 0; k < 4; ++k) was[k] = *gear_value(k);
    if (setup.bike.index != setup.bike_index_read) {
        const char* model = bike_list_name(setup.bike.index + 1);
        // A position with no name leaves the model and its paint unchanged, but the index is still
        // taken as read.
        if (model) {
            bike_setup.bike = model;
            gear_choices_build_bike(model);
            bike_setup.bike_texture.clear();
        }
        setup.bike_index_read = setup.bike.index;
        gear_choice_read(2);
        // The first entry of each list is "default", whose value is the empty name: the new bike
        // starts with its own paint.
        setup.bike_graphics.index = 0;
    }
    for (int k = 0; k < 4; ++k) {
        const texture_choice_list* list = gear_list(k);
        int i = gear_choice(k)->index;
        // An index outside the list leaves the setup's value as it was.
        if (i >= 0 && i < (int)list->values.size()) *gear_value(k) = list->values[i];
    }
    bool textures_changed = false;
    for (int k = 0; k < 4; ++k) textures_changed |= was[k] != *gear_value(k);
    repaint_ridden_bike(textures_changed);
    // The description is marked as changed on every write, changed or not.
    rider_description_changed();
    apply_setup_to_ridden_bike();
}

// A text item is a button whose kind is changed and which is given the field to edit.
menu_item_def text(const char* label, text_field* f, int row) {
    menu_item_def d = make_button(label, row);
    d.kind = item_text;
    d.text = f;
    return d;
}

// The main page sets no title and starts its buttons at row 10, not at item_rows_from.
void build_main(menu_page_items* out) {
    // Pages still to come are shown dimmed and do nothing.
    const struct {
        const char* label;
        int target;
    } rows[] = {{"New Race", menu_new_race},
                {"Playback Race", no_menu},
                {"Points Series", menu_series_list},
                {"Time Trial", menu_time_trial},
                {"Multiplayer", no_menu},
                {"Bike Setup", menu_bike_setup},
                {"Graphics/Sound Setup", menu_graphics},
                {"Customize Controls", menu_controls},
                {"Quit", menu_quit}};
    int row = 10;
    for (const auto& r : rows) {
        menu_item_def d = make_button(r.label, row++, r.target);
        // Disabled items are still listed, but menu_item_activate returns at once for them.
        if (r.target == no_menu) d.enabled = 0;
        out->items.push_back(d);
    }
}

void build_new_race(menu_page_items* out) {
    settings_record& s = settings;
    out->title = "New Race";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    out->items.push_back(make_button("Start", row++, no_menu, act_start_race));
    out->items.push_back(make_choice_item(&s.track_choice, row++, "Choose Track"));
    out->items.push_back(make_choice_item(&s.record, row++));
    out->items.push_back(make_choice_item(&s.skill, row++));
    out->items.push_back(make_number_item(&s.minutes, row++));
    out->items.push_back(make_number_item(&s.laps, row++));
    ++row;
    // Gate slots run down in groups of list_group_size rows: slot list_group_size starts the
    // second column at the top row of the group.
    for (int g = 0; g < gate_count; ++g) {
        menu_item_def d = make_choice_item(&s.slots[g], row + g % list_group_size);
        d.column = 1 + g / list_group_size;
        out->items.push_back(d);
    }
}

// Items are Cancel, Prev Page, list_group_size name slots and Next Page; menu_item_activate relies
// on the names starting at item 2.
void build_list(menu_page_items* out) {
    const menu_state_record& m = menu_state;
    out->title = m.list_title;
    int row = item_rows_from;
    out->items.push_back(make_button("Cancel", row++, m.list_return_page, act_list_cancel));
    out->items.push_back(make_button("Prev Page", row++, no_menu, act_list_prev));
    int count = m.list_source ? m.list_source->count : 0;
    for (int slot = 0; slot < list_group_size; ++slot) {
        // The page number picks the group of names: on page 1 the first slot shows name
        // list_group_size.
        int index = slot + list_group_size * m.list_page;
        menu_item_def d = make_button("", row++, no_menu, act_list_name);
        d.left_aligned = 1;
        if (index < count)
            d.label = m.list_source->names[index];
        else
            d.empty = 1;
        out->items.push_back(d);
    }
    out->items.push_back(make_button("Next Page", row++, no_menu, act_list_next));
}

void build_time_trial(menu_page_items* out) {
    settings_record& s = settings;
    out->title = "Time Trial";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    out->items.push_back(make_button("Start", row++, no_menu, act_start_time_trial));
    out->items.push_back(make_choice_item(&s.track_choice, row++, "Choose Track"));
    out->items.push_back(make_number_item(&s.ghost_fade_distance, row++));
    out->items.push_back(make_choice_item(&s.time_trial_abort, row++));
}

void build_bike_setup(menu_page_items* out) {
    bike_setup_record& b = bike_setup;
    out->title = "Bike Setup";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    out->items.push_back(make_button("Suspension and Gearing", row++, menu_suspension));
    out->items.push_back(make_button("Advanced Stability Setup", row++, menu_stability));
    out->items.push_back(make_choice_item(&setup.bike, row++, "Choose Bike"));
    out->items.push_back(text("Name", &name_field, row++));
    out->items.push_back(text("Number", &number_field, row++));
    for (int k = 0; k < 4; ++k)
        out->items.push_back(make_choice_item(gear_choice(k), row++, gear_titles[k]));
    for (setting_number* n : {&b.stability, &b.auto_clutch_rpms, &b.brake_torque,
                              &b.rear_brake_torque, &b.max_dab_speed})
        out->items.push_back(make_number_item(n, row++));
    // Counting the items above, item 10 is Stability, which gets a second way into the Advanced
    // Stability page.
    out->items[10].star_target = menu_stability;
    for (setting_choice* c :
         {&b.arcade, &b.front_brake, &b.rear_brake, &b.stop_wheelies, &b.auto_shift, &b.auto_dab,
          &b.sticky_dab, &b.auto_align, &b.reverse_steering, &b.lean_indicator})
        out->items.push_back(make_choice_item(c, row++));
}

void open_list(const menu_item_def& item) {
    menu_state_record& m = menu_state;
    // The list goes back to the page that opened it, whichever page that was.
    m.list_return_page = m.menu_page;
    m.list_source = item.choice;
    m.list_title = item.list_title;
    m.list_callback = item.choice == &setup.bike ? list_choose_bike : list_set_choice;
    m.list_page = 0;
    menu_open(menu_list);
    // Set after menu_open, so the cursor always starts on Cancel.
    m.menu_item = 0;
}

void start_race() {
    settings_record& s = settings;
    menu_set_page(no_menu);
    int gates[gate_count];
    // The chosen slots are kept in race_state before the lineup is rotated.
    for (int g = 0; g < gate_count; ++g) gates[g] = s.slots[g].index;
    race_lineup lineup;
    race_lineup_from_gates(&lineup, gates);
    std::copy(gates, gates + gate_count, race_state.lineup);
    // Done before race_reset, so a connected player's session is closed before the local race is
    // set up.
    leave_session();
    lineup.record = s.record.index;
    // Minutes become seconds, then whole ticks of tick_length; the fraction of a tick is dropped.
    lineup.time_limit_ticks = (int)(s.minutes.value * 60 / tick_length);
    lineup.laps = (int)s.laps.value;
    lineup.skill = s.skill.index;
    race_reset(&lineup);
    lineup_rotate(lineup.codes, slot_count, run_settings.rotate_lineup);
    for (int g = 0; g < gate_count; ++g)
        s.slots[g].index = std::clamp(lineup.codes[g], 0, s.slots[g].count - 1);
}

void start_time_trial() {
    menu_set_page(no_menu);
    leave_session();
    race_lineup lineup{};
    lineup.time_trial = 1;
    lineup.laps = 1000;
    lineup.skill = settings.skill.index;
    race_reset(&lineup);
}

void list_choose(int slot) {
    menu_state_record& m = menu_state;
    int index = slot + list_group_size * m.list_page;
    setting_choice* source = m.list_source;
    int back = m.list_return_page;
    int callback = m.list_callback;
    // The index is checked against the list before it is used; a slot past the end does nothing.
    if (!source || index < 0 || index >= source->count) return;
    source->index = index;
    // The setup's choices go back into the setup before its page reads them again.
    if (callback == list_choose_bike || back == menu_bike_setup) setup_choices_write();
    menu_open(back);
}

void list_refill(int group) {
    menu_state_record& m = menu_state;
    int count = m.list_source ? m.list_source->count : 0;
    // Prev on the first page stays on it, and Next on the last page stays on it.
    m.list_page = std::clamp(group, 0, list_last_group(count));
}

} // namespace

void apply_setup_to_ridden_bike() {
    // Mid-ride too; a watched robot, remote rider or ghost keeps its own.
    if (viewed_is_local()) bike_apply_setup(viewed_bike());
}

menu_item_def make_button(const char* label, int row, int target, int action) {
    // Every field not set below starts zeroed: no choice, number, binding or text.
    menu_item_def d{};
    d.kind = item_button;
    d.label = label;
    d.target = target;
    d.action = action;
    d.enabled = 1;
    d.row = row;
    return d;
}
menu_item_def make_choice_item(setting_choice* c, int row, const char* list_title) {
    menu_item_def d = make_button(c->label, row);
    d.kind = item_choice;
    d.choice = c;
    d.list_title = list_title;
    return d;
}
menu_item_def make_number_item(setting_number* n, int row) {
    menu_item_def d = make_button(n->label, row);
    d.kind = item_number;
    d.number = n;
    return d;
}
menu_item_def make_binding_item(control_binding* b, int row) {
    menu_item_def d = make_button(b->label, row);
    d.kind = item_binding;
    d.binding = b;
    return d;
}

// A connected player starting a race of his own leaves the server first.
void leave_session() {
    if (!session_connected()) return;
    session_disconnect();
    session_reset();
}

int list_last_group(int count) {
    // One full group of names gives last group 0, one name more gives 1; no names also gives 0.
    return count > 0 ? (count + list_group_size - 1) / list_group_size - 1 : 0;
}

// Entry i moves to i + turn, wrapping: four codes a, b, c, d turned by -1 become b, c, d, a.
void lineup_rotate(int* codes, int count, int turn) {
    if (count <= 0) return;
    std::vector<int> was(codes, codes + count);
    int t = ((turn % count) + count) % count;
    for (int i = 0; i < count; ++i) codes[(i + t) % count] = was[i];
}

void menu_page_build(int page, menu_page_items* out) {
    // Cleared first, so a page with no builder ends up with no title and no items.
    out->title = nullptr;
    out->items.clear();
    switch (page) {
    case menu_main: return build_main(out);
    case menu_new_race: return build_new_race(out);
    case menu_list: return build_list(out);
    case menu_time_trial: return build_time_trial(out);
    case menu_bike_setup: return build_bike_setup(out);
    case menu_series_list: return build_series_list(out);
    case menu_series: return build_series(out);
    case menu_suspension: return build_suspension(out);
    case menu_stability: return build_stability(out);
    case menu_controls: return build_controls(out);
    case menu_graphics: return build_graphics(out);
    case menu_advanced_graphics: return build_advanced_graphics(out);
    default: return;
    }
}

void menu_page_entered(int page) {
    if (page == menu_bike_setup) setup_choices_read();
}

// The checks run in a fixed order: disabled or empty, a choice that opens a list, the series
// pages, a binding, then the actions. An item with an action never goes on to its target page.
void menu_item_activate(const menu_page_items& page, int index) {
    const menu_item_def& item = page.items[index];
    if (!item.enabled || item.empty) return;
    if (item.kind == item_choice && item.list_title) return open_list(item);
    if (series_item_activate(menu_state.menu_page, index)) return;
    if (item.kind == item_binding) return control_capture_start(item.binding);
    switch (item.action) {
    case act_start_race: return start_race();
    case act_start_time_trial: return start_time_trial();
    case act_list_prev: return list_refill(menu_state.list_page - 1);
    case act_list_next: return list_refill(menu_state.list_page + 1);
    // Cancel and Prev Page come before the first name slot.
    case act_list_name: return list_choose(index - 2);
    case act_preset_0:
    case act_preset_1:
    case act_preset_2:
    case act_preset_3:
    case act_switch_mode: return graphics_item_activate(item);
    default: break;
    }
    if (item.target != no_menu) menu_open(item.target);
}

void menu_item_changed(const menu_page_items& page, int index) {
    int p = menu_state.menu_page;
    // Suspension and stability values reach the ridden bike at once, whichever item changed.
    if (p == menu_suspension || p == menu_stability) return apply_setup_to_ridden_bike();
    if (p == menu_graphics || p == menu_advanced_graphics)
        return graphics_item_changed(page.items[index]);
    if (p != menu_bike_setup) return;
    // Stability sets the advanced values whenever its whole number changes.
    if (page.items[index].number == &bike_setup.stability) {
        double whole = std::floor(bike_setup.stability.value);
        // Moving Stability from 2.4 to 2.9 applies nothing; moving it from 2.9 to 3.1 sets the
        // advanced values.
        if (whole != setup.stability_whole) assists_apply_stability(bike_setup.stability.value);
        setup.stability_whole = whole;
    }
    setup_choices_write();
}

void menu_page_draw_extras(int page, float width) {
    graphics_page_draw_extras(page, width);
    if (page == menu_main) {
        // The notice is fully drawn until the game clock reaches 9, then fades out by 10.
        float a = std::clamp((float)(10 - race_state.game_clock), 0.0f, 1.0f);
        const char* lines[2] = {"Although this software depicts real objects and places, it is not",
                                "endorsed by or affiliated with any of the subjects depicted."};
        constexpr float scale = 0.75f;
        for (int i = 0; i < 2; ++i) {
            gl.PushMatrix();
            // Lines are spaced by the scale because each scaled line is only 0.75 rows tall. The
            // width is divided by the scale so that the lines stay centred across the whole page.
            gl.Translatef(0, -21.5f - i * scale, 0);
            gl.Scalef(scale, scale, 1);
            text_centred(0.85f, 0.85f, 0.85f, a, 0, width / scale, lines[i]);
            gl.PopMatrix();
        }
    } else if (page == menu_series) {
        draw_standings();
    } else if (page == menu_quit) {
        gl.PushMatrix();
        gl.Translatef(0, -12, 0);
        // Doubled text needs half the width to stay centred on the page.
        gl.Scalef(2, 2, 1);
        text_centred(1, 1, 1, 1, 0, width / 2, "Tarvik");
        gl.PopMatrix();
        gl.PushMatrix();
        gl.Translatef(0, -16, 0);
        text_centred(0.85f, 0.85f, 0.85f, 1, 0, width,
                     "Press any key to exit or ESC to keep playing");
        gl.PopMatrix();
    }
}
