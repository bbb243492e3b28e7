#ifndef QUORVANE_MULTI_FRAME_H
#define QUORVANE_MULTI_FRAME_H

#include <Rcpp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "samplers/ensemble_record.h"
#include "samplers/sampler_frame.h"

// The frame of the varying-coefficient samplers: R ensembles, ensemble r
// being the coefficient function of row r of the modifier matrix, on top of
// the frame every sampler shares (sampler_frame).
//
// How a family sampler uses it (see multi_fit.cpp):
//   multi_frame mf(design, modifiers, structure, chain, priors);  // checks, ensembles
//   std::vector<double> residual(...);                             // family start
//   mf.build_leaf_maps(residual);
//   for (int iter = 0; iter < mf.fr.total_iter; ++iter) {
//     mf.fr.begin_iteration(iter);
//     ... mf.gaussian_pass(iter, sigma) ...
//     if (mf.fr.kept(iter)) {
//       int d = mf.fr.draw_index(iter);
//       ... mf.fit_train.add(d, i, fit) ...
//       mf.keep(d, [&](int i, double v) { mf.fit_test.add(d, i, v); });
//     }
//   }
//   mf.finish();
//   result_list out; mf.add_fit_results(out); ...; mf.add_chain_results(out);

// The per-ensemble prior arguments: element r belongs to ensemble r.
struct ensemble_args {
  Rcpp::IntegerVector M;
  Rcpp::NumericVector alpha;
  Rcpp::NumericVector beta;
  Rcpp::NumericVector mu0;
  Rcpp::NumericVector tau;
};

// Coefficient results at n observations: the mean over the kept draws (n x R)
// and, when saved, the draws (nd x n x R).
struct coef_record {
  int n, nd;
  bool save;
  Rcpp::NumericMatrix mean;
  Rcpp::NumericVector draws;
  coef_record(int n, int nd, int R, bool save);
  void add(int d, int i, int r, double mu) {
    const R_xlen_t ir = i + static_cast<R_xlen_t>(n) * r;
    if (save) draws_[d + nd * ir] += mu;
    mean_[ir] += mu;
  }
  void finish();

 private:
  double* mean_;
  double* draws_;
};

// Refuses an outcome vector shorter than the n_train columns of tZ_train.
void check_outcome_count(R_xlen_t outcomes, int n_train);

class multi_frame {
 public:
  // Checks the arguments, reads the dimensions from the modifier matrices,
  // parses the structure lists, sets every ensemble's splitting
  // probabilities from its column of incl_mat (refusing an ensemble without
  // predictors before any tree exists), then builds the ensembles with their
  // single-leaf trees, and the result records.
  multi_frame(const design_args& design, const modifier_args& modifiers, const structure_args& structure,
              const chain_args& chain, const ensemble_args& priors);

  sampler_frame fr;
  int R;
  std::vector<std::unique_ptr<tree_ensemble> > ens;
  std::vector<tree_ensemble*> ensembles;  // the same, as ensemble_record::keep takes them

  fit_record fit_train, fit_test;    // fitted values, their scale chosen by the family
  coef_record beta_train, beta_test;  // coefficients beta_r(x_i)
  ensemble_record rec;

  // Builds every tree's leaf maps, ensemble by ensemble and tree by tree,
  // and subtracts the modifier-weighted fit of each tree from residual (the
  // residual's data pointer becomes di_train.rp).
  void build_leaf_maps(std::vector<double>& residual);

  // One pass over ensemble r's trees in order, each updated against the
  // partial residual of all other trees (backfit_tree_multi on the full
  // residual that di_train.rp points at: the same draws and residual as
  // adding the tree's modifier-weighted fit back, update_tree_multi, and
  // taking the new fit out). Returns the number of accepted moves.
  int gaussian_tree_pass(int r, double& sigma);

  // The Gaussian ensemble-by-ensemble pass of one iteration: for r = 0..R-1,
  // ensemble r's trees, then (sparse) its splitting probabilities, then
  // total_accept(iter, r).
  void gaussian_pass(int iter, double& sigma);

  // At kept draw d: split counts and tree texts; every ensemble's
  // coefficients at the training and test observations; and, for every test
  // observation i in a leaf of ensemble r with value mu, test_fit(i, w * mu)
  // with w the test modifier of i for ensemble r.
  template <class F>
  void keep(int d, F test_fit);

  // Divides the running means by nd.
  void finish();

  // "fit_train_mean", "beta_train_mean", ["fit_train"], ["beta_train"],
  // ["fit_test_mean"], ["beta_test_mean"], ["fit_test"], ["beta_test"].
  void add_fit_results(result_list& out);
  // "var_count", "total_accept", ["trees"].
  void add_chain_results(result_list& out);

  multi_frame(const multi_frame&) = delete;
  multi_frame& operator=(const multi_frame&) = delete;

 private:
  std::vector<double> coef_;  // one coefficient at every training or test observation
  static std::vector<std::unique_ptr<tree_ensemble> > make_ensembles(sampler_frame& f, const ensemble_args& priors);
};

template <class F>
void multi_frame::keep(int d, F test_fit) {
  rec.keep(d, ensembles, fr);
  // each coefficient is summed over the trees in coef_ (contiguous) and then
  // stored once per observation (the draws are strided by nd)
  for (int r = 0; r < R; ++r) {
    tree_ensemble& e = *ens[r];
    std::fill(coef_.begin(), coef_.end(), 0.0);
    for (int t = 0; t < e.M; ++t) add_tree_fit(e.trees[t], e.ss_train[t], coef_.data());
    for (int i = 0; i < fr.n_train; ++i) beta_train.add(d, i, r, coef_[i]);
  }
  if (fr.n_test > 0) {
    const double* z = fr.di_test.z;
    for (int r = 0; r < R; ++r) {
      tree_ensemble& e = *ens[r];
      std::fill(coef_.begin(), coef_.end(), 0.0);
      for (int t = 0; t < e.M; ++t)
        visit_tree_fit(e.trees[t], e.ss_test[t], [&](int i, double mu) {
          test_fit(i, z[static_cast<std::size_t>(i) * R + r] * mu);
          coef_[i] += mu;
        });
      for (int i = 0; i < fr.n_test; ++i) beta_test.add(d, i, r, coef_[i]);
    }
  }
}

#endif
