// tools/mkdata/tracks.cpp — the default tracks, each a folder of its ground, lighting and
// name, and the ground tiles they share.
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/rabbithill.h"

std::vector<data_file> make_tracks() {
    return make_rabbithill_files();
}
