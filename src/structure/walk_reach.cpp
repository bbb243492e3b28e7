#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/console.h"
#include "model/interrupt.h"
#include "model/r_numbers.h"
#include "structure/level_graph.h"

// A walk that has run long has its expected length to the tree worked out
// (walk_length), from every level it might stand on. It is stopped at once
// when it is expected to take more steps than its limit allows: it would
// almost surely run into the limit, after minutes of walking for large
// graphs. So is a walk that may finish, when the weights leave levels so
// light that a walk would take longer than the limit to reach one of them:
// every spanning tree begun at such a level (its root is drawn uniformly)
// would run into the limit, so a fit would stop there sooner or later. The
// messages name the levels that hold the walk, or the light ones.

namespace {

// The elimination that works out the lengths may make this many updates per
// step the walk has taken; a larger one waits for the next check.
const double updates_per_step = 4.0;

// Light levels stop the walks when they are at least this share of the
// levels walked (and at least one): a spanning tree is then begun at one of
// them once in every hundred or fewer.
const double light_share = 0.01;

// Levels listed by a message before it only counts them.
const int listed_levels = 8;

// A number given by its natural log, as a message shows it: the number
// itself where a double holds it, else its power of ten ("10^-600").
std::string magnitude_text(double log_value) {
  const double value = std::exp(log_value);
  if (value > 0 && std::isfinite(value)) return number_text(value, 7);
  if (std::isinf(log_value)) return log_value > 0 ? "more than 10^4932" : "0";
  return "10^" + number_text(std::round(log_value / std::log(10.0)), 7);
}

// Levels listed as "2, 3, 4" and, beyond listed_levels, "... (12 levels)".
class level_list {
 public:
  void add(int code) {
    if (count_ < listed_levels) text_ << (count_ ? ", " : "") << code;
    ++count_;
  }
  int count() const { return count_; }
  // with_count: the count after the listed levels, when some are not
  std::string text(bool with_count = true) const {
    std::string t = text_.str();
    if (count_ > listed_levels) t += with_count ? ", ... (" + std::to_string(count_) + " levels)" : ", ...";
    return t;
  }

 private:
  std::ostringstream text_;
  int count_ = 0;
};

const char* const what_to_do =
    "; use cut_type = 1 (spectral cuts, which need no walks), or edge weights of a narrower spread, such as their "
    "logarithms or ranks";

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

bool level_graph::solve_walk_lengths(double budget) {
  return lengths_.solve(first_, neighbour_, weight_, mask_, in_tree_, selected_, budget, &check_user_interrupt);
}

// An infinite length is that of a walk with no way to the tree at all (a
// graph of several pieces, which only the bare spanning-tree draw is given):
// it runs into its limit as it always has.
void level_graph::check_walk(int cur, unsigned long long steps, unsigned long long max_steps) {
  std::string refusal;
  const bool solved = solve_walk_lengths(updates_per_step * static_cast<double>(steps));
  const long double length = solved ? lengths_.steps(cur) : 0.0L;
  if (solved && length > static_cast<long double>(max_steps) && !std::isinf(length)) {
    refusal = held_walk_text(cur, max_steps);
  } else {
    refusal = light_levels_text(max_steps);
  }
  if (refusal.empty()) return;
  for (int v : path_) path_pos_[v] = -1;
  throw std::runtime_error(refusal);
}

void level_graph::explain_walk_limit(int cur, unsigned long long max_steps) {
  std::string text;
  const bool solved = solve_walk_lengths(updates_per_step * static_cast<double>(max_steps));
  const long double length = solved ? lengths_.steps(cur) : 0.0L;
  if (std::isinf(length)) return;
  if (solved && length > static_cast<long double>(max_steps) / 8) {
    text = held_walk_text(cur, max_steps);
  } else {
    text = light_levels_text(max_steps);
  }
  if (!text.empty()) console_line() << text;
}

std::string level_graph::walk_text_head() const {
  std::ostringstream msg;
  msg << "edge_mat_list: the edge weights of the level graph ";
  if (predictor_ >= 0) msg << "of categorical predictor " << predictor_ + 1 << " ";
  msg << "are too far apart for its random walks (cut types 2 to 4): ";
  return msg.str();
}

// Called right after the lengths were worked out: the levels held are the
// selected ones outside the tree whose expected length is beyond the limit
// (or, when the walk's own is not, beyond half of it).
std::string level_graph::held_walk_text(int cur, unsigned long long max_steps) const {
  const long double limit = static_cast<long double>(max_steps);
  const long double length = lengths_.steps(cur);
  const long double held_from = length > limit ? limit : length / 2;
  int from = -1, entry = -1;
  double best_share = -HUGE_VAL, from_log_total = 0.0;
  level_list held;
  for (int v : selected_) {
    if (in_tree_[v] || !(lengths_.steps(v) >= held_from)) continue;
    held.add(code_[v]);
    int degree;
    const double log_total = log_total_weight(v, degree);
    for (int k = first_[v]; k < first_[v + 1]; ++k) {
      const int u = neighbour_[k];
      if (!mask_[u] || (!in_tree_[u] && lengths_.steps(u) >= held_from)) continue;
      if (log_weight_[k] - log_total > best_share) {
        best_share = log_weight_[k] - log_total;
        from = v;
        entry = k;
        from_log_total = log_total;
      }
    }
  }
  std::ostringstream msg;
  msg << walk_text_head() << "a walk from level " << code_[cur] << " would take about "
      << magnitude_text(static_cast<double>(std::log(length))) << " steps on average to reach the spanning tree drawn "
      << "so far, against its limit of " << number_text(static_cast<double>(max_steps)) << " steps; it is held among levels "
      << held.text();
  if (entry >= 0) {
    msg << ", whose likeliest way out is the edge between levels " << code_[from] << " and " << code_[neighbour_[entry]]
        << " (weight " << number_text(weight_[entry], 7) << " beside a total weight of "
        << magnitude_text(from_log_total) << " at level " << code_[from] << ")";
  }
  msg << what_to_do;
  return msg.str();
}

// A walk started anywhere takes, on average, at least (1 - p)^2 / p steps to
// reach a level that holds the share p of the total weight of the selected
// levels' edges (each edge counted at both ends): its mean time to return
// there is 1 / p. Levels for which that is beyond the limit are light; the
// text that names them, or an empty one when they are too few to stop the
// walks.
std::string level_graph::light_levels_text(unsigned long long max_steps) const {
  const int n = static_cast<int>(selected_.size());
  std::vector<double> log_weight(n);
  double top = -HUGE_VAL;
  for (int i = 0; i < n; ++i) {
    int degree;
    log_weight[i] = log_total_weight(selected_[i], degree);
    top = std::max(top, log_weight[i]);
  }
  if (!std::isfinite(top)) return std::string();
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += std::exp(log_weight[i] - top);
  const double log_all = top + std::log(sum);
  const double log_limit = std::log(static_cast<double>(max_steps));
  level_list light;
  int lightest = -1;
  for (int i = 0; i < n; ++i) {
    const double log_share = log_weight[i] - log_all;
    const double log_return = 2.0 * std::log1p(-std::exp(log_share)) - log_share;
    if (!(log_return > log_limit)) continue;
    light.add(code_[selected_[i]]);
    if (lightest < 0 || log_weight[i] < log_weight[lightest]) lightest = i;
  }
  if (light.count() == 0 || light.count() < light_share * n) return std::string();
  std::ostringstream msg;
  const bool one = light.count() == 1;
  msg << walk_text_head() << (one ? "level " : "levels ") << light.text(false) << " (" << light.count() << " of the "
      << n << " levels walked) " << (one ? "carries" : "carry") << " so little of the total edge weight (level "
      << code_[selected_[lightest]] << ": " << magnitude_text(log_weight[lightest]) << " of "
      << magnitude_text(log_all) << ") that a walk would take more than its limit of "
      << number_text(static_cast<double>(max_steps)) << " steps on average to reach "
      << (one ? "it" : "one of them") << ", as it must when a spanning tree is begun there" << what_to_do;
  return msg.str();
}
