// The demo file's header: what the recorder writes reads back whole, with the offset of every
// record after it; the older version and short header lines take their defaults; broken
// headers are refused.
#include "race/demo_file.h"

#include "resources/stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool read_text(const std::string& text, demo_header* out) {
    stream* s = stream_open_text(text.data(), (int)text.size());
    bool ok = demo_header_read(s, out);
    stream_close(s);
    return ok;
}

demo_header two_riders() {
    demo_header h;
    h.time_limit = 128 * 300;
    h.laps = 3;
    h.start_tick = 1700;
    h.track = "rabbithill";
    h.riders = {{"crf450(2013)", "@rider-alt1.png", "", "@wheel.png", "@head.png", "999"},
                {"yz250(2013)", "", "", "", "", "21"}};
    return h;
}

TEST(demo_file, the_written_header_reads_back_and_places_the_records) {
    demo_header h = two_riders();
    std::string text = demo_header_text(h);
    EXPECT_EQ(text, "QD05 2 38400 3 1700\nrabbithill\n"
                    "crf450(2013)|@rider-alt1.png||@wheel.png|@head.png\n999\n"
                    "yz250(2013)||||\n21\n");
    demo_header back;
    ASSERT_TRUE(read_text(text + std::string(39 * 4, '\x7f'), &back));
    EXPECT_EQ(back.version, 5);
    EXPECT_EQ(back.time_limit, 38400);
    EXPECT_EQ(back.laps, 3);
    EXPECT_EQ(back.start_tick, 1700);
    EXPECT_EQ(back.track, "rabbithill");
    ASSERT_EQ(back.riders.size(), 2u);
    EXPECT_EQ(back.riders[0].bike, "crf450(2013)");
    EXPECT_EQ(back.riders[0].rider_texture, "@rider-alt1.png");
    EXPECT_EQ(back.riders[0].bike_texture, "");
    EXPECT_EQ(back.riders[0].head_texture, "@head.png");
    EXPECT_EQ(back.riders[1].number, "21");
    EXPECT_EQ(back.length, (int)text.size());
    EXPECT_EQ(back.record_size, 39);
    EXPECT_EQ(demo_record_offset(back, 3, 1), (long)text.size() + (3 * 2 + 1) * 39);
}

TEST(demo_file, names_that_would_break_the_lines_lose_those_characters) {
    demo_header h = two_riders();
    h.riders[0].rider_texture = "@a|b\nc.png";
    h.riders[1].number = "12345";
    demo_header back;
    ASSERT_TRUE(read_text(demo_header_text(h), &back));
    ASSERT_EQ(back.riders.size(), 2u);
    EXPECT_EQ(back.riders[0].rider_texture, "@abc.png");
    EXPECT_EQ(back.riders[1].number, "123");
}

TEST(demo_file, older_and_shorter_headers_take_their_defaults) {
    demo_header h;
    ASSERT_TRUE(read_text("QD04 1 0\nrabbithill\nyz125(2013)|a|b|c|d\n7\n", &h));
    EXPECT_EQ(h.version, 4);
    EXPECT_EQ(h.record_size, 26);
    EXPECT_EQ(h.laps, 0);
    EXPECT_EQ(h.start_tick, 14 * 128);
    ASSERT_TRUE(read_text("QD5 0 0 2\nflat\n", &h));
    EXPECT_EQ(h.laps, 2);
    EXPECT_TRUE(h.riders.empty());
}

TEST(demo_file, broken_headers_are_refused) {
    const char* bad[] = {
        "",
        "QD05 1\nrabbithill\nbike||||\n1\n",       // two numbers
        "QD06 1 0 0 0\nrabbithill\nbike||||\n1\n", // an unknown version
        "QD05 161 0 0 0\nrabbithill\n",            // more riders than slots
        "QD05 -1 0 0 0\nrabbithill\n",             // fewer than none
        "QD05 2 0 0 0\nrabbithill\nbike||||\n1\n", // a rider missing
        "QD05 1 0 0 0\nrabbithill\nbike||||\n1",   // the last line not ended
        "QD05 1 0 0 0\nrabbithill",                // no rider, the track line not ended
        "XX05 1 0 0 0\nrabbithill\nbike||||\n1\n", // not a demo
    };
    for (const char* text : bad) {
        demo_header h;
        EXPECT_FALSE(read_text(text, &h)) << text;
    }
}

} // namespace
