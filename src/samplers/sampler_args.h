#ifndef QUORVANE_SAMPLER_ARGS_H
#define QUORVANE_SAMPLER_ARGS_H

#include <Rcpp.h>

// The argument groups of the samplers, as the entry points read them
// (entry/group_args.h) and the samplers take them.

// The eleven structure parameters of the entry points.
struct structure_args {
  Rcpp::Nullable<Rcpp::List> cutpoints_list;
  Rcpp::Nullable<Rcpp::List> cat_levels_list;
  Rcpp::Nullable<Rcpp::List> edge_mat_list;
  Rcpp::Nullable<Rcpp::List> nest_list;
  int cut_type;
  bool sparse;
  double a_u;
  double b_u;
  bool nest_v;
  int nest_v_option;
  bool nest_c;
};

// Chain length, storage and progress settings.
struct chain_args {
  int nd;
  int burn;
  int thin;
  bool save_samples;
  bool save_trees;
  bool verbose;
  int print_every;
};

// The transposed design matrices and the outcome count (one column per
// observation; a matrix without elements means no predictors of that kind).
struct design_args {
  int n_train;
  Rcpp::IntegerMatrix incl_mat;
  Rcpp::NumericMatrix tX_cont_train;
  Rcpp::IntegerMatrix tX_cat_train;
  Rcpp::NumericMatrix tX_cont_test;
  Rcpp::IntegerMatrix tX_cat_test;
};

// The modifier matrices of the varying-coefficient samplers: R x n, one row
// per ensemble and one column per observation (a tZ_test without elements
// means no test set).
struct modifier_args {
  Rcpp::NumericMatrix tZ_train;
  Rcpp::NumericMatrix tZ_test;
};

// The tree prior of a single ensemble of M trees: split probability
// alpha / (1 + d)^beta at depth d, leaf values N(mu0, tau^2).
struct prior_args {
  int M;
  double alpha;
  double beta;
  double mu0;
  double tau;
};

// The tree priors of several ensembles: element r belongs to ensemble r.
struct ensemble_args {
  Rcpp::IntegerVector M;
  Rcpp::NumericVector alpha;
  Rcpp::NumericVector beta;
  Rcpp::NumericVector mu0;
  Rcpp::NumericVector tau;
};

// The error standard deviation's start and its scaled inverse chi-square
// prior (nu degrees of freedom, scale lambda).
struct sigma_prior_args {
  double sigma_init;
  double nu;
  double lambda;
};

#endif
