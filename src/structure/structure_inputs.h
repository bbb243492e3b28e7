#ifndef QUORVANE_STRUCTURE_INPUTS_H
#define QUORVANE_STRUCTURE_INPUTS_H

#include <Rcpp.h>

#include <map>
#include <set>
#include <vector>

#include "model/records.h"

// Readers of the optional structure lists of the entry points.
void parse_cutpoints(std::vector<std::set<double> >& cutpoints, int p_cont, Rcpp::Nullable<Rcpp::List>& cutpoints_list);
// A continuous predictor without cutpoints (cutpoints_list NULL, or its
// element NULL) is split at values drawn from [-1, 1], so training values
// outside that range would fall on one side of every split whatever it is.
// Refuses such a predictor of tX_cont (p_cont x n, named `name`), naming it
// (counted from 1) and the range of its values. Call after parse_cutpoints.
void check_default_cut_range(const Rcpp::NumericMatrix& tX_cont, const std::vector<std::set<double> >& cutpoints,
                             bool list_is_null, const char* name);
void parse_cat_levels(std::vector<std::set<int> >& cat_levels, int& p_cat, Rcpp::Nullable<Rcpp::List>& cat_levels_list);
// Level graphs: a weight that is not positive and finite is refused, naming
// the predictor, the row and its levels.
void parse_graphs(std::vector<std::vector<edge> >& edges, int& p_cat, Rcpp::Nullable<Rcpp::List>& edge_mat_list);

// Reads nest_list into nesting records and, per column of incl_mat, the
// nesting graph's in-edge, out-edge and component maps.
// nest_list NULL leaves the per-column maps as they are: nesting_list_read
// gives the list a call passes in its place.
void parse_nesting(std::vector<hi_lo_map>& hi_lo_map_vec, std::vector<edge_map>& nest_in,
                   std::vector<edge_map>& nest_out, std::vector<std::map<int, std::set<int> > >& nest_components,
                   int& p_cont, Rcpp::IntegerMatrix& incl_mat, std::vector<std::set<int> >& cat_levels,
                   Rcpp::Nullable<Rcpp::List>& nest_list);

// The nesting list a call reads. Under nest_v every split variable is drawn
// through the ensemble's nesting graph, so a NULL list reads as an empty one:
// each categorical predictor that the ensemble includes is a graph of its
// own, and none that it leaves out has a place.
Rcpp::Nullable<Rcpp::List> nesting_list_read(const Rcpp::Nullable<Rcpp::List>& nest_list, bool nest_v);

#endif
