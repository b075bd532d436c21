// bike/stock_shapes.h — the seven default collision shapes every model shares, and their
// digest: SHA-1 over the files in this order, a missing file adding nothing.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> stock_shape_names();
// 40 lower-case hex digits.
std::string stock_shapes_digest();
