# rescale_beta_mean (matrix of estimates) and rescale_beta (array of draws)
# against the closed form and the order of operations of the rescaling.

rbm <- function(b, y_mean, y_sd, z_mean, z_sd, id) {
  .Call(Quorvane:::`_Quorvane_rescale_beta_mean`, b, y_mean, y_sd, z_mean, z_sd, id)
}
rb <- function(b, y_mean, y_sd, z_mean, z_sd, id) {
  .Call(Quorvane:::`_Quorvane_rescale_beta`, b, y_mean, y_sd, z_mean, z_sd, id)
}

# closed form for one matrix of coefficients (rows: observations)
closed_form <- function(b, y_mean, y_sd, z_mean, z_sd, id) {
  out <- matrix(0, nrow(b), max(id) + 1)
  out[, 1] <- y_mean + y_sd * b[, 1]
  for (k in seq_len(ncol(b))[-1]) {
    out[, id[k] + 1] <- out[, id[k] + 1] + (y_sd / z_sd[k]) * b[, k]
    out[, 1] <- out[, 1] - (y_sd * z_mean[k] / z_sd[k]) * b[, k]
  }
  out
}

# the same steps in the same floating-point order as the routines
stepwise <- function(b, y_mean, y_sd, z_mean, z_sd, id) {
  out <- matrix(0, nrow(b), max(id) + 1)
  out[, 1] <- y_sd * b[, 1]
  out[, 1] <- out[, 1] + y_mean
  for (k in seq_len(ncol(b))[-1]) {
    s <- y_sd / z_sd[k]
    out[, id[k] + 1] <- out[, id[k] + 1] + b[, k] * s
    t <- s * z_mean[k]
    out[, 1] <- out[, 1] - b[, k] * t
  }
  out
}

slices <- function(a) lapply(seq_len(dim(a)[3]), function(k) a[, , k, drop = FALSE][, , 1, drop = TRUE])
per_draw <- function(a, f) {
  # apply f to the n x q matrix of each draw and stack the results into nd x n x K
  res <- lapply(seq_len(dim(a)[1]), function(d) f(matrix(a[d, , ], dim(a)[2])))
  out <- array(0, c(dim(a)[1], dim(a)[2], ncol(res[[1]])))
  for (d in seq_along(res)) out[d, , ] <- res[[d]]
  out
}

test_that("random inputs match the closed form and the stepwise order exactly", {
  set.seed(42)
  for (trial in 1:20) {
    q <- sample(1:6, 1)
    n <- sample(1:9, 1)
    nd <- sample(1:4, 1)
    id <- c(sample(0:4, 1), sample(0:4, q - 1, replace = TRUE))
    z_mean <- rnorm(q, sd = 3)
    z_sd <- rexp(q) + 0.1
    y_mean <- rnorm(1, sd = 10)
    y_sd <- rexp(1) * 5
    b <- matrix(rnorm(n * q), n, q)
    out <- rbm(b, y_mean, y_sd, z_mean, z_sd, id)
    expect_identical(dim(out), c(n, max(id) + 1L))
    expect_identical(out, stepwise(b, y_mean, y_sd, z_mean, z_sd, id))
    expect_equal(out, closed_form(b, y_mean, y_sd, z_mean, z_sd, id), tolerance = 1e-12)
    a <- array(rnorm(nd * n * q), c(nd, n, q))
    out3 <- rb(a, y_mean, y_sd, z_mean, z_sd, id)
    expect_identical(dim(out3), c(nd, n, max(id) + 1L))
    expect_identical(out3, per_draw(a, function(m) stepwise(m, y_mean, y_sd, z_mean, z_sd, id)))
    expect_equal(out3, per_draw(a, function(m) closed_form(m, y_mean, y_sd, z_mean, z_sd, id)), tolerance = 1e-12)
  }
})

test_that("z_col_id adds input coefficients into output coefficients", {
  b <- matrix(c(1, 2, 3, 4, 5, 6, 7, 8), 2, 4)
  z_mean <- c(99, 1, 2, 3)
  z_sd <- c(99, 2, 4, 8)
  out <- rbm(b, 10, 2, z_mean, z_sd, c(0L, 1L, 1L, 2L))
  expect_identical(dim(out), c(2L, 3L))
  expect_identical(out[, 2], b[, 2] * 1 + b[, 3] * 0.5)
  expect_identical(out[, 3], b[, 4] * 0.25)
  expect_identical(out[, 1], 2 * b[, 1] + 10 - b[, 2] * 1 - b[, 3] * 1 - b[, 4] * 0.75)
  # element 0 only widens the output
  out <- rbm(b[, 1:2], 0, 1, c(0, 0), c(1, 1), c(3L, 1L))
  expect_identical(out, cbind(b[, 1], b[, 2], 0, 0))
  # an input coefficient sent to the intercept is added and subtracted there
  out <- rbm(b[, 1:2], 0, 1, c(0, 2), c(1, 1), c(0L, 0L))
  expect_identical(out, matrix(b[, 1] + b[, 2] - b[, 2] * 2, 2, 1))
})

test_that("nothing scaled gives the input back; q = 1 rescales the intercept only", {
  b <- matrix(rnorm(12), 3, 4)
  expect_identical(rbm(b, 0, 1, rep(0, 4), rep(1, 4), 0:3), b)
  a <- array(rnorm(24), c(2, 3, 4))
  expect_identical(rb(a, 0, 1, rep(0, 4), rep(1, 4), 0:3), a)
  expect_identical(rbm(b[, 1, drop = FALSE], 5, 3, 0, 1, 0L), matrix(3 * b[, 1] + 5, 3, 1))
  expect_identical(rb(a[, , 1, drop = FALSE], 5, 3, 0, 1, 0L), array(3 * a[, , 1] + 5, c(2, 3, 1)))
  # no observations (no draws): empty results of the output width
  expect_identical(rbm(b[0, ], 0, 1, rep(0, 4), rep(1, 4), c(0L, 1L, 1L, 5L)), matrix(0, 0, 6))
  expect_identical(rb(a[, 0, ], 0, 1, rep(0, 4), rep(1, 4), c(0L, 1L, 1L, 5L)), array(0, c(2, 0, 6)))
  # coerced arguments: an integer matrix, a double z_col_id
  expect_identical(rbm(matrix(1:4, 2), 0, 1, c(0, 0), c(1, 1), c(0, 1)), matrix(c(1, 2, 3, 4), 2))
})

test_that("arguments outside the limits are refused with clear errors", {
  b <- matrix(1, 2, 3)
  a <- array(1, c(2, 2, 3))
  cases <- list(
    list(id = 0:1, zm = rep(0, 3), zs = rep(1, 3), msg = "length(z_col_id) must equal ncol(beta_input)"),
    list(id = 0:3, zm = rep(0, 3), zs = rep(1, 3), msg = "length(z_col_id) must equal ncol(beta_input)"),
    list(id = c(0L, NA, 1L), zm = rep(0, 3), zs = rep(1, 3),
         msg = "z_col_id must hold non-negative whole numbers, got NA at element 2"),
    list(id = c(0L, -1L, 1L), zm = rep(0, 3), zs = rep(1, 3),
         msg = "z_col_id must hold non-negative whole numbers, got -1 at element 2"),
    list(id = c(-2L, 1L, 1L), zm = rep(0, 3), zs = rep(1, 3),
         msg = "z_col_id must hold non-negative whole numbers, got -2 at element 1"),
    list(id = c(0L, .Machine$integer.max, 1L), zm = rep(0, 3), zs = rep(1, 3),
         msg = "z_col_id must hold numbers below 16777216, got 2147483647"),
    list(id = c(0L, 2L^24, 1L), zm = rep(0, 3), zs = rep(1, 3), msg = "z_col_id must hold numbers below 16777216, got 16777216"),
    list(id = 0:2, zm = rep(0, 2), zs = rep(1, 3), msg = "z_mean and z_sd must hold at least length(z_col_id) = 3 elements, got 2 and 3"),
    list(id = 0:2, zm = rep(0, 3), zs = 1, msg = "z_mean and z_sd must hold at least length(z_col_id) = 3 elements, got 3 and 1"))
  for (cs in cases) {
    expect_error(rbm(b, 0, 1, cs$zm, cs$zs, cs$id), cs$msg, fixed = TRUE)
    expect_error(rb(a, 0, 1, cs$zm, cs$zs, cs$id), cs$msg, fixed = TRUE)
  }
  expect_error(rbm(matrix(0, 2, 0), 0, 1, numeric(0), numeric(0), integer(0)),
               "beta_input must hold at least one coefficient (the intercept), got none", fixed = TRUE)
  expect_error(rb(array(0, c(2, 2, 0)), 0, 1, numeric(0), numeric(0), integer(0)),
               "beta_input must hold at least one coefficient (the intercept), got none", fixed = TRUE)
  # an output beyond R's vector length
  expect_error(rbm(matrix(1, 200, 2), 0, 1, c(0, 0), c(1, 1), c(0L, 2L^24 - 1L)),
               "beta_input is too large: the rescaled coefficients would hold more than 2^31 - 1 values", fixed = TRUE)
  expect_error(rb(array(1, c(20, 10, 2)), 0, 1, c(0, 0), c(1, 1), c(0L, 2L^24 - 1L)),
               "beta_input is too large: the rescaled coefficients would hold more than 2^31 - 1 values", fixed = TRUE)
  # a matrix is no three-way array
  expect_error(rb(b, 0, 1, rep(0, 3), rep(1, 3), 0:2))
})

# Callers match the length error as it stands: the routine's name in
# brackets, and ncol for the slices of the array form too.
test_that("the length error names its routine in brackets, word for word", {
  msg <- function(expr) conditionMessage(tryCatch(expr, error = identity))
  expect_identical(msg(rbm(matrix(1, 2, 3), 0, 1, rep(0, 3), rep(1, 3), 0:1)),
                   "[rescale_beta_mean]: length(z_col_id) must equal ncol(beta_input)")
  expect_identical(msg(rb(array(1, c(2, 2, 3)), 0, 1, rep(0, 3), rep(1, 3), 0:3)),
                   "[rescale_beta]: length(z_col_id) must equal ncol(beta_input)")
})

# A scale of zero or a scale or centre that is not a finite number would turn
# whole coefficients into Inf or NaN: refused, naming the value (indices of
# z_mean and z_sd counted from 1).
test_that("scales and centres that are not finite, and zero scales, are refused", {
  b <- matrix(1, 2, 3)
  a <- array(1, c(2, 2, 3))
  ok <- list(y_mean = 0.5, y_sd = 2, zm = c(0, 0.3, -1), zs = c(1, 1.7, 0.2))
  cases <- list(
    list(list(y_sd = 0), "y_sd must be finite and not zero, got 0"),
    list(list(y_sd = Inf), "y_sd must be finite and not zero, got Inf"),
    list(list(y_sd = NA_real_), "y_sd must be finite and not zero, got NA"),
    list(list(y_sd = NaN), "y_sd must be finite and not zero, got NaN"),
    list(list(y_mean = -Inf), "y_mean must be a finite number, got -Inf"),
    list(list(y_mean = NA_real_), "y_mean must be a finite number, got NA"),
    list(list(zs = c(1, 0, 0.2)), "z_sd[2] must be finite and not zero, got 0"),
    list(list(zs = c(1, 1.7, -Inf)), "z_sd[3] must be finite and not zero, got -Inf"),
    list(list(zs = c(1, NA, 0.2)), "z_sd[2] must be finite and not zero, got NA"),
    list(list(zm = c(0, 0.3, NaN)), "z_mean[3] must be a finite number, got NaN"),
    list(list(zm = c(0, Inf, -1)), "z_mean[2] must be a finite number, got Inf"),
    # a scale factor that overflows names the values it comes from
    list(list(zs = c(1, 1e-320, 0.2)), "y_sd / z_sd[2] is not a finite number, got 2 / 9.99988867182683e-321"),
    list(list(zs = c(1, 1e-308, 0.2)), "y_sd / z_sd[2] is not a finite number, got 2 / 1e-308"),
    list(list(y_sd = 1e308, zs = c(1, 1.7, 0.2)), "y_sd / z_sd[3] is not a finite number, got 1e+308 / 0.2"),
    list(list(zm = c(0, 1e308, -1), zs = c(1, 0.01, 0.2)),
         "(y_sd / z_sd[2]) * z_mean[2] is not a finite number, got (2 / 0.01) * 1e+308")
  )
  for (cs in cases) {
    v <- modifyList(ok, cs[[1]])
    expect_error(rbm(b, v$y_mean, v$y_sd, v$zm, v$zs, 0:2), cs[[2]], fixed = TRUE)
    expect_error(rb(a, v$y_mean, v$y_sd, v$zm, v$zs, 0:2), cs[[2]], fixed = TRUE)
  }
  # element 1 of z_mean and z_sd is never read; a negative y_sd is a scale
  expect_identical(rbm(b, 0.5, 2, c(NaN, 0.3, -1), c(0, 1.7, 0.2), 0:2), rbm(b, 0.5, 2, ok$zm, ok$zs, 0:2))
  expect_identical(rbm(b, 0, -1, c(0, 0, 0), c(1, 1, 1), 0:2), -b)
})
