#ifndef QUORVANE_STRUCTURE_QUERIES_H
#define QUORVANE_STRUCTURE_QUERIES_H

#include <set>
#include <vector>

#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// What a rule draw asks of the predictor structure: the predictors that a
// nesting allows at a node, and a cut of levels along a level graph.
// Declared here, beside the rule draws, and defined in structure/
// (nesting.cpp, graph.cpp), so that model/ needs no header of structure/.

// Marks with 1.0 every predictor that the nesting allows at node nid of the
// tree rooted at t (w holds p zeros on entry). tree::get_rg_nested_cat is
// defined alongside.
void compute_nested_theta(std::vector<double>& w, tree& t, int& nid, int& p_cont, int& p_cat, tree_prior_info& tpi);

// Cuts avail_levels of categorical predictor v into l_vals and r_vals
// along the predictor's level graph (tpi.edges, and tpi.level_graphs when
// prepared) by tpi.cut_type: graph_partition of structure/graph.h.
void partition_on_graph(std::set<int>& l_vals, std::set<int>& r_vals, int v, std::set<int>& avail_levels,
                        tree_prior_info& tpi, RNG& gen);

#endif
