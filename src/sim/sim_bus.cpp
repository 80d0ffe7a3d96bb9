/*
 * Simulates a serial bus of drives. Start opens the line and launches one thread running Run,
 * which polls the line and an eventfd, feeds each byte to the framer and hands each complete frame
 * to Serve. Serve asks Plan what to send; Plan works under mutex_, while Serve waits and writes
 * without it, so other threads can inspect drives meanwhile. Calls from other threads only set
 * flags or touch nodes_ under mutex_ and poke the eventfd with Wake. The thread alone opens,
 * closes and reads the line, and reports back through changed_.
 */
#include "sim/sim_bus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "config/drive_types.h"
#include "sim/sim_request.h"

namespace vantaro::sim {

namespace {
constexpr uint8_t kBroadcast = 0;
// A master never pauses this long inside a request: what came before is noise.
constexpr int kPartialFrameSilenceMs = 100;
// A pseudo-terminal whose other side nobody holds open reports a hang-up until the tool
// opens it; look again after this long.
constexpr int kPeerAbsentRetryMs = 20;
// Lets the master's write complete, so that it sees the line drop while waiting for the
// answer, as when an adapter is pulled out in the middle of an exchange.
constexpr int kUnplugSettleMs = 100;
// Overlong replies are padded up to this many bytes before the line encoding is added.
constexpr size_t kOverlongBytes = 1100;
constexpr uint8_t kGarbageByte = 0xFF;
// Silence before a paced reply, in character times; 3.5 is the Modbus RTU inter-frame gap.
constexpr double kQuietCharacters = 3.5;
// Cap on requests_: older entries are dropped, but requestCount_ keeps counting all of them.
constexpr size_t kKeptRequests = 10000;

// Another address than the drive's own, still a valid drive address.
uint8_t OtherAddress(uint8_t address) {
    // Stays in 1..247 and differs from any valid address: 5 gives 6, and 247 wraps to 1.
    return static_cast<uint8_t>(address % kMaxSimulatedDrives + 1);
}

// Decides whether a request reaches reg, for injected exceptions; only reads and single writes can
// touch a register, and any other function touches none.
bool Touches(const SimRequest& request, uint16_t reg) {
    if (request.function == kReadHolding) {
        // Covers the half-open range of the read: start 100 with 3 words touches 100, 101 and 102.
        // The sum is done in int, so a range near 0xFFFF does not wrap.
        return reg >= request.address && reg < request.address + request.word;
    }
    // A parameter write may carry the do-not-store bit.
    return request.function == kWriteSingle &&
           (request.address == reg || (request.address & 0x7FFF) == reg);
}

// Splits a framed request into node, function and the words at byte offsets 2 and 4; function is 0
// for a one-byte frame. The raw bytes are kept for the request log.
SimRequest Decode(const std::vector<uint8_t>& frame) {
    SimRequest request;
    request.node = frame[0];
    request.function = frame.size() > 1 ? frame[1] : 0;
    request.address = FrameWord(frame, 2);
    request.word = FrameWord(frame, 4);
    request.frame = frame;
    return request;
}
}  // namespace

// The eventfd is created before the thread, which polls it, and the wait on serving_ means callers
// never race the thread's startup. On either failure the partly built bus is destroyed with no
// thread to join.
std::unique_ptr<SimBus> SimBus::Start(const SimLineOptions& options, SimLiveTables live,
                                      std::string& error, Clock* modelClock) {
    std::unique_ptr<SimBus> bus(new SimBus(options, std::move(live), modelClock));
    if (bus->line_.Open(options, error) != 0) return nullptr;
    bus->devicePath_ = bus->line_.DevicePath();
    bus->wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (bus->wakeFd_ < 0) {
        error = "eventfd failed";
        return nullptr;
    }
    bus->thread_ = std::thread(&SimBus::Run, bus.get());
    std::unique_lock lock(bus->mutex_);
    bus->changed_.wait(lock, [&] { return bus->serving_; });
    return bus;
}

SimBus::SimBus(const SimLineOptions& options, SimLiveTables live, Clock* modelClock)
    : options_(options),
      live_(std::move(live)),
      clock_(modelClock ? *modelClock : systemClock_),
      framer_(MakeRequestFramer(options.framing)) {}

// Sets stop_ first, then wakes the thread out of poll so it sees the flag and exits; the eventfd
// is closed only after join, since the thread still uses it.
SimBus::~SimBus() {
    stop_.store(true);
    if (thread_.joinable()) {
        Wake();
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Each drive keeps a reference to live_, a bus member declared before nodes_, so the tables
// outlive every drive.
int SimBus::AddDrive(const SimDriveSetup& setup) {
    if (setup.address < 1 || setup.address > kMaxSimulatedDrives) return -1;
    if (setup.driveType >= static_cast<uint32_t>(kDriveTypeCount)) return -1;
    std::lock_guard lock(mutex_);
    if (nodes_.count(setup.address) != 0) return -1;
    nodes_[setup.address].drive = std::make_unique<SimDrive>(setup, live_, clock_.Now());
    return 0;
}

// Resets both counters, so answerRequests and badChecksumEvery count from the moment the new
// faults apply.
int SimBus::SetFaults(uint8_t address, const SimFaults& faults) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(address);
    if (node == nodes_.end()) return -1;
    node->second.faults = faults;
    node->second.requests = 0;
    node->second.replies = 0;
    return 0;
}

// Runs under the mutex, so it never overlaps Plan executing a request on the same drive.
std::optional<uint16_t> SimBus::ReadRegister(uint8_t address, uint16_t reg) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(address);
    if (node == nodes_.end()) return std::nullopt;
    return node->second.drive->Peek(reg, clock_.Now());
}

int SimBus::SetRegister(uint8_t address, uint16_t reg, uint16_t value) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(address);
    if (node == nodes_.end()) return -1;
    return node->second.drive->Poke(reg, value, clock_.Now()) ? 0 : -1;
}

std::optional<uint16_t> SimBus::StoredValue(uint8_t address, uint16_t reg) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(address);
    if (node == nodes_.end()) return std::nullopt;
    return node->second.drive->StoredValue(reg);
}

std::optional<bool> SimBus::IsLocked(uint8_t address) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(address);
    if (node == nodes_.end()) return std::nullopt;
    return node->second.drive->Locked();
}

std::vector<SimRequest> SimBus::Requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

// Counts requests since the start rather than requests_.size(), which stops growing at the cap;
// Plan notifies changed_ after each.
bool SimBus::WaitForRequests(uint64_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requestCount_ >= count; });
}

void SimBus::SetTrace(std::FILE* out) {
    std::lock_guard lock(mutex_);
    trace_ = out;
}

// Only sets a flag and wakes the thread; waiting on changed_ releases the mutex so the thread can
// take it, and the wait ends when CloseLine sets lineClosed_.
void SimBus::Unplug() {
    std::unique_lock lock(mutex_);
    unplugWanted_ = true;
    Wake();
    changed_.wait(lock, [this] { return lineClosed_; });
}

// ReopenLine clears replugWanted_ whether or not the open worked; lineClosed_ still true
// afterwards means it failed.
int SimBus::Replug(std::string& error) {
    std::unique_lock lock(mutex_);
    replugWanted_ = true;
    Wake();
    changed_.wait(lock, [this] { return !replugWanted_; });
    error = replugError_;
    return lineClosed_ ? -1 : 0;
}

std::string SimBus::DevicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

// The line is the bus thread's: it opens it again itself.
void SimBus::ReopenLine() {
    std::string error;
    // An already open line is kept as it is, leaving error empty; otherwise a new open gives a new
    // device path. replugError_ is overwritten on each attempt.
    const bool opened = line_.IsOpen() || line_.Open(options_, error) == 0;
    std::lock_guard lock(mutex_);
    if (opened) {
        devicePath_ = line_.DevicePath();
        lineClosed_ = false;
    }
    replugError_ = error;
    replugWanted_ = false;
    changed_.notify_all();
}

// Any number of wakes before a drain collapse into one readable event.
void SimBus::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

// One read resets the counter to zero; the descriptor is nonblocking, so the read returns at once
// when nothing is pending.
void SimBus::DrainWake() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
}

// Leaving the event pending lets the main loop in Run still see it and act on the flag that caused
// it.
bool SimBus::WaitWake(int ms) {
    pollfd pfd{wakeFd_, POLLIN, 0};
    return ::poll(&pfd, 1, ms) > 0;
}

// Closes outside the mutex, then publishes lineClosed_ so Unplug and Replug waiters wake.
void SimBus::CloseLine() {
    line_.Close();
    std::lock_guard lock(mutex_);
    lineClosed_ = true;
    changed_.notify_all();
}

void SimBus::Run() {
    {
        std::lock_guard lock(mutex_);
        serving_ = true;
        changed_.notify_all();
    }
    while (!stop_.load()) {
        bool unplug = false;
        bool replug = false;
        {
            std::lock_guard lock(mutex_);
            // Takes unplugWanted_ and clears it in one step; replugWanted_ stays set until
            // ReopenLine finishes, since Replug waits for it to clear.
            std::swap(unplug, unplugWanted_);
            replug = replugWanted_;
        }
        if (unplug && line_.IsOpen()) CloseLine();
        if (replug) ReopenLine();
        // With no line there is nothing to poll but the wake event, so block until a caller wants
        // something.
        if (!line_.IsOpen()) {
            WaitWake(-1);
            DrainWake();
            continue;
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {line_.Fd(), POLLIN, 0}};
        // A timeout is needed only while half a frame is buffered: 100 ms of silence then ends it
        // through OnSilence.
        const int timeout = framer_->HasPartialFrame() ? kPartialFrameSilenceMs : -1;
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        // Wake takes priority over line data: the loop restarts to handle flags or stop before
        // reading more.
        if (fds[0].revents & POLLIN) {
            DrainWake();
            continue;
        }
        if (ready == 0) {
            if (framer_->OnSilence()) Serve(framer_->Frame());
            continue;
        }
        if (fds[1].revents & POLLIN) {
            uint8_t chunk[256];
            const ssize_t got = ::read(line_.Fd(), chunk, sizeof chunk);
            if (got > 0) {
                // Echo sends the received bytes back before framing, so the master reads back what
                // it wrote.
                if (options_.echo) line_.Write({chunk, chunk + got}, options_.pace, stop_);
                // stop_ is checked per byte because Serve may wait or write for a while on each
                // frame.
                for (ssize_t i = 0; i < got && !stop_.load(); ++i) {
                    if (framer_->Take(chunk[i])) Serve(framer_->Frame());
                }
                continue;
            }
        }
        // Nobody holds the other side open yet (or any more): wait for the tool to open it.
        WaitWake(kPeerAbsentRetryMs);
    }
}

// The request is traced before Plan, so unanswered requests appear too.
void SimBus::Serve(const std::vector<uint8_t>& frame) {
    Trace("rx", frame);
    const std::optional<Answer> answer = Plan(frame);
    if (!answer) return;
    if (answer->unplug) {
        WaitWake(kUnplugSettleMs);
        CloseLine();
        return;
    }
    // A wake during the delay drops the reply, letting stop, unplug or replug take effect without
    // sending.
    if (answer->delayMs > 0 && WaitWake(answer->delayMs)) return;
    if (options_.pace) {
        // Rounds the gap up to whole milliseconds: with 1000 µs per character, 3500 µs becomes 4
        // ms.
        const int quietMicros = static_cast<int>(kQuietCharacters * line_.CharacterMicros());
        if (WaitWake((quietMicros + 999) / 1000)) return;
    }
    Trace("tx", answer->frame);
    line_.Write(answer->bytes, options_.pace, stop_);
}

// Every decoded frame is logged before any check, including broadcasts and frames for absent
// nodes. Faults are checked in order: unplug, silence, then the answer quota; with answerRequests
// 2 the first two requests get replies and later ones none.
std::optional<SimBus::Answer> SimBus::Plan(const std::vector<uint8_t>& frame) {
    std::lock_guard lock(mutex_);
    const SimRequest request = Decode(frame);
    requests_.push_back(request);
    if (requests_.size() > kKeptRequests) requests_.pop_front();
    ++requestCount_;
    changed_.notify_all();
    // Drops the address byte, giving the drive the function code and data.
    const std::vector<uint8_t> pdu(frame.begin() + 1, frame.end());
    const Clock::TimePoint now = clock_.Now();
    if (request.node == kBroadcast) {
        // Every drive takes a broadcast write; nobody answers.
        if (request.function == kWriteSingle) {
            for (auto& [address, node] : nodes_)
                node.drive->Execute(pdu, now);
        }
        return std::nullopt;
    }
    const auto found = nodes_.find(request.node);
    if (found == nodes_.end()) return std::nullopt;
    Node& node = found->second;
    const SimFaults& faults = node.faults;
    ++node.requests;
    if (faults.unplugOnRequest) return Answer{{}, {}, 0, true};
    if (faults.silent) return std::nullopt;
    if (faults.answerRequests >= 0 && node.requests > faults.answerRequests) return std::nullopt;

    std::vector<uint8_t> reply{faults.wrongAddress ? OtherAddress(request.node) : request.node};
    std::vector<uint8_t> body;
    // The map is walked in ascending register order, and the first register the request touches
    // decides the exception code.
    for (const auto& [reg, code] : faults.exceptions) {
        if (Touches(request, reg)) {
            body = {static_cast<uint8_t>(request.function | 0x80), code};
            break;
        }
    }
    // A refused request changes nothing in the drive.
    if (body.empty()) body = node.drive->Execute(pdu, now);
    reply.insert(reply.end(), body.begin(), body.end());
    // Pads with the low byte of each position until the reply holds 1100 bytes.
    if (faults.overlongReply) {
        for (size_t i = reply.size(); i < kOverlongBytes; ++i)
            reply.push_back(static_cast<uint8_t>(i));
    }
    ++node.replies;
    // replies counts every answer, exceptions included: with badChecksumEvery 3, the third, sixth
    // and later multiples carry a bad check.
    const bool corrupt = faults.badChecksumEvery > 0 && node.replies % faults.badChecksumEvery == 0;
    Answer answer;
    // Garbage goes ahead of the encoded reply; a negative count is taken as none.
    answer.bytes.assign(static_cast<size_t>(std::max(faults.garbageBytes, 0)), kGarbageByte);
    const std::vector<uint8_t> line = ReplyLineBytes(options_.framing, reply, corrupt);
    answer.bytes.insert(answer.bytes.end(), line.begin(), line.end());
    // frame keeps the unencoded reply for tracing, while bytes is what reaches the line.
    answer.frame = std::move(reply);
    answer.delayMs = faults.replyDelayMs;
    return answer;
}

// Copies trace_ under the mutex and prints without it, one line per frame: the direction, then
// each byte in hex.
void SimBus::Trace(const char* direction, const std::vector<uint8_t>& bytes) {
    std::FILE* out = nullptr;
    {
        std::lock_guard lock(mutex_);
        out = trace_;
    }
    if (out == nullptr) return;
    std::fprintf(out, "%s", direction);
    for (const uint8_t byte : bytes)
        std::fprintf(out, " %02X", byte);
    std::fprintf(out, "\n");
    std::fflush(out);
}

}  // namespace vantaro::sim
