// The setup pages driven by key codes without a window: every page's labels in order, the
// physical values beside Suspension and Gearing for each weight group, the graphics presets
// and the line naming them, the rider texts that reach other players, and the changes of the
// bike's own pages reaching the ridden bike.
#include "ui/menu_items.h"
#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "support/game_folders.h"
#include "ui/menu_fixture.h"
#include "ui/ridden_bike.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds to the menu fixture a cleared control capture and change flag, and helpers that build a
// page's items without drawing anything.
class setup_pages : public menu_fixture {
  protected:
    void SetUp() override {
        menu_fixture::SetUp();
        // Fresh capture state and a cleared info_changed, both read by the tests below.
        control_capture = control_capture_state{};
        info_changed = 0;
    }
    void TearDown() override {
        // Ends a capture a test left running, with -1, as the binding test does.
        if (control_capture.active) control_capture_end(-1);
        menu_fixture::TearDown();
    }
    static std::vector<std::string> labels(int page) {
        menu_page_items items;
        menu_page_build(page, &items);
        std::vector<std::string> out;
        // A null label becomes an empty string so it can sit in the vector and be compared.
        for (const menu_item_def& d : items.items) out.push_back(d.label ? d.label : "");
        return out;
    }
    // Returns the items by value, built afresh from the current settings, so the notes checked
    // later follow each change.
    static menu_page_items built(int page) {
        menu_page_items items;
        menu_page_build(page, &items);
        return items;
    }
};

// For each page: its title where one is given, its labels in order, every item enabled except on
// the main menu, and rows strictly rising.
TEST_F(setup_pages, every_page_lists_its_items_in_order) {
    const struct {
        int page;
        const char* title;
        std::vector<std::string> labels;
    } pages[] = {
        {menu_main,
         nullptr,
         {"New Race", "Playback Race", "Points Series", "Time Trial", "Multiplayer", "Bike Setup",
          "Graphics/Sound Setup", "Customize Controls", "Quit"}},
        {menu_bike_setup,
         "Bike Setup",
         {"Back to Main Menu",
          "Suspension and Gearing",
          "Advanced Stability Setup",
          "Bike",
          "Name",
          "Number",
          "Riding Gear",
          "Helmet",
          "Bike Graphics",
          "Wheel Graphics",
          "Stability",
          "Auto Clutch RPMs",
          "Braking Torque (Front)",
          "Braking Torque (Rear)",
          "Max Dab Speed (MPH)",
          "Arcade Physics",
          "Front Brake",
          "Rear Brake",
          "Stop Wheelies",
          "Automatic Shifting",
          "Dab When Stopped",
          "Sticky Sit/Dab",
          "Realign After Fall",
          "Reversed Steering",
          "Lean Indicator"}},
        {menu_suspension,
         "Suspension and Gearing",
         {"Back to Bike Setup Menu", "Fork Compression Damping", "Fork Rebound Damping",
          "Fork Spring Rate", "Fork Preload", "Fork Oil Level", "Shock Compression Damping",
          "Shock Rebound Damping", "Shock Spring Rate", "Shock Preload", "Countershaft Sprocket",
          "Rear Sprocket", "Rider Vertical Spring", "Rider Vertical Damping",
          "Rider Forward Spring", "Rider Forward Damping", "Rider Mass Distribution"}},
        {menu_stability,
         "Advanced Stability Setup",
         {"Back to Bike Setup Menu", "Leveling", "Roll Damping", "Roll Limit Angle",
          "Roll Limit Factor", "Steering Damping", "Steering Strength", "Max Steering Force",
          "Direct Steering", "Slow Damping Speed", "Slow Damping Factor", "Landing Damping Falloff",
          "Landing Damping Factor", "Full Lock Speed", "Restricted Lock Speed",
          "Restricted Lock Angle"}},
        {menu_controls,
         "Customize Controls",
         {"Back to Main Menu",
          "Throttle",
          "Front Brake",
          "Rear Brake",
          "Left",
          "Right",
          "Clutch",
          "Upshift",
          "Downshift",
          "Sit/Dab",
          "Back up",
          "Lean Forward",
          "Lean Backward",
          "Pause",
          "Step",
          "Rewind",
          "Skip",
          "Previous Bike",
          "Next Bike",
          "Chat",
          "Screenshot"}},
        {menu_graphics,
         "Graphics/Sound Setup",
         {"Back to Main Menu", "Advanced Graphics Setup", "Use Compatibility Settings",
          "Use High FPS Settings", "Use Normal Settings", "Use High Detail Settings", "Video Mode",
          "Switch To Selected Mode Now", "Hide 1st Person Rider", "Rigid 3rd person camera",
          "Field Of View", "1st Person Height", "1st Person Angle", "3rd Person Height",
          "3rd Person Distance", "Volume"}},
        {menu_advanced_graphics,
         "Advanced Graphics Setup",
         {"Back to Graphics/Sound Menu", "Ground Geometric Detail", "Ground Texture Levels",
          "Ground Texture Resolution", "Enable Ground Mipmaps", "Compress Textures",
          "Terrain Rendering Method", "Use Shader Programs", "Model Geometric Detail",
          "Model Texture Detail", "Roost Density", "Enable Lens Flares", "Enable Reflections"}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        // Opened first so the page is the current one when its items are built.
        menu_open(p.page);
        menu_page_items items = built(p.page);
        if (p.title) {
            ASSERT_NE(items.title, nullptr);
            EXPECT_STREQ(items.title, p.title);
        }
        EXPECT_EQ(labels(p.page), p.labels);
        // The setup pages have no dead items (the main menu still has some).
        if (p.page != menu_main) {
            for (const menu_item_def& d : items.items) EXPECT_TRUE(d.enabled) << d.label;
        }
        // Each page's first item leads back, and no two items share a row.
        for (size_t i = 1; i < items.items.size(); ++i)
            EXPECT_LT(items.items[i - 1].row, items.items[i].row) << items.items[i].label;
    }
}

TEST_F(setup_pages, buttons_and_the_star_lead_to_their_pages) {
    const struct {
        const char* what;
        int page, item;
        uint32_t key;
        int page_after;
    } cases[] = {
        {"Bike Setup", menu_main, 5, enter, menu_bike_setup},
        {"Graphics/Sound Setup", menu_main, 6, enter, menu_graphics},
        {"Customize Controls", menu_main, 7, enter, menu_controls},
        {"Suspension and Gearing", menu_bike_setup, 1, enter, menu_suspension},
        {"Advanced Stability Setup", menu_bike_setup, 2, enter, menu_stability},
        {"* on Stability", menu_bike_setup, 10, '*', menu_stability},
        {"* elsewhere does nothing", menu_bike_setup, 11, '*', menu_bike_setup},
        {"back from Suspension and Gearing", menu_suspension, 0, enter, menu_bike_setup},
        {"back from Advanced Stability", menu_stability, 0, enter, menu_bike_setup},
        {"Advanced Graphics Setup", menu_graphics, 1, enter, menu_advanced_graphics},
        {"back from Advanced Graphics", menu_advanced_graphics, 0, enter, menu_graphics},
        {"back from Customize Controls", menu_controls, 0, enter, menu_main},
    };
    for (const auto& c : cases) {
        // Item 10 of Bike Setup is Stability, where * opens Advanced Stability Setup; on item 11,
        // Auto Clutch RPMs, * changes nothing.
        at(c.page, c.item);
        keys({c.key});
        EXPECT_EQ(menu_page(), c.page_after) << c.what;
    }
}

// Fork spring, shock spring and the two sprockets at their start values for the first model
// of each weight group; the lengths are the same for all.
TEST_F(setup_pages, suspension_shows_the_models_physical_values) {
    const struct {
        const char* model;
        const char* fork_spring;
        const char* shock_spring;
        const char *front, *rear;
    } models[] = {
        {"450sxf(2013)", "0.480 kg/mm", "5.70 kg/mm", "14.00 teeth", "50.00 teeth"},
        {"250sx(2012)", "0.440 kg/mm", "5.10 kg/mm", "13.00 teeth", "48.00 teeth"},
        {"250sxf(2013)", "0.450 kg/mm", "5.30 kg/mm", "13.00 teeth", "50.00 teeth"},
        {"125sx", "0.440 kg/mm", "4.70 kg/mm", "13.00 teeth", "50.00 teeth"},
        {"rs50cr", "0.430 kg/mm", "4.70 kg/mm", "12.00 teeth", "55.00 teeth"},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        // The page reads the model from bike_setup, so setting it is enough to change the notes.
        bike_setup.bike = m.model;
        menu_page_items p = built(menu_suspension);
        // Back, then sixteen settings, in the order of the label list in the order test.
        ASSERT_EQ(p.items.size(), 17u);
        // Item 3 is Fork Spring Rate, 4 Fork Preload, 5 Fork Oil Level, 8 Shock Spring Rate, 9
        // Shock Preload, 10 and 11 the countershaft and rear sprockets.
        EXPECT_EQ(p.items[3].note, m.fork_spring);
        EXPECT_EQ(p.items[4].note, "12.70 mm");
        EXPECT_EQ(p.items[5].note, "101.60 mm");
        EXPECT_EQ(p.items[8].note, m.shock_spring);
        EXPECT_EQ(p.items[9].note, "4.19 mm");
        EXPECT_EQ(p.items[10].note, m.front);
        EXPECT_EQ(p.items[11].note, m.rear);
        // Item 1 is Fork Compression Damping, which carries no unit.
        EXPECT_EQ(p.items[1].note, "") << "damping shows no physical value";
    }
    bike_setup.bike = "450sxf(2013)";
    at(menu_suspension, 3);
    // Twenty-five steps right on Fork Spring Rate take the 450sxf's note from 0.480 to 0.580
    // kg/mm.
    for (int i = 0; i < 25; ++i) keys({right});
    EXPECT_EQ(built(menu_suspension).items[3].note, "0.580 kg/mm") << "the note follows the value";
    at(menu_suspension, 10);
    // From 14 teeth, three steps left reach only 12: the third is stopped two teeth below the
    // start.
    keys({left, left, left});
    EXPECT_EQ(built(menu_suspension).items[10].note, "12.00 teeth") << "stops at two teeth off";
}

TEST_F(setup_pages, presets_name_themselves_and_one_change_makes_custom) {
    const char* lines[4] = {"Current Settings: Compatibility", "Current Settings: High FPS",
                            "Current Settings: Normal", "Current Settings: High Detail"};
    // From High Detail down to Compatibility: the button at item 2 + k applies preset k, the line
    // names it, and the page stays open.
    for (int k = 3; k >= 0; --k) {
        at(menu_graphics, 2 + k);
        keys({enter});
        EXPECT_STREQ(current_preset_line(), lines[k]);
        EXPECT_EQ(menu_page(), menu_graphics);
    }
    at(menu_graphics, 3); // High FPS: no roost, no reflections, and the renderer knows at once
    keys({enter});
    EXPECT_EQ(run_settings.roost_frequency, 0);
    EXPECT_EQ(run_settings.reflections, 0);

    // Each Advanced Graphics item from 1 to 12, changed by one step and then stepped back.
    const struct {
        int item;
        uint32_t key;
    } changes[] = {{1, right}, {2, right}, {3, right}, {4, right},  {5, right},  {6, right},
                   {7, right}, {8, left},  {9, left},  {10, right}, {11, right}, {12, right}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.item);
        // Preset 1 is High FPS, the second entry of lines.
        settings_apply_preset(1);
        at(menu_advanced_graphics, c.item);
        keys({c.key});
        // One step on any single item is enough for the line to read Custom.
        EXPECT_STREQ(current_preset_line(), "Current Settings: Custom");
        // Stepping back finds the preset again: the line is worked out, never remembered.
        keys({c.key == right ? left : right});
        EXPECT_STREQ(current_preset_line(), "Current Settings: High FPS");
    }
    settings_apply_preset(1);
    at(menu_advanced_graphics, 10); // Roost Density and reflections reach the renderer at once
    keys({right});
    // From High FPS's roost of 0, one step right gives 10 in run_settings while the page is still
    // open.
    EXPECT_EQ(run_settings.roost_frequency, 10);
    at(menu_advanced_graphics, 12);
    keys({right});
    EXPECT_EQ(run_settings.reflections, 1);
}

TEST_F(setup_pages, rider_texts_take_plain_characters_only) {
    const struct {
        const char* what;
        int item; // Name 4, Number 5
        const char* before;
        int cursor;
        uint32_t code;
        const char* after;
    } cases[] = {
        {"a bar would split the description", 4, "Joe", 3, '|', "Joe"},
        {"Escape", 4, "Joe", 3, 27, "Joe"},
        {"a byte above 126", 4, "Joe", 3, 200, "Joe"},
        {"a control code", 4, "Joe", 3, 7, "Joe"},
        {"a tilde is plain", 4, "Joe", 3, '~', "Joe~"},
        {"the number grows at its end", 5, "12", 2, '3', "123"},
        {"the number overwrites", 5, "123", 1, '9', "193"},
        {"the number stays at three", 5, "123", 3, '4', "123"},
        {"a bar in the number", 5, "12", 2, '|', "12"},
    };
    // Each case writes a text, places the cursor, types one code on Name or Number, then checks
    // the text, that no zero got in, and that info_changed is set exactly when the text changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The field not under test gets a fixed value, so no case leaves a trace in the next.
        bike_setup.name = c.item == 4 ? c.before : "Joe";
        bike_setup.number = c.item == 5 ? c.before : "999";
        at(menu_bike_setup, c.item);
        menu_page_items p = built(menu_bike_setup);
        // Sets the cursor through the built item's text field, which the test expects to be the
        // very field the key then edits.
        p.items[c.item].text->cursor = c.cursor;
        // Cleared after the page opens, so only the typed key can set it.
        info_changed = 0;
        keys({c.code});
        std::string& text = c.item == 4 ? bike_setup.name : bike_setup.number;
        EXPECT_EQ(text, c.after);
        // A zero inside a std::string would make strlen come out shorter than size.
        EXPECT_EQ(strlen(text.c_str()), text.size()) << "no zero inside";
        EXPECT_EQ(info_changed, text != c.before) << "an edit marks the description changed";
    }
    // Helmet is a choice rather than a text, and a step on it also marks the description changed.
    at(menu_bike_setup, 7); // Helmet
    info_changed = 0;
    keys({right});
    EXPECT_EQ(info_changed, 1);
}

TEST_F(setup_pages, a_binding_activated_waits_and_shows_it) {
    at(menu_controls, 1);
    // Item 1 is Throttle; a space there does not start a capture.
    keys({' '});
    EXPECT_EQ(control_capture.active, 0) << "space is a key to bind, not a start";
    // Enter starts a capture for the item's binding, here the throttle entry of settings.bindings.
    keys({enter});
    ASSERT_EQ(control_capture.active, 1);
    EXPECT_EQ(control_capture.binding, &settings.bindings[bind_throttle]);
    EXPECT_EQ(control_capture.axis_count, 0) << "no window: no axes to watch";
    control_capture_end(-1);
    EXPECT_EQ(control_capture.active, 0);
}

// The player's bike in the viewed slot, in a world of its own.
class ridden_setup_pages : public setup_pages {
  protected:
    bike* b = nullptr;
    void SetUp() override {
        setup_pages::SetUp();
        b = ridden_bike_create("crf450(2013)");
        ASSERT_NE(b, nullptr);
        // The setup names the model being ridden, so bike_apply_setup applies that model's values.
        bike_setup.bike = "crf450(2013)";
        bike_apply_setup(b);
    }
    void TearDown() override {
        ridden_bike_destroy(b);
        setup_pages::TearDown();
    }
};

TEST_F(ridden_setup_pages, changes_on_the_bikes_pages_reach_the_ridden_bike) {
    // Values before any key, compared after each change.
    float fork = b->fork_spring, roll = b->roll_damping, drive = b->final_drive;
    at(menu_suspension, 3); // Fork Spring Rate
    keys({left});
    EXPECT_LT(b->fork_spring, fork) << "a softer fork spring";
    at(menu_suspension, 11); // Rear Sprocket
    // Right on Rear Sprocket raises the final drive.
    keys({right});
    EXPECT_GT(b->final_drive, drive);
    at(menu_stability, 2); // Roll Damping
    keys({right});
    // Roll Damping steps by 1 and reaches the bike exactly.
    EXPECT_EQ(b->roll_damping, roll + 1);
}

} // namespace
