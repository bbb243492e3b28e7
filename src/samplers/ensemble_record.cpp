/*
 * Allocates the R arrays that a sampler with E ensembles fills, and copies into them, for each
 * kept draw, the split counts and, with save_trees, the tree texts.
 */
#include "samplers/ensemble_record.h"

Rcpp::NumericVector zero_cube(int rows, int cols, int slices) {
  // The length is multiplied in R_xlen_t so large arrays do not overflow int.
  Rcpp::NumericVector a(static_cast<R_xlen_t>(rows) * cols * slices);
  a.attr("dim") = Rcpp::IntegerVector::create(rows, cols, slices);
  return a;
}

ensemble_record::ensemble_record(const sampler_frame& f, int E_)
    : E(E_),
      total_accept(f.total_iter, E_),
      var_count(zero_cube(f.chain.nd, f.p, E_)),
      trees(f.chain.save_trees ? f.chain.nd : 0) {}

void ensemble_record::keep(int d, const std::vector<tree_ensemble*>& ens, sampler_frame& f) {
  const R_xlen_t nd = f.chain.nd, p = f.p;
  for (int e = 0; e < E; ++e) {
    const std::vector<int>& counts = ens[e]->var_count;
    // Column-major index of (d, j, e): with nd = 10 and p = 3, draw 2, predictor 1 and ensemble 1
    // land at 2 + 10 * (1 + 3) = 42.
    for (R_xlen_t j = 0; j < p; ++j) var_count[d + nd * (j + p * e)] = counts[j];
  }
  if (f.chain.save_trees) {
    Rcpp::List texts(E);
    for (int e = 0; e < E; ++e) texts[e] = ens[e]->tree_texts(f.conv);
    trees[d] = texts;
  }
}
