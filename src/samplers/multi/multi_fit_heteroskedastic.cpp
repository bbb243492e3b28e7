/*
 * Runs the varying-coefficient sampler whose error variance differs by observation: R coefficient
 * ensembles and the log-variance ensemble R share one frame. Each iteration backfits the
 * coefficient ensembles weighted by the current variances, moves the log-variance trees against
 * the residual, then forms the variances from the new eta for the next iteration. Kept iterations
 * record fits, coefficients and per-observation sds. With save_samples the training sds of every
 * iteration are kept as well.
 */
#include "samplers/multi/multi_fit_heteroskedastic.h"

#include <algorithm>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/heteroskedastic.h"
#include "kernels/laplace.h"
#include "kernels/noise_sd.h"
#include "samplers/gen_family.h"
#include "samplers/log_variance.h"
#include "samplers/multi/multi_frame.h"

Rcpp::List multi_fit_heteroskedastic(Rcpp::NumericVector Y_train, const design_args& design,
                                     Rcpp::IntegerMatrix incl_sigma, const modifier_args& modifiers,
                                     const structure_args& structure, const ensemble_args& priors,
                                     const chain_args& chain, int max_iter) {
  const int nd = chain.nd;
  const bool save_samples = chain.save_samples;
  check_max_iter(max_iter);
  multi_frame mf(design, modifiers, structure, chain, priors, &incl_sigma);
  sampler_frame& fr = mf.fr;
  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  const int R = mf.R;
  check_log_variance_prior(priors.M[R], priors.mu0[R]);  // after the ensembles' own checks of their priors
  check_outcome_count(Y_train.size(), n_train);
  check_finite_outcome(Y_train, "Y_train");

  Sigma model;
  tree_ensemble& logvar = *mf.ens[R];
  // The Newton step cap is set on every ensemble, the log-variance one included.
  for (std::size_t r = 0; r < mf.ens.size(); ++r) mf.ens[r]->tpi.max_iter = max_iter;

  // the mean model's residual and the log-variance fit
  std::vector<double> residual(Y_train.begin(), Y_train.begin() + n_train);
  // eta starts at 0 for every observation, so every starting variance is exp(0) = 1, the same as
  // variance's fill.
  std::vector<double> eta(n_train, 0.0);
  std::vector<double> variance(n_train, 1.0);
  fr.di_train.rp = residual.data();
  fr.di_train.eta = eta.data();
  mf.build_leaf_maps(residual.data());
  logvar.build_leaf_maps(fr.di_train, fr.di_test, 0, eta.data());
  std::vector<laplace_map> lap_maps;
  // lap_maps is filled from logvar after its leaf maps are built; log_variance_pass reads element
  // t for tree t.
  approximate_every_leaf(lap_maps, logvar, fr.di_train, model);

  // Training sd draws are not stored in this record (sigma_draws holds them at every iteration);
  // test sd draws are stored only with save_samples and test data.
  fit_record sigma_train(n_train, nd, false);
  fit_record sigma_test(n_test, nd, save_samples && n_test > 0);
  Rcpp::NumericMatrix sigma_draws;
  if (save_samples) sigma_draws = Rcpp::NumericMatrix(fr.total_iter, n_train);
  // Holds at least one element even without test data; it is filled only when n_test > 0.
  std::vector<double> test_eta(std::max(n_test, 1), 0.0);
  const double* y = Y_train.begin();

  // eta stays as it is during the mean passes: every weight is formed once
  // per iteration, after the log-variance pass that moved eta (checked: the
  // sds below follow from the same eta)
  noise_variances(eta.data(), n_train, variance.data(), 0);
  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    for (int r = 0; r < R; ++r)
      mf.rec.total_accept(iter, r) = heteroskedastic_mean_pass(*mf.ens[r], fr, variance.data(), r);
    mf.rec.total_accept(iter, R) = log_variance_pass(logvar, lap_maps, fr, eta.data(), model);
    // These variances, counted as iteration iter + 1, weight the mean passes of the next loop
    // turn.
    noise_variances(eta.data(), n_train, variance.data(), iter + 1);

    if (save_samples)
      for (int i = 0; i < n_train; ++i) sigma_draws(iter, i) = sd_from_log_variance(eta[i], model);

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      for (int i = 0; i < n_train; ++i) {
        mf.fit_train.add(d, i, y[i] - residual[i]);
        sigma_train.add(d, i, sd_from_log_variance(eta[i], model));
      }
      mf.keep(d, [&](int i, double v) { mf.fit_test.add(d, i, v); });
      if (n_test > 0) {
        // Test log-variances are summed from the trees only at kept draws, the only time test sds
        // are recorded.
        sum_test_fits(logvar, test_eta);
        for (int i = 0; i < n_test; ++i) sigma_test.add(d, i, test_noise_sd(test_eta[i], model, iter + 1, i));
      }
    }
  }

  // One warning after the chain if any Laplace approximation of the log-variance leaves failed.
  if (logvar.tpi.laplace_fail) laplace_warning();

  mf.finish();
  sigma_train.finish(nd);
  if (n_test > 0) sigma_test.finish(nd);
  sd_results sd = {&sigma_train, &sigma_draws, &sigma_test};
  result_list out;
  mf.add_fit_results(out, &sd);
  mf.add_chain_results(out, true);
  return out.build();
}
