// Placeholder readers until the structure lists land: they accept NULL only.
#include <stdexcept>

#include "structure/structure_inputs.h"

void parse_cutpoints(std::vector<std::set<double> >& cutpoints, int p_cont, Rcpp::Nullable<Rcpp::List>& cutpoints_list) {
  cutpoints.assign(p_cont, std::set<double>());
  if (cutpoints_list.isNotNull()) throw std::runtime_error("cutpoints_list is not supported yet");
}
void parse_cat_levels(std::vector<std::set<int> >& cat_levels, int& p_cat, Rcpp::Nullable<Rcpp::List>& cat_levels_list) {
  cat_levels.assign(p_cat, std::set<int>());
  if (cat_levels_list.isNull()) return;
  Rcpp::List l(cat_levels_list.get());
  for (int j = 0; j < p_cat; ++j) {
    Rcpp::IntegerVector v(l[j]);
    for (int k = 0; k < v.size(); ++k) cat_levels[j].insert(v[k]);
  }
}
void parse_graphs(std::vector<std::vector<edge> >& edges, int& p_cat, Rcpp::Nullable<Rcpp::List>& edge_mat_list) {
  edges.assign(p_cat, std::vector<edge>());
  if (edge_mat_list.isNotNull()) throw std::runtime_error("edge_mat_list is not supported yet");
}
void parse_nesting(std::vector<hi_lo_map>& hi_lo_map_vec, std::vector<edge_map>& nest_in, std::vector<edge_map>& nest_out,
                   std::vector<std::map<int, std::set<int> > >& nest_components, int&, Rcpp::IntegerMatrix& incl_mat,
                   std::vector<std::set<int> >&, Rcpp::Nullable<Rcpp::List>& nest_list) {
  hi_lo_map_vec.clear();
  if (nest_list.isNull()) return;
  nest_in.assign(incl_mat.ncol(), edge_map());
  nest_out.assign(incl_mat.ncol(), edge_map());
  nest_components.assign(incl_mat.ncol(), std::map<int, std::set<int> >());
}
