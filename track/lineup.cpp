// track/lineup.cpp — the line-up rules of the race reset.
#include "track/lineup.h"

void lineup_settle(const int* codes, int playback, lineup_result* out) {
    out->time_trial = codes == nullptr;
    for (int s = 0; s < slot_count; ++s) out->codes[s] = codes ? codes[s] : lineup_empty;
    if (!codes) out->codes[0] = lineup_human;
    // The player watches his own bike, wherever on the gate it stands (a championship puts
    // him behind the field); without one, the first rider.
    out->viewed_slot = no_slot;
    for (int s = 0; s < slot_count && out->viewed_slot == no_slot; ++s)
        if (out->codes[s] == lineup_human) out->viewed_slot = s;
    for (int s = 0; s < slot_count && out->viewed_slot == no_slot; ++s)
        if (out->codes[s] != lineup_empty) out->viewed_slot = s;
    if (out->viewed_slot == no_slot) {
        out->viewed_slot = 0;
        if (!playback) out->codes[0] = lineup_robot;
    }
    bool human_seen = false;
    for (int& code : out->codes) {
        if (code != lineup_human) continue;
        if (human_seen) code = lineup_empty;
        human_seen = true;
    }
}
