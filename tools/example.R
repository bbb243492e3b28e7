# Example fit: simulated data with continuous and categorical predictors, a
# Gaussian sum-of-trees fit, prediction of a held-out set from the stored
# trees, and a plot of posterior means against the truth with 95% bands.
suppressMessages(library(Quorvane))
source("tools/qv_calls.R")

set.seed(2026)
n_train <- 2000; n_test <- 500; n <- n_train + n_test
X_cont <- matrix(runif(n * 5), n, 5)
X_cat <- matrix(sample(0:3, n, replace = TRUE), n, 1)
level_effect <- c(-2, 0, 1, 3)
f <- 10 * sin(pi * X_cont[, 1] * X_cont[, 2]) + 20 * (X_cont[, 3] - 0.5)^2 + 10 * X_cont[, 4] +
  5 * X_cont[, 5] + level_effect[X_cat[, 1] + 1]
y <- f + rnorm(n)
train <- seq_len(n_train); test <- n_train + seq_len(n_test)

M <- 200
t0 <- proc.time()[["elapsed"]]
fit <- qv_scaled_single_fit(y[train], X_cont[train, ], X_cat[train, , drop = FALSE],
                            cat_levels = list(0:3), M = M, nd = 1000, burn = 1000)
t_fit <- proc.time()[["elapsed"]] - t0

t0 <- proc.time()[["elapsed"]]
draws <- qv_predict_gaussian(fit, X_cont[test, ], X_cat[test, , drop = FALSE], M = M)
t_pred <- proc.time()[["elapsed"]] - t0

post_mean <- colMeans(draws)
lo <- apply(draws, 2, quantile, 0.025)
hi <- apply(draws, 2, quantile, 0.975)
sigma <- fit$y_scale * mean(fit$sigma[-(1:1000)])
rmse <- sqrt(mean((post_mean - f[test])^2))

cat(sprintf("training rows: %d, test rows: %d, trees: %d, draws kept: %d\n", n_train, n_test, M, nrow(draws)))
cat(sprintf("test RMSE of the posterior mean against the true function: %.3f\n", rmse))
cat(sprintf("posterior mean of sigma: %.3f (true 1)\n", sigma))
cat(sprintf("coverage of the 95%% bands: %.3f\n", mean(lo <= f[test] & f[test] <= hi)))
cat(sprintf("fit time: %.1f s (%.2f ms per iteration); prediction time: %.2f s\n",
            t_fit, 1000 * t_fit / 2000, t_pred))

dir.create("out", showWarnings = FALSE)
png("out/example_fit.png", width = 900, height = 700, type = "cairo")
ord <- order(f[test])
plot(f[test][ord], post_mean[ord], pch = 19, cex = 0.5, col = "steelblue",
     xlab = "true f(x)", ylab = "posterior mean",
     main = sprintf("Held-out predictions (RMSE %.2f) with 95%% credible bands", rmse))
segments(f[test][ord], lo[ord], f[test][ord], hi[ord], col = adjustcolor("steelblue", 0.3))
abline(0, 1, col = "firebrick", lwd = 2)
legend("topleft", c("posterior mean", "95% credible band of f(x)", "posterior mean = true f(x)"),
       col = c("steelblue", adjustcolor("steelblue", 0.4), "firebrick"), pch = c(19, NA, NA), lty = c(NA, 1, 1),
       lwd = c(NA, 6, 2), bty = "n")
invisible(dev.off())
cat("plot written to out/example_fit.png\n")
