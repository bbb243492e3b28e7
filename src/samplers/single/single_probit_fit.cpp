/*
 * Fits a probit model for a 0/1 outcome with one tree ensemble. Each iteration redraws the latent
 * normal values, backfits the trees to the residuals, and updates the splitting-variable weights
 * when the model is sparse. Kept iterations store the trees and the normal CDF of the fits, which
 * are then summarised into the returned list.
 */
#include "samplers/single/single_probit_fit.h"

#include <Rmath.h>

#include <stdexcept>
#include <vector>

#include "model/console.h"
#include "model/splitting.h"
#include "samplers/gaussian_family.h"
#include "samplers/probit_latent.h"
#include "samplers/sampler_frame.h"

namespace {
// Writes the 1-based observation number and its value to the console, then throws; probit_start
// receives it as a handler.
[[noreturn]] void bad_outcome(int i, int y) {
  console_line() << " Outcome for observation i = " << i + 1 << " is " << y;
  throw std::runtime_error("For probit regression, all outcomes must be 1 or 0.");
}
}  // namespace

Rcpp::List single_probit_fit(Rcpp::IntegerVector Y_train, const design_args& design,
                             const structure_args& structure, const prior_args& prior, const chain_args& chain) {
  sampler_frame fr(design, structure, chain, prior.M);
  const int nd = chain.nd;

  const int n_train = fr.n_train;
  // The latent values have unit variance, so the Gaussian backfit uses sigma fixed at 1, and it is
  // never updated.
  double sigma = 1.0;
  std::vector<double> latent, residual;
  tree_ensemble ens(fr, prior.M, 0, prior.alpha, prior.beta, prior.mu0, prior.tau);
  probit_start(Y_train, static_cast<int>(Y_train.size()), bad_outcome, latent, residual, fr.gen);
  // The training data reads residuals through this raw pointer, so residual must not be resized
  // after this point.
  fr.di_train.rp = residual.data();
  ens.build_leaf_maps(fr.di_train, fr.di_test, residual.data());

  fit_record train(n_train, nd, chain.save_samples);
  fit_record test(fr.n_test, nd, chain.save_samples && fr.n_test > 0);
  chain_record rec(fr);
  // Holds at least one element, so the buffer exists even when there are no test rows.
  std::vector<double> test_fit(fr.n_test > 0 ? fr.n_test : 1, 0.0);
  const int* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    probit_latent_step(y, latent, residual, fr.gen);

    int accepted = backfit_gaussian_ensemble(ens, fr, sigma);

    if (structure.sparse) update_theta_u(ens.theta, ens.u, ens.var_count, fr.p, fr.structure.a_u, fr.structure.b_u, fr.gen);
    rec.total_accept[iter] = accepted;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ens, fr);
      // The training fit is taken as latent minus residual and mapped through the standard normal
      // CDF.
      for (int i = 0; i < n_train; ++i) train.add(d, i, Rf_pnorm5(latent[i] - residual[i], 0.0, 1.0, 1, 0));
      if (fr.n_test > 0) {
        sum_test_fits(ens, test_fit);
        for (int i = 0; i < fr.n_test; ++i) test.add(d, i, Rf_pnorm5(test_fit[i], 0.0, 1.0, 1, 0));
      }
    }
  }

  train.finish(nd);
  if (fr.n_test > 0) test.finish(nd);
  result_list out;
  add_fit_results(out, fr, train, test);
  add_chain_results(out, fr, rec);
  return out.build();
}
