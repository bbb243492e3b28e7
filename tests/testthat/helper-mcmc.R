# Batch-means Monte Carlo standard error of the mean of a chain.
batch_se <- function(x, batches = 40) {
  b <- floor(length(x) / batches)
  means <- sapply(seq_len(batches), function(k) mean(x[((k - 1) * b + 1):(k * b)]))
  sd(means) / sqrt(batches)
}
