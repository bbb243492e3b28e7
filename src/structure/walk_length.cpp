/*
 * Computes, for a weighted random walk, the expected number of steps from each walked, non-target
 * vertex until it first reaches a target. solve builds the linear system of these hitting times
 * from a compressed adjacency list. It removes unknowns one at a time, taking the one with the
 * fewest neighbours first, records each removed row, and then substitutes back in reverse to fill
 * length_. steps reads the result. The member vectors are scratch space reused across calls.
 */
#include "structure/walk_length.h"

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace {
// Updates between two calls of the poll function.
const double updates_per_poll = 1 << 20;
}  // namespace

// Returns false, with no new lengths, once the elimination work exceeds budget; poll, when given,
// is called about every 2^20 units of work.
bool walk_length::solve(const std::vector<int>& first, const std::vector<int>& neighbour,
                        const std::vector<double>& weight, const std::vector<char>& walked,
                        const std::vector<char>& target, const std::vector<int>& vertices, double budget,
                        void (*poll)()) {
  // Neighbours of v sit at first[v] to first[v+1], so first has one entry more than there are
  // vertices.
  const int n = static_cast<int>(first.size()) - 1;
  unknown_.assign(n, -1);
  vertex_.clear();
  // A vertex listed more than once gets a single unknown index.
  for (int v : vertices)
    if (walked[v] && !target[v] && unknown_[v] < 0) {
      unknown_[v] = static_cast<int>(vertex_.size());
      vertex_.push_back(v);
    }
  const int m = static_cast<int>(vertex_.size());
  if (static_cast<int>(row_.size()) < m) row_.resize(m);
  for (int i = 0; i < m; ++i) row_[i].clear();
  leak_.assign(m, 0.0L);
  rhs_.assign(m, 0.0L);
  // slot_ maps an unknown to its position in the row being edited; it is reset to -1 after each
  // use, so every edit starts from an all -1 map.
  slot_.assign(m, -1);
  done_.assign(m, 0);
  order_.clear();
  kept_.clear();
  work_ = 0.0;
  double next_poll = updates_per_poll;

  // the system: parallel edges summed, self-loops left on both sides
  for (int i = 0; i < m; ++i) {
    const int v = vertex_[i];
    std::vector<entry>& row = row_[i];
    for (int k = first[v]; k < first[v + 1]; ++k) {
      const int u = neighbour[k];
      if (!walked[u]) continue;
      const long double w = weight[k];
      // Example: edges to a target (weight 2), to unknown u (weight 1) and a self-loop (weight 1)
      // give rhs 4, leak 2, row {u: 1} and diagonal 3, so 3h = 4 + h(u); the self-loop cancels
      // from both sides.
      rhs_[i] += w;
      if (target[u]) {
        leak_[i] += w;
      } else if (u != v) {
        const int j = unknown_[u];
        if (slot_[j] >= 0) {
          row[slot_[j]].w += w;
        } else {
          slot_[j] = static_cast<int>(row.size());
          row.push_back(entry{j, w});
        }
      }
    }
    for (const entry& e : row) slot_[e.to] = -1;
    work_ += first[v + 1] - first[v];
  }

  typedef std::pair<std::size_t, int> queued;  // (degree, unknown)
  std::priority_queue<queued, std::vector<queued>, std::greater<queued> > least;
  for (int i = 0; i < m; ++i) least.push(queued(row_[i].size(), i));
  while (!least.empty()) {
    const queued top = least.top();
    least.pop();
    const int k = top.second;
    // Skips stale queue entries: a row whose size has changed since it was pushed has a newer
    // entry.
    if (done_[k] || top.first != row_[k].size()) continue;
    const std::vector<entry>& row_k = row_[k];
    // The diagonal is never stored; it is leak plus the row's off-diagonal sum, and the leak and
    // fill-in updates below keep that equal to the diagonal after elimination.
    long double diagonal = leak_[k];
    for (const entry& e : row_k) diagonal += e.w;
    eliminated rec = {k, diagonal, rhs_[k], kept_.size(), kept_.size() + row_k.size()};
    kept_.insert(kept_.end(), row_k.begin(), row_k.end());
    order_.push_back(rec);
    done_[k] = 1;
    // A zero diagonal means no walked edge leads toward a target.
    if (!(diagonal > 0)) {
      row_[k].clear();
      continue;  // no way to a target: its length is infinite, and so is that of its neighbours
    }
    const long double leak_share = leak_[k] / diagonal, rhs_share = rhs_[k] / diagonal;
    // every remaining neighbour i of k: a(i, j) += a(i, k) a(k, j) / d(k)
    for (const entry& ik : row_k) {
      const int i = ik.to;
      std::vector<entry>& row = row_[i];
      for (std::size_t s = 0; s < row.size(); ++s) slot_[row[s].to] = static_cast<int>(s);
      const int at = slot_[k];
      slot_[k] = -1;
      row[at] = row.back();
      row.pop_back();
      if (at < static_cast<int>(row.size())) slot_[row[at].to] = at;
      for (const entry& kj : row_k) {
        if (kj.to == i) continue;
        const long double add = ik.w * (kj.w / diagonal);
        if (slot_[kj.to] >= 0) {
          row[slot_[kj.to]].w += add;
        } else {
          slot_[kj.to] = static_cast<int>(row.size());
          row.push_back(entry{kj.to, add});
        }
      }
      leak_[i] += ik.w * leak_share;
      rhs_[i] += ik.w * rhs_share;
      for (const entry& e : row) slot_[e.to] = -1;
      least.push(queued(row.size(), i));
      work_ += static_cast<double>(row.size() + row_k.size());
    }
    row_[k].clear();
    if (work_ > budget) return false;
    if (poll && work_ >= next_poll) {
      next_poll = work_ + updates_per_poll;
      poll();
    }
  }

  // back in reverse order: h(k) = (rhs(k) + sum of a(k, j) h(j)) / d(k)
  length_.assign(m, 0.0L);
  const long double infinite = std::numeric_limits<long double>::infinity();
  // Each recorded row refers only to unknowns eliminated later, whose lengths are already set.
  for (std::size_t r = order_.size(); r-- > 0;) {
    const eliminated& e = order_[r];
    if (!(e.diagonal > 0)) {
      length_[e.unknown] = infinite;
      continue;
    }
    long double sum = e.rhs;
    for (std::size_t s = e.first; s < e.last; ++s) sum += kept_[s].w * length_[kept_[s].to];
    length_[e.unknown] = sum / e.diagonal;
  }
  return true;
}

// Targets, unwalked vertices and out-of-range ids read as 0 steps.
long double walk_length::steps(int v) const {
  if (v < 0 || v >= static_cast<int>(unknown_.size()) || unknown_[v] < 0) return 0.0L;
  return length_[unknown_[v]];
}
