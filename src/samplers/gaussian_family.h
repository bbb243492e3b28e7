#ifndef QUORVANE_GAUSSIAN_FAMILY_H
#define QUORVANE_GAUSSIAN_FAMILY_H

#include <vector>

#include "model/rng.h"

class sampler_frame;
struct tree_ensemble;

// What the Gaussian samplers share: the common error variance and the
// backfitting pass of the Gaussian kernel over one ensemble.

// Refuses a starting sigma that is not positive and finite or whose inverse
// square overflows, a nu or lambda that is negative or not finite, and a
// product nu * lambda that overflows.
void check_sigma_prior(double sigma_init, double nu, double lambda);

// One draw of sigma from its conditional given the residual:
// sqrt((nu * lambda + SSR) / X), X ~ chi-square with n + nu degrees of freedom.
double draw_sigma(const std::vector<double>& residual, double nu, double lambda, RNG& gen);

// One pass over the trees of ens in order, each updated against the partial
// residual of the others (backfit_tree_single on the full residual that
// fr.di_train.rp points at). Returns the number of accepted moves. Used by
// single_fit and by single_probit_fit (sigma 1).
int backfit_gaussian_ensemble(tree_ensemble& ens, sampler_frame& fr, double& sigma);

#endif
