// tests/bike/shapes_test.cpp — the shape reader on good and bad files, its cache and copies,
// the default shapes mkdata makes, and the stock-shape check that online races rely on.
#include "bike/bike.h"
#include "bike/shapes.h"
#include "bike/stock_shapes.h"
#include "resources/files.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"

#include "game_data_digest.h"

#include <gtest/gtest.h>

namespace {

class shapes : public game_folders {};

TEST_F(shapes, a_good_file_loads_once_and_copies) {
    put_data("two.shp", shape_text({{{0, 3, 4}, 1, 0.5f, 5000, 250}, {{1, 0, 0}, 0.5f, 1, 2, 3}}));
    const shape* s = shape_load("@two.shp");
    ASSERT_NE(s, nullptr);
    // The shape's name keeps the "@" it was loaded by.
    EXPECT_EQ(s->sphere_count, 2);
    EXPECT_EQ(s->name, "@two.shp");
    // Of the first sphere's centre length 5 plus radius 1, and the second's 1 plus 0.5, the larger
    // gives 6.
    EXPECT_FLOAT_EQ(s->bound, 6); // |(0,3,4)| + 1
    EXPECT_FLOAT_EQ(s->spheres[1].kd, 3);
    EXPECT_EQ(shape_load("@two.shp"), s); // from the cache
    std::unique_ptr<shape> copy = shape_copy(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source, s);
    EXPECT_EQ(copy->spheres.size(), 2u);
    // The copy has its own sphere storage and points back to the cached shape through source.
    EXPECT_NE(copy->spheres.data(), s->spheres.data()); // room of its own for world centres
    EXPECT_EQ(shape_copy(nullptr), nullptr);
}

TEST_F(shapes, files_that_do_not_parse_completely_give_no_shape) {
    std::string sphere = "0 0 0 1 0.5 5000 250\n";
    std::string many;
    // full.shp declares 256 spheres but carries 257 lines, so a line beyond the count does not
    // stop a load. too_many.shp declares 257 and fails.
    for (int i = 0; i < 257; i++) many += sphere;
    struct case_row {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"one.shp", "1\n" + sphere, true},
        {"full.shp", "256\n" + many, true},
        {"none.shp", "0\n", false},
        {"negative.shp", "-3\n" + sphere, false},
        {"too_many.shp", "257\n" + many, false},
        {"short.shp", "2\n" + sphere, false},
        {"cut.shp", "1\n0 0 0 1 0.5 5000\n", false},
        {"words.shp", "1\n0 0 zero 1 0.5 5000 250\n", false},
        {"empty.shp", "", false},
        {"text.shp", "spheres\n", false},
        {"nan.shp", "1\n0 0 0 nan 0.5 5000 250\n", false},
        {"far.shp", "1\n3e38 3e38 0 1 0.5 5000 250\n", false},
    };
    // All files are written before any is loaded.
    for (const case_row& c : cases) put_data(c.name, c.text);
    for (const case_row& c : cases)
        EXPECT_EQ(shape_load(("@" + std::string(c.name)).c_str()) != nullptr, c.loads) << c.name;
    EXPECT_EQ(shape_load("@missing.shp"), nullptr);
    // A file not in the folder and an empty name both give no shape.
    EXPECT_EQ(shape_load(""), nullptr);
}

TEST_F(shapes, the_default_shapes_load_and_fit_their_bodies) {
    for (const archive_member& m : make_shapes()) put_data(m.name, m.data);
    for (const archive_member& m : make_shapes()) {
        const shape* s = shape_load(("@" + m.name).c_str());
        ASSERT_NE(s, nullptr) << m.name;
        EXPECT_GT(s->sphere_count, 1) << m.name;
        // A bound under 5 keeps every sphere near its body's origin.
        EXPECT_LT(s->bound, 5) << m.name; // nothing strays far from its body
    }
    const bike_info& b = bike_info_shared();
    const shape* front = shape_load(b.front_wheel_shape.c_str());
    ASSERT_NE(front, nullptr);
    // The front wheel shape's bound matches the wheel's outer radius within 1e-4.
    EXPECT_NEAR(front->bound, wheel_outer_radius(b.front_wheel), 1e-4);
}

TEST_F(shapes, stock_shapes_flips_when_a_shape_changes) {
    // The build's expectation is the digest of what mkdata writes.
    EXPECT_EQ(std::string(stock_shapes_expected_digest), stock_shapes_expected());
    std::vector<archive_member> files = make_shapes();
    for (const archive_member& m : files) put_data(m.name, m.data);
    stock_shapes = 1;
    check_stock_shapes(stock_shapes_expected_digest);
    EXPECT_EQ(stock_shapes, 1);

    // One trailing newline in a single shape is enough to change the digest and clear the flag.
    // file_system_reset comes between the write and the check.
    put_data(files[2].name, files[2].data + "\n");
    file_system_reset();
    check_stock_shapes(stock_shapes_expected_digest);
    EXPECT_EQ(stock_shapes, 0);
    // stock_shapes is shared by every test, so it is set back to 1.
    stock_shapes = 1;
}

TEST_F(shapes, a_missing_stock_shape_clears_the_flag) {
    std::vector<archive_member> files = make_shapes();
    // Only the first shape is left unwritten; the rest are stock.
    for (size_t i = 1; i < files.size(); i++) put_data(files[i].name, files[i].data);
    stock_shapes = 1;
    check_stock_shapes(stock_shapes_expected_digest);
    EXPECT_EQ(stock_shapes, 0);
    stock_shapes = 1;
}

} // namespace
