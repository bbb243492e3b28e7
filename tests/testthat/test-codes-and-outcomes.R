# Outcomes that a family's likelihood cannot fit, level codes that are not
# whole numbers within int, level codes that a tree text cannot hold, cut
# types without a cut, and NA level codes: each is refused before any draw,
# naming the argument, the place and the value.

fits_of <- function(base) grep("_fit", names(base), value = TRUE)

# Expects the exact message, no console line and R's generator untouched.
expect_refusal <- function(r, msg, info) {
  expect_identical(r$msg, msg, info = info)
  expect_identical(r$out, character(0), info = info)
  expect_identical(r$warnings, character(0), info = info)
  expect_true(r$untouched, info = info)
}

test_that("logit outcomes other than 0 and 1, and negative counts, are refused before any draw in both forms", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  logit <- function(i, v) sprintf(paste("Y_train must hold 0 or 1 for logit regression: element %d is %s",
                                        "(a two-level factor f gives 0 and 1 as as.integer(f) - 1L)"), i, v)
  count <- function(i, v) sprintf("Y_train must hold counts of 0 or more for Poisson regression: element %d is %s", i, v)
  f <- factor(rep(c("no", "yes"), length.out = 12))
  cases <- list(
    list("logit", replace(d$y01, 3, -1L), logit(3, "-1")),
    list("logit", replace(d$y01, 12, 2L), logit(12, "2")),
    list("logit", replace(d$y01, 1, NA), logit(1, "NA")),
    list("logit", 2L * d$y01 - 1L, logit(1, "-1")),              # a -1/1 coding: the first element at fault
    list("logit", as.integer(f), logit(2, "2")),                   # a factor's codes 1 and 2
    list("logit", as.numeric(replace(d$y01, 4, -1L)), logit(4, "-1")),  # a numeric outcome is read as integers
    list("poisson", replace(d$y01, 5, -3L), count(5, "-3")),
    list("poisson", replace(d$y01, 7, NA), count(7, "NA")),
    list("poisson", replace(d$y01, 2, -.Machine$integer.max), count(2, "-2147483647")))
  for (form in c("single", "multi")) {
    for (cs in cases) {
      routine <- paste0(form, "_", cs[[1]], "_fit")
      expect_refusal(refusal(call_with(base, routine, list(Y_train = cs[[2]]))), cs[[3]], info = paste(routine, cs[[3]]))
    }
    # what the messages ask for fits: the factor's codes less 1, counts of any size
    r <- refusal(call_with(base, paste0(form, "_logit_fit"), list(Y_train = as.integer(f) - 1L)))
    expect_identical(r$msg, "no error", info = form)
    r <- refusal(call_with(base, paste0(form, "_poisson_fit"), list(Y_train = c(0L, 300L, d$y01[-(1:2)]))))
    expect_identical(r$msg, "no error", info = form)
  }
})
