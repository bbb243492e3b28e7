#ifndef QUORVANE_ENSEMBLE_RECORD_H
#define QUORVANE_ENSEMBLE_RECORD_H

#include <Rcpp.h>

#include <vector>

#include "samplers/sampler_frame.h"

// A zero-filled rows x cols x slices numeric array (R's "dim" attribute set).
Rcpp::NumericVector zero_cube(int rows, int cols, int slices);

// Per-iteration acceptance counts and, per kept draw, split counts and tree
// texts of a sampler with E ensembles (the varying-coefficient samplers, and
// a mean ensemble followed by a log-variance ensemble).
struct ensemble_record {
  int E;
  Rcpp::NumericMatrix total_accept;  // total_iter x E: set total_accept(iter, e)
  Rcpp::NumericVector var_count;     // nd x p x E
  Rcpp::List trees;                  // nd elements (with save_trees), each an unnamed list of E texts vectors

  ensemble_record(const sampler_frame& f, int E);
  // Split counts of every ensemble into slice e of draw d and, with
  // save_trees, element d = the tree texts of the E ensembles in order.
  void keep(int d, const std::vector<tree_ensemble*>& ens, sampler_frame& f);
};

#endif
