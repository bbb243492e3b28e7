/*
 * Fits a Gaussian outcome whose variance differs by observation, using two ensembles. The mean
 * ensemble is backfitted against the residual rp, weighted by per-observation variances. The
 * log-variance ensemble's fit accumulates in eta, and its leaves are updated through Laplace
 * approximations built before the chain. Each iteration runs the mean pass, then the log-variance
 * pass, then recomputes the variances from the new eta for the next mean pass. Kept draws record
 * the mean fit as y minus rp and standard deviations derived from eta. Test values come from
 * summing each ensemble's test leaf maps.
 */
#include "samplers/single/single_fit_heteroskedastic.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/heteroskedastic.h"
#include "kernels/laplace.h"
#include "kernels/noise_sd.h"
#include "model/splitting.h"
#include "samplers/ensemble_record.h"
#include "samplers/gen_family.h"
#include "samplers/input_checks.h"
#include "samplers/log_variance.h"
#include "samplers/sampler_frame.h"

namespace {

// Only elements 0 and 1 are ever read, so longer vectors pass and their extra elements are
// ignored; a length-1 M raises the message ending in "got 1".
void check_two_elements(R_xlen_t size, const char* name) {
  if (size < 2)
    throw std::runtime_error(std::string(name) +
                             " must have two elements: the mean ensemble's, then the log-variance ensemble's, got " +
                             std::to_string(size));
}

// The prior vectors hold the mean ensemble's element, then the log-variance
// ensemble's.
void check_priors(const ensemble_args& priors, int max_iter) {
  check_two_elements(priors.M.size(), "M");
  check_two_elements(priors.alpha.size(), "alpha");
  check_two_elements(priors.beta.size(), "beta");
  check_two_elements(priors.mu0.size(), "mu0");
  check_two_elements(priors.tau.size(), "tau");
  // Each ensemble's count is checked here because the frame below is built with a tree count of 0.
  for (int k = 0; k < 2; ++k) check_tree_count(priors.M[k]);
  check_max_iter(max_iter);
}

// The fitted values and standard deviations kept per draw.
struct heteroskedastic_records {
  // sigma_train never keeps draws: per-draw standard deviations go to sigma_draws instead, and
  // sigma_train keeps only the mean.
  fit_record fit_train, sigma_train, fit_test, sigma_test;
  Rcpp::NumericMatrix sigma_draws;  // every iteration's training standard deviations, when saved
  heteroskedastic_records(const sampler_frame& fr)
      : fit_train(fr.n_train, fr.chain.nd, fr.chain.save_samples),
        sigma_train(fr.n_train, fr.chain.nd, false),
        fit_test(fr.n_test, fr.chain.nd, fr.chain.save_samples && fr.n_test > 0),
        sigma_test(fr.n_test, fr.chain.nd, fr.chain.save_samples && fr.n_test > 0) {
    // Without save_samples the matrix stays empty; it is read only when save_samples holds.
    if (fr.chain.save_samples) sigma_draws = Rcpp::NumericMatrix(fr.total_iter, fr.n_train);
  }
};

// The result list: fits and standard deviations, then the chain records.
Rcpp::List heteroskedastic_results(heteroskedastic_records& h, ensemble_record& rec, const sampler_frame& fr) {
  const int nd = fr.chain.nd;
  const bool save_samples = fr.chain.save_samples;
  // The training records are always finished; the test records are finished only when there are
  // test observations.
  h.fit_train.finish(nd);
  h.sigma_train.finish(nd);
  result_list out;
  out.add("fit_train_mean", column_matrix(h.fit_train.mean));
  out.add("sigma_train_mean", column_matrix(h.sigma_train.mean));
  if (save_samples) {
    // This matrix is total_iter x n_train, one row per iteration, while fit_train has one row per
    // kept draw.
    out.add("sigma_train", h.sigma_draws);
    out.add("fit_train", h.fit_train.draws);
  }
  if (fr.n_test > 0) {
    h.fit_test.finish(nd);
    h.sigma_test.finish(nd);
    out.add("fit_test_mean", column_matrix(h.fit_test.mean));
    out.add("sigma_test_mean", column_matrix(h.sigma_test.mean));
    if (save_samples) {
      out.add("fit_test", h.fit_test.draws);
      out.add("sigma_test", h.sigma_test.draws);
    }
  }
  // The chain keys are written directly from the two-ensemble record, with the same names
  // add_chain_results uses.
  out.add("total_accept", rec.total_accept);
  out.add("var_count", rec.var_count);
  if (fr.chain.save_trees) out.add("trees", rec.trees);
  return out.build();
}

}  // namespace

Rcpp::List single_fit_heteroskedastic(Rcpp::NumericVector Y_train, const design_args& design,
                                      Rcpp::IntegerMatrix incl_sigma, const structure_args& structure,
                                      const ensemble_args& priors, const chain_args& chain, int max_iter) {
  // The prior vectors are checked first, so a bad length raises before the frame reads any data.
  check_priors(priors, max_iter);
  // The tree counts are checked above; with no predictor at all the
  // selection flags below give the family's own message.
  sampler_frame fr(design, structure, chain, 0);
  check_finite_outcome(Y_train, "Y_train");
  const int p = fr.p;
  check_flag_count(design.incl_mat, p, "incl_mat");
  check_flag_count(incl_sigma, p, "incl_sigma");

  Sigma model;
  // incl_mat.begin() is the start of its first column, and R matrices are column-major. The flag
  // readers therefore take column 0 for the mean ensemble and incl_sigma's first p entries for the
  // log-variance ensemble. The numbers 0 and 1 appear in any "no covariates" message.
  split_probs mean_start = flagged_split_probs(design.incl_mat.begin(), p, 0);
  split_probs sigma_start = flagged_split_probs(incl_sigma.begin(), p, 1);

  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  std::vector<double> rp(Y_train.begin(), Y_train.end());
  // eta starts at 0 and variance at 1; both are placeholders until the initial fits below are in
  // and noise_variances runs.
  std::vector<double> eta(n_train, 0.0);
  std::vector<double> variance(n_train, 1.0);
  fr.di_train.R = 2;
  fr.di_train.rp = rp.data();
  fr.di_train.eta = eta.data();
  if (n_test > 0) fr.di_test.R = 2;

  // The log-variance ensemble's nesting structures hold the predictors that
  // incl_sigma flags (and incl_mat's second column, when there is one).
  const int sigma_column = fr.add_nesting_column(incl_sigma.begin(), 1);
  // Built after add_nesting_column, since the prior records point into the nesting structures that
  // call extends.
  tree_ensemble mean(fr, priors.M[0], 0, mean_start, priors.alpha[0], priors.beta[0], priors.mu0[0], priors.tau[0]);
  tree_ensemble logvar(fr, priors.M[1], sigma_column, sigma_start, priors.alpha[1], priors.beta[1], priors.mu0[1],
                       priors.tau[1]);
  // after the ensemble's own check of its prior: mu0 finite, and finite
  // against tau
  check_log_variance_prior(priors.M[1], priors.mu0[1]);
  // max_iter is set on each prior after construction, before any pass uses it.
  mean.tpi.max_iter = max_iter;
  logvar.tpi.max_iter = max_iter;
  // The mean ensemble subtracts its initial fit from rp. The log-variance ensemble subtracts
  // nothing and adds its fit into eta.
  mean.build_leaf_maps(fr.di_train, fr.di_test, rp.data());
  logvar.build_leaf_maps(fr.di_train, fr.di_test, 0, eta.data());

  std::vector<laplace_map> lap_maps;
  // Built once eta holds the log-variance ensemble's full initial fit.
  approximate_every_leaf(lap_maps, logvar, fr.di_train, model);

  heteroskedastic_records h(fr);
  ensemble_record rec(fr, 2);
  // This order matches acceptance columns 0 (mean) and 1 (log variance).
  const std::vector<tree_ensemble*> ensembles = {&mean, &logvar};
  // Sized at least 1, so the buffers exist even without test observations; they are read only when
  // n_test > 0.
  std::vector<double> test_mean(std::max(n_test, 1), 0.0), test_eta(std::max(n_test, 1), 0.0);
  const double* y = Y_train.begin();

  // The first mean pass uses variances from the initial eta. The last argument is 0 here and iter
  // + 1 inside the loop.
  noise_variances(fr.di_train.eta, n_train, variance.data(), 0);
  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);

    // The mean pass runs first, weighted by variances from the eta that ended the previous
    // iteration.
    rec.total_accept(iter, 0) = heteroskedastic_mean_pass(mean, fr, variance.data());
    rec.total_accept(iter, 1) = log_variance_pass(logvar, lap_maps, fr, eta.data(), model);
    // the weights of the next iteration's mean pass, checked: the sds below
    // follow from the same eta
    noise_variances(fr.di_train.eta, n_train, variance.data(), iter + 1);

    // Filled at every iteration, burn-in included.
    if (chain.save_samples)
      for (int i = 0; i < n_train; ++i) h.sigma_draws(iter, i) = sd_from_log_variance(eta[i], model);

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ensembles, fr);
      for (int i = 0; i < n_train; ++i) {
        h.fit_train.add(d, i, y[i] - rp[i]);
        h.sigma_train.add(d, i, sd_from_log_variance(eta[i], model));
      }
      if (n_test > 0) {
        // sum_test_fits overwrites both buffers, so nothing needs resetting between kept draws.
        sum_test_fits(mean, test_mean);
        sum_test_fits(logvar, test_eta);
        for (int i = 0; i < n_test; ++i) {
          h.fit_test.add(d, i, test_mean[i]);
          h.sigma_test.add(d, i, test_noise_sd(test_eta[i], model, iter + 1, i));
        }
      }
    }
  }

  // A single warning after the chain if any log-variance Laplace approximation failed.
  if (logvar.tpi.laplace_fail) laplace_warning();
  return heteroskedastic_results(h, rec, fr);
}
