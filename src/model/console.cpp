/*
 * Writes to R's console through Rprintf and flushes after every write.
 */
#include "model/console.h"

#include <R.h>

void console_write(const std::string& text) {
  if (!text.empty()) Rprintf("%s", text.c_str());
  R_FlushConsole();
}

console_line::~console_line() {
  buf_ << '\n';
  console_write(buf_.str());
}
