// ui/series_pages.cpp — the points series pages and the standings table.
#include "ui/series_pages.h"

#include "ui/ui.h"

#include "core/bike_setup.h"
#include "platform/gl.h"
#include "race/series.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// Items start on this row; draw_standings adds it to the series page's four items to place the
// table.
constexpr int first_row = 3;            // the first item's row below the title
constexpr float table_left = 2.333334f; // grid units right of the items' left edge
constexpr float table_scale = 2.0f / 3; // the table's text size
// Rounds are shown in blocks of eight columns, stacked down the page; each block repeats the No.
// and Total columns.
constexpr int rounds_a_page = 8;
// At the table's 2/3 scale the 57-unit header is 38 units wide, matching the band; eight round
// cells plus the two number cells take 54.
constexpr float band_width = 38, header_width = 57; // units (the header's at the table's size)
constexpr float number_cell = 3, round_cell = 6;

// Kept between builds and clamped on each build, since the list may have shrunk.
int series_group; // the group of 20 the list page shows

int last_group() {
    return list_last_group((int)series_state.list.size());
}

void text_in(float r, float g, float b, float left, float right, const std::string& text) {
    text_centred(r, g, b, 1, left, right, text.c_str());
}

} // namespace

// Item positions are fixed for series_item_activate: 0 back, 1 Prev Page, 2 to 21 the twenty name
// slots, 22 Next Page; slots past the list's end stay in the vector as empty items so these
// positions hold.
void build_series_list(menu_page_items* out) {
    out->title = "Points Series";
    series_group = std::clamp(series_group, 0, last_group());
    int row = first_row;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    out->items.push_back(make_button("Prev Page", row++));
    for (int slot = 0; slot < list_group_size; ++slot) {
        // For example, slot 0 of group 1 is series 20.
        int index = slot + list_group_size * series_group;
        menu_item_def d = make_button("", row++);
        d.left_aligned = 1;
        if (index < (int)series_state.list.size())
            d.label = series_state.list[index].title.c_str();
        else
            d.empty = 1;
        out->items.push_back(d);
    }
    out->items.push_back(make_button("Next Page", row++));
}

void build_series(menu_page_items* out) {
    const series_state_record& st = series_state;
    bool valid = st.selected_series >= 0 && st.selected_series < (int)st.list.size();
    out->title = valid ? st.list[st.selected_series].title.c_str() : "Points Series";
    int row = first_row;
    out->items.push_back(make_button("Back to Points Series List", row++, menu_series_list));
    out->items.push_back(make_button("Enter Next Event", row++));
    out->items.push_back(make_button("Practice Next Event", row++));
    out->items.push_back(make_button("Reset Points", row++));
}

// Returns false for index 0 and for pages other than the two series pages, true otherwise.
bool series_item_activate(int page, int index) {
    if (page == menu_series_list) {
        if (index == 1) series_group = std::max(series_group - 1, 0);
        if (index == list_group_size + 2) series_group = std::min(series_group + 1, last_group());
        if (index >= 2 && index < list_group_size + 2) {
            // For example, index 5 in group 2 selects series 3 + 40 = 43.
            int chosen = index - 2 + list_group_size * series_group;
            // An empty slot: nothing happens, but the key still counts as handled.
            if (chosen >= (int)series_state.list.size()) return true;
            series_state.selected_series = chosen;
            menu_open(menu_series);
        }
        return index != 0;
    }
    if (page != menu_series || index == 0) return false;
    // The menu is closed and the session left before the event starts; index 1 passes true to
    // start_series_event and index 2, practice, passes false.
    if (index == 1 || index == 2) {
        menu_set_page(no_menu);
        leave_session();
        start_series_event(index == 1);
    } else if (index == 3) {
        series_reset_points();
    }
    return true;
}

void draw_standings() {
    const series_state_record& st = series_state;
    if (st.selected_series < 0 || st.selected_series >= (int)st.list.size()) return;
    standings_table t = series_standings(st.list[st.selected_series]);
    // Two rows below the page's four items.
    gl.PushMatrix();
    // The four items take rows 3 to 6; the table begins two rows further down, at row 8.
    gl.Translatef(table_left, -(float)(first_row + 3 + 2), 0);
    fill_box(0, 0, 0, 0.5f, 0, 1, band_width, 0);
    text_in(1, 1, 1, 0, band_width, t.heading);
    gl.Translatef(0, -1, 0);
    gl.Scalef(table_scale, table_scale, 1);
    // Ceiling division with at least one block: 10 rounds make 2 blocks, the second holding rounds
    // 9 and 10, and 0 rounds make one block with only its header.
    int pages = std::max((t.round_count + rounds_a_page - 1) / rounds_a_page, 1);
    float row = 0;
    char text[32];
    for (int page = 0; page < pages; ++page) {
        // For the second of two blocks over 10 rounds, first is 8 and count is 2.
        int first = page * rounds_a_page, count = std::min(t.round_count - first, rounds_a_page);
        gl.PushMatrix();
        gl.Translatef(0, -row, 0);
        fill_box(0, 0, 0, 0.5f, 0, 1, header_width, 0);
        text_in(1, 1, 1, 0, number_cell, "No.");
        text_in(1, 1, 1, number_cell, 2 * number_cell, "Total");
        for (int i = 0; i < count; ++i) {
            snprintf(text, sizeof text, "Rd %d", first + i + 1);
            float x = 2 * number_cell + round_cell * i;
            text_in(1, 1, 1, x, x + round_cell, text);
        }
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const standings_row& s = t.rows[r];
            gl.Translatef(0, -1, 0);
            // Every second standings row gets a light band.
            if (r % 2 == 1) fill_box(1, 1, 1, 0.25f, 0, 1, header_width, 0);
            const points_series& p = st.list[st.selected_series];
            // The player's row shows the bike's own number in blue; others show the opponent code
            // held for their participant index in the series.
            if (s.player)
                text_in(0.75f, 0.75f, 1, 0, number_cell, bike_setup.number);
            else
                text_in(1, 1, 1, 0, number_cell, std::to_string(p.opponents[s.participant]));
            text_in(1, 1, 1, number_cell, 2 * number_cell, std::to_string(s.total));
            for (int i = 0; i < count; ++i) {
                float x = 2 * number_cell + round_cell * i;
                text_in(1, 1, 1, x, x + round_cell, s.rounds[first + i]);
            }
        }
        gl.PopMatrix();
        // The next block starts below this one's header and rows plus half a row: 5 rows move it
        // down 6.5.
        row += (float)t.rows.size() + 1 + 0.5f;
    }
    gl.PopMatrix();
}
