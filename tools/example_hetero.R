# Example heteroskedastic fit: simulated data whose noise sd grows with the
# first predictor, a mean ensemble and a log-variance ensemble fitted
# together, and a plot of the fitted sd of held-out rows against the truth
# with 95% bands.
#
#   bash tools/example.sh hetero     (from any directory)
suppressMessages(library(Quorvane))
source("tools/qv_calls.R")

set.seed(2027)
n_train <- 2000; n_test <- 500; n <- n_train + n_test
X <- matrix(runif(n * 5), n, 5)
f <- 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]
sd_true <- 0.5 * 4^X[, 1]  # from 0.5 at x1 = 0 to 2 at x1 = 1
y <- f + sd_true * rnorm(n)
train <- seq_len(n_train); test <- n_train + seq_len(n_test)

M <- c(200, 50)
nd <- 1000; burn <- 500
t0 <- proc.time()[["elapsed"]]
fit <- qv_scaled_single_fit_heteroskedastic(y[train], X[train, ], X[test, ], M = M, nd = nd, burn = burn)
t_fit <- proc.time()[["elapsed"]] - t0

f_hat <- fit$y_center + fit$y_scale * fit$fit_test_mean[, 1]
sd_draws <- fit$y_scale * fit$sigma_test
sd_hat <- colMeans(sd_draws)
sd_lo <- apply(sd_draws, 2, quantile, 0.025)
sd_hi <- apply(sd_draws, 2, quantile, 0.975)
rmse <- sqrt(mean((f_hat - f[test])^2))

cat(sprintf("training rows: %d, test rows: %d, trees: %d mean + %d log-variance, draws kept: %d\n",
            n_train, n_test, M[1], M[2], nd))
cat(sprintf("test RMSE of the posterior mean against the true function: %.3f\n", rmse))
cat(sprintf("fitted sd of the test rows: mean absolute error %.3f, mean relative error %.1f%%\n",
            mean(abs(sd_hat - sd_true[test])), 100 * mean(abs(sd_hat - sd_true[test]) / sd_true[test])))
cat(sprintf("coverage of the true sd by the 95%% bands: %.3f\n",
            mean(sd_lo <= sd_true[test] & sd_true[test] <= sd_hi)))
cat(sprintf("fit time: %.1f s (%.2f ms per iteration)\n", t_fit, 1000 * t_fit / (nd + burn)))

dir.create("out", showWarnings = FALSE)
png("out/example_hetero_fit.png", width = 900, height = 700, type = "cairo")
x1 <- X[test, 1]
ord <- order(x1)
plot(x1[ord], sd_hat[ord], pch = 19, cex = 0.5, col = "steelblue", ylim = range(0, sd_lo, sd_hi),
     xlab = "x1", ylab = "noise sd",
     main = sprintf("Fitted noise sd of held-out rows with 95%% credible bands (test RMSE of f %.2f)", rmse))
segments(x1[ord], sd_lo[ord], x1[ord], sd_hi[ord], col = adjustcolor("steelblue", 0.3))
curve(0.5 * 4^x, add = TRUE, col = "firebrick", lwd = 2)
legend("topleft", c("posterior mean of sd", "95% credible band of sd", "true sd = 0.5 * 4^x1"),
       col = c("steelblue", adjustcolor("steelblue", 0.4), "firebrick"), pch = c(19, NA, NA), lty = c(NA, 1, 1),
       lwd = c(NA, 6, 2), bty = "n")
invisible(dev.off())
cat("plot written to out/example_hetero_fit.png\n")
