#ifndef QUORVANE_PRIOR_SUMMARY_H
#define QUORVANE_PRIOR_SUMMARY_H

#include <Rcpp.h>

// Draws nd trees from the tree prior over the given predictors and
// summarises the partitions of the observations that they induce.
Rcpp::List drawTree(Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerMatrix incl_mat,
                    Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
                    Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list, int cut_type,
                    bool nest_v, int nest_v_option, bool nest_c, double alpha, double beta, int nd, bool verbose,
                    int print_every);

#endif
