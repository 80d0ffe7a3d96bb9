/*
 * Opens and feeds the simulator's end of the serial line. That end is either the master side of a
 * fresh pseudo-terminal, whose slave path the tool then opens, or a real serial device set up raw
 * at the requested baud, parity and character size. Open closes any earlier descriptor, checks the
 * baud rate, derives the time one character takes, and then picks a branch by whether a device
 * path was given. A real device is held by both an advisory flock and the terminal exclusive flag,
 * and Close clears that flag before closing. Write sends bytes in one go, or one character at a
 * time spaced by that per-character time.
 */
#include "sim/sim_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/device_holder.h"
#include "comm/termios_speed.h"

namespace vantaro::sim {

namespace {
// Bits counted per character for pacing; the figure is the same whatever framing and parity are
// set.
constexpr int kBitsPerCharacter = 11;
// The longest a blocked write waits for room in the output buffer before Write gives up.
constexpr int kWritableWaitMs = 1000;

std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// "/dev/ttyUSB0 is in use by another program (vantaro, process 4242)"
std::string BusyError(const std::string& path) {
    std::string text = path + " is in use by another program";
    const std::optional<DeviceHolder> holder = FindDeviceHolder(path);
    // When no holder can be found, the message ends without naming a process.
    if (!holder) return text;
    const std::string process = "process " + std::to_string(holder->pid);
    // A holder with no program name is shown by its process number alone.
    return text + " (" + (holder->program.empty() ? process : holder->program + ", " + process) +
           ")";
}
}  // namespace

SimLine::~SimLine() {
    Close();
}

void SimLine::Close() {
    // A pseudo-terminal keeps the exclusive flag after the last close: the next opener other
    // than root would get EBUSY.
    if (fd_ >= 0 && exclusive_) ::ioctl(fd_, TIOCNXCL);
    if (fd_ >= 0) ::close(fd_);
    // Both fields are reset, so a second Close, or the destructor after Close, touches no
    // descriptor and sends no ioctl.
    fd_ = -1;
    exclusive_ = false;
}

int SimLine::Open(const SimLineOptions& options, std::string& error) {
    // Any earlier line is let go first, so reopening never leaks a descriptor or leaves an
    // exclusive flag behind.
    Close();
    if (SpeedFor(options.baud) == B0) {
        error = "unsupported baud rate " + std::to_string(options.baud);
        return -1;
    }
    // Integer division, for example at 19200 baud 11 * 1000000 / 19200 = 572 microseconds a
    // character; SpeedFor has already turned away rates it does not know.
    characterMicros_ = kBitsPerCharacter * 1000000 / options.baud;
    // An empty device path means a new pseudo-terminal pair.
    return options.devicePath.empty() ? OpenPseudoTerminal(error) : OpenDevice(options, error);
}

int SimLine::OpenPseudoTerminal(std::string& error) {
    // Non-blocking, so a full buffer shows as EAGAIN in Write and is waited out through poll;
    // O_NOCTTY keeps the descriptor from becoming the simulator's controlling terminal.
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("posix_openpt", errno);
        return -1;
    }
    char name[128];
    // grantpt and unlockpt must both succeed before the slave side can be opened; ptsname_r yields
    // that slave path, which DevicePath later reports.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
        error = SystemError("pseudo-terminal setup", errno);
        ::close(fd);
        return -1;
    }
    // No exclusive flag is set on a pseudo-terminal, so Close only closes it.
    fd_ = fd;
    devicePath_ = name;
    return 0;
}

int SimLine::OpenDevice(const SimLineOptions& options, std::string& error) {
    const int fd = ::open(options.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // EBUSY: another program set the exclusive flag.
        const int openError = errno;
        error = openError == EBUSY ? BusyError(options.devicePath)
                                   : SystemError("open " + options.devicePath, openError);
        return -1;
    }
    // One program per line, root too, whose opens the exclusive flag does not stop.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        // EWOULDBLOCK means another descriptor already holds the lock; any other failure is
        // reported with its system text.
        error = lockError == EWOULDBLOCK ? BusyError(options.devicePath)
                                         : SystemError("flock " + options.devicePath, lockError);
        return -1;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = SystemError("tcgetattr " + options.devicePath, errno);
        ::close(fd);
        return -1;
    }
    // Raw mode: no line editing, echo or character translation, so every frame byte passes through
    // unchanged.
    cfmakeraw(&tio);
    cfsetispeed(&tio, SpeedFor(options.baud));
    cfsetospeed(&tio, SpeedFor(options.baud));
    // Size, parity, stop-bit and hardware flow bits are cleared first, so only the options below
    // decide them.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on; ASCII 7 uses 7 data
    // bits, while RTU and ASCII 8 use 8.
    tio.c_cflag |= CLOCAL | CREAD | (options.framing == SimFraming::Ascii7 ? CS7 : CS8);
    // A parity letter other than 'O', 'E' or 'N' leaves no parity and one stop bit.
    if (options.parity == 'O') tio.c_cflag |= PARENB | PARODD;
    if (options.parity == 'E') tio.c_cflag |= PARENB;
    // Without parity the character keeps its 11 bits with a second stop bit.
    if (options.parity == 'N') tio.c_cflag |= CSTOPB;
    // With VMIN and VTIME at 0, a read returns at once with whatever has arrived, possibly
    // nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = SystemError("tcsetattr " + options.devicePath, errno);
        ::close(fd);
        return -1;
    }
    // Last, so that no failure above leaves the flag set behind it.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        error = SystemError("TIOCEXCL " + options.devicePath, errno);
        ::close(fd);
        return -1;
    }
    fd_ = fd;
    exclusive_ = true;
    devicePath_ = options.devicePath;
    return 0;
}

bool SimLine::WaitWritable() {
    pollfd pfd{fd_, POLLOUT, 0};
    const int ready = ::poll(&pfd, 1, kWritableWaitMs);
    // True only when poll reports readiness within the wait and no error, hangup or
    // invalid-descriptor bit; a timeout gives false.
    return ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

bool SimLine::Write(const std::vector<uint8_t>& bytes, bool pace, const std::atomic<bool>& stop) {
    if (fd_ < 0) return false;
    // Paced writes go one byte per call so that each byte can be spaced; unpaced writes hand over
    // the whole buffer and loop only on short writes.
    const size_t chunk = pace ? 1 : bytes.size();
    // The deadline advances from the start rather than from each wake-up, so late wake-ups do not
    // add up: at 572 microseconds a character, the fifth byte finishes its wait 2860 microseconds
    // after the start.
    auto next = std::chrono::steady_clock::now();
    size_t done = 0;
    while (done < bytes.size()) {
        // stop is checked before every write, so a paced frame can be cut off between two
        // characters.
        if (stop.load()) return false;
        const size_t wanted = std::min(chunk, bytes.size() - done);
        const ssize_t written = ::write(fd_, bytes.data() + done, wanted);
        if (written < 0) {
            // An interrupted write is retried at once.
            if (errno == EINTR) continue;
            // EAGAIN means the output buffer is full, so the write waits for room and gives up if
            // none comes within the wait; any other error ends the write.
            if (errno != EAGAIN || !WaitWritable()) return false;
            continue;
        }
        done += static_cast<size_t>(written);
        if (pace) {
            next += std::chrono::microseconds(characterMicros_);
            std::this_thread::sleep_until(next);
        }
    }
    return true;
}

}  // namespace vantaro::sim
