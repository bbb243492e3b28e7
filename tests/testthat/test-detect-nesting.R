detect <- function(X, K, offset = 0L) .Call(Quorvane:::`_Quorvane_detect_nesting`, X, K, offset)

fine <- rep(0:5, 3)
coarse <- c(0, 0, 0, 1, 1, 1)[fine + 1]

test_that("a six-level predictor nested in a two-level one is found", {
  res <- detect(cbind(fine, coarse), c(6L, 2L), 3L)
  expect_identical(res, list(nesting = list(list(c(3L, 4L), c(0L, 0L, 0L, 1L, 1L, 1L)))))
  # the finer column takes the hi place wherever it stands; integer input works too
  res <- detect(cbind(as.integer(coarse), as.integer(fine)), c(2, 6), 0L)
  expect_identical(res$nesting, list(list(c(1L, 0L), c(0L, 0L, 0L, 1L, 1L, 1L))))
})

test_that("pairs that are not nested give a NULL nesting", {
  broken <- cbind(fine, coarse)
  broken[3, 2] <- 1  # fine level 2 now occurs with both coarse levels
  expect_identical(detect(broken, c(6L, 2L), 0L), list(nesting = NULL))
  # a code that never occurs, whatever the other columns hold
  expect_identical(detect(cbind(fine, coarse), c(7L, 2L), 0L), list(nesting = NULL))
  expect_identical(detect(cbind(fine, coarse, coarse), c(6L, 2L, 3L), 0L), list(nesting = NULL))
  # a single column
  expect_identical(detect(cbind(fine), 6L, 0L), list(nesting = NULL))
  # no rows
  expect_identical(detect(matrix(0, 0, 2), c(2L, 2L), 0L), list(nesting = NULL))
  # unrelated columns
  expect_identical(detect(cbind(rep(0:1, 4), rep(0:1, each = 4)), c(2L, 2L), 0L), list(nesting = NULL))
})

test_that("relabelled columns with equal level counts are reported once, the first as hi", {
  a <- rep(0:3, 2)
  b <- c(2, 0, 3, 1)[a + 1]
  expect_identical(detect(cbind(a, b), c(4L, 4L), 1L)$nesting, list(list(c(1L, 2L), c(2L, 0L, 3L, 1L))))
})

test_that("every nested pair is reported, implied ones included, in column order", {
  l0 <- 0:7
  l1 <- l0 %/% 2
  l2 <- l1 %/% 2
  res <- detect(cbind(l0, l1, l2), c(8L, 4L, 2L), 2L)$nesting
  expect_identical(res, list(
    list(c(2L, 3L), as.integer(l1)),
    list(c(2L, 4L), as.integer(l2)),
    list(c(3L, 4L), c(0L, 0L, 1L, 1L))
  ))
})

test_that("codes outside the level set", {
  # never selected when their column is hi
  X <- rbind(cbind(fine, coarse), c(9, 0))
  expect_length(detect(X, c(6L, 2L), 0L)$nesting, 1)
  # counted as a distinct lo value when their column is lo
  X <- rbind(cbind(fine, coarse), c(0, 5))
  expect_null(detect(X, c(6L, 2L), 0L)$nesting)
})

test_that("bad inputs give clear errors", {
  X <- cbind(fine, coarse, coarse)
  expect_error(detect(X, c(6L, 2L), 0L), "K must hold one level count per column of X_cat (3), got 2", fixed = TRUE)
  expect_error(detect(X, integer(0), 0L), "K must hold one level count per column of X_cat (3), got 0", fixed = TRUE)
  expect_error(detect(X, c(6L, -2L, 2L), 0L), "K must hold non-negative level counts, got -2 for column 2", fixed = TRUE)
  expect_error(detect(X, c(6L, NA, 2L), 0L), "K must hold non-negative level counts, got NA for column 2", fixed = TRUE)
  Y <- cbind(fine, coarse)
  Y[2, 2] <- NaN
  out <- capture.output(expect_error(detect(Y, c(6L, 2L), 0L), "unique(): detected NaN", fixed = TRUE))
  expect_identical(out, "X_cat: column 2 holds NaN or NA at row 2; detect_nesting needs a level code in every row")
  Y[2, 2] <- NA
  out <- capture.output(expect_error(detect(Y, c(6L, 2L), 0L), "unique(): detected NaN", fixed = TRUE))
  expect_identical(out, "X_cat: column 2 holds NaN or NA at row 2; detect_nesting needs a level code in every row")
  expect_error(detect(fine, 6L, 0L))
})
