#include "comm/posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "comm/termios_speed.h"

namespace vantaro {

namespace {

// USB adapters hand bytes over in frames of about a millisecond and keep a few in their
// own buffer, so the drain check gets a little slack over the line time.
constexpr int kDrainSlackMs = 100;

// The framing bits of the control flags.
constexpr tcflag_t kFramingBits = CSIZE | PARENB | PARODD | CSTOPB;

// The slave side of a Linux pseudo-terminal (majors 136 to 143).
bool IsPseudoTerminal(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    const unsigned int deviceMajor = major(status.st_rdev);
    return deviceMajor >= 136 && deviceMajor <= 143;
}

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PosixSerialPort::~PosixSerialPort() {
    Close();
}

int PosixSerialPort::Fail(int error) {
    lastError_ = error;
    return error;
}

int PosixSerialPort::FailOpen(const std::string& devicePath, int error) {
    if (error == EBUSY) busyHolder_ = FindDeviceHolder(devicePath);
    return Fail(error);
}

int PosixSerialPort::Open(const std::string& devicePath) {
    Close();
    busyHolder_.reset();
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY: another program set the exclusive flag, which stops everyone but root.
    if (fd < 0) return FailOpen(devicePath, errno);
    // One program per line, root too: the lock is on the file the path resolves to, so a
    // symlink to the device is the same line.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return FailOpen(devicePath, error == EWOULDBLOCK ? EBUSY : error);
    }
    // Not shared: a second opener of the line gets EBUSY.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int error = errno;
        ::close(fd);
        return Fail(error);
    }
    fd_ = fd;
    pendingCount_ = 0;
    return 0;
}

void PosixSerialPort::Close() {
    if (fd_ >= 0) {
        // A pseudo-terminal keeps the exclusive flag after the last close: the next opener
        // other than root would get EBUSY.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
    pendingCount_ = 0;
}

int PosixSerialPort::SetWriteTimeouts(const WriteTimeouts& timeouts) {
    if (fd_ < 0) return Fail(EBADF);
    writeTimeouts_ = timeouts;
    return 0;
}

int PosixSerialPort::GetConfig(SerialConfig& config) {
    termios tio{};
    if (fd_ < 0) return Fail(EBADF);
    if (::tcgetattr(fd_, &tio) != 0) return Fail(errno);
    config.baud = BaudFor(cfgetospeed(&tio));
    config.parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    config.dataBits = (tio.c_cflag & CSIZE) == CS7 ? 7 : 8;
    config.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return 0;
}

int PosixSerialPort::SetConfig(const SerialConfig& config) {
    termios tio{};
    if (fd_ < 0) return Fail(EBADF);
    speed_t speed = SpeedFor(config.baud);
    if (speed == B0) return Fail(EINVAL);
    if (::tcgetattr(fd_, &tio) != 0) return Fail(errno);
    const termios current = tio;
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~static_cast<tcflag_t>(kFramingBits | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | (config.dataBits == 7 ? CS7 : CS8);
    if (config.parity == 'O') tio.c_cflag |= PARENB | PARODD;
    if (config.parity == 'E') tio.c_cflag |= PARENB;
    if (config.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (IsPseudoTerminal(fd_)) {
        // A pseudo-terminal keeps 8 data bits and no parity whatever it is asked, and refuses
        // (EINVAL) a change of nothing but those: the bits it cannot hold are left as it has
        // them, and a setting that changes nothing else is not sent at all.
        tio.c_cflag = (tio.c_cflag & ~kFramingBits) | (current.c_cflag & kFramingBits);
        if (SameSettings(tio, current)) return 0;
    }
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail(errno);
    return 0;
}

int PosixSerialPort::Write(const uint8_t* bytes, size_t count) {
    if (fd_ < 0) return Fail(EBADF);
    if (count > sizeof(pending_) - pendingCount_) return Fail(EOVERFLOW);
    ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
        if (errno != EAGAIN) return Fail(errno);
        written = 0;
    }
    std::memcpy(pending_ + pendingCount_, bytes + written, count - static_cast<size_t>(written));
    pendingCount_ += count - static_cast<size_t>(written);
    return 0;
}

IoStatus PosixSerialPort::WaitWritten(size_t count) {
    if (fd_ < 0) {
        Fail(EBADF);
        return IoStatus::WaitFailed;
    }
    const int64_t deadline = NowMs() + writeTimeouts_.multiplierMs * static_cast<int64_t>(count) +
                             writeTimeouts_.constantMs + kDrainSlackMs;
    size_t done = 0;
    while (done < pendingCount_) {
        int remaining = static_cast<int>(deadline - NowMs());
        if (remaining <= 0) {
            Fail(ETIMEDOUT);
            return IoStatus::Timeout;
        }
        pollfd pfd{fd_, POLLOUT, 0};
        int ready = ::poll(&pfd, 1, remaining);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            Fail(ready < 0 ? errno : EIO);
            return IoStatus::WaitFailed;
        }
        if (ready == 0) continue;
        ssize_t written = ::write(fd_, pending_ + done, pendingCount_ - done);
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            Fail(errno);
            return IoStatus::WaitFailed;
        }
        if (written > 0) done += static_cast<size_t>(written);
    }
    pendingCount_ = 0;
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) {
            Fail(errno);
            return IoStatus::WaitFailed;
        }
        if (queued == 0) return IoStatus::Ok;
        if (NowMs() >= deadline) {
            Fail(ETIMEDOUT);
            return IoStatus::Timeout;
        }
        ::usleep(500);
    }
}

IoStatus PosixSerialPort::PollReadable(int timeoutMs) {
    if (fd_ < 0) {
        Fail(EBADF);
        return IoStatus::WaitFailed;
    }
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        int remaining = static_cast<int>(deadline - NowMs());
        pollfd pfd{fd_, POLLIN, 0};
        int ready = ::poll(&pfd, 1, remaining > 0 ? remaining : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            Fail(errno);
            return IoStatus::WaitFailed;
        }
        if (ready == 0) return IoStatus::Timeout;
        if (pfd.revents & POLLIN) return IoStatus::Ok;
        // Hang-up or error without data: the device went away (an unplugged adapter).
        Fail(EIO);
        return IoStatus::WaitFailed;
    }
}

IoStatus PosixSerialPort::ReadByte(uint8_t& byte, int timeoutMs) {
    IoStatus status = PollReadable(timeoutMs);
    if (status != IoStatus::Ok) return status;
    ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) return IoStatus::Ok;
    if (got < 0 && errno == EAGAIN) return IoStatus::Timeout;
    Fail(got < 0 ? errno : EIO);
    return IoStatus::ReadFailed;
}

bool PosixSerialPort::Gone() const {
    if (MeansDeviceGone(lastError_)) return true;
    // A device node removed while open (an adapter whose driver let go of it) keeps the
    // descriptor but has no link left in the file system.
    struct stat status {};
    return fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_nlink == 0;
}

IoStatus PosixSerialPort::WaitForChar(int timeoutMs) {
    return PollReadable(timeoutMs);
}

// Writes are waited out before anything else happens, so the output side holds nothing of
// ours to abort; flushing it would only throw away what a pseudo-terminal's peer has not read
// yet (a broadcast, say). The input side is what a purge is for.
void PosixSerialPort::Purge() {
    pendingCount_ = 0;
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace vantaro
