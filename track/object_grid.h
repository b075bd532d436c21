// track/object_grid.h — the solid statues sorted into an 8 x 8 grid over the middle three
// quarters of the track, so that a bike tests only the statues near it.
#pragma once

#include <vector>

constexpr int object_grid_size = 8; // cells a side
constexpr double object_reach = 6;  // ft around a bike searched for statues

struct object_grid {
    std::vector<int> cells[object_grid_size * object_grid_size]; // statue indices, ascending
    double world_size;                                           // ft, the terrain's side
};

// A solid statue as the grid needs it.
struct solid_object {
    double x, z;
    double radius; // ft, of its collision shape; below 0: not solid
};

// The cell column or row of coordinate c (ft), held within the grid.
int object_grid_cell(double c, double world_size);
// Empties the grid and enters every solid object into every cell its square touches.
void object_grid_build(object_grid* grid, double world_size,
                       const std::vector<solid_object>& objects);
// The statues within object_reach of (x, z) as one ascending list without repeats. A single
// cell's list is returned as it stands; more cells are merged into the two scratch lists,
// which the result may be one of.
const std::vector<int>& object_grid_near(const object_grid& grid, double x, double z,
                                         std::vector<int>* scratch_a, std::vector<int>* scratch_b);
