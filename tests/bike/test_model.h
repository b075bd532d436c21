// tests/bike/test_model.h — a bike model for the tests, apart from the catalogue: the
// values all models share, a weight group's masses and springs, and a plausible five-speed
// gearbox.
#pragma once

#include "bike/bike_info.h"

// The shared values with the masses of the group that the class falls in.
bike_info test_bike_info(const char* class_name = "450f");
