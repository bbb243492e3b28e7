/*
 * Fits a binary (logit) or count (Poisson) outcome with one ensemble on the link scale. link_state
 * holds the outcome and eta, the sum of all tree fits. The ensemble adds its initial fit into eta,
 * and Laplace approximations of every leaf are built before the chain starts. Each iteration runs
 * one pass over the trees, which keeps eta current, then optionally updates the splitting
 * probabilities. Kept draws are recorded on the response scale through inv_link. The two public
 * entry points differ only in the model and the outcome check they pass.
 */
#include "samplers/single/single_gen_fit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/laplace.h"
#include "model/splitting.h"
#include "samplers/gen_family.h"
#include "samplers/sampler_frame.h"

namespace {

Rcpp::List single_gen_fit(GenModel& model, outcome_check check_outcome, Rcpp::IntegerVector& Y_train,
                          const design_args& design, const structure_args& structure, const prior_args& prior,
                          const chain_args& chain, int max_iter) {
  check_max_iter(max_iter);
  sampler_frame fr(design, structure, chain, prior.M);
  check_outcome(Y_train, fr.n_train, "Y_train");

  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  const int nd = chain.nd;
  const int* y = Y_train.begin();

  // link-scale fit of all trees, and the outcome as the kernels read it
  link_state ls(y, n_train);
  // Attached before the ensemble is built, so the training record reads the outcome and eta from
  // ls.
  ls.attach(fr.di_train);
  // At least one element, so the buffer exists when there are no test observations.
  std::vector<double> test_fit(std::max(n_test, 1), 0.0);

  tree_ensemble ens(fr, prior.M, 0, prior.alpha, prior.beta, prior.mu0, prior.tau);
  ens.tpi.max_iter = max_iter;
  // Nothing is subtracted; each tree's initial fit is added into eta.
  ens.build_leaf_maps(fr.di_train, fr.di_test, 0, ls.eta.data());
  // Called once eta holds every tree's initial fit, and before the Laplace approximations are
  // built.
  ls.refresh(model);

  std::vector<laplace_map> lap_maps;
  approximate_every_leaf(lap_maps, ens, fr.di_train, model);

  fit_record train(n_train, nd, chain.save_samples);
  fit_record test(n_test, nd, chain.save_samples && n_test > 0);
  chain_record rec(fr);
  int p = fr.p;
  double a_u = structure.a_u, b_u = structure.b_u;

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);

    const int accepted = link_tree_pass(ens, lap_maps, ls, fr, model);
    rec.total_accept[iter] = accepted;

    if (structure.sparse) update_theta_u(ens.theta, ens.u, ens.var_count, p, a_u, b_u, fr.gen);

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ens, fr);
      // This averages the response-scale values, not inv_link of the averaged eta. For logit, eta
      // = 0 contributes 0.5.
      for (int i = 0; i < n_train; ++i) train.add(d, i, model.inv_link(ls.eta[i]));
      if (n_test > 0) {
        sum_test_fits(ens, test_fit);
        // sum_test_fits overwrites test_fit at each kept draw, so the previous draw leaves nothing
        // behind.
        for (int i = 0; i < n_test; ++i) test.add(d, i, model.inv_link(test_fit[i]));
      }
    }
  }

  // A single warning after the chain if any leaf's Laplace approximation failed.
  if (ens.tpi.laplace_fail) laplace_warning();

  train.finish(nd);
  if (n_test > 0) test.finish(nd);
  result_list out;
  add_fit_results(out, fr, train, test);
  add_chain_results(out, fr, rec);
  return out.build();
}

}  // namespace

Rcpp::List single_logit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const structure_args& structure,
                            const prior_args& prior, const chain_args& chain, int max_iter) {
  Logit model;
  return single_gen_fit(model, check_binary_outcome, Y_train, design, structure, prior, chain, max_iter);
}

Rcpp::List single_poisson_fit(Rcpp::IntegerVector Y_train, const design_args& design,
                              const structure_args& structure, const prior_args& prior, const chain_args& chain,
                              int max_iter) {
  Poisson model;
  return single_gen_fit(model, check_count_outcome, Y_train, design, structure, prior, chain, max_iter);
}
