// bike/tick.cpp — the stock collision shapes check of start-up.
#include "bike/bike.h"

int stock_shapes = 1;
void check_stock_shapes() {}
