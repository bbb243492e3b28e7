#ifndef QUORVANE_SPLITTING_H
#define QUORVANE_SPLITTING_H

#include <vector>

#include "model/rng.h"

// One Gibbs draw of the splitting probabilities given the split counts, then
// one independence Metropolis-Hastings step for the sparsity parameter u.
void update_theta_u(std::vector<double>& theta, double& u, std::vector<int>& var_count, int& p, double& a_u,
                    double& b_u, RNG& gen);

// The same on the coordinates of theta that are positive; the others stay.
void update_theta_u_subset(std::vector<double>& theta, double& u, std::vector<int>& var_count, double& a_u,
                           double& b_u, RNG& gen);

#endif
