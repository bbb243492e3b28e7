#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "entry/comembership.h"

// Random partitions of n observations: the blocked counts, for any block
// width and buffer size, equal the shares counted pair by pair, with the
// diagonal counting only cells of two or more.
TEST(Comembership, SharesMatchPairByPairCounts) {
  const int n = 37, partitions = 25;
  std::mt19937 rng(7);
  std::vector<std::vector<std::vector<int> > > cells(partitions);
  std::vector<double> want(n * n, 0.0);
  for (int t = 0; t < partitions; ++t) {
    int k = 1 + static_cast<int>(rng() % 8);
    cells[t].resize(k);
    for (int i = 0; i < n; ++i) cells[t][rng() % k].push_back(i);
    for (const std::vector<int>& cell : cells[t]) {
      if (cell.size() < 2) continue;
      for (int a : cell)
        for (int b : cell) want[a + b * n] += 1.0 / partitions;
    }
  }
  struct tuning {
    int block_cols;
    std::size_t buffer_size;
  };
  for (const tuning& tu : {tuning{0, 0}, tuning{1, 1}, tuning{3, 10}, tuning{5, 100}, tuning{n, 0}, tuning{100, 7}}) {
    std::vector<double> K(n * n, 0.0);
    comembership counts(K.data(), n, tu.block_cols, tu.buffer_size);
    for (const auto& partition : cells)
      for (const std::vector<int>& cell : partition) counts.add_cell(cell);
    counts.finish(partitions);
    for (int i = 0; i < n * n; ++i)
      ASSERT_NEAR(K[i], want[i], 1e-12) << "entry " << i << " block " << tu.block_cols << " buffer " << tu.buffer_size;
  }
}

TEST(Comembership, LoneObservationsAndEmptyData) {
  std::vector<double> K(9, 0.0);
  comembership counts(K.data(), 3);
  counts.add_cell({0, 2});
  counts.add_cell({1});
  counts.add_cell({});
  counts.finish(2);
  EXPECT_EQ(K, (std::vector<double>{0.5, 0, 0.5, 0, 0, 0, 0.5, 0, 0.5}));
  comembership none(nullptr, 0);
  none.finish(1);
}
