#ifndef QUORVANE_PRIOR_SUMMARY_H
#define QUORVANE_PRIOR_SUMMARY_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Draws nd trees from the tree prior over the given predictors and
// summarises the partitions of the observations that they induce.
Rcpp::List drawTree(Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerMatrix incl_mat,
                    const structure_args& structure, double alpha, double beta, int nd, bool verbose,
                    int print_every);

#endif
