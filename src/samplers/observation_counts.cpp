#include "samplers/observation_counts.h"

#include <stdexcept>

namespace {

bool is_vector(const observation_count& c) { return c.rows < 0; }

std::string count_text(const observation_count& c, long k) {
  return std::to_string(k) + (is_vector(c) ? (k == 1 ? " element" : " elements") : (k == 1 ? " column" : " columns"));
}

// "a", "a and b", "a, b and c" (`last` joins the last two).
std::string join(const std::vector<std::string>& items, const char* last) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out += (k + 1 == items.size()) ? std::string(" ") + last + " " : ", ";
    out += items[k];
  }
  return out;
}

// "A has 3 columns", then "B has 5" (the unit repeated where it differs from
// the first one's).
std::vector<std::string> count_phrases(const std::vector<observation_count>& counts) {
  std::vector<std::string> out;
  for (const observation_count& c : counts) {
    const bool same_unit = !out.empty() && is_vector(c) == is_vector(counts[0]);
    out.push_back(c.name + " has " + (same_unit ? std::to_string(c.count) : count_text(c, c.count)));
  }
  return out;
}

std::vector<std::string> matrix_names(const std::vector<observation_count>& counts) {
  std::vector<std::string> out;
  for (const observation_count& c : counts)
    if (!is_vector(c)) out.push_back(c.name);
  return out;
}

// How well a candidate count n explains the arguments: those that have n as
// their count, and those that have it as their row count (matrices given
// untransposed). A reading that explains more arguments is the better one;
// between two that explain all of them, the one with more observations (a
// 200 x 1 tX_cont beside a 1 x 200 tZ reads as 200 observations of one
// predictor rather than as one observation of 200 predictors and 200
// modifier rows, and two untransposed predictor matrices beside a transposed
// tZ are named rather than tZ); otherwise the count that more arguments have.
struct count_score {
  long agree, explained;
  bool all;  // every argument explained
  long size;
};

count_score score_of(const std::vector<observation_count>& counts, long v) {
  count_score s = {0, 0, false, v};
  for (const observation_count& c : counts) {
    if (c.count == v) ++s.agree;
    else if (c.rows == v) ++s.explained;
  }
  s.explained += s.agree;
  s.all = s.explained == static_cast<long>(counts.size());
  return s;
}

// Whether reading a is better than reading b (count_score).
bool better(const count_score& a, const count_score& b) {
  if (a.explained != b.explained) return a.explained > b.explained;
  if (a.all) return a.size > b.size;
  return a.agree > b.agree;
}

// The count that explains the arguments best (count_score). Returns false
// when two or more explain them equally well.
bool agreed_count(const std::vector<observation_count>& counts, long& agreed) {
  bool found = false, tie = false;
  count_score best = {0, 0, false, 0};
  for (const observation_count& candidate : counts) {
    const long v = candidate.count;
    if (found && v == agreed) continue;
    const count_score s = score_of(counts, v);
    if (!found || better(s, best)) {
      best = s;
      agreed = v;
      found = true;
      tie = false;
    } else if (!better(best, s)) {
      tie = true;
    }
  }
  return !tie;
}

}  // namespace

observation_count matrix_observations(const char* name, SEXP m) {
  return observation_count{name, static_cast<long>(Rf_nrows(m)), static_cast<long>(Rf_ncols(m))};
}

observation_count vector_observations(const char* name, R_xlen_t length) {
  return observation_count{name, -1, static_cast<long>(length)};
}

void check_observation_counts(const std::vector<observation_count>& counts, const char* per) {
  bool differ = false;
  for (const observation_count& c : counts) differ = differ || c.count != counts[0].count;
  if (!differ) return;
  long v = 0;
  std::string msg;
  std::vector<std::string> suspects;
  if (agreed_count(counts, v)) {
    std::vector<observation_count> odd, agree;
    for (const observation_count& c : counts) (c.count == v ? agree : odd).push_back(c);
    std::vector<std::string> agree_names;
    bool agree_unit = true;  // the agreeing ones have one unit, other than the first odd one's
    for (const observation_count& c : agree) {
      agree_names.push_back(c.name);
      agree_unit = agree_unit && is_vector(c) != is_vector(odd[0]) && is_vector(c) == is_vector(agree[0]);
    }
    msg = join(count_phrases(odd), "and") + " but " + join(agree_names, "and") + (agree.size() == 1 ? " has " : " have ") +
          (agree_unit ? count_text(agree[0], v) : std::to_string(v));
    suspects = matrix_names(odd);
    if (suspects.empty()) throw std::runtime_error(msg + " (one per " + per + ")");
    if (suspects.size() == odd.size()) {
      throw std::runtime_error(msg + " (one column per " + per + "; " +
                               (odd.size() == 1 ? "is it transposed?)" : "are they transposed?)"));
    }
  } else {
    std::vector<std::string> phrases = count_phrases(counts);
    msg = phrases.size() == 2 ? phrases[0] + " but " + phrases[1] : join(phrases, "and");
    suspects = matrix_names(counts);
  }
  throw std::runtime_error(msg + " (one column per " + per + "; is " + join(suspects, "or") + " transposed?)");
}

void check_fit_observations(const design_args& design, const modifier_args* modifiers) {
  std::vector<observation_count> train;
  if (modifiers) {
    if (modifiers->tZ_train.size() > 0) train.push_back(matrix_observations("tZ_train", modifiers->tZ_train));
  } else {
    train.push_back(vector_observations("Y_train", design.n_train));
  }
  const bool cont = design.tX_cont_train.size() > 0;
  const bool cat = design.tX_cat_train.size() > 0;
  if (cont) train.push_back(matrix_observations("tX_cont_train", design.tX_cont_train));
  if (cat) train.push_back(matrix_observations("tX_cat_train", design.tX_cat_train));
  check_observation_counts(train, "training observation");

  const bool test_set = modifiers ? modifiers->tZ_test.size() > 0
                                  : (cont && design.tX_cont_test.size() > 0) || (cat && design.tX_cat_test.size() > 0);
  if (!test_set) return;
  std::vector<observation_count> test;
  if (modifiers) test.push_back(matrix_observations("tZ_test", modifiers->tZ_test));
  if (cont && design.tX_cont_test.nrow() > 0) test.push_back(matrix_observations("tX_cont_test", design.tX_cont_test));
  if (cat && design.tX_cat_test.nrow() > 0) test.push_back(matrix_observations("tX_cat_test", design.tX_cat_test));
  check_observation_counts(test, "test observation");
}
