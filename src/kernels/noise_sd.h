#ifndef QUORVANE_NOISE_SD_H
#define QUORVANE_NOISE_SD_H

#include <cfloat>
#include <string>

// The noise sd of a log-variance fit eta is sqrt(exp(eta)). exp overflows to
// infinity above eta = log(DBL_MAX), about 709.78, and gives 0 or a
// subnormal number below about -708; neither is an sd that the mean model
// can weight an observation by or that a caller can use.

// The largest |M * mu0| that a log-variance ensemble's prior may put at its
// mean: exp of it and of its negative are finite normal numbers with room to
// spare (a factor of about 17,000) for the trees to move.
const double max_prior_log_variance = 700.0;

// Refuses a log-variance prior whose mean M * mu0 lies outside
// [-max_prior_log_variance, max_prior_log_variance]. A mu0 that is not
// finite is left to the prior's own check.
void check_log_variance_prior(int M, double mu0);

// Whether a noise sd is a finite positive number.
inline bool usable_noise_sd(double sd) { return sd > 0 && sd <= DBL_MAX; }

// Raises "<where>: the noise sd sqrt(exp(eta)) is <sd> (log-variance eta =
// <eta>), not a finite positive number" followed by "; <advice>" when advice
// is given.
[[noreturn]] void refuse_noise_sd(const std::string& where, double sd, double eta, const char* advice = 0);

#endif
