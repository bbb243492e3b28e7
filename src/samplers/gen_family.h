#ifndef QUORVANE_GEN_FAMILY_H
#define QUORVANE_GEN_FAMILY_H

#include <Rcpp.h>

#include <vector>

#include "kernels/gen_model.h"
#include "kernels/laplace.h"
#include "model/ensemble.h"
#include "model/tree.h"
#include "samplers/sampler_frame.h"

// Link-scale bookkeeping shared by the logit and Poisson samplers (single
// ensemble and varying coefficients), and the Laplace approximations that
// every GenModel ensemble keeps per tree.

// The link-scale state: eta, the link-scale fit of all trees; rp = y -
// inv_link(eta), the outcome as the kernels read it; inv_eta = inv_link(eta)
// beside it.
struct link_state {
  const int* y;
  std::vector<double> eta, rp, inv_eta;
  // eta = 0 for the n observations of y.
  link_state(const int* y, int n);
  // Points rp, eta and inv_eta of the training record at this state.
  void attach(data_info& di);
  // rp and inv_eta from eta for every observation.
  void refresh(GenModel& model);
};

// The outcome as the kernels read it: rp[i] = y[i] - inv_link(eta[i]), with
// inv_eta[i] = inv_link(eta[i]) kept beside it.
void gen_residual(const int* y, const double* eta, double* rp, double* inv_eta, int n, GenModel& model);

// Takes tree t's fit out of the link-scale fit eta through its leaf map
// (eta[i] -= w_i * mu, w_i = z[i*R + r], or 1 when z is null) and brings rp
// and inv_eta up to date for every observation of its leaves, all in one pass.
// Every training observation lies in one leaf of the map.
void take_out_of_link_fit(tree& t, const leaf_map& ss, const int* y, double* eta, double* rp, double* inv_eta,
                          GenModel& model, const double* z = 0, int R = 1, int r = 0);

// The Laplace approximation of every leaf of every tree of the ensemble,
// computed from the current rp and eta of di_train: the single form when r is
// negative, else the varying-coefficient form of ensemble r.
void approximate_every_leaf(std::vector<laplace_map>& lap_maps, tree_ensemble& ens, data_info& di_train,
                            GenModel& model, int r = -1);

// One pass over the ensemble's trees in order: each tree's fit is taken out of
// the link-scale fit (weighted by the modifiers of ensemble r when r >= 0)
// with rp brought up to date, the tree is moved by update_tree_gen_single (r <
// 0) or update_tree_gen_multi (ensemble r), and its new fit is put back into
// eta. rp and inv_eta are left as the last tree's update found them: the next
// tree brings them up to date before anything reads them. Returns the number
// of accepted moves.
int link_tree_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, link_state& s, sampler_frame& fr,
                   GenModel& model, int r = -1);

// The first n outcomes are 0 or 1 (binary outcome), or counts of 0 or more:
// outside them the leaf likelihood has no maximum. NA is refused by both.
// The message names the outcome and its value,
//   "Y_train must hold counts of 0 or more for Poisson regression: element 3 is -2",
// and for a binary outcome how to recode a two-level factor.
typedef void (*outcome_check)(const Rcpp::IntegerVector& y, int n, const char* name);
void check_binary_outcome(const Rcpp::IntegerVector& y, int n, const char* name);
void check_count_outcome(const Rcpp::IntegerVector& y, int n, const char* name);

// The line printed after the main loop when a Newton search did not settle.
void laplace_warning();

#endif
