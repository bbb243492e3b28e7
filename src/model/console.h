#ifndef QUORVANE_CONSOLE_H
#define QUORVANE_CONSOLE_H

#include <sstream>
#include <string>

// One line on R's console: collect with <<, the line end and flush are
// written when the temporary goes out of scope.
//   console_line() << "i = " << i;
class console_line {
public:
  console_line() {}
  ~console_line();
  template <typename T> console_line& operator<<(const T& value) {
    buf_ << value;
    return *this;
  }
private:
  console_line(const console_line&);
  console_line& operator=(const console_line&);
  std::ostringstream buf_;
};

// Writes text as it stands (no line end added) and flushes.
void console_write(const std::string& text);

#endif
