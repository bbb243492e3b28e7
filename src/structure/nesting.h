#ifndef QUORVANE_NESTING_H
#define QUORVANE_NESTING_H

#include <vector>

#include "model/records.h"
#include "model/tree.h"

// Marks with 1.0 every predictor that the nesting allows at node nid of the
// tree rooted at t (w holds p zeros on entry). tree::get_rg_nested_cat is
// defined alongside.
void compute_nested_theta(std::vector<double>& w, tree& t, int& nid, int& p_cont, int& p_cat, tree_prior_info& tpi);

#endif
