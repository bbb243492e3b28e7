/*
 * Fits varying-coefficient ensembles to a 0/1 outcome by probit data augmentation. Latent normal
 * values are drawn truncated on the side that each outcome gives, and the ensembles are updated
 * against them by a Gaussian pass with unit error sd. residual holds latent minus the current fit,
 * and fr.di_train.rp points into it, so the tree pass and probit_latent_step share one array. Kept
 * iterations record Phi of the fit for training and test observations.
 */
#include "samplers/multi/multi_probit_fit.h"

#include <Rmath.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "model/console.h"
#include "samplers/multi/multi_frame.h"
#include "samplers/probit_latent.h"

namespace {
// Line and message differ from single_probit_fit's (no leading space, no
// final period): callers match both texts as they stand.
[[noreturn]] void bad_outcome(int i, int y) {
  // Observations are reported 1-based.
  console_line() << "Outcome for observation i = " << i + 1 << " is " << y;
  throw std::runtime_error("For probit regression, all outcomes must be 1 or 0");
}
}  // namespace

Rcpp::List multi_probit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                            const structure_args& structure, const ensemble_args& priors, const chain_args& chain) {
  multi_frame mf(design, modifiers, structure, chain, priors);
  sampler_frame& fr = mf.fr;
  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  check_outcome_count(Y_train.size(), n_train);

  // The latent values have unit variance, so sigma stays 1 and is never redrawn here.
  double sigma = 1.0;
  std::vector<double> latent, residual;
  // Checks every outcome first, then fills latent and residual with the same draws, so the
  // starting fit is zero.
  probit_start(Y_train, n_train, bad_outcome, latent, residual, fr.gen);
  // Set after probit_start has sized residual; residual is not resized later, so the pointer stays
  // valid.
  fr.di_train.rp = residual.data();
  mf.build_leaf_maps(residual.data());
  std::vector<double> test_fit(std::max(n_test, 1), 0.0);
  const int* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    // Latent values are redrawn before the pass, and residual follows them, so latent - residual
    // still equals the fit the trees give.
    probit_latent_step(y, latent, residual, fr.gen);
    mf.gaussian_pass(iter, sigma);

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      // latent - residual is the current fit on the probit scale; a fit of 0 records 0.5.
      for (int i = 0; i < n_train; ++i) mf.fit_train.add(d, i, Rf_pnorm5(latent[i] - residual[i], 0.0, 1.0, 1, 0));
      std::fill(test_fit.begin(), test_fit.end(), 0.0);
      mf.keep(d, [&](int i, double v) { test_fit[i] += v; });
      for (int i = 0; i < n_test; ++i) mf.fit_test.add(d, i, Rf_pnorm5(test_fit[i], 0.0, 1.0, 1, 0));
    }
  }

  mf.finish();
  result_list out;
  mf.add_fit_results(out);
  mf.add_chain_results(out);
  return out.build();
}
