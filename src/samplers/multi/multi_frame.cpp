#include "samplers/multi/multi_frame.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kernels/gaussian.h"
#include "model/splitting.h"

namespace {

std::string str(long long v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Every per-ensemble vector has an element for each of the R ensembles.
// Returns the smallest tree count (for the frame's check of M).
int checked_tree_counts(const ensemble_args& a, int R) {
  const R_xlen_t lengths[] = {a.M.size(), a.alpha.size(), a.beta.size(), a.mu0.size(), a.tau.size()};
  const char* names[] = {"M", "alpha", "beta", "mu0", "tau"};
  for (int k = 0; k < 5; ++k)
    if (lengths[k] < R)
      throw std::runtime_error(std::string(names[k]) + " has " + str(lengths[k]) + " elements but there are " +
                               str(R) + " ensembles (rows of tZ_train)");
  int smallest = R > 0 ? INT_MAX : 0;
  for (int r = 0; r < R; ++r) smallest = std::min(smallest, static_cast<int>(a.M[r]));
  return smallest;
}

}  // namespace

void check_outcome_count(R_xlen_t outcomes, int n_train) {
  if (outcomes < n_train)
    throw std::runtime_error("Y_train has " + str(outcomes) + " elements but tZ_train has " + str(n_train) +
                             " columns (one per training observation)");
}

coef_record::coef_record(int n_, int nd_, int R, bool save_) : n(n_), nd(nd_), save(save_), mean(n_, R), draws_(0) {
  mean_ = mean.begin();
  if (save) {
    draws = zero_cube(nd, n, R);
    draws_ = draws.begin();
  }
}

void coef_record::finish() {
  for (double& m : mean) m /= nd;
}

std::vector<std::unique_ptr<tree_ensemble> > multi_frame::make_ensembles(sampler_frame& f,
                                                                        const ensemble_args& priors) {
  // every ensemble's predictors are checked before any tree exists
  std::vector<split_probs> start;
  for (int r = 0; r < f.R; ++r)
    start.push_back(flagged_split_probs(f.design.incl_mat.begin() + static_cast<R_xlen_t>(r) * f.design.incl_mat.nrow(),
                                        f.p, r));
  std::vector<std::unique_ptr<tree_ensemble> > ens;
  for (int r = 0; r < f.R; ++r)
    ens.emplace_back(new tree_ensemble(f, priors.M[r], r, start[r], priors.alpha[r], priors.beta[r], priors.mu0[r],
                                       priors.tau[r]));
  return ens;
}

multi_frame::multi_frame(const design_args& design, const modifier_args& modifiers, const structure_args& structure,
                         const chain_args& chain, const ensemble_args& priors)
    : fr(design, structure, chain, checked_tree_counts(priors, modifiers.tZ_train.nrow()), &modifiers),
      R(fr.R),
      ens(make_ensembles(fr, priors)),
      fit_train(fr.n_train, chain.nd, chain.save_samples),
      fit_test(fr.n_test, chain.nd, chain.save_samples && fr.n_test > 0),
      beta_train(fr.n_train, chain.nd, R, chain.save_samples),
      beta_test(fr.n_test, chain.nd, R, chain.save_samples && fr.n_test > 0),
      rec(fr, R),
      coef_(std::max(std::max(fr.n_train, fr.n_test), 1), 0.0) {
  for (int r = 0; r < R; ++r) ensembles.push_back(ens[r].get());
}

void multi_frame::build_leaf_maps(std::vector<double>& residual) {
  fr.di_train.rp = residual.data();
  for (int r = 0; r < R; ++r) {
    tree_ensemble& e = *ens[r];
    for (int t = 0; t < e.M; ++t) {
      tree_traversal(e.ss_train[t], e.trees[t], fr.di_train);
      subtract_tree_fit_weighted(e.trees[t], e.ss_train[t], fr.di_train.z, R, r, residual.data());
      if (fr.n_test > 0) tree_traversal(e.ss_test[t], e.trees[t], fr.di_test);
    }
  }
}

int multi_frame::gaussian_tree_pass(int r, double& sigma) {
  tree_ensemble& e = *ens[r];
  int accepted = 0;
  for (int t = 0; t < e.M; ++t) {
    int accept = 0;
    backfit_tree_multi(e.trees[t], e.ss_train[t], e.ss_test[t], accept, r, sigma, fr.di_train, fr.di_test, e.tpi,
                       fr.gen);
    accepted += accept;
  }
  return accepted;
}

void multi_frame::gaussian_pass(int iter, double& sigma) {
  for (int r = 0; r < R; ++r) {
    int accepted = gaussian_tree_pass(r, sigma);
    if (fr.structure.sparse) {
      tree_ensemble& e = *ens[r];
      update_theta_u_subset(e.theta, e.u, e.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
    }
    rec.total_accept(iter, r) = accepted;
  }
}

void multi_frame::finish() {
  const int nd = fr.chain.nd;
  fit_train.finish(nd);
  beta_train.finish();
  if (fr.n_test > 0) {
    fit_test.finish(nd);
    beta_test.finish();
  }
}

void multi_frame::add_fit_results(result_list& out) {
  const bool save = fr.chain.save_samples;
  out.add("fit_train_mean", column_matrix(fit_train.mean));
  out.add("beta_train_mean", beta_train.mean);
  if (save) {
    out.add("fit_train", fit_train.draws);
    out.add("beta_train", beta_train.draws);
  }
  if (fr.n_test > 0) {
    out.add("fit_test_mean", column_matrix(fit_test.mean));
    out.add("beta_test_mean", beta_test.mean);
    if (save) {
      out.add("fit_test", fit_test.draws);
      out.add("beta_test", beta_test.draws);
    }
  }
}

void multi_frame::add_chain_results(result_list& out) {
  out.add("var_count", rec.var_count);
  out.add("total_accept", rec.total_accept);
  if (fr.chain.save_trees) out.add("trees", rec.trees);
}
