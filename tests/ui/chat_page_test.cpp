// The chat line's keys: typing, a taken line cleared into the history and recalled with up
// and down, a refused line kept for correction, page up and down within the message ring.
#include "ui/chat_page.h"
#include "ui/menu_fixture.h"
#include "ui/ui.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// handed holds the last line given to the handler, even when the handler refused it.
std::string handed;
int take_unless_bad(const char* line) {
    handed = line;
    // rfind at position 0 is a prefix test. Lines beginning "/bad" return 0 (refused); all others
    // return 1.
    return std::string(line).rfind("/bad", 0) == 0 ? 0 : 1;
}

class chat_line : public testing::Test {
  protected:
    // Every test starts from a cleared chat state, with this handler installed, the menu keys
    // bound and the chat page open.
    void SetUp() override {
        chat_page = chat_page_state{};
        chat_line_handler = take_unless_bad;
        bind_menu_keys();
        menu_set_page(menu_chat);
    }
    void type(const char* text) {
        // The cast keeps bytes above 127 from reaching chat_page_key as negative values.
        for (const char* c = text; *c; ++c) chat_page_key((unsigned char)*c);
    }
};

TEST_F(chat_line, taken_lines_go_to_the_history_and_refused_ones_stay) {
    type("/first");
    chat_page_key(menu_keys.enter);
    EXPECT_EQ(handed, "/first");
    EXPECT_EQ(chat_page.line, "");
    type("/bad line");
    chat_page_key(menu_keys.enter);
    EXPECT_EQ(chat_page.line, "/bad line") << "kept for correction";
    EXPECT_EQ(chat_page.cursor, 9);
    // Backspace drops the final 'e' and leaves the cursor at 8; left moves it to 7, before 'n'.
    // The 'x' is then inserted there, which gives "/bad lixn".
    chat_page_key(8); // backspace
    chat_page_key(menu_keys.left);
    chat_page_key('x');
    EXPECT_EQ(chat_page.line, "/bad lixn");
    chat_page.line = "/second";
    chat_page.cursor = 7;
    chat_page_key(menu_keys.enter);
    EXPECT_EQ(menu_page(), menu_chat) << "a command keeps the page open for its answer";

    // Up walks back through the taken lines from newest to oldest, and down returns to an empty
    // line.
    chat_page_key(menu_keys.up);
    EXPECT_EQ(chat_page.line, "/second");
    chat_page_key(menu_keys.up);
    EXPECT_EQ(chat_page.line, "/first");
    chat_page_key(menu_keys.up);
    EXPECT_EQ(chat_page.line, "/first") << "the oldest stays";
    chat_page_key(menu_keys.down);
    EXPECT_EQ(chat_page.line, "/second");
    chat_page_key(menu_keys.down);
    EXPECT_EQ(chat_page.line, "");

    type("hello");
    chat_page_key(menu_keys.keypad_enter);
    EXPECT_EQ(handed, "hello");
    EXPECT_EQ(menu_page(), no_menu) << "a chat line said, back to riding";
}

TEST_F(chat_line, the_line_holds_119_printable_characters) {
    // Of 130 characters, only chat_line_length are kept.
    type(std::string(130, 'a').c_str());
    EXPECT_EQ((int)chat_page.line.size(), chat_line_length);
    chat_page.line.clear();
    chat_page.cursor = 0;
    // These control codes add nothing to the line.
    chat_page_key(27);
    chat_page_key(7);
    EXPECT_EQ(chat_page.line, "");
}

TEST_F(chat_line, page_keys_scroll_within_the_ring) {
    // Scrolling is held between 0 and the ring size less the lines shown, and each page key moves
    // by chat_scroll_step.
    chat_page_key(menu_keys.page_down);
    EXPECT_EQ(chat_page.scroll, 0);
    for (int k = 0; k < 100; ++k) chat_page_key(menu_keys.page_up);
    EXPECT_EQ(chat_page.scroll, message_ring_size - chat_shown_lines);
    chat_page_key(menu_keys.page_down);
    EXPECT_EQ(chat_page.scroll, message_ring_size - chat_shown_lines - chat_scroll_step);
}

} // namespace
