/*
 * Accumulates co-membership counts into an n x n matrix owned by the caller. add_cell buffers each
 * cell's increasing observation indices. flush counts the buffer into the upper triangle and
 * diagonal, one block of columns at a time. finish flushes what is left, divides by the partition
 * count and mirrors the result, so it must come after the last add_cell.
 */
#include "entry/comembership.h"

#include <algorithm>

comembership::comembership(double* K, int n, int block_cols, std::size_t buffer_size)
    : K_(K), n_(static_cast<std::size_t>(n)) {
  // about 1 MB of kernel columns per block, and up to 64 partitions' worth of
  // observations buffered
  const std::size_t block_bytes = 1u << 20;
  // With n = 1000 the default block is 2^20 / (8 * 1000) = 131 columns, each column holding n
  // doubles.
  block_cols_ = block_cols > 0 ? static_cast<std::size_t>(block_cols)
                               : std::max<std::size_t>(1, block_bytes / (sizeof(double) * std::max<std::size_t>(1, n_)));
  // The default buffer is 64 n members but never below 1024, so n = 10 gives 1024.
  buffer_size_ = buffer_size > 0 ? buffer_size : std::max<std::size_t>(64 * n_, 1024);
}

void comembership::add_cell(const std::vector<int>& obs) {
  // A cell of zero or one observation adds no pair and no diagonal count, so it is dropped before
  // buffering.
  if (obs.size() < 2) return;
  members_.insert(members_.end(), obs.begin(), obs.end());
  cell_end_.push_back(members_.size());
  if (members_.size() >= buffer_size_) flush();
}

void comembership::flush() {
  const int* m = members_.data();
  for (std::size_t c0 = 0; c0 < n_; c0 += block_cols_) {
    const int lo_col = static_cast<int>(c0);
    const int hi_col = static_cast<int>(std::min(n_, c0 + block_cols_));
    std::size_t start = 0;
    for (std::size_t cell = 0; cell < cell_end_.size(); ++cell) {
      const int* first = m + start;
      const int* last = m + cell_end_[cell];
      start = cell_end_[cell];
      // every member b in this block of columns counts with each member a <= b
      for (const int* pb = std::lower_bound(first, last, lo_col); pb < last && *pb < hi_col; ++pb) {
        double* col = K_ + static_cast<std::size_t>(*pb) * n_;
        for (const int* pa = first; pa <= pb; ++pa) col[*pa] += 1.0;
      }
    }
  }
  members_.clear();
  cell_end_.clear();
}

void comembership::finish(int partitions) {
  flush();
  const double d = static_cast<double>(partitions);
  for (std::size_t b = 0; b < n_; ++b) K_[b * n_ + b] /= d;
  // mirror tile by tile, so that the transposed writes stay in cache
  const std::size_t T = 64;
  for (std::size_t b0 = 0; b0 < n_; b0 += T) {
    const std::size_t b1 = std::min(n_, b0 + T);
    for (std::size_t a0 = 0; a0 <= b0; a0 += T) {
      const std::size_t a1 = std::min(n_, a0 + T);
      for (std::size_t b = b0; b < b1; ++b) {
        // Only a < b is visited, so the diagonal, already divided above, is not divided twice.
        for (std::size_t a = a0; a < a1 && a < b; ++a) {
          double share = K_[b * n_ + a] / d;
          K_[b * n_ + a] = share;
          K_[a * n_ + b] = share;
        }
      }
    }
  }
}
