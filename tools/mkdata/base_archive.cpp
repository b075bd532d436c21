// tools/mkdata/base_archive.cpp — the base archive "zzzz.saf": the game's own files that the
// tracks share. Textures, models and sounds join it as their formats arrive.
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/models.h"
#include "tools/mkdata/track_objects.h"

// Gathers every member of the base archive and hands them to archive_encode as one list; the fixed
// pictures come first, then each generator's members in the order appended below, and that order
// is the order the archive receives them in.
std::string make_base_archive() {
    std::vector<archive_member> members = {
        {"about.txt", "Tarvik game data.\n"
                      "Every file here is made by the game's own data generator.\n"},
        {"font.png", make_font_picture()},
        {"tach.png", make_tach_picture()},
        {"shifter.png", make_shifter_picture()},
        {"pitboard.png", make_pitboard_picture()},
        {"title.png", make_title_picture()},
        {"numbers.png", make_numbers_picture()},
        {"numbers-condensed.png", make_condensed_numbers_picture()},
    };
    // Each generator returns a fresh vector by value, so moving its members out empties only that
    // temporary and spares a copy of each member's data.
    for (archive_member& m : make_shapes()) members.push_back(std::move(m));
    for (archive_member& m : make_colour_pictures()) members.push_back(std::move(m));
    for (archive_member& m : make_models()) members.push_back(std::move(m));
    for (archive_member& m : make_track_pictures()) members.push_back(std::move(m));
    for (archive_member& m : make_hay_bale()) members.push_back(std::move(m));
    for (archive_member& m : make_fence()) members.push_back(std::move(m));
    for (archive_member& m : make_series_files()) members.push_back(std::move(m));
    return archive_encode(members);
}
