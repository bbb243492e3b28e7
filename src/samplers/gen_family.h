#ifndef QUORVANE_GEN_FAMILY_H
#define QUORVANE_GEN_FAMILY_H

#include <Rcpp.h>

#include "kernels/gen_model.h"

// Link-scale bookkeeping shared by the logit and Poisson samplers.

#include "model/ensemble.h"
#include "model/tree.h"

// The outcome as the kernels read it: rp[i] = y[i] - inv_link(eta[i]), with
// inv_eta[i] = inv_link(eta[i]) kept beside it.
void gen_residual(const int* y, const double* eta, double* rp, double* inv_eta, int n, GenModel& model);

// Takes tree t's fit out of the link-scale fit eta through its leaf map
// (eta[i] -= w_i * mu, w_i = z[i*R + r], or 1 when z is null) and brings rp
// and inv_eta up to date for every observation of its leaves, all in one pass.
// Every training observation lies in one leaf of the map.
void take_out_of_link_fit(tree& t, const leaf_map& ss, const int* y, double* eta, double* rp, double* inv_eta,
                          GenModel& model, const double* z = 0, int R = 1, int r = 0);

// Outcomes coded NA cannot enter the likelihood.
void check_no_missing_outcome(const Rcpp::IntegerVector& y, const char* name);

// The line printed after the main loop when a Newton search reached max_iter.
void laplace_warning();

#endif
