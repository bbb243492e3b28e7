#ifndef QUORVANE_DENSE_ARGS_H
#define QUORVANE_DENSE_ARGS_H

#include <RcppArmadillo.h>

#include "entry/entry_args.h"

// Readers of the dense kinds, copied into Armadillo objects of doubles (kept
// apart from entry_args.h: Armadillo is slow to compile). Complex numbers
// with an imaginary part are refused, naming the row and column.

// A numeric or integer matrix; with `whole` (level codes held as doubles)
// every number that is not whole is refused too.
arma::mat dense_matrix(const entry_args& a, const char* name, bool whole = false);

// A numeric or integer array with exactly three dimensions.
arma::cube dense_cube(const entry_args& a, const char* name);

#endif
