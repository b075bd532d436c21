// ui/setup_pages.cpp — Suspension and Gearing, with the physical value of some adjustments
// for the chosen model beside them, and Advanced Stability Setup.
#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "core/bike_setup.h"

void build_suspension(menu_page_items* out) {
    bike_setup_record& b = bike_setup;
    out->title = "Suspension and Gearing";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Bike Setup Menu", row++, menu_bike_setup));
    // The values are shown for the model chosen on the setup page, ridden or not; a name out
    // of the catalogue shows none rather than a guess.
    const bike_info* model = bike_info_find(bike_current_name(b.bike.c_str()));
    for (setting_number* n :
         {&b.fork_compression_adjustment, &b.fork_rebound_adjustment,
          &b.fork_spring_rate_adjustment, &b.fork_preload_adjustment, &b.fork_oil_level_adjustment,
          &b.shock_compression_adjustment, &b.shock_rebound_adjustment,
          &b.shock_spring_rate_adjustment, &b.shock_preload_adjustment,
          &b.front_sprocket_adjustment, &b.rear_sprocket_adjustment, &b.rider_yspring,
          &b.rider_ydamping, &b.rider_zspring, &b.rider_zdamping, &b.rider_mass_distribution}) {
        menu_item_def d = make_number_item(n, row++);
        if (model) d.note = setup_shown_value(*model, *n);
        out->items.push_back(d);
    }
}

void build_stability(menu_page_items* out) {
    bike_setup_record& b = bike_setup;
    out->title = "Advanced Stability Setup";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Bike Setup Menu", row++, menu_bike_setup));
    for (setting_number* n :
         {&b.leveling, &b.roll_damping, &b.roll_limit_angle, &b.roll_limit_factor,
          &b.steering_damping, &b.steering_strength, &b.max_steering_force, &b.direct_steering,
          &b.slow_damping_speed, &b.slow_damping_factor, &b.land_damping_falloff,
          &b.land_damping_factor, &b.full_lock_speed, &b.restricted_lock_speed, &b.restricted_lock})
        out->items.push_back(make_number_item(n, row++));
}
