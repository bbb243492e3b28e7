#ifndef QUORVANE_ENSEMBLE_H
#define QUORVANE_ENSEMBLE_H

#include <map>
#include <vector>

#include "model/records.h"
#include "model/tree.h"

// Leaf map: a leaf's node id -> indices of the observations in that leaf.
typedef std::map<int, std::vector<int> > leaf_map;

void tree_traversal(leaf_map& ss_map, tree& t, data_info& di);
// Routes every observation through every tree and sums the leaf values.
// Prediction evaluates flat forests instead (fit_flat_ensemble); this stays
// as the interface's evaluation of trees and as the reference the flat one is
// tested against.
void fit_ensemble(std::vector<double>& fit, std::vector<tree>& trees, data_info& di);

#endif
