#ifndef QUORVANE_ENSEMBLE_H
#define QUORVANE_ENSEMBLE_H

#include <map>
#include <vector>

#include "model/records.h"
#include "model/tree.h"

// Leaf map: a leaf's node id -> indices of the observations in that leaf.
typedef std::map<int, std::vector<int> > leaf_map;

void tree_traversal(leaf_map& ss_map, tree& t, data_info& di);
void fit_ensemble(std::vector<double>& fit, std::vector<tree>& trees, data_info& di);

#endif
