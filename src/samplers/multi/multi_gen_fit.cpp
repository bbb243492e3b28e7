/*
 * Fits varying-coefficient tree ensembles to a 0/1 or count outcome on the link scale. The logit
 * and Poisson entry points share one driver and differ only in the model object and the outcome
 * check they pass in. The driver builds a multi_frame, checks the outcome, starts the link state
 * from the ensembles' starting fit, and builds Laplace approximations of every leaf of each
 * ensemble. It then runs link_tree_pass over the ensembles on each iteration and records
 * inverse-link fits for the kept ones.
 */
#include "samplers/multi/multi_gen_fit.h"

#include <algorithm>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/laplace.h"
#include "samplers/gen_family.h"
#include "samplers/multi/multi_frame.h"

namespace {

Rcpp::List multi_gen_fit(GenModel& model, outcome_check check_outcome, Rcpp::IntegerVector& Y_train,
                         const design_args& design, const modifier_args& modifiers, const structure_args& structure,
                         const ensemble_args& priors, const chain_args& chain, int max_iter) {
  // The cap is checked before the frame is built, so a bad max_iter is reported before any data
  // check runs.
  check_max_iter(max_iter);
  multi_frame mf(design, modifiers, structure, chain, priors);
  sampler_frame& fr = mf.fr;
  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  const int R = mf.R;
  // n_train comes from the frame, which takes it from tZ_train's columns, so Y_train is compared
  // with the modifier data; check_outcome then checks each value the model needs.
  check_outcome_count(Y_train.size(), n_train);
  check_outcome(Y_train, n_train, "Y_train");

  // link-scale fit of all ensembles, and the outcome as the kernels read it
  link_state ls(Y_train.begin(), n_train);
  ls.attach(fr.di_train);
  // Holds at least one element, so data() stays usable with no test set; the loops below still
  // stop at n_test.
  std::vector<double> test_fit(std::max(n_test, 1), 0.0);
  // max_iter is kept in every record; the varying-coefficient form's Newton
  // searches take their own cap of 500 steps and do not read it
  for (int r = 0; r < R; ++r) mf.ens[r]->tpi.max_iter = max_iter;
  // eta is handed to the leaf maps before refresh, so refresh reads the link-scale fit that the
  // starting trees give.
  mf.build_leaf_maps(0, ls.eta.data());
  ls.refresh(model);

  std::vector<std::vector<laplace_map> > lap_maps(R);
  // One vector of leaf approximations per ensemble, built once eta holds the starting fit and
  // indexed by r like mf.ens.
  for (int r = 0; r < R; ++r) approximate_every_leaf(lap_maps[r], *mf.ens[r], fr.di_train, model, r);

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    mf.pass(iter, [&](int r) { return link_tree_pass(*mf.ens[r], lap_maps[r], ls, fr, model, r); });

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      // eta is the summed link-scale fit of all ensembles, so inv_link gives the probability
      // (logit) or the mean (Poisson); for example, eta = 0 gives 0.5 or 1.
      for (int i = 0; i < n_train; ++i) mf.fit_train.add(d, i, model.inv_link(ls.eta[i]));
      // Cleared on every kept draw, because keep adds each ensemble's contribution to an
      // observation into test_fit.
      std::fill(test_fit.begin(), test_fit.end(), 0.0);
      mf.keep(d, [&](int i, double v) { test_fit[i] += v; });
      for (int i = 0; i < n_test; ++i) mf.fit_test.add(d, i, model.inv_link(test_fit[i]));
    }
  }

  mf.finish();
  result_list out;
  mf.add_fit_results(out);
  mf.add_chain_results(out);
  return out.build();
}

}  // namespace

Rcpp::List multi_logit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                           const structure_args& structure, const ensemble_args& priors, const chain_args& chain,
                           int max_iter) {
  Logit model;
  return multi_gen_fit(model, check_binary_outcome, Y_train, design, modifiers, structure, priors, chain, max_iter);
}

Rcpp::List multi_poisson_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                             const structure_args& structure, const ensemble_args& priors, const chain_args& chain,
                             int max_iter) {
  Poisson model;
  return multi_gen_fit(model, check_count_outcome, Y_train, design, modifiers, structure, priors, chain, max_iter);
}
