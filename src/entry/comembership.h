#ifndef QUORVANE_COMEMBERSHIP_H
#define QUORVANE_COMEMBERSHIP_H

#include <cstddef>
#include <vector>

// Counts, over many partitions of n observations, how often two observations
// share a cell: add each cell of two or more observations (indices
// increasing), then finish() to mirror the counts into a symmetric n x n
// column-major matrix of shares. Counting an observation's own entry (a, a)
// once per cell it shares with another gives the diagonal.
//
// Cells are buffered and counted a block of kernel columns at a time, so
// that one block stays in cache for every buffered cell instead of the whole
// matrix streaming through memory once per partition.
class comembership {
public:
  // K: the n x n matrix, zero on entry. block_cols and buffer_size tune the
  // blocking (0 picks defaults).
  comembership(double* K, int n, int block_cols = 0, std::size_t buffer_size = 0);

  void add_cell(const std::vector<int>& obs);
  // Counts what is buffered, then mirrors the upper triangle into the lower
  // one and divides every entry by `partitions`.
  void finish(int partitions);

private:
  void flush();

  double* K_;
  std::size_t n_;
  std::size_t block_cols_;
  std::size_t buffer_size_;
  std::vector<int> members_;           // the buffered cells, one after another
  std::vector<std::size_t> cell_end_;  // end of each cell in members_
};

#endif
