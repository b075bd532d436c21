// track/object_grid.cpp — entering statues into the grid and gathering the ones near a bike.
// Runs for every colliding bike every tick, so the merge reuses the caller's scratch lists.
#include "track/object_grid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

int object_grid_cell(double c, double world_size) {
    double cell = std::floor((c / world_size - 0.125) * 4 / 3 * object_grid_size);
    if (!(cell >= 0)) return 0; // also NaN from a track of no size
    return cell > object_grid_size - 1 ? object_grid_size - 1 : (int)cell;
}

void object_grid_build(object_grid* grid, double world_size,
                       const std::vector<solid_object>& objects) {
    grid->world_size = world_size;
    for (auto& cell : grid->cells) cell.clear();
    for (size_t i = 0; i < objects.size(); ++i) {
        const solid_object& o = objects[i];
        if (o.radius < 0) continue;
        int x0 = object_grid_cell(o.x - o.radius, world_size);
        int x1 = object_grid_cell(o.x + o.radius, world_size);
        int z0 = object_grid_cell(o.z - o.radius, world_size);
        int z1 = object_grid_cell(o.z + o.radius, world_size);
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx)
                grid->cells[cz * object_grid_size + cx].push_back((int)i);
    }
}

const std::vector<int>& object_grid_near(const object_grid& grid, double x, double z,
                                         std::vector<int>* scratch_a, std::vector<int>* scratch_b) {
    int x0 = object_grid_cell(x - object_reach, grid.world_size);
    int x1 = object_grid_cell(x + object_reach, grid.world_size);
    int z0 = object_grid_cell(z - object_reach, grid.world_size);
    int z1 = object_grid_cell(z + object_reach, grid.world_size);
    if (x0 == x1 && z0 == z1) return grid.cells[z0 * object_grid_size + x0];
    // Merge cell by cell, the result of each step in the other scratch list.
    std::vector<int>* merged = scratch_a;
    std::vector<int>* spare = scratch_b;
    merged->clear();
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const std::vector<int>& cell = grid.cells[cz * object_grid_size + cx];
            spare->clear();
            std::set_union(merged->begin(), merged->end(), cell.begin(), cell.end(),
                           std::back_inserter(*spare));
            std::swap(merged, spare);
        }
    return *merged;
}
