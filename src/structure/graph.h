#ifndef QUORVANE_GRAPH_H
#define QUORVANE_GRAPH_H

#include <map>
#include <set>
#include <vector>

#include "model/records.h"
#include "model/rng.h"
#include "model/structure_queries.h"

namespace arma {
template <typename eT> class Mat;
}

// Algorithms on level graphs (vertices: level codes) and on the nesting graph
// (vertices: categorical predictor indices). Callers of the arma-valued
// functions include RcppArmadillo.
std::vector<edge> get_induced_edges(std::vector<edge>& edges, std::set<int>& vertices);
// Not called by the library; part of the graph interface.
void get_unique_edges(std::vector<edge>& edges);
void dfs(int v, std::map<int, bool>& visited, std::vector<int>& component, edge_map& emap);
// The lines build_symmetric_edge_map prints for an edge with an end outside
// the vertices.
void report_edge_outside(const edge& e, const std::set<int>& vertices);
void build_symmetric_edge_map(edge_map& emap, std::vector<edge>& edges, std::set<int>& vertices);
void build_in_out_edge_map(edge_map& in_map, edge_map& out_map, std::vector<edge>& edges, std::set<int>& vertices);
void wilson(std::vector<edge>& tree_edges, std::vector<edge>& edges, std::set<int>& vertices, RNG& gen);
void find_components(std::vector<std::vector<int> >& components, std::vector<edge>& edges, std::set<int>& vertices);
std::vector<double> get_csize_weights(std::vector<edge>& tree_edges, std::set<int>& vertices);
void delete_edge(int edge_index, std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& tree_edges,
                 std::set<int>& vertices);
arma::Mat<double> get_adjacency_matrix(edge_map emap);
// Not called by the library; part of the graph interface.
arma::Mat<double> floydwarshall(std::vector<edge>& edges, std::set<int>& vertices);
void fiedler_split(std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& edges, std::set<int>& vertices);
// Cuts avail_levels into l_vals and r_vals along the level graph `edges`
// by cut_type (1: spectral, 2: a uniform edge of a random spanning tree, 3:
// a spanning-tree edge weighted by the sizes it leaves, 4: spectral on a
// random spanning tree); levels that are not connected go to either side
// as whole components.
void graph_partition(std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& edges,
                     std::set<int>& avail_levels, int& cut_type, RNG& gen);
// The same on the predictor's prepared graph (built from `edges`), which
// gives the same cut; without one, or for levels it does not hold, on
// `edges`.
class level_graph;
void graph_partition(std::set<int>& l_vals, std::set<int>& r_vals, level_graph* prepared, std::vector<edge>& edges,
                     std::set<int>& avail_levels, int& cut_type, RNG& gen);

#endif
