// The start of the line that carries the password, for the tests and the
// bench that read it out of the program's output (tests/lib.sh holds the
// same text for the shell tests).

#ifndef PASSWORD_LINE_H
#define PASSWORD_LINE_H

#include <string_view>

inline constexpr std::string_view kPasswordLine = "Your password is: ";

#endif
