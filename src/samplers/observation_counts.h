#ifndef QUORVANE_OBSERVATION_COUNTS_H
#define QUORVANE_OBSERVATION_COUNTS_H

#include <Rcpp.h>

#include <string>
#include <vector>

#include "samplers/sampler_args.h"

// The number of observations that each data argument of a call describes,
// compared before any other shape is checked, so that a matrix given
// untransposed is named as such instead of the argument that it throws off.

// One argument's count: the columns of a transposed matrix (whose rows are
// kept to tell an untransposed one), or the length of an outcome vector.
struct observation_count {
  std::string name;
  long rows;  // -1 for a vector
  long count;
};

observation_count matrix_observations(const char* name, SEXP m);
observation_count vector_observations(const char* name, R_xlen_t length);

// Refuses counts that differ, naming the argument that disagrees: the odd one
// out, or else the one whose row count is the count of the others (a matrix
// given untransposed); both (all) when that does not decide. `per` names what
// a column stands for ("observation", "training observation", ...):
//   "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"
void check_observation_counts(const std::vector<observation_count>& counts, const char* per);

// The fits' counts: the training data (Y_train's length, or tZ_train with
// modifiers, and the predictor matrices that have elements), then the test
// data (tZ_test when it has elements, and the test matrices of the predictor
// kinds of the training data that have rows; without modifiers only when a
// test matrix has elements).
void check_fit_observations(const design_args& design, const modifier_args* modifiers);

#endif
