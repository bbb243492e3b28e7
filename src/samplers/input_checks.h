#ifndef QUORVANE_INPUT_CHECKS_H
#define QUORVANE_INPUT_CHECKS_H

#include <Rcpp.h>

#include <set>
#include <string>
#include <vector>

#include "model/r_numbers.h"
#include "model/records.h"
#include "samplers/sampler_args.h"

// The checks of the samplers' (and drawTree's) arguments, each raising an
// error that names the argument before any tree is drawn.

// Raises an error when an outcome is NaN or infinite.
void check_finite_outcome(const Rcpp::NumericVector& y, const char* name);

// The step cap of the Newton searches: any whole number (one below 1 takes no
// step), but not NA.
void check_max_iter(int max_iter);

// A tree count M not negative (NA, which is negative as an int, included).
void check_tree_count(int M);

// nd and thin at least 1, burn not negative, print_every at least 1, M (the
// trees of every ensemble) not negative, and an iteration count that fits an
// int. An NA among them is shown as NA.
void check_chain(const chain_args& c, int M);

// Every element of m finite; an error names the row (`row_name` k) and the
// observation (column).
void check_finite_matrix(const Rcpp::NumericMatrix& m, const char* name, const char* row_name);

// Continuous predictors are routed by comparison (x < c goes left), which
// places an infinite value as well as any finite one; NaN and NA compare
// false with every cutpoint and have no place.
void check_no_nan(const Rcpp::NumericMatrix& m, const char* name);

// The same for level codes (rows: categorical predictors), where the data
// bring no level sets to check them against (prediction): NA has no level
// to be routed to. "<name> must not hold NA: categorical predictor j of
// observation i is NA", as check_levels words it.
void check_no_na_codes(const Rcpp::IntegerMatrix& m, const char* name);

// Sparse splitting draws u from Beta(a_u, b_u): both parameters must be
// positive and finite. They are read only with sparse on.
void check_sparse_prior(const structure_args& s);

// Every level code of categorical predictor j (row j of m) is one of
// levels[j]; NA is refused as check_no_na_codes refuses it.
void check_levels(const Rcpp::IntegerMatrix& m, const std::vector<std::set<int> >& levels, const char* name);

// The tree text writes a categorical rule's level sets by code over the
// codes 0 .. K - 1 of a predictor with K levels (and prediction reads them
// back so): with save_trees every predictor's codes must be exactly those.
// The message names the predictor, its first code outside them (in
// ascending order) and the recoding of a factor's codes 1..K.
void check_writable_levels(const std::vector<std::set<int> >& levels);

// cut_type picks the cut of a level graph: with any graph given (an element
// of edges holding an edge) it must be 1 to 4, checked before any draw.
// Refused with a console line naming cut_type, its value and the first
// categorical predictor with a graph, then "[graph_partition]: cut_type must
// be in 1, 2, 3, or 4". Without a graph it is not read.
void check_cut_type(int cut_type, const std::vector<std::vector<edge> >& edges);

// The tree prior of one ensemble: alpha in [0, 1], beta a number >= 0, not
// both a split probability of 1 at every depth (alpha = 1 with beta = 0:
// trees without end, under which no move is ever accepted), tau positive with
// 1/tau^2 and tau^2 finite, mu0 finite with mu0/tau^2 and (mu0/tau)^2 finite.
// Checked by every tree_ensemble before any iteration.
void check_tree_prior(double alpha, double beta, double mu0, double tau);
// Its split part alone (drawTree's prior has no leaves): alpha and beta.
void check_split_prior(double alpha, double beta);

// Refuses a selection matrix with fewer than p entries: "<name> must hold at
// least one selection flag per predictor (p)".
void check_flag_count(const Rcpp::IntegerMatrix& flags, int p, const char* name);

#endif
