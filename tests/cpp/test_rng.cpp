/*
 * Checks that each RNG method uses R's generator in the same way as a reference R expression: the
 * same numbers, and the same count of calls into the stream. Both sides are seeded from one value,
 * and they are compared on their results plus one trailing uniform. define_r_helpers installs R
 * twins for draws that take several generator calls, and expect_same_stream runs one C++ draw
 * against one R expression. Further tests cover categorical draws on awkward weights, the bounds
 * and error messages of truncated normals, Dirichlet length checks, and the multivariate normal
 * drawn from a precision matrix.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/rng.h"

namespace {

// A draw under test takes the generator and returns every number it produced, in order, so draws
// that yield several values are compared element by element.
typedef std::function<std::vector<double>(RNG&)> draws_fn;

// R-level twins of the draws that are more than one call into the generator.
void define_r_helpers() {
  // qv_cat picks an index by Gumbel-max. Each term is log(w[i]) - log(rexp(1)), and it is compared
  // against a running best that starts at floor. Only a strictly larger term replaces the best, so
  // ties keep the earlier index. With zero or one weight it returns 0 without drawing. A zero
  // weight gives log 0 = -Inf, which never beats the default floor of -100, so c(0, 0) uses two
  // exponentials and returns 0.
  r_eval(
      "qv_cat <- function(w, floor = -100) {\n"
      "  n <- length(w); if (n <= 1) return(0)\n"
      "  best <- floor; res <- 0\n"
      "  for (i in seq_len(n)) { v <- log(w[i]) - log(rexp(1)); if (v > best) { res <- i - 1; best <- v } }\n"
      "  res }");
  // qv_ltsn draws a standard normal truncated below at a. For a negative bound it repeats plain
  // normals until one reaches a. Otherwise it proposes a plus an exponential of rate alpha =
  // (sqrt(a^2 + 4) + a) / 2 and accepts with probability exp(-(z - alpha)^2 / 2). For a = 0 this
  // gives alpha = (2 + 0) / 2 = 1.
  r_eval(
      "qv_ltsn <- function(a) {\n"
      "  if (a < 0) { repeat { z <- rnorm(1); if (z >= a) return(z) } }\n"
      "  alpha <- (sqrt(a * a + 4) + a) * 0.5\n"
      "  repeat { e <- rexp(1, alpha); u <- runif(1); z <- a + e\n"
      "           if (u <= exp(-0.5 * (z - alpha)^2)) return(z) } }");
  // qv_multinom draws one uniform before looking at n, so even n <= 0 consumes a number. It then
  // returns the first index whose running sum of w exceeds u, or 0 if none does, and reads only
  // the first n weights. With w = (0.2, 0.5, 0.3) and u = 0.6, the sums 0.2 and then 0.7 give
  // index 1.
  r_eval(
      "qv_multinom <- function(n, w) {\n"
      "  u <- runif(1); if (n <= 0) return(0)\n"
      "  cum <- 0; for (i in seq_len(n)) { cum <- cum + w[i]; if (cum > u) return(i - 1) }\n"
      "  0 }");
}

// Runs the C++ draws from R's seed and then one more uniform; the R code,
// run from the same seed, must give the same numbers and leave the generator
// at the same place (its next runif equals the C++ one).
void expect_same_stream(int seed, const draws_fn& draw, const std::string& r_code) {
  // The helpers are redefined on every call, so any R code passed in can use them regardless of
  // test order.
  define_r_helpers();
  RNG gen;
  std::vector<double> got;
  {
    // The trailing uniform is taken inside the same seeded scope as the draw. Its value therefore
    // shows how many numbers the draw consumed.
    seeded_rng s(seed);
    got = draw(gen);
    got.push_back(gen.uniform(0.0, 1.0));
  }
  std::vector<double> want =
      r_doubles("set.seed(" + std::to_string(seed) + "); c(local({" + r_code + "}), runif(1))");
  ASSERT_EQ(got.size(), want.size()) << r_code;
  // Equality is exact: consuming the same stream with the same arithmetic is expected to give
  // bit-identical doubles.
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << r_code << " [" << i << "]";
}

std::vector<double> one(double x) { return std::vector<double>(1, x); }

// One row of the table in MethodsFollowRsGenerator: a label for the trace, the C++ draw, and the R
// expression it must reproduce.
struct stream_case {
  const char* name;
  draws_fn draw;
  const char* r_code;
};

}  // namespace

TEST(Rng, MethodsFollowRsGenerator) {
  // The multinomial lambdas capture w3 by reference, so it is declared before the cases that use
  // it.
  const std::vector<double> w3 = {0.2, 0.5, 0.3};
  // Each R expression fixes how its method uses the stream. gamma(2.5, 3.0) is a shape-2.5 rgamma
  // times 3. exponential(2.0) is rexp with rate 0.5, so its argument is a scale. laplace draws one
  // exponential and then one normal, in that order, and cauchy divides two consecutive normals.
  const stream_case cases[] = {
      {"uniform", [](RNG& g) { return one(g.uniform(2.0, 5.0)); }, "runif(1, 2, 5)"},
      {"log_uniform", [](RNG& g) { return one(g.log_uniform()); }, "-rexp(1)"},
      {"normal", [](RNG& g) { return one(g.normal(1.5, 2.0)); }, "rnorm(1, 1.5, 2)"},
      {"gamma", [](RNG& g) { return one(g.gamma(2.5, 3.0)); }, "rgamma(1, 2.5) * 3"},
      {"gamma small shape", [](RNG& g) { return one(g.gamma(0.3, 0.5)); }, "rgamma(1, 0.3) * 0.5"},
      {"beta", [](RNG& g) { return one(g.beta(2.0, 3.0)); },
       "x <- rgamma(1, 2); y <- rgamma(1, 3); x / (x + y)"},
      {"chi_square", [](RNG& g) { return one(g.chi_square(4.0)); }, "rchisq(1, 4)"},
      {"exponential", [](RNG& g) { return one(g.exponential(2.0)); }, "rexp(1, 0.5)"},
      {"exponential scale", [](RNG& g) { return one(g.exponential(2.5)); }, "rexp(1) * 2.5"},
      {"gumbel", [](RNG& g) { return one(g.gumbel()); }, "-log(rexp(1))"},
      {"laplace", [](RNG& g) { return one(g.laplace(1.0, 2.0)); },
       "e <- rexp(1); z <- rnorm(1); 2 * sqrt(2 * e) * z + 1"},
      {"cauchy", [](RNG& g) { return one(g.cauchy(1.0, 3.0)); },
       "z1 <- rnorm(1); z2 <- rnorm(1); z1 / z2 * 3 + 1"},
      {"multinomial", [&](RNG& g) { return one(g.multinomial(3, w3)); }, "qv_multinom(3, c(0.2, 0.5, 0.3))"},
      {"multinomial pointer", [&](RNG& g) { return one(g.multinomial(3, &w3)); },
       "qv_multinom(3, c(0.2, 0.5, 0.3))"},
      {"multinomial short n", [&](RNG& g) { return one(g.multinomial(1, w3)); },
       "qv_multinom(1, c(0.2, 0.5, 0.3))"},
      {"multinomial n 0", [&](RNG& g) { return one(g.multinomial(0, w3)); }, "runif(1); 0"},
      {"multinomial n -1", [&](RNG& g) { return one(g.multinomial(-1, w3)); }, "runif(1); 0"},
      {"std_norm_vec",
       [](RNG& g) {
         arma::vec z = g.std_norm_vec(5);
         return std::vector<double>(z.begin(), z.end());
       },
       "rnorm(5)"},
      {"std_norm_vec empty",
       [](RNG& g) {
         arma::vec z = g.std_norm_vec(0);
         return std::vector<double>(z.begin(), z.end());
       },
       "numeric(0)"},
      {"std_norm_mat",
       [](RNG& g) {
         // Rows and columns come first, then the entries row by row. The R side fills a 3 by 4
         // matrix by row, transposes it and flattens it, which also reads row by row. The check
         // therefore passes only if std_norm_mat places consecutive normals along each row.
         arma::mat z = g.std_norm_mat(3, 4);
         std::vector<double> out;
         out.push_back(z.n_rows);
         out.push_back(z.n_cols);
         for (arma::uword i = 0; i < z.n_rows; ++i)
           for (arma::uword j = 0; j < z.n_cols; ++j) out.push_back(z(i, j));
         return out;
       },
       "c(3, 4, as.vector(t(matrix(rnorm(12), 3, 4, byrow = TRUE))))"},
      {"dirichlet",
       [](RNG& g) {
         // theta starts at -1, so any slot dirichlet does not write would show up. The R side
         // draws one gamma per concentration, in order, and divides each by their sum.
         std::vector<double> theta(3, -1.0), conc = {0.5, 2.0, 3.0};
         g.dirichlet(theta, conc);
         return theta;
       },
       "g <- c(rgamma(1, 0.5), rgamma(1, 2), rgamma(1, 3)); g / (g[1] + g[2] + g[3])"},
  };
  // Each case runs under three seeds, so a single seed that happens to agree cannot pass a
  // mismatched draw.
  for (const stream_case& sc : cases) {
    SCOPED_TRACE(sc.name);
    for (int seed : {1, 42, 2024}) expect_same_stream(seed, sc.draw, sc.r_code);
  }
}

TEST(Rng, CategoricalIsGumbelMaxOverExponentials) {
  struct cat_case {
    std::vector<double> w;
    const char* r_w;
  };
  // The cases include no weights, one weight, all-zero weights, zeros beside a positive weight,
  // ties, and mixed sizes. They also include weights of 1e-50, whose log of about -115 lies well
  // under the default floor of -100.
  const cat_case cases[] = {
      {{}, "numeric(0)"},
      {{0.7}, "0.7"},
      {{0.0}, "0"},
      {{0.0, 0.0, 5.0}, "c(0, 0, 5)"},
      {{0.0, 0.0}, "c(0, 0)"},
      {{1.0, 1.0}, "c(1, 1)"},
      {{0.1, 2.0, 0.5, 3.0, 1e-3}, "c(0.1, 2, 0.5, 3, 1e-3)"},
      {{1e-50, 1e-50, 1e-50}, "c(1e-50, 1e-50, 1e-50)"},
      {{3.0, 0.0, 1.0, 0.0, 2.0, 0.25, 7.5, 0.5}, "c(3, 0, 1, 0, 2, 0.25, 7.5, 0.5)"},
  };
  for (const cat_case& cc : cases) {
    SCOPED_TRACE(cc.r_w);
    for (int seed = 1; seed <= 12; ++seed) {
      // A fresh copy per seed is passed both by reference and by pointer, and both overloads must
      // match qv_cat.
      std::vector<double> w = cc.w;
      expect_same_stream(seed, [&](RNG& g) { return one(g.categorical(w)); },
                         std::string("qv_cat(") + cc.r_w + ")");
      expect_same_stream(seed, [&](RNG& g) { return one(g.categorical(&w)); },
                         std::string("qv_cat(") + cc.r_w + ")");
    }
  }
}

TEST(Rng, CategoricalEdgeCases) {
  RNG gen;
  // zero or one weight: no draw (the next uniform is R's first)
  expect_same_stream(7, [](RNG& g) {
    std::vector<double> e, s = {0.3};
    return std::vector<double>({double(g.categorical(e)), double(g.categorical(&s))});
  }, "c(0, 0)");
  // (0, 0) uses two draws and gives 0
  expect_same_stream(7, [](RNG& g) {
    std::vector<double> w = {0.0, 0.0};
    return one(g.categorical(w));
  }, "rexp(2); 0");
  // Each weight vector is drawn from a replay of the same seed, so all three see the same
  // exponentials. In w, the two zero weights give -Inf terms, so only index 2 can beat the floor.
  // b is a scaled by 10, which shifts every term by log 10 and leaves the largest in place.
  for (int seed = 1; seed <= 200; ++seed) {
    std::vector<double> w = {0.0, 0.0, 5.0};
    std::vector<double> a = {0.4, 1.7, 0.05, 2.2}, b = {4.0, 17.0, 0.5, 22.0};
    int c005, ia, ib;
    {
      seeded_rng s(seed);
      c005 = gen.categorical(w);
    }
    {
      seeded_rng s(seed);
      ia = gen.categorical(a);
    }
    {
      seeded_rng s(seed);
      ib = gen.categorical(b);
    }
    EXPECT_EQ(c005, 2) << seed;
    EXPECT_EQ(ia, ib) << seed;  // weights need not be normalised
  }
}

// The walks over level graphs draw without the floor: the largest term wins
// however small the weights, and wherever some term clears the floor the
// index is the floored draw's.
TEST(Rng, CategoricalWithoutFloorFollowsTheLargestTerm) {
  struct cat_case {
    std::vector<double> w;
    const char* r_w;
  };
  const cat_case cases[] = {
      {{1e-50, 1e-50, 1e-50, 1e-50}, "c(1e-50, 1e-50, 1e-50, 1e-50)"},
      {{1e-60, 3e-60, 2e-60}, "c(1e-60, 3e-60, 2e-60)"},
      {{1e-300, 1e-300}, "c(1e-300, 1e-300)"},
      {{0.1, 2.0, 0.5, 3.0, 1e-3}, "c(0.1, 2, 0.5, 3, 1e-3)"},
      {{0.0, 1e-80, 0.0}, "c(0, 1e-80, 0)"},
  };
  // -HUGE_VAL is negative infinity, so any finite term beats the starting best. The R twin gets
  // the matching -Inf.
  const double no_floor = -HUGE_VAL;
  std::vector<double> scratch;
  for (const cat_case& cc : cases) {
    SCOPED_TRACE(cc.r_w);
    std::vector<double> log_w;
    // categorical_log takes log-weights, so a zero weight enters as -Inf.
    for (double x : cc.w) log_w.push_back(std::log(x));
    const int n = static_cast<int>(log_w.size());
    // equal is true when every log-weight matches its predecessor, the only case where
    // categorical_equal is compared against qv_cat. The same scratch vector is passed to every
    // such call.
    const bool equal = std::equal(log_w.begin() + 1, log_w.end(), log_w.begin());
    for (int seed = 1; seed <= 12; ++seed) {
      const std::string r_code = std::string("qv_cat(") + cc.r_w + ", -Inf)";
      expect_same_stream(seed, [&](RNG& g) { return one(g.categorical_log(log_w.data(), n, no_floor)); }, r_code);
      if (equal)
        expect_same_stream(seed, [&](RNG& g) { return one(g.categorical_equal(log_w[0], n, scratch, no_floor)); },
                           r_code);
    }
  }
  // weights scaled by 1e-60 draw what the unscaled ones draw
  RNG gen;
  for (int seed = 1; seed <= 200; ++seed) {
    // Adding log(1e-60), about -138, to each log-weight pushes every term of b below -100, but
    // without a floor the largest term still wins. For a, whose terms clear the floor, the default
    // floor and no floor must give the same index.
    std::vector<double> a = {std::log(0.4), std::log(1.7), std::log(0.05), std::log(2.2)}, b = a;
    for (double& x : b) x += std::log(1e-60);
    int ia, ib, ic;
    {
      seeded_rng s(seed);
      ia = gen.categorical_log(a.data(), 4);
    }
    {
      seeded_rng s(seed);
      ib = gen.categorical_log(b.data(), 4, no_floor);
    }
    {
      seeded_rng s(seed);
      ic = gen.categorical_log(a.data(), 4, no_floor);
    }
    EXPECT_EQ(ia, ib) << seed;
    EXPECT_EQ(ia, ic) << seed;
  }
}

TEST(Rng, TruncatedNormalsFollowRsGenerator) {
  struct trunc_case {
    draws_fn draw;
    std::string r_code;
  };
  std::vector<trunc_case> cases;
  for (double a : {-2.0, -0.3, 0.0, 0.7, 3.0, 8.0}) {
    // to_string prints six decimals (0.7 becomes 0.700000), which R parses to the same double as
    // the C++ literal for each of these bounds.
    std::string ra = std::to_string(a);
    cases.push_back({[a](RNG& g) {
                       std::vector<double> out;
                       // Forty draws in a row require each rejection loop to consume exactly as
                       // many numbers as qv_ltsn. One extra or missing draw would shift every
                       // later value.
                       for (int i = 0; i < 40; ++i) out.push_back(g.lo_trunc_std_norm(a));
                       return out;
                     },
                     "sapply(1:40, function(i) qv_ltsn(" + ra + "))"});
  }
  // with mu = 0 and bound 0 both sides use the exponential branch
  cases.push_back({[](RNG& g) {
                     return std::vector<double>({g.lo_trunc_norm(0.0, 0.0), g.hi_trunc_norm(0.0, 0.0)});
                   },
                   "c(0 + qv_ltsn(0 - 0), 0 - qv_ltsn(0 - 0))"});
  // The R side fixes how the general forms reduce to the standard one. lo_trunc_norm(mu, b) is mu
  // + ltsn(b - mu), and hi_trunc_norm(mu, b) is mu - ltsn(mu - b). For example, mu = 1.3 and b =
  // 0.4 give a standard bound of -0.9.
  cases.push_back({[](RNG& g) {
                     std::vector<double> out;
                     for (int i = 0; i < 20; ++i) {
                       out.push_back(g.lo_trunc_norm(1.3, 0.4));
                       out.push_back(g.hi_trunc_norm(-0.2, 1.0));
                       out.push_back(g.lo_trunc_norm(-1.5, 0.0));
                       out.push_back(g.hi_trunc_norm(2.5, 0.0));
                     }
                     return out;
                   },
                   "unlist(lapply(1:20, function(i) c(1.3 + qv_ltsn(0.4 - 1.3), -0.2 - qv_ltsn(-0.2 - 1),"
                   " -1.5 + qv_ltsn(0 - -1.5), 2.5 - qv_ltsn(2.5 - 0))))"});
  for (const trunc_case& tc : cases) {
    SCOPED_TRACE(tc.r_code);
    for (int seed : {3, 99}) expect_same_stream(seed, tc.draw, tc.r_code);
  }
}

TEST(Rng, TruncatedNormalsRespectTheirBound) {
  RNG gen;
  seeded_rng s(11);
  for (double mu : {-4.0, -0.5, 0.0, 0.3, 2.0, 6.0}) {
    for (int i = 0; i < 2000; ++i) {
      // With bound 0, a mean of -4 gives a standard bound of 4, which takes the exponential
      // proposal. A mean of 6 gives -6, which takes the repeated plain normals, so both branches
      // are held to the bound.
      double lo = gen.lo_trunc_norm(mu, 0.0);
      double hi = gen.hi_trunc_norm(mu, 0.0);
      ASSERT_GE(lo, 0.0) << mu;
      ASSERT_LE(hi, 0.0) << mu;
    }
  }
  // log_uniform matched -rexp(1) above, so it must never be positive.
  for (int i = 0; i < 2000; ++i) ASSERT_LE(gen.log_uniform(), 0.0);
}

TEST(Rng, TruncatedNormalRejectsBoundsItCannotSampleFrom) {
  RNG gen;
  seeded_rng s(5);
  const std::string msg = "[RNG::lo_trunc_std_norm]: truncation point is NaN, infinite or too large!";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN, infinity and 1e200 must all be refused with this message. In the R twin's formula, a * a
  // would overflow to infinity at 1e200, but stays finite at 1e300 for 1e150.
  for (double a : {nan, inf, 1e200}) expect_error([&] { gen.lo_trunc_std_norm(a); }, msg);
  expect_error([&] { gen.lo_trunc_norm(nan, 0.0); }, msg);
  // hi_trunc_norm(0, -inf) passes the standard bound 0 - (-inf) = +inf, and a NaN mean passes a
  // NaN bound, so both reach the same refusal.
  expect_error([&] { gen.hi_trunc_norm(0.0, -inf); }, msg);
  // the largest bounds that still work, and no bound at all
  EXPECT_GE(gen.lo_trunc_std_norm(1e150), 1e150);
  // A bound of -Inf takes the negative branch, where in the R twin any normal clears the bound on
  // the first try.
  EXPECT_TRUE(std::isfinite(gen.lo_trunc_std_norm(-inf)));
}

TEST(Rng, DirichletNeedsEqualLengths) {
  RNG gen;
  seeded_rng s(1);
  std::vector<double> theta(3), conc(2, 1.0);
  expect_error([&] { gen.dirichlet(theta, conc); }, "[dirichlet]{ Concentration & theta must have same length!");
}

TEST(Rng, MultivariateNormalFromPrecision) {
  define_r_helpers();
  arma::mat P = {{4.0, 1.0, 0.5}, {1.0, 3.0, -0.2}, {0.5, -0.2, 2.0}};
  arma::vec m = {1.0, -2.0, 0.5};
  RNG gen;
  arma::vec got;
  double next;
  {
    seeded_rng s(17);
    got = gen.mvnormal(m, P);
    next = gen.uniform(0.0, 1.0);
  }
  // The R reference factors P = L L^T and obtains the mean P^-1 m by a forward solve and then a
  // back solve. It adds y = L^-T z for three standard normals z, whose covariance is L^-T L^-1 =
  // P^-1. It also returns solve(P, m) and a trailing runif.
  std::vector<double> want = r_doubles(
      "set.seed(17); P <- matrix(c(4, 1, 0.5, 1, 3, -0.2, 0.5, -0.2, 2), 3, 3);"
      "L <- t(chol(P)); v <- forwardsolve(L, c(1, -2, 0.5)); mean <- backsolve(t(L), v);"
      "z <- rnorm(3); y <- backsolve(t(L), z); c(mean + y, solve(P, c(1, -2, 0.5)), runif(1))");
  ASSERT_EQ(want.size(), 7u);
  // The factorisation may round differently in Armadillo and R, so the values are compared to
  // 1e-12. The trailing uniform depends only on how many normals were drawn, so it must match
  // exactly.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got(i), want[i], 1e-12);
  EXPECT_EQ(next, want[6]);  // exactly three normals were drawn
  // the mean part is P^-1 m
  {
    arma::mat L = arma::chol(P, "lower");
    // Armadillo's lower Cholesky factor with the same two triangular solves must agree with
    // solve(P, m), which ties the R chain of solves to the plain inverse.
    arma::vec mean = arma::solve(arma::trimatu(L.t()), arma::solve(arma::trimatl(L), m));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mean(i), want[3 + i], 1e-12);
  }
}

TEST(Rng, MultivariateNormalChecksDimensions) {
  RNG gen;
  seeded_rng s(1);
  const std::string msg = "[RNG::mvnormal]: m & P have incompatible dimensions!";
  // The string that expect_error returns is compared with a line listing the three sizes. A
  // length-2 m with a 3 by 3 P and a length-3 m with a 3 by 2 P both fail the size check.
  std::string out = expect_error([&] { gen.mvnormal(arma::vec(2, arma::fill::ones), arma::mat(3, 3, arma::fill::eye)); },
                                 msg);
  EXPECT_EQ(out, "m.size() = 2 P.nrow = 3 P.n_cols = 3\n");
  out = expect_error([&] { gen.mvnormal(arma::vec(3, arma::fill::ones), arma::mat(3, 2, arma::fill::zeros)); }, msg);
  EXPECT_EQ(out, "m.size() = 3 P.nrow = 3 P.n_cols = 2\n");
  // a precision that is not positive definite fails in the factorisation
  arma::mat bad = {{1.0, 2.0}, {2.0, 1.0}};
  // This matrix has eigenvalues 3 and -1, so its Cholesky factorisation fails, and the test
  // requires that an exception derived from std::exception escapes.
  EXPECT_THROW(capture_console([&] { gen.mvnormal(arma::vec(2, arma::fill::ones), bad); }), std::exception);
}
