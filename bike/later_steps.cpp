// bike/later_steps.cpp — the stages of the tick that belong to the drivetrain, the steering
// and assists, the tyres and the remote riders. Each does nothing until its
// model lands here; the order of the calls is already the tick's.
#include "bike/physics.h"

// Waits for the received states of remote riders.
void bike_extrapolate(bike*, int) {}
