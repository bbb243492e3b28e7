#ifndef QUORVANE_WALK_LENGTH_H
#define QUORVANE_WALK_LENGTH_H

#include <cstddef>
#include <vector>

// The expected number of steps a random walk on a weighted graph takes,
// from each vertex, until it first stands on a target vertex. A step from v
// moves along one of v's incident entries with probability proportional to
// its weight (a self-loop stays at v). With h = 0 on the targets, the
// expected lengths solve
//   T(v) h(v) - sum over v's entries (v, u, w) of w h(u) = T(v),
// T(v) being the total weight of v's entries: a grounded graph Laplacian.
//
// The system is solved by elimination in the order of least degree, keeping
// every quantity a sum of positive terms (the diagonal of a vertex is the
// weight it leaks to the targets plus that of its remaining edges, never a
// difference), in long double. The lengths thus keep their relative accuracy
// whatever the spread of the weights: edges of 1e-300 beside 1e300 give
// lengths of 1e600 and more, which a double could not hold.
//
// The graph is given as the level graphs hold it: the entries of vertex v
// are first[v] .. first[v + 1] - 1, each with its neighbour and weight (an
// undirected edge stands once under each end). Only vertices with `walked`
// set take part (the walk never steps onto another); among them those with
// `target` set end the walk.
class walk_length {
 public:
  // Solves for every walked vertex that is not a target. Stops, returning
  // false, when the elimination would take more than `budget` updates (its
  // cost grows with the fill of the graph); `poll` (may be null) is called
  // every so often, for a user interrupt.
  bool solve(const std::vector<int>& first, const std::vector<int>& neighbour, const std::vector<double>& weight,
             const std::vector<char>& walked, const std::vector<char>& target, const std::vector<int>& vertices,
             double budget, void (*poll)());

  // The expected steps from vertex v (as numbered in the graph) of the last
  // solve: 0 for a target, infinity for a vertex whose walks cannot reach a
  // target, or whose length is beyond the range of long double.
  long double steps(int v) const;

  // The updates the last solve made (or made before it stopped).
  double work() const { return work_; }

 private:
  struct entry {
    int to;          // position among the unknowns
    long double w;   // summed weight of the edges between the two
  };
  struct eliminated {
    int unknown;
    long double diagonal, rhs;
    std::size_t first, last;  // its remaining edges in kept_
  };

  std::vector<int> unknown_;  // vertex -> position among the unknowns, -1 for others
  std::vector<int> vertex_;   // position -> vertex
  std::vector<std::vector<entry> > row_;
  std::vector<long double> leak_, rhs_, length_;
  std::vector<char> done_;
  std::vector<int> slot_;  // scatter: position -> index in the row being updated, -1
  std::vector<eliminated> order_;
  std::vector<entry> kept_;
  double work_ = 0.0;
};

#endif
