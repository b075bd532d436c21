// tests/bike/catalogue_test.cpp — every model of the catalogue against its row of the model
// table, the torque curves against their rules, the lookup fallback and the paint helpers.
#include "bike/catalogue.h"
#include "bike/paint.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Fills gear_ratio[5] in the rows of five-speed models; it is compared with EXPECT_FLOAT_EQ like
// any other ratio, so the catalogue must hold -1 in that slot as well.
constexpr float no = -1;

// One expected catalogue entry. Rows sit in catalogue index order, because the tests pair table[k]
// with bike_info_at(k); moving a model in the catalogue means moving its row here too.
struct model_row {
    const char* name;
    const char* class_name;
    // Place in the player list, counted from 1; across the rows the positions cover 1 to 45 with
    // no gaps or repeats, which is why 0 and 46 are tested as out of range.
    int list_position;
    const char* prefix;
    // Builds the frame, front plate and texture paths as "@" + base + suffix; the rs50 rows borrow
    // the 125 bases and prefixes.
    const char* base;
    // Non-null only for yz250f_se(2006), which shares yz250f's models but has its own texture.
    const char* texture_base;
    float primary_ratio;
    float front_sprocket, rear_sprocket;
    float gear_ratio[6];
    float engine_inertia;
    float downshift_rpm, upshift_rpm;
    // Full-throttle maximum in torque units; peak_rpm and zero_rpm are torque-table indices times
    // 500, so both must be multiples of 500.
    float peak;
    int peak_rpm;
    int zero_rpm;
};

// clang-format off
const model_row table[] = {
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

bool four_stroke(const std::string& c) {
    // 350sxf(2013) is in class "250f" and 350sxf(2011) in "450f", so both count as four-stroke
    // here.
    return c == "450f" || c == "250f";
}

// The closed-throttle rule of the class, entry by entry.
float closed_rule(const std::string& c, int i) {
    // Entries 0 to 3 (0 to 1500 rpm) are 2, 2, 1, 0 in every class; this returns before the
    // halving below, so the 50 class shares them.
    const float start[] = {2, 2, 1, 0};
    if (i < 4) return start[i];
    // Falls by one every two entries: i=4 and i=5 give -1, i=6 and i=7 give -2, and so on.
    if (four_stroke(c)) return -std::floor((i - 2) / 2.0f);
    // Covers entries 4 to 21 of the two-stroke classes, one value per entry.
    const float two_stroke[] = {-1, -1.2f,  -1.4f,  -1.6f, -1.8f, -2, -2.25f, -2.5f, -2.75f,
                                -3, -3.33f, -3.67f, -4,    -5,    -6, -7,     -8,    -9};
    // Past entry 21, (i - 22) / 2 is integer division, so the value drops by one every two
    // entries: i=22 and i=23 give -10, i=24 gives -11.
    float v = i < 22 ? two_stroke[i - 4] : -10 - (i - 22) / 2;
    // Only the two-stroke part is halved for the 50 class: entry 4 gives -0.5 instead of -1.
    return c == "50" ? v / 2 : v;
}

// Where the full-throttle tail ends at 24,500 rpm.
float tail_end(const model_row& m) {
    // Value of the last open-throttle entry, index torque_entries - 1.
    std::string c = m.class_name;
    // The name test lets 350sxf(2013), whose class is "250f", end like the 450s; strncmp compares
    // only the first six characters, so both 350sxf years match.
    if (c == "450f" || strncmp(m.name, "350sxf", 6) == 0) return -34;
    if (c == "125") return -11;
    if (c == "50") return -5.5f;
    return -23.5f;
}

TEST(catalogue, every_model_matches_its_row) {
    // A model added to the catalogue without a row here, or the reverse, stops the test before any
    // per-model check runs.
    ASSERT_EQ(std::size(table), (size_t)bike_model_count);
    for (int k = 0; k < bike_model_count; k++) {
        const model_row& m = table[k];
        SCOPED_TRACE(m.name);
        const bike_info* b = bike_info_at(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, m.name); // in catalogue order
        // An exact name gives the same object from find and from lookup, so lookup returns a
        // reference into the catalogue and not a fallback.
        EXPECT_EQ(b, bike_info_find(m.name));
        EXPECT_EQ(b, &bike_info_lookup(m.name));
        EXPECT_EQ(b->class_name, m.class_name);
        EXPECT_FLOAT_EQ(b->primary_ratio, m.primary_ratio);
        EXPECT_EQ(b->front_sprocket, m.front_sprocket);
        EXPECT_EQ(b->rear_sprocket, m.rear_sprocket);
        for (int g = 0; g < 6; g++) EXPECT_FLOAT_EQ(b->gear_ratio[g], m.gear_ratio[g]) << g;
        EXPECT_FLOAT_EQ(b->engine_inertia, m.engine_inertia);
        EXPECT_EQ(b->downshift_rpm, m.downshift_rpm);
        EXPECT_EQ(b->upshift_rpm, m.upshift_rpm);
        bool fifty = std::string(m.class_name) == "50";
        // Only the 50 class has its own clutch values; every other class uses 7500 and 0.75.
        EXPECT_EQ(b->clutch_stiffness, fifty ? 1200 : 7500);
        EXPECT_EQ(b->clutch_damping, fifty ? 1 : 0.75f);
        EXPECT_EQ(b->frame_model, std::string("@") + m.base + "_frame.rw");
        EXPECT_EQ(b->front_plate_model, std::string("@") + m.base + "_front_plate.rw");
        EXPECT_EQ(b->bike_texture,
                  std::string("@") + (m.texture_base ? m.texture_base : m.base) + ".png");
        EXPECT_EQ(b->rider_model, "@rider_body.rw"); // shared
        // Checked against weight_group_of rather than a column of the table, so the mass rule
        // lives in one place.
        EXPECT_EQ(b->frame_mass, weight_group_of(m.name, m.class_name).frame_mass);

        // Full throttle: the first maximum is the peak at its rpm; the first entry from
        // 3000 rpm without torque is at the "no torque from" rpm; the tail's end.
        const float* open = b->torque_open;
        // The strict > keeps the earliest index among equal maxima, so a flat top reports its
        // first rpm.
        int top = 0;
        for (int i = 1; i < torque_entries; i++)
            if (open[i] > open[top]) top = i;
        EXPECT_EQ(open[top], m.peak);
        EXPECT_EQ(top * 500, m.peak_rpm);
        // Starts at index 6 (3000 rpm), so the low-rpm entries are skipped. If no entry is at or
        // below zero, zero ends at torque_entries and the rpm matches no row.
        int zero = 6;
        while (zero < torque_entries && open[zero] > 0) zero++;
        EXPECT_EQ(zero * 500, m.zero_rpm);
        // The first open entry is 5 in every class except 50, where it is 1.
        EXPECT_EQ(open[0], fifty ? 1 : 5);
        EXPECT_FLOAT_EQ(open[torque_entries - 1], tail_end(m));
        // Every closed-throttle entry must follow closed_rule, the start entries included.
        for (int i = 0; i < torque_entries; i++)
            EXPECT_FLOAT_EQ(b->torque_closed[i], closed_rule(m.class_name, i)) << i;
    }
}

TEST(catalogue, player_list_and_prefixes) {
    for (const model_row& m : table) {
        // Positions run from 1; the same position gives both the display name and the texture
        // prefix.
        EXPECT_STREQ(bike_list_name(m.list_position), m.name);
        EXPECT_STREQ(bike_texture_prefix(m.list_position), m.prefix);
        EXPECT_EQ(bike_list_position(m.name), m.list_position);
    }
    // bike_list_names() is indexed from 0, so element 0 holds position 1.
    EXPECT_STREQ(bike_list_names()[0], "450sxf(2013)");
    // Position 0 is below the list and gives nullptr rather than the first model.
    EXPECT_EQ(bike_list_name(0), nullptr);
    // 46 is one past the last position.
    EXPECT_EQ(bike_texture_prefix(46), nullptr);
    // Name lookup is case-sensitive; the upper-case name finds nothing.
    EXPECT_EQ(bike_info_find("CRF450(2013)"), nullptr); // case counts
}

// Values the torque tables give at chosen speeds: the written-out curves as given, and the
// tails' first values after the zero.
TEST(catalogue, torque_values_at_chosen_speeds) {
    struct case_row {
        const char* model;
        int rpm;
        float torque;
    } cases[] = {
        {"crf450(2013)", 3500, 14.1f},
        {"crf450(2013)", 11500, 14.4f},
        {"crf450(2013)", 12500, -10},
        {"crf450(2013)", 13000, -11},
        {"450sxf(2011)", 13000, -11},
        {"350sxf(2013)", 14000, -13},
        {"350sxf(2011)", 12500, -10},
        {"cr250(2007)", 4500, 21.83f},
        {"kx250(2006)", 11000, -10},
        {"crf250(2013)", 14500, -13.5f},
        {"kx250f(2009)", 14500, -13.5f},
        {"yz250f(2008)", 14000, -13},
        {"crf250(2007)", 14000, -13},
        {"cr125", 12500, 2.1f},
        {"cr125", 13500, 0},
        {"cr125", 14000, -1},
        {"cr125", 15000, -2},
        {"kx125", 13500, 0},
        {"rm125", 13500, 4.28f},
        {"rm125", 14000, -1},
        {"rm125", 15000, -2},
        {"rs50yz", 13000, 0.81f},
        {"rs50yz", 14000, -0.5f},
        {"rs50kx", 4500, 1},
    };
    // Each rpm is turned into a table index by rpm / 500: 3500 rpm reads entry 7 and 13000 reads
    // entry 26.
    for (const case_row& c : cases) {
        const bike_info* b = bike_info_find(c.model);
        ASSERT_NE(b, nullptr) << c.model;
        EXPECT_FLOAT_EQ(b->torque_open[c.rpm / 500], c.torque) << c.model << " at " << c.rpm;
    }
}

// The curves made by the rule rise to the peak and fall from it without a dip.
TEST(catalogue, made_curves_rise_then_fall) {
    for (int k = 0; k < bike_model_count; k++) {
        const bike_info* b = bike_info_at(k);
        const model_row& m = table[k];
        // Both indices come from the table rows, so these checks rely on
        // every_model_matches_its_row holding.
        int peak = m.peak_rpm / 500, zero = m.zero_rpm / 500;
        // These curves and the whole 50 class are written out rather than made by the rule, so
        // they may dip and are not checked here.
        if (b->name == "crf450(2013)" || b->name == "cr250(2007)" || b->name == "crf250(2013)" ||
            b->name == "cr125" || b->class_name == "50")
            continue; // measured
        // Up to the peak, >= allows flat steps.
        for (int i = 1; i <= peak; i++)
            EXPECT_GE(b->torque_open[i], b->torque_open[i - 1]) << m.name;
        // From the peak until just before the zero, each step must be strictly lower; the zero
        // entry itself is not compared.
        for (int i = peak + 1; i < zero; i++)
            EXPECT_LT(b->torque_open[i], b->torque_open[i - 1]) << m.name << " " << i;
    }
}

std::string newest_message() {
    // next is the slot the next message will fill, so the newest is the one before it. Adding the
    // ring size before the modulo keeps the index non-negative: with size 8 and next 0, (0 + 7) %
    // 8 is 7.
    return message_ring.lines[(message_ring.next + message_ring_size - 1) % message_ring_size];
}

// In the cases, names with "125" in them fall back to cr125, and the rest, the empty name and a
// wrong-case 450 included, fall back to kx250f(2013).
TEST(catalogue, lookup_falls_back_with_a_message) {
    struct case_row {
        const char* asked;
        const char* chosen;
    } cases[] = {{"sx125(1999)", "cr125"},
                 {"125", "cr125"},
                 {"yz250f", "kx250f(2013)"},
                 {"", "kx250f(2013)"},
                 {"KX450F(2013)", "kx250f(2013)"}};
    for (const case_row& c : cases) {
        EXPECT_EQ(bike_info_lookup(c.asked).name, c.chosen) << c.asked;
        // The lookup must leave this exact phrase in the newest message, with the asked name and
        // the chosen name quoted.
        EXPECT_NE(newest_message().find(std::string("bike info for '") + c.asked +
                                        "' not found using '" + c.chosen + "' instead"),
                  std::string::npos)
            << newest_message();
    }
    // Names are cut to 20 characters in the message.
    bike_info_lookup("a-very-long-model-name-indeed");
    // "a-very-long-model-na" is the first 20 characters of the asked name.
    EXPECT_NE(newest_message().find("'a-very-long-model-na' not"), std::string::npos);
}

// In the cases, the colour is the text between the first and second dash of the texture's file
// name; dashes in folder names do not count. The colour is put before the model's extension, and a
// model path without an extension after its last "/" gives "". An empty colour between two dashes
// still gives a name ending in "-.rw".
TEST(paint, painted_names) {
    struct case_row {
        const char* model;
        const char* texture;
        const char* painted; // "" for none
    } cases[] = {
        {"@crf450v2013_frame.rw", "@crf450v2013-red-team.png", "@crf450v2013_frame-red.rw"},
        {"@crf450v2013_frame.rw", "@paints/crf450v2013-blue-x.png", "@crf450v2013_frame-blue.rw"},
        {"@crf450v2013_frame.rw", "@crf450v2013.png", ""},                  // no dash
        {"@crf450v2013_frame.rw", "@crf450v2013-red.png", ""},              // one dash
        {"@crf450v2013_frame.rw", "@my-paint-box/crf450v2013-red.png", ""}, // folder dashes
        {"@crf450v2013_frame.rw", "@a-b/crf450v2013-red-x.png", "@crf450v2013_frame-red.rw"},
        {"@frame", "@crf450v2013-red-team.png", ""},      // no extension
        {"@v1.2/frame", "@crf450v2013-red-team.png", ""}, // "/" after the last "."
        {"@crf450v2013_frame.rw", "@x--y.png", "@crf450v2013_frame-.rw"},
    };
    for (const case_row& c : cases)
        EXPECT_EQ(painted_name(c.model, c.texture, ".rw"), c.painted)
            << c.model << " " << c.texture;
}

// A paint in a folder of its own: its models are looked for beside the default ones, then in
// the paint's folder.
TEST(paint, models_of_a_paint_folder) {
    // The texture sits in its own folder, "@paints/".
    const char* texture = "@paints/crf450v2013-blue-x.png";
    std::string beside = painted_name("@crf450v2013_frame.rw", texture, ".rw");
    EXPECT_EQ(beside, "@crf450v2013_frame-blue.rw");
    // The folder part of the painted name is replaced by the texture's folder; the file name is
    // kept.
    EXPECT_EQ(painted_name_in_texture_folder(beside, texture), "@paints/crf450v2013_frame-blue.rw");
    // Any folder on the model name is replaced, not only a missing one.
    EXPECT_EQ(painted_name_in_texture_folder("@models/a_frame-blue.rw", texture),
              "@paints/a_frame-blue.rw");
    // A texture with no folder gives "", so there is no second place to look.
    EXPECT_EQ(painted_name_in_texture_folder(beside, "@crf450v2013-blue-x.png"), "");
    EXPECT_EQ(painted_name_in_texture_folder("", texture), "");
}

// Defaults are a white background and a black foreground. Each number is held to 0..1 and scaled
// by 255 without rounding up: 2 gives 255, -1 gives 0 and 0.5 gives 127, not 128. A tag with two
// numbers, or with a NaN or an infinite number, leaves that colour at its default. Tags can appear
// in any order, after other text, and with spaces after the commas.
TEST(paint, plate_colours_from_the_info_text) {
    struct case_row {
        const char* info;
        uint8_t background[3], foreground[3];
    } cases[] = {
        {"", {255, 255, 255}, {0, 0, 0}},
        {"[numberbackground:2,0.5,-1]", {255, 127, 0}, {0, 0, 0}},
        {"x [numberforeground:0.2,0.4,1] [numberbackground:0,0,0]", {0, 0, 0}, {51, 102, 255}},
        {"[numberbackground:0.5,0.5]", {255, 255, 255}, {0, 0, 0}}, // two numbers
        {"[numberbackground:nan,0,0]", {255, 255, 255}, {0, 0, 0}}, // not finite
        {"[numberforeground:inf,0,0]", {255, 255, 255}, {0, 0, 0}},
        {"[numberbackground: 1, 0, 0]", {255, 0, 0}, {0, 0, 0}},
    };
    for (const case_row& c : cases) {
        plate_colours p = plate_colours_from_info(c.info);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(p.background[i], c.background[i]) << c.info << " " << i;
            EXPECT_EQ(p.foreground[i], c.foreground[i]) << c.info << " " << i;
        }
    }
}

// The plate number keeps at most its first seven characters, and a null text gives an empty
// string.
TEST(paint, number_text_is_cut_to_seven) {
    EXPECT_EQ(plate_number_text("123456789"), "1234567");
    EXPECT_EQ(plate_number_text("42"), "42");
    EXPECT_EQ(plate_number_text(nullptr), "");
}

} // namespace
