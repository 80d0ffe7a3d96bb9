#pragma once

#include <termios.h>

namespace vantaro {

// The termios speed of a baud rate, B0 for a rate the line does not offer; and back (0).
speed_t SpeedFor(int baud);
int BaudFor(speed_t speed);

}  // namespace vantaro
