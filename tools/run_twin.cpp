// tools/run_twin.cpp — remote twins for the headless runner: each ridden bike's snapshot,
// taken every N ticks, applied to a twin as a network state would be, the twin extrapolated
// in between; the largest distance of any body from the bike's own, printed and plotted on a
// fixed scale in feet.
#include "tools/run_twin.h"

#include "bike/bike.h"
#include "bike/snapshot.h"
#include "core/vec3.h"
#include "resources/images.h"
#include "track/terrain.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// With the 360-pixel inner height, 1 ft is 180 rows.
constexpr double plot_feet = 2; // the plot's height; larger distances run along the top

vec3 body_at(const bike* b, int body) {
    const dReal* p = dBodyGetPosition(b->body[body]);
    return {p[0], p[1], p[2]};
}

// The largest distance between the same body of the two bikes over every body index, not an
// average.
double apart(const bike* a, const bike* b) {
    double d = 0;
    for (int k = 0; k < bike_body_count; ++k)
        d = std::max(d, length(body_at(a, k) - body_at(b, k)));
    return d;
}

// The bike's current state goes through the same encoded snapshot a remote twin would receive.
// ticks is the number of ticks since the previous snapshot, 0 for the first one.
void feed(bike* twin, const bike* b, int ticks) {
    uint8_t bytes[snapshot_size];
    bike_snapshot_encode(b, bytes);
    bike_apply_state(twin, bytes, snapshot_version, ticks);
}

// Every per-bike series has the same length, since twin_tick pushes to each of them on every tick.
// The first series' length therefore stands for all.
int write_twin_plot(const twin_watch& w) {
    constexpr int width = 960, height = 400, margin = 20;
    std::vector<unsigned char> rgb((size_t)width * height * 3, 255);
    auto dot = [&](int x, int y, const unsigned char* c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        memcpy(&rgb[((size_t)y * width + x) * 3], c, 3);
    };
    const int inner_w = width - 2 * margin, inner_h = height - 2 * margin;
    // The PNG writer takes rows bottom first, so row margin is 0 ft. For example 0.5 ft gives 20 +
    // round(0.25 * 360) = 110, and 3 ft is clamped to 2 ft at row 380.
    auto row = [&](double feet) { // rows go bottom first
        return margin + (int)std::lround(std::min(feet, plot_feet) / plot_feet * inner_h);
    };
    const unsigned char grid[3] = {215, 215, 215}, foot[3] = {120, 120, 120},
                        crash[3] = {255, 225, 200};
    size_t ticks = w.distance.empty() ? 0 : w.distance[0].size();
    // Spreads the samples over the 920 columns. Column 0 is tick 0 and column 919 is the last
    // tick, so with 1280 ticks column 460 is sample 460 * 1279 / 919 = 640.
    auto tick_at = [&](int x) { return ticks > 1 ? (size_t)x * (ticks - 1) / (inner_w - 1) : 0; };
    // Ticks where any rider was off his bike, shaded.
    for (int x = 0; x < inner_w && ticks > 0; ++x) {
        size_t i = tick_at(x);
        bool off = false;
        // Shaded when any bike's rider, or its twin's, is off at that sample.
        for (const auto& c : w.crashed) off = off || c[i];
        if (off)
            for (int y = margin; y < height - margin; ++y) dot(margin + x, y, crash);
    }
    for (int k = 0; k <= 10; ++k)
        for (int y = margin; y < height - margin; ++y) dot(margin + inner_w * k / 10, y, grid);
    // Draws nine lines, 0 to 2 ft every 0.25 ft. Quarter steps are exact in binary, so f == 1 does
    // pick out the 1 ft line.
    for (double f = 0; f <= plot_feet + 1e-9; f += 0.25)
        for (int x = margin; x < width - margin; ++x) dot(x, row(f), f == 1 ? foot : grid);
    static const unsigned char colours[][3] = {{200, 40, 30}, {30, 90, 200},  {30, 150, 60},
                                               {220, 140, 0}, {140, 50, 170}, {0, 150, 160},
                                               {90, 90, 90},  {200, 0, 120}};
    for (size_t b = 0; b < w.distance.size(); ++b) {
        const unsigned char* c = colours[b % std::size(colours)];
        int last = -1;
        for (int x = 0; x < inner_w && ticks > 0; ++x) {
            int y = row(w.distance[b][tick_at(x)]);
            int from = last < 0 ? y : std::min(last, y), to = last < 0 ? y : std::max(last, y);
            // The span between the last column's row and this column's row is filled, 2 pixels
            // thick, so steep jumps stay joined.
            for (int yy = from; yy <= to; ++yy) dot(margin + x, yy, c), dot(margin + x, yy + 1, c);
            last = y;
        }
    }
    if (!png_write_rgb(w.plot.c_str(), rgb.data(), width, height)) {
        fprintf(stderr, "tarvik-run: can't write \"%s\"\n", w.plot.c_str());
        return 0;
    }
    printf("twin plot %s: %.2f s across, 0 to %.0f ft up (a darker line at 1 ft, larger "
           "distances along the top), shaded while a rider is off\n",
           w.plot.c_str(), ticks * (1.0 / 128), plot_feet);
    return 1;
}

} // namespace

int twin_option(int argc, char** argv, int* k, twin_watch* w) {
    // Returns 0 without moving *k when --twin is the last argument. atoi turns a non-number into
    // 0, and that is refused below.
    if (*k + 1 >= argc) return 0;
    w->every = atoi(argv[++*k]);
    if (w->every < 1 || w->every > 128) return 0;
    // Anything after N that does not start with '-' is taken as the plot file.
    if (*k + 1 < argc && argv[*k + 1][0] != '-') w->plot = argv[++*k];
    return 1;
}

void twin_start(twin_watch* w, const std::vector<bike*>& bikes) {
    if (w->every <= 0) return;
    // A scale that is not above 0, or NaN, counts as unset. The ground under the bikes then gives
    // the snapshot encoder its world size and lowest height, so that positions can be encoded.
    if (!(snapshot_track_scale.size > 0))
        if (const terrain* t = bike_terrain())
            snapshot_set_track_scale(t->world_size, t->min_height);
    size_t n = bikes.size();
    w->largest.assign(n, 0), w->largest_riding.assign(n, 0);
    w->largest_tick.assign(n, 0), w->largest_riding_tick.assign(n, 0);
    w->distance.assign(n, {}), w->crashed.assign(n, {});
    for (size_t k = 0; k < n; ++k) {
        const bike* b = bikes[k];
        // The twin is made with the ridden bike's own model, slot and number, then disabled so
        // that its bodies move only when state is applied or extrapolated.
        bike* twin = bike_create(&b->info, b->slot_number, b->number_text);
        bike_disable(twin);
        feed(twin, b, 0);
        w->twins.push_back(twin);
    }
    w->last_fed = 0;
}

void twin_tick(twin_watch* w, const std::vector<bike*>& bikes, long tick) {
    if (w->every <= 0) return;
    // tick is the count after the tick, so with every = 4 the twins are fed at ticks 4, 8, 12 and
    // so on. In between, ticks 5 to 7 are extrapolated 1 to 3 ticks past the snapshot.
    const bool fed = tick % w->every == 0;
    for (size_t k = 0; k < bikes.size(); ++k) {
        if (fed)
            feed(w->twins[k], bikes[k], (int)(tick - w->last_fed));
        else
            bike_extrapolate(w->twins[k], (int)(tick - w->last_fed));
        // Measured after feeding, so on a fed tick the distance is what the snapshot itself loses.
        double d = apart(bikes[k], w->twins[k]);
        // A tick counts as off when either the bike's rider or the twin's is crashed.
        // largest_riding leaves those ticks out.
        bool off = bikes[k]->crash_timer > 0 || w->twins[k]->crash_timer > 0;
        w->distance[k].push_back(d);
        w->crashed[k].push_back(off);
        if (d > w->largest[k]) w->largest[k] = d, w->largest_tick[k] = tick;
        if (!off && d > w->largest_riding[k])
            w->largest_riding[k] = d, w->largest_riding_tick[k] = tick;
    }
    // last_fed moves only on fed ticks, so extrapolation counts from the latest snapshot.
    if (fed) w->last_fed = tick;
}

int twin_report(const twin_watch& w) {
    if (w.every <= 0) return 1;
    printf("twins fed every %d ticks (%.0f times a second), extrapolated between:\n", w.every,
           128.0 / w.every);
    for (size_t k = 0; k < w.twins.size(); ++k) {
        // crashed holds 0 or 1 per tick, so the count of 1s divided by 128 is the seconds off.
        long off = std::count(w.crashed[k].begin(), w.crashed[k].end(), 1);
        printf("  bike %zu: largest distance %.3f ft at %.2f s; riding %.3f ft at %.2f s; "
               "rider off %.2f s\n",
               k + 1, w.largest[k], w.largest_tick[k] / 128.0, w.largest_riding[k],
               w.largest_riding_tick[k] / 128.0, off / 128.0);
    }
    // Without a plot file the report succeeds. Otherwise its result is whether the PNG was
    // written.
    return w.plot.empty() || write_twin_plot(w);
}

void twin_end(twin_watch* w) {
    // The twins are destroyed here, and main calls this before end_run destroys the physics world.
    for (bike* t : w->twins) bike_destroy(t);
    w->twins.clear();
}
