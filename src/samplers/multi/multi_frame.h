#ifndef QUORVANE_MULTI_FRAME_H
#define QUORVANE_MULTI_FRAME_H

#include <Rcpp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/splitting.h"
#include "samplers/ensemble_record.h"
#include "samplers/sampler_frame.h"

// The frame of the varying-coefficient samplers: R ensembles, ensemble r
// being the coefficient function of row r of the modifier matrix, on top of
// the frame every sampler shares (sampler_frame).
//
// How a family sampler uses it (see multi_fit.cpp):
//   multi_frame mf(design, modifiers, structure, chain, priors);  // checks, ensembles
//   std::vector<double> residual(...);                             // family start
//   mf.fr.di_train.rp = residual.data();
//   mf.build_leaf_maps(residual.data());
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

// The per-observation standard deviations of the heteroskedastic fit: means
// over the kept draws (train, test) and the draws at every iteration
// (train_draws, total_iter x n_train) and at every kept draw (test).
struct sd_results {
  fit_record* train;
  Rcpp::NumericMatrix* train_draws;
  fit_record* test;
};

// Refuses an outcome vector whose length is not the n_train columns of
// tZ_train (one outcome per training observation).
void check_outcome_count(R_xlen_t outcomes, int n_train);

class multi_frame {
 public:
  // Checks the arguments, reads the dimensions from the modifier matrices,
  // parses the structure lists, sets every ensemble's splitting
  // probabilities from its column of incl_mat (refusing an ensemble without
  // predictors before any tree exists), then builds the ensembles with their
  // single-leaf trees, and the result records.
  //
  // With variance_flags (the heteroskedastic fit) a log-variance ensemble
  // follows the R coefficient ensembles as ensemble R: its element R of the
  // prior vectors, its splitting probabilities from the first p entries of
  // variance_flags, and nesting structures of its own over the predictors
  // that variance_flags flag (and column R of incl_mat, when incl_mat has
  // R + 1 columns), so that nest_v never leads it to a predictor its flags
  // leave out. It takes part in the split counts, tree texts and acceptance
  // counts of rec, not in the coefficients.
  multi_frame(const design_args& design, const modifier_args& modifiers, const structure_args& structure,
              const chain_args& chain, const ensemble_args& priors, const Rcpp::IntegerMatrix* variance_flags = 0);

  sampler_frame fr;
  int R;
  std::vector<std::unique_ptr<tree_ensemble> > ens;  // R ensembles, R + 1 with the log-variance ensemble
  std::vector<tree_ensemble*> ensembles;  // the same, as ensemble_record::keep takes them

  fit_record fit_train, fit_test;    // fitted values, their scale chosen by the family
  coef_record beta_train, beta_test;  // coefficients beta_r(x_i)
  ensemble_record rec;

  // Builds every coefficient ensemble's leaf maps, ensemble by ensemble and
  // tree by tree, subtracting the modifier-weighted fit of each tree from
  // subtract_from and adding it to add_to (either may be null).
  void build_leaf_maps(double* subtract_from, double* add_to = 0);

  // One pass over the trees of coefficient ensemble r in order, each updated
  // against the partial residual of all other trees (backfit_tree_multi on
  // the full residual that di_train.rp points at: the same draws and residual
  // as adding the tree's modifier-weighted fit back, update_tree_multi, and
  // taking the new fit out). With coef_sum (n_train entries, zero on entry)
  // the pass also sums the ensemble's coefficients at the training
  // observations there. Returns the number of accepted moves.
  int backfit_coefficient_ensemble(int r, double& sigma, double* coef_sum);

  // The ensemble-by-ensemble pass of one iteration: for r = 0..R-1,
  // tree_pass(r) moves ensemble r's trees and returns its accepted moves,
  // then (sparse) the ensemble's splitting probabilities are redrawn, then
  // total_accept(iter, r) is set.
  template <class F>
  void pass(int iter, F tree_pass);

  // The Gaussian pass: backfit_coefficient_ensemble for every ensemble. At
  // a kept iteration the tree updates also sum every ensemble's training
  // coefficients for keep() (the same sums keep() would form tree by tree).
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
  // ["fit_test_mean"], ["beta_test_mean"], ["fit_test"], ["beta_test"]; with
  // sd (the heteroskedastic fit) "sigma_train_mean", ["sigma_train"],
  // ["sigma_test_mean"] and ["sigma_test"] follow the beta key of their group.
  void add_fit_results(result_list& out, const sd_results* sd = 0);
  // "var_count", "total_accept", ["trees"]; with accept_first "total_accept"
  // comes before "var_count".
  void add_chain_results(result_list& out, bool accept_first = false);

  multi_frame(const multi_frame&) = delete;
  multi_frame& operator=(const multi_frame&) = delete;

 private:
  std::vector<double> coef_;  // one coefficient at every training or test observation
  // The training coefficients of every ensemble (n_train each), summed by the
  // tree updates of a Gaussian pass at a kept iteration; ready until keep()
  // uses them.
  std::vector<double> coef_pass_;
  bool coef_pass_ready_ = false;
  std::vector<double> weights_;  // z^2 / sigma^2 of every training observation, for one ensemble's pass
  // per coefficient ensemble: every training modifier is exactly 1 (an
  // intercept); its trees then take the single-ensemble kernels, whose
  // numbers are the same when z = 1 and which skip the modifiers
  std::vector<char> unit_modifier_;
  static std::vector<std::unique_ptr<tree_ensemble> > make_ensembles(sampler_frame& f, const ensemble_args& priors,
                                                                     const Rcpp::IntegerMatrix* variance_flags);
};

template <class F>
void multi_frame::pass(int iter, F tree_pass) {
  for (int r = 0; r < R; ++r) {
    const int accepted = tree_pass(r);
    if (fr.structure.sparse) {
      tree_ensemble& e = *ens[r];
      update_theta_u_subset(e.theta, e.u, e.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
    }
    rec.total_accept(iter, r) = accepted;
  }
}

template <class F>
void multi_frame::keep(int d, F test_fit) {
  rec.keep(d, ensembles, fr);
  // each coefficient is summed over the trees in coef_ (contiguous) and then
  // stored once per observation (the draws are strided by nd)
  for (int r = 0; r < R; ++r) {
    const double* coef = coef_pass_.data() + static_cast<std::size_t>(r) * fr.n_train;
    if (!coef_pass_ready_) {
      tree_ensemble& e = *ens[r];
      std::fill(coef_.begin(), coef_.end(), 0.0);
      for (int t = 0; t < e.M; ++t) add_tree_fit(e.trees[t], e.ss_train[t], coef_.data());
      coef = coef_.data();
    }
    for (int i = 0; i < fr.n_train; ++i) beta_train.add(d, i, r, coef[i]);
  }
  coef_pass_ready_ = false;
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
