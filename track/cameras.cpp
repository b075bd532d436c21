// track/cameras.cpp — the "cameras" file: settings lines that apply to the next "addcamera"
// and return to their start values after it.
#include "track/cameras.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "resources/stream.h"
#include "track/track_file_io.h"

#include <cmath>
#include <cstring>

namespace {

// The values the next camera is added with.
struct next_camera {
    // The start angle equals camera_default_fov, which cameras_format leaves unwritten, so a
    // camera with the default angle reads back the same without a "fov" line.
    float fov = camera_default_fov;
    float auto_fov_size = 0;
    // Checkpoint numbers from "gate" lines since the last "addcamera", already held below
    // checkpoint_count and gate_camera_entries; a repeated number is kept twice and writes the
    // same entry twice.
    std::vector<int> gates;
};

} // namespace

// Settings gather in next and are spent by each "addcamera", whether that camera is kept or
// refused. Lines with any other first word, or whose numbers fail to scan, are skipped without a
// message.
void cameras_read(stream* s, const ground_view& ground, int checkpoint_count, track_cameras* c) {
    c->list.clear();
    // Every checkpoint starts with no camera; a checkpoint named before two cameras ends up with
    // the later one, since each "addcamera" overwrites its entries.
    for (int& g : c->gate_camera) g = -1;
    next_camera next;
    // Refused cameras count too, so the number in a refusal message is the camera's place in the
    // file, not its index in list.
    int cameras = 0; // "addcamera" lines so far
    std::string line;
    while (s && stream_read_line(s, &line)) {
        // The first word picks the line's kind; the numbers follow it.
        size_t from = line.find_first_not_of(" \t");
        if (from == std::string::npos) continue;
        size_t to = line.find_first_of(" \t", from);
        if (to == std::string::npos) to = line.size();
        std::string word = line.substr(from, to - from);
        // A second stream over the text after the word lets stream_scanf read the numbers; it must
        // be closed on every path through the loop.
        stream* v = stream_open_text(line.data() + to, (int)(line.size() - to));
        if (!v) continue;
        float a[3];
        if (word == "gate") {
            int n;
            // Reads integers until one fails to scan; out-of-range ones are dropped silently: with
            // checkpoint_count 10, "gate 3 12 -1 5" keeps 3 and 5.
            while (stream_scanf(v, " %d", &n) == 1)
                if (n >= 0 && n < checkpoint_count && n < gate_camera_entries)
                    next.gates.push_back(n);
        } else if (word == "fov" && stream_scanf(v, "%f", &a[0]) == 1) {
            // A view needs an angle between none and a half turn.
            if (std::fabs(a[0]) > 0 && std::fabs(a[0]) < 180)
                next.fov = std::fabs(a[0]);
            else
                track_value_refused("cameras", "fov");
        } else if (word == "autofovsize" && stream_scanf(v, "%f", &a[0]) == 1) {
            // The size is kept as its absolute value.
            if (track_values_sound(a, 1))
                next.auto_fov_size = std::fabs(a[0]);
            else
                track_value_refused("cameras", "autofovsize");
        } else if (word == "addcamera" && stream_scanf(v, "%f %f %f", &a[0], &a[1], &a[2]) == 3) {
            // A refused camera takes the values given for it along.
            ++cameras;
            // This path skips the stream_close at the end of the loop, so it closes v itself
            // before going on.
            if (!track_values_sound(a, 3)) {
                track_value_refused("cameras", ("camera " + std::to_string(cameras)).c_str());
                next = next_camera{};
                stream_close(v);
                continue;
            }
            camera cam{};
            cam.x = a[0];
            // The file's y is a height above the ground at (x, z); list holds the world height, so
            // ground 12 and y 5 give 17. cameras_format subtracts the ground again.
            cam.y = (float)(ground_at(ground, a[0], a[2]) + a[1]);
            cam.z = a[2];
            cam.fov = next.fov;
            cam.auto_fov_size = next.auto_fov_size;
            // The new camera's index is the list size before the push_back.
            for (int g : next.gates) c->gate_camera[g] = (int)c->list.size();
            c->list.push_back(cam);
            next = next_camera{};
        }
        stream_close(v);
    }
    if (run_settings.debug_level) log_printf("%d cameras found\n", (int)c->list.size());
}

// Each camera's setting lines come before its "addcamera", and only those differing from the start
// values. Its gates are found by scanning gate_camera for its index, so they come out in rising
// checkpoint order.
std::string cameras_format(const track_cameras& c, const ground_view& ground) {
    std::string out;
    for (size_t i = 0; i < c.list.size(); ++i) {
        const camera& cam = c.list[i];
        if (cam.fov != camera_default_fov) text_printf(&out, "fov %f\n", cam.fov);
        if (cam.auto_fov_size != 0) text_printf(&out, "autofovsize %f\n", cam.auto_fov_size);
        std::string gates;
        for (int g = 0; g < gate_camera_entries; ++g)
            if (c.gate_camera[g] == (int)i) text_printf(&gates, " %d", g);
        if (!gates.empty()) out += "gate" + gates + "\n";
        text_printf(&out, "addcamera %f %f %f\n", cam.x, cam.y - ground_at(ground, cam.x, cam.z),
                    cam.z);
    }
    return out;
}
