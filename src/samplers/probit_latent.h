#ifndef QUORVANE_PROBIT_LATENT_H
#define QUORVANE_PROBIT_LATENT_H

#include <Rcpp.h>

#include <vector>

#include "model/rng.h"

// The latent unit-variance normal values of the probit samplers (single and
// varying-coefficient): y = 1 where the latent value is positive.

// Prints the console line about outcome y of observation i (0-based) and
// raises the error for an outcome that is neither 0 nor 1 (each sampler
// words its own).
typedef void (*bad_outcome_report)(int i, int y);

// Starting latent values of the first n outcomes (also written into
// residual): checks that each of them is 0 or 1 (`bad` reports the first
// that is not) and draws around the normal quantile of the mean of all
// elements of Y_train.
void probit_start(const Rcpp::IntegerVector& Y_train, int n, bad_outcome_report bad, std::vector<double>& latent,
                  std::vector<double>& residual, RNG& gen);

// One redraw of every latent value given the current fit latent - residual;
// residual follows so that the fit is unchanged.
void probit_latent_step(const int* y, std::vector<double>& latent, std::vector<double>& residual, RNG& gen);

#endif
