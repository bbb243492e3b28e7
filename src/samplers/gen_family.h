#ifndef QUORVANE_GEN_FAMILY_H
#define QUORVANE_GEN_FAMILY_H

#include <Rcpp.h>

#include "kernels/gen_model.h"

// Link-scale bookkeeping shared by the logit and Poisson samplers.

// The outcome as the kernels read it: rp[i] = y[i] - inv_link(eta[i]).
void gen_residual(const int* y, const double* eta, double* rp, int n, GenModel& model);

// Outcomes coded NA cannot enter the likelihood.
void check_no_missing_outcome(const Rcpp::IntegerVector& y, const char* name);

// The line printed after the main loop when a Newton search reached max_iter.
void laplace_warning();

#endif
