// bike/catalogue.cpp — the catalogue: one row a model, in catalogue order. A row holds what
// sets the model apart; everything else comes from the shared values and the weight group.
#include "bike/catalogue.h"

#include "platform/messages.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A gear ratio of -1 fills each gear slot past the model's last gear; rows with five gears carry
// it as the last of their six values.
constexpr float no = -1; // the model has no such gear

// One model's own values; make_entry fills every other field of bike_info from the shared values
// and the model's weight group. list_position must be distinct across rows and lie in
// 1..bike_model_count, because list_order writes order[list_position - 1] for each row. Several
// rows share a prefix and base (each rs50 row uses a 125's, e.g. rs50cr uses "cr125-" and
// "cr125"), so they share those files. A null texture_base means the texture is named after base.
struct catalogue_row {
    const char* name;
    const char* class_name;
    int list_position;        // in the player's bike list, 1 = first
    const char* prefix;       // graphics prefix of that list position
    const char* base;         // file base of the model's own files
    const char* texture_base; // of its default bike texture, when not the file base
    float primary_ratio;
    float front_sprocket, rear_sprocket;
    float gear_ratio[gear_slots];
    float engine_inertia;
    float downshift_rpm, upshift_rpm;
    float peak_torque;
    int peak_rpm;
    int zero_rpm; // no torque from here on
};

// clang-format off
const catalogue_row rows[bike_model_count] = {
    // name, class, list, prefix, base, texture base, primary, sprockets, gears,
    // inertia, down / up rpm, peak torque at rpm, no torque from
    {"crf450(2013)", "450f", 2, "crf450v2013-", "crf450v2013", nullptr, 2.7391f, 13, 48, {1.8f, 1.4706f, 1.2353f, 1.05f, 0.9091f, no}, 0.00885009765625f, 6000, 10500, 31, 7000, 12000},
    {"kx450f(2013)", "450f", 3, "kx450f-", "kx450f", nullptr, 2.7273f, 13, 50, {1.75f, 1.4118f, 1.1875f, 1, 0.875f, no}, 0.00885009765625f, 6000, 10500, 31.2f, 7000, 12000},
    {"rmz450(2013)", "450f", 4, "rmz450-", "rmz450", nullptr, 2.625f, 13, 50, {1.8f, 1.4706f, 1.2353f, 1.05f, 0.9091f, no}, 0.00885009765625f, 6000, 10500, 33.3f, 7500, 12000},
    {"yz450f(2013)", "450f", 5, "yz450f-", "yz450f", nullptr, 2.6522f, 13, 48, {1.9286f, 1.5333f, 1.2778f, 1.0909f, 0.9524f, no}, 0.00885009765625f, 6000, 10500, 29.7f, 7500, 12000},
    {"450sxf(2013)", "450f", 1, "450sxfv2013-", "450sxfv2013", nullptr, 2.375f, 14, 50, {2, 1.6667f, 1.4f, 1.1818f, 1, no}, 0.00885009765625f, 6000, 10500, 33.9f, 7500, 12000},
    {"350sxf(2013)", "250f", 6, "350sxfv2013-", "350sxfv2013", nullptr, 3.0417f, 14, 50, {2, 1.625f, 1.3333f, 1.1429f, 0.9545f, no}, 0.0068359375f, 6000, 10500, 27.1f, 8500, 13500},
    {"crf450(2011)", "450f", 8, "crf450-", "crf450", nullptr, 2.7391f, 13, 48, {1.8f, 1.4706f, 1.2353f, 1.05f, 0.9091f, no}, 0.00885009765625f, 6000, 10500, 34.6f, 6500, 12000},
    {"kx450f(2011)", "450f", 9, "kx450f-", "kx450f", nullptr, 2.7273f, 13, 50, {1.75f, 1.4118f, 1.1875f, 1, 0.875f, no}, 0.00885009765625f, 6000, 10500, 35.8f, 6500, 12000},
    {"rmz450(2011)", "450f", 10, "rmz450-", "rmz450", nullptr, 2.625f, 13, 50, {1.8f, 1.4706f, 1.2353f, 1.05f, 0.9091f, no}, 0.00885009765625f, 6000, 10500, 36.1f, 7000, 12000},
    {"yz450f(2011)", "450f", 11, "yz450f-", "yz450f", nullptr, 2.6522f, 13, 48, {1.9286f, 1.5333f, 1.2778f, 1.0909f, 0.9524f, no}, 0.00885009765625f, 6000, 10500, 33, 7000, 12000},
    {"450sxf(2011)", "450f", 7, "450sxf-", "450sxf", nullptr, 2.5517f, 14, 52, {2.125f, 1.6316f, 1.3f, 1.087f, 0.9231f, no}, 0.00885009765625f, 6000, 10500, 35.4f, 7500, 12500},
    {"350sxf(2011)", "450f", 12, "350sxf-", "350sxf", nullptr, 3.0417f, 14, 50, {2, 1.625f, 1.3333f, 1.1429f, 0.9545f, no}, 0.0068359375f, 6000, 10500, 27.7f, 8000, 12000},
    {"250sx(2012)", "250", 13, "250sx-", "250sx", nullptr, 2.7692f, 13, 48, {2, 1.6f, 1.3333f, 1.1429f, 0.9545f, no}, 0.0068359375f, 6000, 9000, 32.58f, 8000, 10500},
    {"cr250(2007)", "250", 14, "cr250-", "cr250", nullptr, 3, 13, 49, {1.8f, 1.4706f, 1.2105f, 1, 0.8696f, no}, 0.0068359375f, 6000, 9000, 32.84f, 7500, 10500},
    {"kx250(2006)", "250", 15, "kx250-", "kx250", nullptr, 3, 13, 51, {1.8f, 1.4375f, 1.1765f, 1, 0.8696f, no}, 0.0068359375f, 6000, 9000, 32.07f, 7500, 10500},
    {"rm250(2008)", "250", 16, "rm250-", "rm250", nullptr, 3, 13, 50, {1.8f, 1.4706f, 1.2105f, 1, 0.8696f, no}, 0.0068359375f, 6000, 9000, 31.51f, 7500, 10500},
    {"yz250(2012)", "250", 17, "yz250-", "yz250", nullptr, 3, 14, 50, {1.9286f, 1.5333f, 1.2778f, 1.0909f, 0.9524f, no}, 0.0068359375f, 6000, 9000, 29.9f, 7500, 10500},
    {"crf250(2013)", "250f", 19, "crf250v2010-", "crf250v2010", nullptr, 3.1667f, 13, 49, {2.3571f, 1.8824f, 1.55f, 1.3333f, 1.1364f, no}, 0.0048828125f, 8000, 12500, 18.65f, 9000, 14000},
    {"kx250f(2013)", "250f", 20, "kx250fv2013-", "kx250fv2013", nullptr, 3.35f, 13, 50, {2.1429f, 1.75f, 1.4444f, 1.2353f, 1.0455f, no}, 0.0048828125f, 8000, 12500, 19.18f, 8500, 14000},
    {"rmz250(2013)", "250f", 21, "rmz250v2010-", "rmz250v2010", nullptr, 3.3158f, 13, 49, {2.1538f, 1.7647f, 1.4706f, 1.2381f, 1.0909f, no}, 0.0048828125f, 8000, 12500, 18.52f, 8500, 14000},
    {"yz250f(2013)", "250f", 22, "yz250fv2010-", "yz250fv2010", nullptr, 3.3529f, 13, 50, {2.1429f, 1.75f, 1.4444f, 1.2222f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 18.68f, 8000, 14000},
    {"250sxf(2013)", "250f", 18, "250sxfv2013-", "250sxfv2013", nullptr, 3.0417f, 13, 50, {2.4615f, 2, 1.6471f, 1.3684f, 1.1905f, 1.0909f}, 0.0048828125f, 8000, 12500, 18.87f, 8500, 14000},
    {"crf250(2009)", "250f", 24, "crf250-", "crf250", nullptr, 3.1667f, 13, 51, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 20.39f, 8500, 14000},
    {"kx250f(2009)", "250f", 25, "kx250f-", "kx250f", nullptr, 3.35f, 13, 48, {2.1429f, 1.7857f, 1.4444f, 1.2f, 1.0526f, no}, 0.0048828125f, 8000, 12500, 19.79f, 8000, 14000},
    {"rmz250(2009)", "250f", 26, "rmz250-", "rmz250", nullptr, 3.2105f, 13, 48, {2.1538f, 1.7647f, 1.4706f, 1.2381f, 1.0909f, no}, 0.0048828125f, 8000, 12500, 20.24f, 8500, 14000},
    {"yz250f(2009)", "250f", 27, "yz250f-", "yz250f", nullptr, 3.3529f, 13, 48, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 20.07f, 8500, 14000},
    {"250sxf(2009)", "250f", 23, "250sxf-", "250sxf", nullptr, 3.0909f, 13, 48, {2.4615f, 2, 1.6471f, 1.3684f, 1.1905f, 1.0909f}, 0.0048828125f, 8000, 12500, 20.19f, 8500, 14000},
    {"crf250(2008)", "250f", 28, "crf250-", "crf250", nullptr, 3.1667f, 13, 51, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 19.1f, 9500, 13500},
    {"kx250f(2008)", "250f", 29, "kx250f-", "kx250f", nullptr, 3.35f, 13, 48, {2.1429f, 1.7857f, 1.4444f, 1.2f, 1.0526f, no}, 0.0048828125f, 8000, 12500, 19, 8500, 13500},
    {"rmz250(2008)", "250f", 30, "rmz250-", "rmz250", nullptr, 3.2105f, 13, 48, {2.1538f, 1.7647f, 1.4706f, 1.2381f, 1.0909f, no}, 0.0048828125f, 8000, 12500, 19.3f, 8500, 13500},
    {"yz250f(2008)", "250f", 31, "yz250f-", "yz250f", nullptr, 3.3529f, 13, 48, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 19, 8500, 13500},
    {"cr125", "125", 38, "cr125-", "cr125", nullptr, 3.15f, 13, 52, {2.3571f, 1.8667f, 1.5789f, 1.2941f, 1.1333f, no}, 0.0048828125f, 9400, 12000, 15.97f, 10000, 13000},
    {"kx125", "125", 39, "kx125-", "kx125", nullptr, 3.2f, 13, 51, {2.3846f, 1.8571f, 1.5294f, 1.2941f, 1.125f, 1}, 0.0048828125f, 9400, 12000, 16.81f, 9500, 13000},
    {"rm125", "125", 40, "rm125-", "rm125", nullptr, 3.3684f, 12, 50, {2.0714f, 1.6875f, 1.4444f, 1.2f, 1.0526f, 0.95f}, 0.0048828125f, 9400, 12000, 16.51f, 10500, 14000},
    {"yz125", "125", 41, "yz125-", "yz125", nullptr, 3.3684f, 13, 48, {2.3846f, 1.9333f, 1.5882f, 1.3529f, 1.2f, 1.0952f}, 0.0048828125f, 9400, 12000, 15.86f, 10000, 13000},
    {"125sx", "125", 37, "125sx-", "125sx", nullptr, 3.0435f, 13, 50, {2.4615f, 2, 1.6471f, 1.4f, 1.2105f, 1.0909f}, 0.0048828125f, 9400, 12000, 17.41f, 10500, 13000},
    {"crf250(2007)", "250f", 32, "crf250-", "crf250", nullptr, 3.1667f, 13, 51, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 19, 8000, 13500},
    {"kx250f(2007)", "250f", 33, "kx250f-", "kx250f", nullptr, 3.35f, 13, 48, {2.1429f, 1.7857f, 1.4444f, 1.2f, 1.0526f, no}, 0.0048828125f, 8000, 12500, 19.6f, 8000, 13500},
    {"rmz250(2007)", "250f", 34, "rmz250-", "rmz250", nullptr, 3.2105f, 13, 48, {2.1538f, 1.7647f, 1.4706f, 1.2381f, 1.0909f, no}, 0.0048828125f, 8000, 12500, 19.9f, 8000, 13500},
    {"yz250f(2007)", "250f", 35, "yz250f-", "yz250f", nullptr, 3.3529f, 13, 48, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 18.3f, 8000, 13500},
    {"yz250f_se(2006)", "250f", 36, "yz250f_se-", "yz250f", "yz250f_se", 3.3529f, 13, 48, {2.1429f, 1.75f, 1.45f, 1.2273f, 1.0417f, no}, 0.0048828125f, 8000, 12500, 18.3f, 8000, 13500},
    {"rs50cr", "50", 42, "cr125-", "cr125", nullptr, 3.7143f, 12, 55, {3.0909f, 2, 1.5f, 1.2f, 1.0455f, 0.9565f}, 0.0011935764f, 9400, 12000, 4.31f, 9500, 13500},
    {"rs50kx", "50", 43, "kx125-", "kx125", nullptr, 3.7143f, 12, 55, {3.0909f, 2, 1.5f, 1.2f, 1.0455f, 0.9565f}, 0.0011935764f, 9400, 12000, 4.31f, 9500, 13500},
    {"rs50rm", "50", 44, "rm125-", "rm125", nullptr, 3.7143f, 12, 55, {3.0909f, 2, 1.5f, 1.2f, 1.0455f, 0.9565f}, 0.0011935764f, 9400, 12000, 4.31f, 9500, 13500},
    {"rs50yz", "50", 45, "yz125-", "yz125", nullptr, 3.7143f, 12, 55, {3.0909f, 2, 1.5f, 1.2f, 1.0455f, 0.9565f}, 0.0011935764f, 9400, 12000, 4.31f, 9500, 13500},
};
// clang-format on

std::string game_name(const char* base, const char* suffix) {
    // For example base "crf450v2013" and suffix "_frame.rw" give "@crf450v2013_frame.rw".
    return std::string("@") + base + suffix;
}

// Layers three sources in order: bike_info_shared() first, then the weight group's masses and
// spring and rebound values, then the row's drive-train values, each later one overwriting. name
// and class_name are set before weight_group_of, which is given them to choose the group.
bike_info make_entry(const catalogue_row& r) {
    bike_info b = bike_info_shared();
    b.name = r.name;
    b.class_name = r.class_name;
    const weight_group& g = weight_group_of(b.name, b.class_name);
    b.frame_mass = g.frame_mass;
    b.fork_mass = g.fork_mass;
    b.fork_spring_min = g.fork_spring_min;
    b.fork_spring_max = g.fork_spring_max;
    b.fork_rebound_base = g.fork_rebound_base;
    b.swingarm_arm_mass = g.swingarm_arm_mass;
    b.shock_spring_min = g.shock_spring_min;
    b.shock_spring_max = g.shock_spring_max;
    b.shock_rebound_base = g.shock_rebound_base;
    b.rider_mass = g.rider_mass;
    b.primary_ratio = r.primary_ratio;
    b.front_sprocket = r.front_sprocket;
    b.rear_sprocket = r.rear_sprocket;
    for (int i = 0; i < gear_slots; i++) b.gear_ratio[i] = r.gear_ratio[i];
    b.engine_inertia = r.engine_inertia;
    // The 50s' light clutch would chatter with the big bikes' spring.
    bool fifty = b.class_name == "50";
    b.clutch_stiffness = fifty ? 1200 : 7500;
    b.clutch_damping = fifty ? 1 : 0.75f;
    // The closed-throttle curve depends only on the class; the open one on the row's peak, its rpm
    // and the zero rpm. For crf450(2013) that is 31 at 7000 rpm, with no torque from 12000.
    torque_closed_curve(r.class_name, b.torque_closed);
    torque_open_curve({r.name, r.class_name, r.peak_torque, r.peak_rpm, r.zero_rpm}, b.torque_open);
    b.downshift_rpm = r.downshift_rpm;
    b.upshift_rpm = r.upshift_rpm;
    // Two rows with the same base, such as kx450f(2013) and kx450f(2011), load the same model
    // files.
    b.frame_model = game_name(r.base, "_frame.rw");
    b.fork_upper_model = game_name(r.base, "_fork_upper.rw");
    b.fork_lower_model = game_name(r.base, "_fork_lower.rw");
    b.swingarm_model = game_name(r.base, "_swingarm.rw");
    b.side_plates_model = game_name(r.base, "_side_plates.rw");
    b.front_plate_model = game_name(r.base, "_front_plate.rw");
    // Only yz250f_se(2006) sets texture_base: its parts load as "@yz250f_frame.rw" and so on,
    // while its texture is "@yz250f_se.png".
    b.bike_texture = game_name(r.texture_base ? r.texture_base : r.base, ".png");
    return b;
}

// Built once, on the first call, from rows in catalogue order, so entries()[i] comes from rows[i].
// The static vector is never changed afterwards, so the pointers and references that bike_info_at,
// bike_info_find and bike_info_lookup hand out stay valid for the rest of the run.
const std::vector<bike_info>& entries() {
    static const std::vector<bike_info> all = [] {
        std::vector<bike_info> v;
        for (const catalogue_row& r : rows) v.push_back(make_entry(r));
        return v;
    }();
    return all;
}

// Catalogue index by list position - 1.
const int* list_order() {
    // Inverts list_position: order[p - 1] is the row index shown at list position p. For example
    // rows[4] "450sxf(2013)" has list position 1, so order[0] = 4, and rows[0] "crf450(2013)" has
    // position 2, so order[1] = 0. It is filled on the first call and read unchanged after that.
    static int order[bike_model_count];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < bike_model_count; i++) order[rows[i].list_position - 1] = i;
        made = true;
    }
    return order;
}

// The range check comes before the table lookup, so positions 0 or 46 give null instead of
// indexing outside order. Position 45 gives rows[44], "rs50yz".
const catalogue_row* row_at_position(int list_position) {
    if (list_position < 1 || list_position > bike_model_count) return nullptr;
    return &rows[list_order()[list_position - 1]];
}

} // namespace

// The index follows catalogue order, not the player's list: index 0 is crf450(2013), which sits at
// list position 2.
const bike_info* bike_info_at(int index) {
    if (index < 0 || index >= bike_model_count) return nullptr;
    return &entries()[index];
}

// A linear scan by exact string match. The row names are distinct, so at most one entry matches. A
// retired name such as "crf250" finds nothing here unless it is first passed through
// bike_current_name.
const bike_info* bike_info_find(const char* name) {
    if (!name) return nullptr;
    for (const bike_info& b : entries())
        if (b.name == name) return &b;
    return nullptr;
}

// Names of models that later got a year; setups written before, and the robot roster, still
// carry them.
const char* bike_current_name(const char* name) {
    // Each pair maps a name without a year to its (2008) model. name must not be null, since it
    // goes to strcmp unchecked.
    static const char* const retired[][2] = {{"crf250", "crf250(2008)"},
                                             {"kx250f", "kx250f(2008)"},
                                             {"rmz250", "rmz250(2008)"},
                                             {"yz250f", "yz250f(2008)"}};
    for (const auto& r : retired)
        if (strcmp(name, r[0]) == 0) return r[1];
    return name;
}

// With the rows as they stand, a name holding "125" falls back to "cr125", the first name
// containing "125" in catalogue order. Any other name, including null, falls back to
// "kx250f(2013)": the earlier "crf250(2013)" and "250sx(2012)" do not contain "250f". chosen
// starts at entry 0 only for the case where no name holds the pattern.
const bike_info& bike_info_lookup(const char* name) {
    if (const bike_info* b = bike_info_find(name)) return *b;
    const char* pattern = name && strstr(name, "125") ? "125" : "250f";
    const bike_info* chosen = &entries()[0];
    for (const bike_info& b : entries())
        if (b.name.find(pattern) != std::string::npos) {
            chosen = &b;
            break;
        }
    // The %.20s limits cut each name to 20 characters, so the message always fits the 128-byte
    // buffer. A null name is shown as empty.
    char text[128];
    snprintf(text, sizeof text, "bike info for '%.20s' not found using '%.20s' instead",
             name ? name : "", chosen->name.c_str());
    print_message(text);
    return *chosen;
}

// Both list lookups go through row_at_position, so a position outside 1..45 gives null. Position
// 42 gives "rs50cr", whose prefix is "cr125-".
const char* bike_list_name(int list_position) {
    const catalogue_row* r = row_at_position(list_position);
    return r ? r->name : nullptr;
}

const char* bike_texture_prefix(int list_position) {
    const catalogue_row* r = row_at_position(list_position);
    return r ? r->prefix : nullptr;
}

// Compares the row names exactly, so a retired name such as "kx250f" gives 0, as does a null name.
int bike_list_position(const char* name) {
    if (!name) return 0;
    for (const catalogue_row& r : rows)
        if (strcmp(r.name, name) == 0) return r.list_position;
    return 0;
}

// The same static array is refilled on every call and its address returned, so an earlier result
// shows the current contents. Its strings are the rows' literals, which last for the whole run.
const char* const* bike_list_names() {
    static const char* names[bike_model_count];
    for (int p = 1; p <= bike_model_count; p++) names[p - 1] = bike_list_name(p);
    return names;
}

// The index is in catalogue order, like bike_info_at. The base is not unique to one model:
// yz250f_se(2006) returns "yz250f", and rs50cr returns "cr125".
const char* bike_file_base(int index) {
    if (index < 0 || index >= bike_model_count) return nullptr;
    return rows[index].base;
}
