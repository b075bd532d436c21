// bike/erosion.h — the wheels' wear of the ground: each bike queues its sliding tyres' contacts
// and, once it has ridden on, cuts the ground under them and piles the dirt behind. Main thread
// only.
#pragma once

#include <cstdint>

struct bike;
struct terrain;
struct tyre_contact;

// One wheel contact waiting to be applied: where, and its horizontal force scaled by how fast
// the wheel went.
struct erosion_record {
    float x, z;
    float sx, sz;
};

// A ring: empty when head == tail, full when tail + 1 == head (modulo the size).
constexpr int erosion_queue_size = 1024;
struct erosion_ring {
    erosion_record records[erosion_queue_size];
    int32_t head, tail;
    // Samples worn but not yet shaded again (x0, z0, x1, z1) while shade_pending, and the
    // steps they have waited.
    int32_t shade[4];
    int32_t shade_pending, shade_steps;
};
// Worn ground is shaded again within this many steps: consecutive contacts overlap, and each
// sample is shaded once for all of them (the ruts lie 10 ft behind the bike by then).
constexpr int erosion_shade_steps = 8;
// Contacts applied per bike and tick at most, so the cost stays bounded however long the queue.
constexpr int erosion_records_per_step = 4;
// A contact waits until the bike's frame is this far away (horizontally): ruts are cut behind.
constexpr float erosion_wait_distance = 10;

void erosion_clear(erosion_ring* q);
// Shades the ground the bike wore and has not shaded yet.
void erosion_shade(bike* b, terrain* t);
int erosion_queued(const erosion_ring& q);

// Queues the tyre's latest ground contact on the bike's ring when it slides hard enough on its
// tile; 1 when a record was queued.
int erosion_note(bike* b, const tyre_contact* tyre, const terrain* t);
// Queues the front, then the rear tyre's contact, then applies at most four queued records to
// the ground at the rate erode (0..100). Nothing at all while erode is not above 0.
void erosion_step(bike* b, terrain* t, float erode);
