#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "samplers/observation_counts.h"

namespace {

observation_count mat(const char* name, long rows, long cols) { return observation_count{name, rows, cols}; }
observation_count vec(const char* name, long length) { return observation_count{name, -1, length}; }

struct count_case {
  std::vector<observation_count> counts;
  const char* per;
  const char* message;  // null: accepted
};

}  // namespace

// Which argument is named when the observation counts differ: the odd one out
// among three, else the matrix whose row count is the others' count (given
// untransposed), else every argument.
TEST(ObservationCounts, NamesTheArgumentThatDisagrees) {
  const count_case cases[] = {
      // agreeing counts, or a single argument, pass
      {{mat("tX_cont", 3, 200), mat("tX_cat", 2, 200), mat("tZ", 2, 200)}, "observation", nullptr},
      {{mat("tX_cont", 200, 3)}, "observation", nullptr},
      {{}, "observation", nullptr},
      // untransposed against a transposed one: its rows are the other's columns
      {{mat("tX_cont", 200, 1), mat("tZ", 2, 200)}, "observation",
       "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"},
      {{mat("tX_cont", 3, 200), mat("tZ", 200, 2)}, "observation",
       "tZ has 2 columns but tX_cont has 200 (one column per observation; is it transposed?)"},
      {{mat("tX_cont_train", 27, 4), vec("Y_train", 27)}, "training observation",
       "tX_cont_train has 4 columns but Y_train has 27 elements (one column per training observation; is it transposed?)"},
      // both could be untransposed (one predictor, one modifier row): the
      // reading with more observations wins; so it does against two
      // untransposed matrices that outnumber a transposed one
      {{mat("tX_cont", 200, 1), mat("tZ", 1, 200)}, "observation",
       "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"},
      {{mat("tZ", 1, 200), mat("tX_cont", 200, 1)}, "observation",
       "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"},
      {{mat("tX_cont", 12, 2), mat("tX_cat", 12, 2), mat("tZ", 2, 12)}, "observation",
       "tX_cont has 2 columns and tX_cat has 2 but tZ has 12 (one column per observation; are they transposed?)"},
      // the odd one out among three, a matrix or the outcome
      {{mat("tX_cont", 3, 200), mat("tX_cat", 2, 200), mat("tZ", 200, 2)}, "observation",
       "tZ has 2 columns but tX_cont and tX_cat have 200 (one column per observation; is it transposed?)"},
      {{vec("Y_train", 27), mat("tX_cont_train", 3, 27), mat("tX_cat_train", 27, 2)}, "training observation",
       "tX_cat_train has 2 columns but Y_train and tX_cont_train have 27 (one column per training observation; is it "
       "transposed?)"},
      {{vec("Y_train", 5), mat("tX_cont_train", 3, 27), mat("tX_cat_train", 2, 27)}, "training observation",
       "Y_train has 5 elements but tX_cont_train and tX_cat_train have 27 columns (one per training observation)"},
      // two matrices given untransposed beside a third
      {{vec("Y_train", 27), mat("tX_cont_train", 27, 3), mat("tX_cat_train", 27, 2)}, "training observation",
       "tX_cont_train has 3 columns and tX_cat_train has 2 but Y_train has 27 elements (one column per training "
       "observation; are they transposed?)"},
      {{mat("tX_cont", 3, 5), mat("tX_cat", 5, 2), mat("tZ", 5, 1)}, "observation",
       "tX_cat has 2 columns and tZ has 1 but tX_cont has 5 (one column per observation; are they transposed?)"},
      // an outcome and a matrix disagreeing beside a third
      {{vec("Y_train", 5), mat("tX_cont_train", 3, 27), mat("tX_cat_train", 27, 2)}, "training observation",
       "Y_train has 5 elements and tX_cat_train has 2 columns but tX_cont_train has 27 columns (one column per "
       "training observation; is tX_cat_train transposed?)"},
      // readings that leave an argument unexplained: the count that more have
      {{mat("tX_cont", 3, 5), mat("tX_cat", 4, 5), mat("tZ", 7, 3)}, "observation",
       "tZ has 3 columns but tX_cont and tX_cat have 5 (one column per observation; is it transposed?)"},
      // nothing decides: every argument is named
      {{mat("tX_cont", 3, 5), mat("tX_cat", 2, 4)}, "observation",
       "tX_cont has 5 columns but tX_cat has 4 (one column per observation; is tX_cont or tX_cat transposed?)"},
      {{mat("tX_cont_train", 3, 27), vec("Y_train", 5)}, "training observation",
       "tX_cont_train has 27 columns but Y_train has 5 elements (one column per training observation; is "
       "tX_cont_train transposed?)"},
      {{mat("tX_cont", 3, 5), mat("tX_cat", 2, 4), mat("tZ", 1, 6)}, "observation",
       "tX_cont has 5 columns, tX_cat has 4 and tZ has 6 (one column per observation; is tX_cont, tX_cat or tZ "
       "transposed?)"},
      {{mat("tZ_test", 2, 5), mat("tX_cont_test", 3, 0)}, "test observation",
       "tZ_test has 5 columns but tX_cont_test has 0 (one column per test observation; is tZ_test or tX_cont_test "
       "transposed?)"},
  };
  for (const count_case& c : cases) {
    std::vector<observation_count> counts = c.counts;
    if (!c.message) {
      EXPECT_NO_THROW(check_observation_counts(counts, c.per));
      continue;
    }
    SCOPED_TRACE(c.message);
    EXPECT_EQ(expect_error([&] { check_observation_counts(counts, c.per); }, c.message), "");
  }
}
