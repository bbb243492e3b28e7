/*
 * Builds and drives the state shared by the varying-coefficient samplers. The constructor checks
 * the prior vectors' lengths before the sampler_frame exists. It then makes one ensemble per row
 * of tZ_train, plus a log-variance ensemble when flags are given, and the result records. Each
 * iteration, gaussian_pass backfits every coefficient ensemble; an ensemble whose training
 * modifiers are all 1 takes the single-ensemble kernels. At kept iterations that pass also sums
 * the training coefficients, which keep() then reuses instead of summing them again. finish and
 * the add_* methods turn the records into the result list.
 */
#include "samplers/multi/multi_frame.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kernels/gaussian.h"
#include "model/splitting.h"
#include "samplers/observation_counts.h"

namespace {

// Formats a count for the error messages; long long takes both R_xlen_t lengths and int counts.
std::string str(long long v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Every per-ensemble vector has an element for each of the R ensembles
// (rows of tZ_train), and one more for a log-variance ensemble. Returns the
// smallest tree count (for the frame's check of M). The observation counts
// are compared first: a tZ_train given untransposed has a row per
// observation, which would be taken for the number of ensembles.
int checked_tree_counts(const ensemble_args& a, const design_args& design, const modifier_args& modifiers,
                        bool log_variance) {
  check_fit_observations(design, &modifiers);
  const int R = modifiers.tZ_train.nrow();
  const int E = R + (log_variance ? 1 : 0);
  // A vector shorter than E is refused; extra elements beyond E are not read here.
  const R_xlen_t lengths[] = {a.M.size(), a.alpha.size(), a.beta.size(), a.mu0.size(), a.tau.size()};
  const char* names[] = {"M", "alpha", "beta", "mu0", "tau"};
  const std::string which = log_variance ? " ensembles (rows of tZ_train and the log-variance ensemble)"
                                         : " ensembles (rows of tZ_train)";
  for (int k = 0; k < 5; ++k)
    if (lengths[k] < E)
      throw std::runtime_error(std::string(names[k]) + " has " + str(lengths[k]) + " elements but there are " +
                               str(E) + which);
  // With no ensembles the result is 0; otherwise it starts at INT_MAX so the first M replaces it.
  // For example, M = {200, 50} gives 50.
  int smallest = E > 0 ? INT_MAX : 0;
  for (int r = 0; r < E; ++r) smallest = std::min(smallest, static_cast<int>(a.M[r]));
  return smallest;
}

}  // namespace

// Compared as R_xlen_t, so a long outcome vector is not cut down to an int before the check.
void check_outcome_count(R_xlen_t outcomes, int n_train) {
  if (outcomes != n_train)
    throw std::runtime_error("Y_train has " + str(outcomes) + " elements but tZ_train has " + str(n_train) +
                             " columns (one per training observation)");
}

// draws_ stays null without save, and add() writes through it only when save is set. The draws are
// laid out d + nd * (i + n * r): with nd = 10, n = 5, d = 2, i = 3 and r = 1 that is 2 + 10 * 8 =
// 82.
coef_record::coef_record(int n_, int nd_, int R, bool save_) : n(n_), nd(nd_), save(save_), mean(n_, R), draws_(0) {
  mean_ = mean.begin();
  if (save) {
    draws = zero_cube(nd, n, R);
    draws_ = draws.begin();
  }
}

void coef_record::finish() {
  // Until here the means hold sums over the kept draws; dividing by nd turns them into averages.
  for (double& m : mean) m /= nd;
}

std::vector<std::unique_ptr<tree_ensemble> > multi_frame::make_ensembles(sampler_frame& f,
                                                                        const ensemble_args& priors,
                                                                        const Rcpp::IntegerMatrix* variance_flags) {
  // every ensemble's predictors are checked before any tree exists
  std::vector<split_probs> start;
  // incl_mat is column-major, so ensemble r's flags start at offset r * nrow; the offset is formed
  // in R_xlen_t so it cannot overflow an int.
  for (int r = 0; r < f.R; ++r)
    start.push_back(flagged_split_probs(f.design.incl_mat.begin() + static_cast<R_xlen_t>(r) * f.design.incl_mat.nrow(),
                                        f.p, r));
  std::vector<int> columns;
  for (int r = 0; r < f.R; ++r) columns.push_back(r);
  // The log-variance ensemble's starting probabilities come from incl_sigma, read only after its
  // length is checked against p.
  if (variance_flags) {
    check_flag_count(*variance_flags, f.p, "incl_sigma");
    start.push_back(flagged_split_probs(variance_flags->begin(), f.p, f.R));
    // its nesting structures hold the predictors incl_sigma flags (and
    // incl_mat's column R, when there is one)
    columns.push_back(f.add_nesting_column(variance_flags->begin(), f.R));
  }
  std::vector<std::unique_ptr<tree_ensemble> > ens;
  // Ensemble r takes element r of every prior vector, whose lengths checked_tree_counts has
  // already checked against the ensemble count.
  for (std::size_t r = 0; r < start.size(); ++r)
    ens.emplace_back(new tree_ensemble(f, priors.M[r], columns[r], start[r], priors.alpha[r], priors.beta[r],
                                       priors.mu0[r], priors.tau[r]));
  return ens;
}

multi_frame::multi_frame(const design_args& design, const modifier_args& modifiers, const structure_args& structure,
                         const chain_args& chain, const ensemble_args& priors,
                         const Rcpp::IntegerMatrix* variance_flags)
    : fr(design, structure, chain, checked_tree_counts(priors, design, modifiers, variance_flags != 0), &modifiers),
      R(fr.R),
      ens(make_ensembles(fr, priors, variance_flags)),
      fit_train(fr.n_train, chain.nd, chain.save_samples),
      fit_test(fr.n_test, chain.nd, chain.save_samples && fr.n_test > 0),
      beta_train(fr.n_train, chain.nd, R, chain.save_samples),
      beta_test(fr.n_test, chain.nd, R, chain.save_samples && fr.n_test > 0),
      rec(fr, static_cast<int>(ens.size())),
      coef_(std::max(std::max(fr.n_train, fr.n_test), 1), 0.0) {
  for (std::size_t r = 0; r < ens.size(); ++r) ensembles.push_back(ens[r].get());
  unit_modifier_.assign(R, 1);
  // Any training modifier other than exactly 1.0 turns off the unit path for its ensemble.
  // di_train.z holds R modifiers per observation, at i * R + r. With no training observations
  // every ensemble counts as unit.
  for (long i = 0; i < fr.n_train; ++i)
    for (int r = 0; r < R; ++r)
      if (fr.di_train.z[i * R + r] != 1.0) unit_modifier_[r] = 0;
}

void multi_frame::build_leaf_maps(double* subtract_from, double* add_to) {
  for (int r = 0; r < R; ++r) {
    tree_ensemble& e = *ens[r];
    for (int t = 0; t < e.M; ++t) {
      // Training observations are sorted into leaves first, because the fit that is then
      // subtracted or added is read through those leaf maps.
      tree_traversal(e.ss_train[t], e.trees[t], fr.di_train);
      if (subtract_from) subtract_tree_fit_weighted(e.trees[t], e.ss_train[t], fr.di_train.z, R, r, subtract_from);
      if (add_to) add_tree_fit_weighted(e.trees[t], e.ss_train[t], fr.di_train.z, R, r, add_to);
      if (fr.n_test > 0) tree_traversal(e.ss_test[t], e.trees[t], fr.di_test);
    }
  }
}

int multi_frame::backfit_coefficient_ensemble(int r, double& sigma, double* coef_sum) {
  tree_ensemble& e = *ens[r];
  int accepted = 0;
  if (unit_modifier_[r]) {
    // z = 1: z * z / sigma^2 = 1 / sigma^2, z * rp / sigma^2 = rp / sigma^2
    // and rp + z * mu = rp + mu, the single form's numbers
    for (int t = 0; t < e.M; ++t) {
      int accept = 0;
      // coef_sum is passed on this path too, so coefficients are summed at kept iterations
      // whichever kernel runs.
      backfit_tree_single(e.trees[t], e.ss_train[t], e.ss_test[t], accept, sigma, fr.di_train, fr.di_test, e.tpi,
                          fr.gen, coef_sum);
      accepted += accept;
    }
    return accepted;
  }
  // sigma and the modifiers stay as they are during the pass: each
  // observation's z^2 / sigma^2 is formed once
  weights_.resize(fr.n_train);
  modifier_weights(fr.di_train, r, sigma, weights_.data());
  for (int t = 0; t < e.M; ++t) {
    int accept = 0;
    backfit_tree_multi(e.trees[t], e.ss_train[t], e.ss_test[t], accept, r, sigma, fr.di_train, fr.di_test, e.tpi,
                       fr.gen, weights_.data(), coef_sum);
    accepted += accept;
  }
  return accepted;
}

void multi_frame::gaussian_pass(int iter, double& sigma) {
  const bool sum_coefficients = fr.kept(iter);
  // Sums are zeroed only at kept iterations, since the tree updates add into them.
  if (sum_coefficients) coef_pass_.assign(static_cast<std::size_t>(R) * fr.n_train, 0.0);
  // Cleared before the pass so keep() cannot take half-formed sums; it is set only after all R
  // ensembles are done.
  coef_pass_ready_ = false;
  pass(iter, [&](int r) {
    // Ensemble r's sums start at offset r * n_train; at iterations that are not kept the pointer
    // is null.
    double* coef_sum = sum_coefficients ? coef_pass_.data() + static_cast<std::size_t>(r) * fr.n_train : 0;
    return backfit_coefficient_ensemble(r, sigma, coef_sum);
  });
  coef_pass_ready_ = sum_coefficients;
}

void multi_frame::finish() {
  const int nd = fr.chain.nd;
  fit_train.finish(nd);
  beta_train.finish();
  // Test records are finished only when there are test observations, the only case in which they
  // hold anything.
  if (fr.n_test > 0) {
    fit_test.finish(nd);
    beta_test.finish();
  }
}

void multi_frame::add_fit_results(result_list& out, const sd_results* sd) {
  const bool save = fr.chain.save_samples;
  // Means are always added; draws are added only with save_samples, and each sd entry only when sd
  // is given.
  out.add("fit_train_mean", column_matrix(fit_train.mean));
  out.add("beta_train_mean", beta_train.mean);
  if (sd) out.add("sigma_train_mean", column_matrix(sd->train->mean));
  if (save) {
    out.add("fit_train", fit_train.draws);
    out.add("beta_train", beta_train.draws);
    if (sd) out.add("sigma_train", *sd->train_draws);
  }
  if (fr.n_test > 0) {
    out.add("fit_test_mean", column_matrix(fit_test.mean));
    out.add("beta_test_mean", beta_test.mean);
    if (sd) out.add("sigma_test_mean", column_matrix(sd->test->mean));
    if (save) {
      out.add("fit_test", fit_test.draws);
      out.add("beta_test", beta_test.draws);
      if (sd) out.add("sigma_test", sd->test->draws);
    }
  }
}

void multi_frame::add_chain_results(result_list& out, bool accept_first) {
  // The key order depends on accept_first; the heteroskedastic fit passes true, which puts
  // total_accept first.
  if (accept_first) out.add("total_accept", rec.total_accept);
  out.add("var_count", rec.var_count);
  if (!accept_first) out.add("total_accept", rec.total_accept);
  if (fr.chain.save_trees) out.add("trees", rec.trees);
}
