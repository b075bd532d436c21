// ui/series_pages.h — the points series pages: the list of series in groups of 20, and one
// series with its actions and standings table. Main thread only.
#pragma once

#include "ui/menu_pages.h"

void build_series_list(menu_page_items* out);
void build_series(menu_page_items* out);
// Activating the page's item: true when the series pages did what it asks.
bool series_item_activate(int page, int index);
// The standings table below the series page's items.
void draw_standings();
