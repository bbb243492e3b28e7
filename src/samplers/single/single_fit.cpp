/*
 * Fits a Gaussian outcome with one common error standard deviation using a single ensemble. The
 * residual starts as the outcome and loses the ensemble's initial fit. Each iteration backfits the
 * trees against that residual, redraws sigma from it and, when sparse, updates the splitting
 * probabilities. Kept draws record the training fit as y minus residual and the test fit from the
 * test leaf maps.
 */
#include "samplers/single/single_fit.h"

#include <vector>

#include "model/splitting.h"
#include "samplers/gaussian_family.h"
#include "samplers/sampler_frame.h"

Rcpp::List single_fit(Rcpp::NumericVector Y_train, const design_args& design, const structure_args& structure,
                      const prior_args& prior, const sigma_prior_args& sigma_prior, const chain_args& chain) {
  sampler_frame fr(design, structure, chain, prior.M);
  check_finite_outcome(Y_train, "Y_train");
  check_sigma_prior(sigma_prior.sigma_init, sigma_prior.nu, sigma_prior.lambda);
  const int nd = chain.nd;
  const int M = prior.M;

  const int n_train = fr.n_train;
  double sigma = sigma_prior.sigma_init;
  std::vector<double> residual(Y_train.begin(), Y_train.end());
  // The trees read the residual through this pointer, so it must be set before the ensemble builds
  // its leaf maps.
  fr.di_train.rp = residual.data();

  tree_ensemble ens(fr, M, 0, prior.alpha, prior.beta, prior.mu0, prior.tau);
  // Afterwards residual holds y minus every tree's initial fit.
  ens.build_leaf_maps(fr.di_train, fr.di_test, residual.data());

  fit_record train(n_train, nd, chain.save_samples);
  fit_record test(fr.n_test, nd, chain.save_samples && fr.n_test > 0);
  chain_record rec(fr);
  // Holds sigma for every iteration, burn-in included, not only kept draws.
  Rcpp::NumericMatrix sigma_draws(fr.total_iter, 1);
  const double* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);

    int accepted = backfit_gaussian_ensemble(ens, fr, sigma);

    // Drawn after the backfit, so it sees the residual of the updated trees.
    sigma = draw_sigma(residual, sigma_prior.nu, sigma_prior.lambda, fr.gen);
    sigma_draws[iter] = sigma;

    if (structure.sparse) update_theta_u_subset(ens.theta, ens.u, ens.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
    rec.total_accept[iter] = accepted;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ens, fr);
      // Since residual is y minus the sum of all tree fits, this difference is the ensemble's fit.
      for (int i = 0; i < n_train; ++i) train.add(d, i, y[i] - residual[i]);
      if (fr.n_test > 0) {
        // Each tree's leaf value is added into the record, so draw d ends up holding the sum over
        // all M trees.
        for (int t = 0; t < M; ++t) {
          for (leaf_map::const_iterator it = ens.ss_test[t].begin(); it != ens.ss_test[t].end(); ++it) {
            double mu = ens.trees[t].get_ptr(it->first)->mu;
            for (int i : it->second) test.add(d, i, mu);
          }
        }
      }
    }
  }

  train.finish(nd);
  if (fr.n_test > 0) test.finish(nd);
  result_list out;
  add_fit_results(out, fr, train, test);
  out.add("sigma", sigma_draws);
  add_chain_results(out, fr, rec);
  return out.build();
}
