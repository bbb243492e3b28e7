// Placeholder until the level-graph algorithms land.
#include <RcppArmadillo.h>

#include <stdexcept>

#include "structure/graph.h"

void graph_partition(std::set<int>&, std::set<int>&, std::vector<edge>&, std::set<int>&, int&, RNG&) {
  throw std::runtime_error("[graph_partition]: level graphs are not supported yet");
}
std::vector<edge> get_induced_edges(std::vector<edge>&, std::set<int>&) {
  throw std::runtime_error("[get_induced_edges]: not supported yet");
}
void build_in_out_edge_map(edge_map&, edge_map&, std::vector<edge>&, std::set<int>&) {
  throw std::runtime_error("[build_in_out_edge_map]: not supported yet");
}
void find_components(std::vector<std::vector<int> >&, std::vector<edge>&, std::set<int>&) {
  throw std::runtime_error("[find_components]: not supported yet");
}
