# Example varying-coefficient fit: simulated data y = b0(x) + z b1(x) + e with
# b0(x) = 2 sin(pi x1) and b1(x) = 1 + 2 (x2 > 0.5), p = 5 uniform
# predictors, z ~ N(0, 1) and noise sd 0.5; multi_fit with an intercept
# ensemble and a modifier ensemble, then the held-out rows predicted from the
# stored trees with multi_predict and the coefficients put back on the raw
# scale with rescale_beta. Prints each coefficient's held-out error and writes
# out/example_multi_fit.png: the fitted b1(x) against the truth with 95%
# bands.
#
#   bash tools/example.sh multi      (from any directory)
suppressMessages(library(Quorvane))
source("tools/qv_calls.R")

set.seed(2027)
n_train <- 2000; n_test <- 500; n <- n_train + n_test; p <- 5
X <- matrix(runif(n * p), n, p)
z <- rnorm(n)
b0 <- 2 * sin(pi * X[, 1])
b1 <- 1 + 2 * (X[, 2] > 0.5)
y <- b0 + z * b1 + rnorm(n, sd = 0.5)
train <- seq_len(n_train); test <- n_train + seq_len(n_test)
Z <- cbind(1, z)

M <- c(50L, 50L); nd <- 1000; burn <- 1000
t0 <- proc.time()[["elapsed"]]
fit <- qv_scaled_multi_fit(y[train], Z[train, ], X[train, ], M = M, nd = nd, burn = burn, save_samples = FALSE,
                           save_trees = TRUE)
t_fit <- proc.time()[["elapsed"]] - t0

# held-out rows through the stored trees (multi_predict), coefficients back on
# the raw scale (rescale_beta: the intercept takes the centre, both the scale)
t0 <- proc.time()[["elapsed"]]
pred <- qv_predict_multi(fit, Z[test, ], X[test, ], M)
t_pred <- proc.time()[["elapsed"]] - t0
b0_draws <- pred$beta[, , 1]
b1_draws <- pred$beta[, , 2]
truth <- list(b0 = b0[test], b1 = b1[test])
draws <- list(b0 = b0_draws, b1 = b1_draws)
cat(sprintf("training rows: %d, test rows: %d, trees: %d + %d, draws kept: %d\n", n_train, n_test, M[1], M[2], nd))
for (k in names(draws)) {
  post <- colMeans(draws[[k]])
  lo <- apply(draws[[k]], 2, quantile, 0.025); hi <- apply(draws[[k]], 2, quantile, 0.975)
  cat(sprintf("%s: held-out RMSE of the posterior mean %.3f, MAE %.3f, coverage of the 95%% bands %.3f\n", k,
              sqrt(mean((post - truth[[k]])^2)), mean(abs(post - truth[[k]])),
              mean(lo <= truth[[k]] & truth[[k]] <= hi)))
}
cat(sprintf("posterior mean of sigma: %.3f (true 0.5)\n", fit$y_scale * mean(fit$sigma[-seq_len(burn)])))
cat(sprintf("held-out RMSE of the fitted mean against b0 + z b1: %.3f\n",
            sqrt(mean((colMeans(pred$fit) - (b0[test] + z[test] * b1[test]))^2))))
cat(sprintf("fit time: %.1f s (%.2f ms per iteration); prediction time: %.2f s\n", t_fit, 1000 * t_fit / (nd + burn),
            t_pred))

dir.create("out", showWarnings = FALSE)
png("out/example_multi_fit.png", width = 900, height = 700, type = "cairo")
post <- colMeans(b1_draws)
lo <- apply(b1_draws, 2, quantile, 0.025); hi <- apply(b1_draws, 2, quantile, 0.975)
x2 <- X[test, 2]
ord <- order(x2)
plot(x2[ord], post[ord], type = "n", ylim = range(lo, hi, truth$b1), xlab = "x2",
     ylab = "coefficient of z, b1(x)", main = "Fitted b1(x) on held-out rows with 95% credible bands")
polygon(c(x2[ord], rev(x2[ord])), c(lo[ord], rev(hi[ord])), col = adjustcolor("steelblue", 0.15), border = NA)
segments(x2, lo, x2, hi, col = adjustcolor("steelblue", 0.3))
points(x2, post, pch = 19, cex = 0.5, col = "steelblue")
lines(c(0, 0.5, 0.5, 1), c(1, 1, 3, 3), col = "firebrick", lwd = 2)
legend("topleft", c("posterior mean", "95% credible band of b1(x)", "true b1(x)"), col = c("steelblue", adjustcolor("steelblue", 0.4), "firebrick"),
       pch = c(19, NA, NA), lty = c(NA, 1, 1), lwd = c(NA, 6, 2), bty = "n")
invisible(dev.off())
cat("plot written to out/example_multi_fit.png\n")
