// tests/app/gear_choices_test.cpp — the texture choice lists built from the file names the
// game sees: "default" first, then every ".png" whose file name starts with the prefix,
// without normal and specular maps.
#include "app/startup.h"
#include "core/bike_setup.h"
#include "core/gear_choices.h"
#include "support/game_folders.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace {

class gear_choices_test : public game_folders {};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "|";
    return s;
}

TEST_F(gear_choices_test, lists_hold_the_prefixed_textures) {
    for (const char* name :
         {"450sxfv2013-red.png", "450sxfv2013-red_norm.png", "450sxfv2013-red_spec.png",
          "paints/450sxfv2013-blue-x.png", "450sxfv2013.png", "450sxfv2013-old.ppm",
          "kx250fv2013-green.png", "rider_body-alt1.png", "my-gear/rider_head-alt2.png",
          "wheels-alt1.png", "wheels.png"})
        put_data(name, "x");
    bike_setup_reset(); // the bike is 450sxf(2013)
    gear_choices_build();
    const gear_choice_record& g = gear_choices;
    EXPECT_EQ(joined(g.bike_graphics.labels), "default|red|blue-x|");
    EXPECT_EQ(joined(g.bike_graphics.values),
              "|@450sxfv2013-red.png|@paints/450sxfv2013-blue-x.png|");
    EXPECT_EQ(joined(g.riding_gear.labels), "default|alt1|");
    EXPECT_EQ(joined(g.helmet.values), "|@my-gear/rider_head-alt2.png|");
    EXPECT_EQ(joined(g.wheel_graphics.labels), "default|alt1|");
    EXPECT_EQ(texture_choice_index(g.bike_graphics, "@paints/450sxfv2013-blue-x.png"), 2);
    EXPECT_EQ(texture_choice_index(g.bike_graphics, ""), 0);
    EXPECT_EQ(texture_choice_index(g.bike_graphics, "@gone.png"), 0);

    // Another model, and a name out of the catalogue painting the fallback's list.
    gear_choices_build_bike("kx250f(2013)");
    EXPECT_EQ(joined(g.bike_graphics.labels), "default|green|");
    gear_choices_build_bike("no such bike");
    EXPECT_EQ(g.bike_graphics.prefix, "kx250fv2013-");
}

} // namespace
