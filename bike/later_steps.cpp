// bike/later_steps.cpp — the stages of the tick that belong to the drivetrain, the steering
// and assists, the tyres, the crashes and the remote riders. Each does nothing until its
// model lands here; the order of the calls is already the tick's.
#include "bike/physics.h"

void crash_detect(bike*) {}
void crash_step(bike*) {}

unsigned bike_pair_contacts(bike*, bike*, int) {
    return 0;
}
// Waits for the received states of remote riders.
void bike_extrapolate(bike*, int) {}
