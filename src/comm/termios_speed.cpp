/*
 * Translates between a numeric baud rate and its termios speed constant through one table of eight
 * pairs, searched linearly either way; a rate or constant not in the table yields B0 or 0.
 */
#include "comm/termios_speed.h"

namespace vantaro {

namespace {
struct SpeedPair {
    int baud;
    speed_t speed;
};
constexpr SpeedPair kSpeeds[] = {{1200, B1200},   {2400, B2400},    {4800, B4800},
                                 {9600, B9600},   {19200, B19200},  {38400, B38400},
                                 {57600, B57600}, {115200, B115200}};
}  // namespace

speed_t SpeedFor(int baud) {
    for (const SpeedPair& pair : kSpeeds) {
        if (pair.baud == baud) return pair.speed;
    }
    return B0;
}

int BaudFor(speed_t speed) {
    for (const SpeedPair& pair : kSpeeds) {
        if (pair.speed == speed) return pair.baud;
    }
    return 0;
}

}  // namespace vantaro
