/*
 * Runs the Gaussian varying-coefficient sampler with one error sd common to all observations.
 * After the argument checks, the residual starts as the outcome and every tree's modifier-weighted
 * fit is taken out of it. Each iteration then backfits all coefficient ensembles and draws sigma
 * from that residual.
 */
#include "samplers/multi/multi_fit.h"

#include <vector>

#include "samplers/gaussian_family.h"
#include "samplers/multi/multi_frame.h"

Rcpp::List multi_fit(Rcpp::NumericVector Y_train, const design_args& design, const modifier_args& modifiers,
                     const structure_args& structure, const ensemble_args& priors,
                     const sigma_prior_args& sigma_prior, const chain_args& chain) {
  multi_frame mf(design, modifiers, structure, chain, priors);
  sampler_frame& fr = mf.fr;
  const int n_train = fr.n_train;
  check_outcome_count(Y_train.size(), n_train);
  check_finite_outcome(Y_train, "Y_train");
  check_sigma_prior(sigma_prior.sigma_init, sigma_prior.nu, sigma_prior.lambda);

  double sigma = sigma_prior.sigma_init;
  // Copies only the first n_train outcomes; check_outcome_count has already required exactly that
  // many.
  std::vector<double> residual(Y_train.begin(), Y_train.begin() + n_train);
  fr.di_train.rp = residual.data();
  mf.build_leaf_maps(residual.data());
  Rcpp::NumericMatrix sigma_draws(fr.total_iter, 1);
  const double* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    mf.gaussian_pass(iter, sigma);
    sigma = draw_sigma(residual, sigma_prior.nu, sigma_prior.lambda, fr.gen);
    sigma_draws[iter] = sigma;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      // y - residual is the sum of all trees' weighted fits, since the residual started as y and
      // every fit was taken out of it.
      for (int i = 0; i < n_train; ++i) mf.fit_train.add(d, i, y[i] - residual[i]);
      mf.keep(d, [&](int i, double v) { mf.fit_test.add(d, i, v); });
    }
  }

  mf.finish();
  result_list out;
  mf.add_fit_results(out);
  out.add("sigma", sigma_draws);
  mf.add_chain_results(out);
  return out.build();
}
