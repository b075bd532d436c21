// The built game ridden as a new player rides it, on a real X display with xdotool: the main
// menu at start, Time Trial -> Start by keys, the riding view with the bike, the tachometer and
// the pit board, the needle rising while "x" is held, the chase view's bike, Escape's menu
// over a game that stands still, and Quit with status 0. The checks look at regions and
// colours, not at the exact pixels of the models or the ground; the pictures are kept as
// time_trial_*.png beside the test to look at.
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

// After the test framework: the X headers define words it uses.
#include "game_keys.h"

namespace {

constexpr int width = 640, height = 480;
// The rider panel's sizes in pixels: the dial's radius and the pit board's side.
constexpr double dial_radius = 0.23340251273656992 * height / 2;
constexpr double board_side = 0.6227179039811686 * height / 2;

struct dial_reading {
    int needle_pixels = 0;
    double rpm = 0;       // from the needle's direction
    double dark_face = 0; // share of the dial's face that is dark
};

// The needle's red between 0.3 and 0.62 dial radii from the dial's centre (inside the red zone
// of the scale and apart from its red numbers); its direction, clockwise from straight up,
// read back as engine speed: -135 degrees at 0 rpm, straight up at 8000.
dial_reading read_dial(const screen_picture& p) {
    dial_reading d;
    double cx = p.width - dial_radius, cy = p.height - dial_radius, sx = 0, sy = 0;
    int face = 0, dark = 0;
    for (int y = (int)(cy - dial_radius); y < p.height; ++y)
        for (int x = (int)(cx - dial_radius); x < p.width; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy) / dial_radius;
            const unsigned char* c = p.at(x, y);
            if (r < 0.8) {
                ++face;
                dark += std::max({c[0], c[1], c[2]}) < 60;
            }
            if (r > 0.3 && r < 0.62 && c[0] > 120 && c[1] < 50 && c[2] < 50) {
                double a = std::atan2(dx, -dy);
                sx += std::sin(a), sy += std::cos(a);
                ++d.needle_pixels;
            }
        }
    d.dark_face = face ? (double)dark / face : 0;
    if (d.needle_pixels) d.rpm = (std::atan2(sx, sy) / (2 * M_PI) + 0.375) / 0.000046875;
    return d;
}

// The pit board's face, bottom left: white, with black writing on it.
bool pit_board_shown(const screen_picture& p) {
    int n = 0, white = 0, black = 0;
    for (int y = (int)(p.height - 0.7 * board_side); y < p.height - 0.25 * board_side; ++y)
        for (int x = (int)(0.15 * board_side); x < 0.85 * board_side; ++x, ++n) {
            const unsigned char* c = p.at(x, y);
            white += std::min({c[0], c[1], c[2]}) > 190;
            black += std::max({c[0], c[1], c[2]}) < 70;
        }
    return white > n * 0.6 && black > n * 0.01;
}

// In the riding view the bike's front (bars, grips, plate) fills the bottom of the screen
// between the pit board and the dial: white and black parts that the ground never shows.
double bike_share_at_bottom(const screen_picture& p) {
    int n = 0, bike = 0;
    for (int y = (int)(p.height * 0.85); y < p.height; ++y)
        for (int x = (int)(p.width * 0.32); x < p.width * 0.68; ++x, ++n) {
            const unsigned char* c = p.at(x, y);
            int low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
            bike += high - low < 30 && (low > 170 || high < 50);
        }
    return (double)bike / n;
}

struct box {
    double x0, x1, y0, y1; // fractions of the picture
};

double box_mean(const screen_picture& p, box b, int k) {
    double sum = 0;
    int n = 0;
    for (int y = (int)(b.y0 * p.height); y < b.y1 * p.height; ++y)
        for (int x = (int)(b.x0 * p.width); x < b.x1 * p.width; ++x, ++n) sum += p.at(x, y)[k];
    return n ? sum / n : 0;
}

// In the chase view the camera looks at the bike from behind: bike and rider at the centre.
// The share of the centre's pixels unlike the mean colours of the ground (or sky) beside it,
// below it and above it: dirt, grass or sky at the centre match one of those.
double bike_share_at_centre(const screen_picture& p) {
    // From the horizon down: the far woods stand at the horizon straight ahead.
    const box centre{0.45, 0.55, 0.5, 0.72};
    const box around[4] = {{0.25, 0.35, 0.45, 0.72},
                           {0.65, 0.75, 0.45, 0.72},
                           {0.42, 0.58, 0.82, 0.95},
                           {0.42, 0.58, 0.3, 0.4}};
    double means[4][3];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) means[i][k] = box_mean(p, around[i], k);
    int n = 0, unlike = 0;
    for (int y = (int)(centre.y0 * p.height); y < centre.y1 * p.height; ++y)
        for (int x = (int)(centre.x0 * p.width); x < centre.x1 * p.width; ++x, ++n) {
            const unsigned char* c = p.at(x, y);
            bool apart = true;
            for (const double* m : means)
                apart =
                    apart &&
                    std::fabs(c[0] - m[0]) + std::fabs(c[1] - m[1]) + std::fabs(c[2] - m[2]) > 90;
            unlike += apart;
        }
    return (double)unlike / n;
}

// Share of pixels that differ between two pictures of the same size where the scene shows
// behind the main menu: below its disclaimer lines (they fade by the clock, which runs on
// behind a menu) and left of its items, below the message lines at the top. The ground's
// pictures go on sharpening frame by frame: a still scene changes a little too.
double scene_changed(const screen_picture& a, const screen_picture& b) {
    int n = 0, changed = 0;
    for (int y = a.height / 5; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (y < a.height * 3 / 4 && x > a.width / 5) continue;
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
            ++n;
        }
    return (double)changed / n;
}

void hold(unsigned long window, const char* what, const char* key) {
    std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " " + what +
                          " " + key + " >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << what << " " << key;
}

TEST(game_time_trial, a_new_player_rides_and_the_panel_answers) {
    std::string home = make_temp_folder();
    std::string log = home + "/Tarvik/lastlog.txt";
    int game = 0;
    unsigned long id = start_game_window(home, width, height, &game);
    ASSERT_NE(id, 0u);
    screen_picture start = capture_window(id);
    ASSERT_EQ(start.width, width);
    save_picture(start, "time_trial_start.png");
    EXPECT_TRUE(row_selected(start, 10)) << "the main menu, New Race selected";

    ASSERT_TRUE(type_keys(id, "Down Down Down Return")); // Time Trial
    ASSERT_TRUE(type_keys(id, "Down Return"));           // Start
    ASSERT_TRUE(wait_for_log(log, "MB texture memory used"));
    // The first frames of the ride load the pictures: wait for the dial to show.
    screen_picture riding;
    dial_reading idle;
    for (int k = 0; k < 60 && !(idle.needle_pixels > 20 && idle.dark_face > 0.4); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        riding = capture_window(id);
        idle = read_dial(riding);
    }
    save_picture(riding, "time_trial_riding.png");
    EXPECT_GT(idle.needle_pixels, 20) << "the tachometer's needle";
    EXPECT_GT(idle.dark_face, 0.4) << "the tachometer's dial, bottom right";
    EXPECT_TRUE(pit_board_shown(riding)) << "the pit board, bottom left";
    EXPECT_GT(bike_share_at_bottom(riding), 0.03) << "the bike's front below the view";

    hold(id, "keydown", "x");
    // A loaded machine runs the game slower than real time: look again until it has revved.
    screen_picture throttle;
    dial_reading revving;
    for (int k = 0; k < 8 && !(revving.rpm > idle.rpm + 1500); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(k ? 500 : 1500));
        throttle = capture_window(id);
        revving = read_dial(throttle);
    }
    save_picture(throttle, "time_trial_throttle.png");
    EXPECT_GT(revving.rpm, idle.rpm + 1500) << "the needle rises with the throttle held";

    ASSERT_TRUE(type_keys(id, "Tab"));
    // The chase camera catches up with a bike still speeding away: on a loaded machine the
    // game runs more ticks between looks, so look again until it has.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    screen_picture chase = capture_window(id);
    for (int k = 0; k < 8 && !(bike_share_at_centre(chase) > 0.06); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        chase = capture_window(id);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    screen_picture chase_later = capture_window(id);
    save_picture(chase, "time_trial_chase.png");
    EXPECT_GT(bike_share_at_centre(chase), 0.06) << "the bike at the centre of the chase view";
    EXPECT_LT(bike_share_at_centre(riding), 0.06) << "the measure: no bike there when riding";
    EXPECT_TRUE(pit_board_shown(chase));

    // Escape with the throttle still held: the menu opens and the ride stands still behind it.
    ASSERT_TRUE(type_keys(id, "Escape"));
    screen_picture menu = capture_window(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    screen_picture menu_later = capture_window(id);
    hold(id, "keyup", "x");
    save_picture(menu, "time_trial_menu.png");
    EXPECT_TRUE(row_selected(menu, 10)) << "the main menu over the ride";
    double riding_change = scene_changed(chase, chase_later);
    double menu_change = scene_changed(menu, menu_later);
    EXPECT_GT(riding_change, 0.1) << "the ride goes on without a menu";
    EXPECT_LT(menu_change, 0.02) << "the game stands still behind the menu";
    EXPECT_LT(menu_change * 5, riding_change);
    printf("needle %.0f rpm idle, %.0f with the throttle; bike share %.2f in the chase view; "
           "scene changed %.3f riding, %.4f behind the menu\n",
           idle.rpm, revving.rpm, bike_share_at_centre(chase), riding_change, menu_change);

    ASSERT_TRUE(type_keys(id, "Down Down Down Down Down Down Down Down Return")); // Quit
    ASSERT_TRUE(type_keys(id, "q"));
    EXPECT_EQ(wait_program(game, 10000), 0) << "Quit ends the game cleanly";

    std::string text = read_file(log);
    size_t at = 0;
    for (const char* line :
         {"Menu page 6\n", "Menu page -1\n", "Menu page 0\n", "Menu page 18\n"}) {
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << text;
        ++at;
    }
    std::filesystem::remove_all(home);
}

} // namespace
