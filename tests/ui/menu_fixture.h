// tests/ui/menu_fixture.h — the menus driven by key codes: the fixed keys bound to their PC
// codes, the settings at their start values, a page opened at an item, and keys pressed each
// in a frame of its own.
#pragma once

#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "core/bike_setup.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

constexpr uint32_t up = 0x1148, down = 0x1150, left = 0x114B, right = 0x114D, enter = 0x101C,
                   keypad_enter = 0x111C, page_up = 0x1149, page_down = 0x1151;

// The fixed menu keys as start-up binds them.
inline void bind_menu_keys() {
    menu_keys = {up, down, left, right, enter, keypad_enter, page_up, page_down, 0x2000};
}

class menu_fixture : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        settings_reset();
        bike_setup_reset();
        run_settings_reset();
        bind_menu_keys();
        menu_state.quit_requested = 0;
        menu_state.list_source = nullptr;
    }
    // Opens the page at the item, past the frame of the page change.
    void at(int page, int item) {
        menu_open(page);
        menu_frame_end();
        menu_state.menu_item = item;
    }
    void keys(std::initializer_list<uint32_t> codes) {
        for (uint32_t c : codes) {
            menu_key(c);
            menu_frame_end();
        }
    }
};
