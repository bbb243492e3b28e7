// Placeholder until nested predictors land.
#include <stdexcept>

#include "structure/nesting.h"

void compute_nested_theta(std::vector<double>& w, tree&, int&, int& p_cont, int& p_cat, tree_prior_info& tpi) {
  for (int i = 0; i < p_cont + p_cat; ++i) w[i] = ((*tpi.theta)[i] != 0) ? 1.0 : 0.0;
}

void tree::get_rg_nested_cat(std::set<int>& levels, int& v_cat, tree_prior_info&) { get_rg_cat(levels, v_cat); }
