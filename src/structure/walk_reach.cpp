#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "model/r_numbers.h"
#include "structure/level_graph.h"

// A walk that has run long is stopped early when, from where it stands, it
// reaches the tree only along edges that it takes too rarely to do so within
// its step limit L. An edge of level v counts as taken when its share of v's
// weight (among the selected levels) is at least 1e-6 / (L d), d being the
// number of v's edges there: all the other edges of v together then take a
// step with a probability below 1e-6 / L, and within L steps the walk leaves
// along any of them with a probability below 1e-6. Weights such as 1e-300
// beside 1e300 make an edge that a walk would wait centuries for, or that
// the exponential draws of its steps cannot pick at all.

namespace {

// The odds, at most, that a walk stopped here would have reached the tree
// within its limit.
const double stuck_odds = 1e-6;

// Levels listed by the message before it only counts them.
const int listed_levels = 8;

// A number given by its natural log, as a message shows it: the number
// itself where a double holds it, else its power of ten ("10^-600").
std::string magnitude_text(double log_value) {
  const double value = std::exp(log_value);
  if (value > 0 && std::isfinite(value)) return number_text(value, 7);
  return "10^" + number_text(std::round(log_value / std::log(10.0)), 7);
}

}  // namespace

// The log of the total weight of vertex v's edges among the selected levels
// (their count in `degree`), summed on the log scale so that weights near
// the largest double neither overflow nor lose the small ones.
double level_graph::log_total_weight(int v, int& degree) const {
  double top = -HUGE_VAL;
  degree = 0;
  for (int k = first_[v]; k < first_[v + 1]; ++k) {
    if (!mask_[neighbour_[k]]) continue;
    if (log_weight_[k] > top) top = log_weight_[k];
    ++degree;
  }
  if (degree == 0) return top;
  double sum = 0.0;
  for (int k = first_[v]; k < first_[v + 1]; ++k)
    if (mask_[neighbour_[k]]) sum += std::exp(log_weight_[k] - top);
  return top + std::log(sum);
}

bool level_graph::tree_within_reach(int cur, unsigned long long max_steps) {
  reach_mark_.assign(code_.size(), 0);
  reach_stack_.assign(1, cur);
  reach_mark_[cur] = 1;
  const double log_odds = std::log(stuck_odds) - std::log(static_cast<double>(max_steps));
  while (!reach_stack_.empty()) {
    const int v = reach_stack_.back();
    reach_stack_.pop_back();
    int degree;
    const double log_total = log_total_weight(v, degree);
    if (degree == 0) continue;
    const double least_taken = log_total + log_odds - std::log(static_cast<double>(degree));
    for (int k = first_[v]; k < first_[v + 1]; ++k) {
      const int u = neighbour_[k];
      if (!mask_[u] || reach_mark_[u] || log_weight_[k] < least_taken) continue;
      if (in_tree_[u]) return true;
      reach_mark_[u] = 1;
      reach_stack_.push_back(u);
    }
  }
  return false;
}

// Called right after tree_within_reach found the tree out of reach: the
// levels it marked hold the walk.
void level_graph::refuse_stuck_walk(int cur, unsigned long long max_steps) {
  int held = 0, from = -1, entry = -1;
  double best_share = -HUGE_VAL, from_log_total = 0.0;
  std::ostringstream levels;
  for (int v = 0; v < size(); ++v) {
    if (!reach_mark_[v]) continue;
    if (held < listed_levels) levels << (held ? ", " : "") << code_[v];
    ++held;
    int degree;
    const double log_total = log_total_weight(v, degree);
    for (int k = first_[v]; k < first_[v + 1]; ++k) {
      if (!mask_[neighbour_[k]] || reach_mark_[neighbour_[k]]) continue;
      if (log_weight_[k] - log_total > best_share) {
        best_share = log_weight_[k] - log_total;
        from = v;
        entry = k;
        from_log_total = log_total;
      }
    }
  }
  if (held > listed_levels) levels << ", ... (" << held << " levels)";
  std::ostringstream msg;
  msg << "edge_mat_list: the edge weights of a level graph are too far apart for its random walks: a walk at level "
      << code_[cur] << " is held among levels " << levels.str();
  if (entry >= 0) {
    msg << ", whose likeliest way out, the edge between levels " << code_[from] << " and " << code_[neighbour_[entry]]
        << " (weight " << number_text(weight_[entry], 7) << " beside a total weight of "
        << magnitude_text(from_log_total) << " at level " << code_[from] << "), it takes with a probability of "
        << magnitude_text(best_share) << " per step";
  }
  msg << ", so it would almost surely not reach the other levels within its " << number_text(static_cast<double>(max_steps))
      << " steps; give the edges weights of a narrower range";
  throw std::runtime_error(msg.str());
}
