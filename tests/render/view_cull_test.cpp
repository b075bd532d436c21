// tests/render/view_cull_test.cpp — the view frustum from GL-style matrices: what lies wholly
// outside a plane is excluded, what touches the view by any part is kept.
#include "render/view_cull.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// glFrustum(-n, n, -n * 0.5625, n * 0.5625, n, f): 90 degrees across, 16:9.
void frustum(double n, double f, float m[16]) {
    double l = -n, r = n, b = -n * 0.5625, t = n * 0.5625;
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = (float)(2 * n / (r - l));
    m[5] = (float)(2 * n / (t - b));
    m[8] = (float)((r + l) / (r - l));
    m[9] = (float)((t + b) / (t - b));
    m[10] = (float)(-(f + n) / (f - n));
    m[11] = -1;
    m[14] = (float)(-2 * f * n / (f - n));
}

TEST(view_frustum, keeps_what_touches_the_view_and_excludes_the_rest) {
    float projection[16], camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    frustum(0.5, 1000, projection);
    // The camera at (0, 0, 10) looking down -z: the model-view translates by -10 along z.
    camera[14] = -10;
    view_frustum f = view_frustum_from(projection, camera);
    struct {
        vec3 centre;
        double radius;
        bool excluded;
        const char* what;
    } cases[] = {
        {{0, 0, -20}, 1, false, "straight ahead"},
        {{0, 0, 20}, 4, true, "behind the camera"},
        {{0, 0, 12}, 4, false, "behind, but reaching past the eye"},
        {{0, 0, 9.7}, 0.5, false, "across the near plane"},
        // 30 ft ahead the view is 30 ft wide each side and 16.875 ft high each side.
        {{35, 0, -20}, 3, true, "beyond the right edge"},
        {{32, 0, -20}, 3, false, "over the right edge"},
        {{-35, 0, -20}, 3, true, "beyond the left edge"},
        {{0, 19.5, -20}, 2, true, "above the top"},
        {{0, 18, -20}, 2, false, "over the top"},
        {{0, 0, -1500}, 10, true, "beyond the far plane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view_frustum_excludes(f, c.centre, c.radius), c.excluded) << c.what;
}

} // namespace
