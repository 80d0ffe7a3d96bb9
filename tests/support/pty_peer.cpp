/*
 * A scripted Modbus slave serving a pseudo-terminal from its own thread, plus a ready-made reply
 * builder. Serve gathers request bytes from the master side, hands each complete request to the
 * answer function and writes its reply back. A pipe wakes the thread so the destructor can stop
 * and join it before closing the descriptors.
 */
#include "pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "engine_fixture.h"

namespace vantaro {

std::vector<uint8_t> AnswerReadsWithAddresses(const std::vector<uint8_t>& frame) {
    // The start comes from bytes 2 and 3, high byte first, and the count from byte 5; a read of 2
    // registers from 0x0010 replies with 00 10 00 11 after the header.
    const int start = frame[2] << 8 | frame[3];
    const int count = frame[5];
    std::vector<uint8_t> reply{frame[0], 3, static_cast<uint8_t>(2 * count)};
    for (int i = 0; i < count; ++i) {
        reply.push_back(static_cast<uint8_t>((start + i) >> 8));
        reply.push_back(static_cast<uint8_t>(start + i));
    }
    return WithCrc(reply);
}

PtyPeer::PtyPeer(bool ascii, Answer answer) : ascii_(ascii), answer_(std::move(answer)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || pipe(wake_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    path_ = ptsname(master_);
    thread_ = std::thread([this] { Serve(); });
}

PtyPeer::~PtyPeer() {
    // Any byte on the wake pipe makes Serve return, so join cannot hang on the endless poll.
    const char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
    close(master_);
    close(wake_[0]);
    close(wake_[1]);
}

void PtyPeer::Serve() {
    std::vector<uint8_t> request;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        uint8_t byte = 0;
        // EIO while no one holds the slave side open: wait for the next poll.
        if (!(fds[0].revents & POLLIN) || read(master_, &byte, 1) != 1) {
            // Waits 1 ms so a hang-up without data does not spin.
            poll(nullptr, 0, 1);
            continue;
        }
        request.push_back(byte);
        // An RTU request is taken as exactly 8 bytes; an ASCII one ends at LF.
        const bool complete = ascii_ ? byte == '\n' : request.size() == 8;
        if (!complete) continue;
        ++requests_;
        const std::vector<uint8_t> reply = answer_(request);
        request.clear();
        if (!reply.empty()) (void)!write(master_, reply.data(), reply.size());
    }
}

}  // namespace vantaro
