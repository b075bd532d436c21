// tests/bike/physics_failure_test.cpp — a failure inside the physics library, which it does
// not come back from, ends the process announced: logged, the failure hook run, the error box
// shown and status 1, where the library alone would abort. Each run is a child process.
#include "test_model.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string box_path, hook_path;

void write_text(const std::string& path, const std::string& text) {
    if (FILE* out = fopen(path.c_str(), "wb")) {
        fputs(text.c_str(), out);
        fclose(out);
    }
}

int record_box(const char* title, const char* text) {
    write_text(box_path, std::string(title) + "|" + text);
    return 1;
}

// A bike stepped with a velocity that is not a number fails the library's own check of the
// frame's rotation.
TEST(physics_failure, a_failed_internal_check_is_logged_and_ends_with_status_1) {
    std::string folder = make_temp_folder();
    std::string log_path = folder + "/log.txt";
    box_path = folder + "/box";
    hook_path = folder + "/hook";
    int status = run_in_child([&] {
        unsetenv("VEXO_LOGFILE");
        unsetenv("VEXO_LOGFILE_FLAGS");
        log_printf("VEXO_LOGFILE=%s", log_path.c_str());
        error_box_show = record_box;
        physics_failure_hook = [] { write_text(hook_path, "kept"); };
        if (!physics_world_create()) return 98;
        bike_info info = test_bike_info();
        bike* b = bike_create(&info, 1, "7");
        if (!b) return 97;
        dBodySetLinearVel(bike_frame_body(b), NAN, 0, 0);
        physics_world_step(tick_length);
        return 0;
    });
    EXPECT_EQ(status, 1) << "134 is the library's own abort";
    EXPECT_EQ(read_file(hook_path), "kept");
    std::string box = read_file(box_path);
    EXPECT_EQ(box.rfind("Error|The physics failed and the game must end:\n", 0), 0u) << box;
    EXPECT_NE(box.find("dxNormalize4"), std::string::npos) << box;
    std::string log = read_file(log_path);
    EXPECT_NE(log.find("Physics internal error 1: "), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

} // namespace
