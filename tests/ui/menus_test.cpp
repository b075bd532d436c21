// The menu pages driven by key codes without a window: selection at the ends, choices that
// wrap, the list page's groups (23 names, and none), text fields at their maximum, a page
// change holding off the keys of its frame, the New Race line-up turning, Bike Setup
// choosing a model, and its changes reaching the bike the player rides.
#include "ui/menu_items.h"
#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/bike_setup.h"
#include "core/gear_choices.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "support/game_folders.h"
#include "ui/menu_fixture.h"
#include "ui/ridden_bike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using menus = menu_fixture;

// Twenty-three one-letter names for the list page; the cases expect the name slots at items 2
// through 21, between Prev Page at 1 and Next Page at 22, so the first group holds twenty names
// and the second only u, v and w.
const char* const names23[23] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                                 "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w"};

// Each case opens a page at an item, presses its keys one frame apiece, then checks the page, the
// selected item and, on the list page only, the group shown.
TEST_F(menus, keys_move_and_change_items_as_the_table_says) {
    // A list source of all 23 names, used for the two-group cases and for Cancel.
    setting_choice list23 = {nullptr, "Letters", names23, 23, 0};
    // The same names with a count of zero, so every name slot is empty and only Cancel, Prev Page
    // and Next Page remain to select.
    setting_choice none = {nullptr, "Nothing", names23, 0, 0};
    struct {
        const char* what;
        setting_choice* source; // for the list page
        // The group in effect when the keys arrive; it is stored only after the page is opened.
        int list_group;
        int page, item;
        std::vector<uint32_t> keys;
        int page_after, item_after, group_after;
    } cases[] = {
        {"down on the last item keeps it", nullptr, 0, menu_main, 8, {down}, menu_main, 8, 0},
        {"up on the first item keeps it", nullptr, 0, menu_new_race, 0, {up}, menu_new_race, 0, 0},
        {"down then up", nullptr, 0, menu_time_trial, 1, {down, up}, menu_time_trial, 1, 0},
        {"a dimmed button does nothing", nullptr, 0, menu_main, 1, {enter}, menu_main, 1, 0},
        {"Time Trial opens its page", nullptr, 0, menu_main, 3, {enter}, menu_time_trial, 0, 0},
        {"23 names: down from the third of the second group reaches Next Page",
         &list23,
         1,
         menu_list,
         4,
         {down},
         menu_list,
         22,
         1},
        {"23 names: up from Next Page to the third name",
         &list23,
         1,
         menu_list,
         22,
         {up},
         menu_list,
         4,
         1},
        {"23 names: Next Page on the last group stays",
         &list23,
         1,
         menu_list,
         22,
         {enter},
         menu_list,
         22,
         1},
        {"23 names: Next Page from the first group",
         &list23,
         0,
         menu_list,
         22,
         {enter},
         menu_list,
         22,
         1},
        {"23 names: Prev Page on the first group stays",
         &list23,
         0,
         menu_list,
         1,
         {enter},
         menu_list,
         1,
         0},
        {"no names: Next Page keeps group 0", &none, 0, menu_list, 22, {enter}, menu_list, 22, 0},
        {"no names: down skips every empty slot", &none, 0, menu_list, 1, {down}, menu_list, 22, 0},
        {"no names: up from Next Page to Prev Page",
         &none,
         0,
         menu_list,
         22,
         {up},
         menu_list,
         1,
         0},
        {"Cancel returns", &list23, 0, menu_list, 0, {enter}, menu_time_trial, 0, 0},
    };
    for (const auto& c : cases) {
        // Null for the cases on other pages, so no list from an earlier case lingers.
        menu_state.list_source = c.source;
        // Cancel leads to this page, which is why the Cancel case expects Time Trial.
        menu_state.list_return_page = menu_time_trial;
        // at() ends a frame after opening, so the first key of the case is not held off by the
        // page change.
        at(c.page, c.item);
        // Set after at() so the case's group is the one in effect whatever opening the page did to
        // it; group 1 at item 4, for example, is w, the third name of the short second group.
        menu_state.list_page = c.list_group;
        // Each key gets a frame of its own, so a key that changes the page does not hold off the
        // key after it.
        for (uint32_t k : c.keys) keys({k});
        EXPECT_EQ(menu_page(), c.page_after) << c.what;
        EXPECT_EQ(menu_state.menu_item, c.item_after) << c.what;
        if (c.page_after == menu_list) {
            EXPECT_EQ(menu_state.list_page, c.group_after) << c.what;
        }
    }
}

TEST_F(menus, choices_wrap_at_both_ends_and_numbers_stay_in_range) {
    at(menu_new_race, 4); // Robot Skill: Novice, Amateur, Expert
    // Starting at Expert, the last of the three skill choices, so one step right must wrap to the
    // first.
    settings.skill.index = 2;
    keys({right});
    EXPECT_EQ(settings.skill.index, 0);
    keys({left});
    EXPECT_EQ(settings.skill.index, 2);
    keys({enter});
    EXPECT_EQ(settings.skill.index, 0) << "activation steps a choice forward";
    menu_state.menu_item = 6; // Laps 0..50
    // Laps at its maximum of 50: right must stop there rather than wrap like a choice, and left
    // drops one step to 49.
    settings.laps.value = 50;
    keys({right});
    EXPECT_EQ(settings.laps.value, 50);
    keys({left});
    EXPECT_EQ(settings.laps.value, 49);
}

// number_at turns a click x on a bar into a value on the setting's step; going by the cases, 100
// and 200 are the bar's ends, and a click outside them gives the minimum or the maximum.
TEST_F(menus, a_click_on_a_bar_sets_the_nearest_step) {
    // The expected values read the last three numbers as step, minimum and maximum: laps steps by
    // 1 over 0..50, roost by 10 over 0..1000, fine by 0.03125 over 0..1.
    setting_number laps = {"laps", "Laps", 5, 1, 0, 50};
    setting_number roost = {"roost", "Roost", 0, 10, 0, 1000};
    setting_number fine = {"fine", "Fine", 0, 0.03125, 0, 1};
    struct {
        setting_number* n;
        double x, want;
    } cases[] = {
        {&laps, 150, 25}, // the middle: the middle of the range
        {&roost, 150, 500}, {&fine, 150, 0.5},    {&laps, 103, 2}, // 1.5 steps in rounds up
        {&laps, 90, 0},                                            // before the bar: the minimum
        {&laps, 215, 50},   {&roost, 150.4, 500}, // within half a step of the middle
    };
    // Worked case: x = 103 lies 3% along the bar, 0.03 × 50 = 1.5 laps, rounded to 2; roost at
    // 150.4 gives 504, whose nearest step of 10 is 500.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(number_at(c.n, c.x, 100, 200), c.want) << c.n->label << " at " << c.x;
}

TEST_F(menus, text_fields_never_grow_past_their_maximum) {
    std::string number = "999";
    // A three-character field in overwrite mode with the cursor at 0, going by what each key below
    // does to it.
    text_field plate = {&number, 3, 1, 0, 0};
    EXPECT_TRUE(text_field_key(&plate, '1', text_key_other));
    EXPECT_EQ(number, "199") << "overwrite replaces";
    // With the cursor past the last character of a full field, overwrite has nothing to replace
    // and an insert would pass 3, so the key is refused and returns false.
    plate.cursor = 3;
    EXPECT_FALSE(text_field_key(&plate, '7', text_key_other));
    EXPECT_EQ(number, "199") << "at the maximum nothing is typed";
    // Code 8 deletes the character before the cursor, leaving "19" and room for the 5 to go on the
    // end.
    EXPECT_TRUE(text_field_key(&plate, 8, text_key_other));
    EXPECT_EQ(number, "19");
    EXPECT_TRUE(text_field_key(&plate, '5', text_key_other));
    EXPECT_EQ(number, "195");

    std::string name(63, 'x');
    // Insert mode at cursor 10 in a field already at its maximum of 63: the A goes in and the text
    // is cut back to 63.
    text_field rider = {&name, 63, 0, 10, 0};
    EXPECT_TRUE(text_field_key(&rider, 'A', text_key_other));
    EXPECT_EQ(name.size(), 63u) << "the last character falls off";
    EXPECT_EQ(name[10], 'A');
    std::string long_text(80, 'y'); // longer than the field, as a file may give it
    text_field server = {&long_text, 63, 0, 5, 0};
    text_field_key(&server, 'B', text_key_other);
    EXPECT_EQ(long_text.size(), 80u);
    // The cursor back at 5 after one left step means the B had moved it to 6, yet the length
    // stayed 80: typing neither shortened nor lengthened the overlong text.
    text_field_key(&server, 0, text_key_left);
    EXPECT_EQ(server.cursor, 5);
    rider.cursor = 0;
    // Code 127 deletes the character at the cursor, so even at 0 it removes one, 63 down to 62.
    EXPECT_TRUE(text_field_key(&rider, 127, text_key_other));
    EXPECT_EQ(name.size(), 62u);
    EXPECT_FALSE(text_field_key(&rider, 300, text_key_other)) << "not a character";
}

TEST_F(menus, the_keys_of_the_frame_that_changed_the_page_are_held_off) {
    // Item 8 of the main menu is Quit.
    at(menu_main, 8);
    menu_key(enter); // Quit
    EXPECT_EQ(menu_page(), menu_quit);
    // This q arrives in the same frame that opened the quit page, so it is ignored.
    menu_key('q');
    EXPECT_FALSE(menu_quit_requested()) << "same frame";
    // Ending the frame lifts the hold-off; the mouse move after it still does not confirm, and
    // only the next q does.
    menu_frame_end();
    menu_key(mouse_move_code);
    EXPECT_FALSE(menu_quit_requested()) << "a mouse move is no key";
    menu_key('q');
    EXPECT_TRUE(menu_quit_requested());
}

TEST_F(menus, start_turns_the_lineup_by_the_rotation) {
    // Each case sets the first gates and the rotation, then presses Start, item 1 of New Race;
    // turn 1 moves each gate up by one, and the empty last gate comes round to gate 0.
    struct {
        int turn;
        std::vector<int> gates_before, gates_after; // the first gates; the rest stay empty
    } cases[] = {
        {0, {lineup_human, lineup_robot}, {lineup_human, lineup_robot, lineup_empty}},
        {1, {lineup_human, lineup_robot}, {lineup_empty, lineup_human, lineup_robot}},
        {2, {lineup_human}, {lineup_empty, lineup_empty, lineup_human}},
    };
    for (const auto& c : cases) {
        // Reset for each case so the gates turned by the previous case do not carry into this one.
        settings_reset();
        for (size_t g = 0; g < c.gates_before.size(); ++g)
            settings.slots[g].index = c.gates_before[g];
        run_settings.rotate_lineup = c.turn;
        at(menu_new_race, 1);
        keys({enter});
        EXPECT_EQ(menu_page(), no_menu) << "Start closes the menu";
        for (size_t g = 0; g < c.gates_after.size(); ++g)
            EXPECT_EQ(settings.slots[g].index, c.gates_after[g])
                << "turn " << c.turn << " gate " << g;
        // The race takes the gates as they stood before the turn: gate 0 still holds the first
        // entry of gates_before, while the settings show the turned order.
        EXPECT_EQ(race_state.lineup[0], c.gates_before[0]) << "the race got the gates as set";
    }
    // An all-empty line-up with a robot only in the last slot: turning by 1 wraps it to slot 0,
    // and turning by -1 brings it back.
    int codes[slot_count] = {};
    codes[slot_count - 1] = lineup_robot;
    lineup_rotate(codes, slot_count, 1);
    EXPECT_EQ(codes[0], lineup_robot) << "the last slot comes round to the first";
    lineup_rotate(codes, slot_count, -1);
    EXPECT_EQ(codes[slot_count - 1], lineup_robot);
}

TEST_F(menus, bike_setup_chooses_a_model_and_rebuilds_its_graphics) {
    // Builds the gear choices whose bike graphics prefix is checked once the model is chosen.
    gear_choices_build();
    at(menu_bike_setup, 3); // Bike: opens Choose Bike
    keys({enter});
    ASSERT_EQ(menu_page(), menu_list);
    EXPECT_STREQ(menu_state.list_title, "Choose Bike");
    // Positions in the bike list count from 1; a position of 0 or less fails the test here.
    int position = bike_list_position("kx250f(2013)");
    ASSERT_GT(position, 0);
    // Position p falls in group (p - 1) / list_group_size, at item 2 plus the remainder, item 2
    // being the first name slot; position 1 is group 0, item 2.
    menu_state.list_page = (position - 1) / list_group_size;
    menu_state.menu_item = 2 + (position - 1) % list_group_size;
    keys({enter});
    EXPECT_EQ(menu_page(), menu_bike_setup);
    EXPECT_EQ(bike_setup.bike, "kx250f(2013)");
    // The bike graphics follow the chosen model's texture prefix, and the custom bike texture is
    // cleared.
    EXPECT_EQ(gear_choices.bike_graphics.prefix, bike_texture_prefix(position));
    EXPECT_EQ(bike_setup.bike_texture, "");

    menu_state.menu_item = 5; // Number
    bike_setup.number = "999";
    // Typing 4 then 2 overwrites from the start of the three-character number and leaves its last
    // 9.
    keys({'4', '2'});
    EXPECT_EQ(bike_setup.number, "429");
}

// The player's bike in the viewed slot, as a race reset leaves it, in a world of its own.
class ridden_bike_setup : public menus {
  protected:
    // Created in SetUp with its own physics world and destroyed in TearDown.
    bike* b = nullptr;
    void SetUp() override {
        menus::SetUp();
        b = ridden_bike_create("crf450(2013)");
        ASSERT_NE(b, nullptr);
        // Applies the setup at its start values, so each test starts from the same bike.
        bike_apply_setup(b);
    }
    void TearDown() override {
        ridden_bike_destroy(b);
        menus::TearDown();
    }
    // Rear suspension loaded, the rear wheel turning so fast that the engine would run at
    // 11,000 rpm in first: the automatic shifter's moment to shift up.
    void time_to_shift_up() {
        // Gear 0 is first, the gear the 11,000 rpm below is worked out for.
        b->gear = 0;
        // Tries a small roll each way on the swingarm and keeps the first whose pivot angle reads
        // below -0.01, so nothing rests on which sign loads the rear suspension.
        for (double angle : {0.05, -0.05}) {
            dMatrix3 r;
            dRFromAxisAndAngle(r, 1, 0, 0, angle);
            dBodySetRotation(b->body[swingarm_body], r);
            if (dJointGetHingeAngle(b->joint[swingarm_pivot]) < -0.01) break;
        }
        // The whole reduction from crank to rear wheel in first: primary ratio times first gear
        // times final drive.
        float ratio = b->info.primary_ratio * b->info.gear_ratio[0] * b->final_drive;
        // 9.549296585513721 is 60/(2π), rpm per rad/s, so 11,000 rpm at the crank is about 1151.9
        // rad/s; dividing by the reduction gives the rear wheel's speed about its x axis.
        dBodySetAngularVel(b->body[rear_wheel_body], -11000 / 9.549296585513721 / ratio, 0, 0);
        race_state.tick_count = 64;
    }
    // Reads the ODE hinge's dParamFMax, the most torque the axle's motor may apply, which is where
    // the brake torque shows.
    double brake_limit(int axle) { return dJointGetHingeParam(b->joint[axle], dParamFMax); }
};

// Each change on the page reaches the ridden bike at once, the values of other pages with it.
TEST_F(ridden_bike_setup, every_change_reaches_the_ridden_bike_at_once) {
    struct row {
        const char* what;
        int item;
        uint32_t key;
        std::function<void()> before;
        std::function<bool()> reached;
    };
    // before runs on the freshly applied bike ahead of the key and may check the old behaviour;
    // reached is tested after it. Max Dab Speed uses 1.466666666666666, feet per second in one
    // mile per hour, so 19 mph is about 27.87.
    const row rows[] = {
        {"Automatic Shifting No: no upshift", 19, right,
         [&] {
             // Item 19 is Automatic Shifting, whose step right is No; this first run shows the
             // upshift does happen before the change.
             time_to_shift_up();
             drivetrain_step(b);
             EXPECT_EQ(b->gear, 1) << "shifts up before the change";
         },
         [&] {
             // The same conditions after the change leave the bike in first.
             time_to_shift_up();
             drivetrain_step(b);
             return b->gear == 0;
         }},
        {"Braking Torque (Front) 260: the axle's brake motor", 12, right,
         [&] { bike_set_front_brake(b, 1); },
         [&] {
             // The front brake was held in before, so this step sets the brake motor's limit,
             // which must now read 260.
             drivetrain_step(b);
             return brake_limit(front_axle) == 260;
         }},
        {"Stability 99: the preset's roll damping", 10, left, [] {},
         [&] { return b->roll_damping == 79.75f; }},
        {"Arcade Physics No", 15, right, [] {},
         [&] { return !(b->arcade_flags & arcade_physics); }},
        {"Max Dab Speed 19 mph", 14, left, [] {},
         [&] { return std::fabs(b->max_dab_speed - 19 * 1.466666666666666) < 1e-4; }},
        {"a stiffer fork spring set apart goes with any change", 13, right,
         [&] { bike_setup.fork_spring_rate_adjustment.value = 100; },
         [&] { return std::fabs(b->fork_spring - b->info.fork_spring_max) < 1e-3; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bike_setup_reset();
        bike_apply_setup(b);
        r.before();
        at(menu_bike_setup, r.item);
        keys({r.key});
        // The fork row changes the spring adjustment directly, not through the page; the key on
        // item 13 changes something else, yet the fork spring still reaches its maximum, so any
        // change applies the whole setup.
        EXPECT_TRUE(r.reached());
    }
}

// A bike the player watches but does not ride keeps its own setup.
TEST_F(ridden_bike_setup, a_watched_robot_keeps_its_setup) {
    // Slot 0 stays the viewed slot but becomes a robot, so the step to No does not reach its bike,
    // and auto shift stays on.
    race_state.slots[0].kind = rider_robot;
    at(menu_bike_setup, 19); // Automatic Shifting
    keys({right});
    EXPECT_TRUE(b->assist_flags & assist_auto_shift);
}

} // namespace
