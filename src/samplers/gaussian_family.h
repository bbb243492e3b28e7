#ifndef QUORVANE_GAUSSIAN_FAMILY_H
#define QUORVANE_GAUSSIAN_FAMILY_H

#include <vector>

#include "model/rng.h"

// The common error variance of the Gaussian samplers.

// Refuses a starting sigma that is not positive and finite or whose inverse
// square overflows, a nu or lambda that is negative or not finite, and a
// product nu * lambda that overflows.
void check_sigma_prior(double sigma_init, double nu, double lambda);

// One draw of sigma from its conditional given the residual:
// sqrt((nu * lambda + SSR) / X), X ~ chi-square with n + nu degrees of freedom.
double draw_sigma(const std::vector<double>& residual, double nu, double lambda, RNG& gen);

#endif
