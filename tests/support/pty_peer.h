#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {

// An RTU drive's answer to a read: each register holds its own address.
std::vector<uint8_t> AnswerReadsWithAddresses(const std::vector<uint8_t>& frame);

// A scripted Modbus slave on the master side of a pseudo-terminal. The code under test opens
// DevicePath(). Each complete request (8 bytes in RTU, up to LF in ASCII) is handed to the
// answer function, whose bytes are written back as they are.
class PtyPeer {
  public:
    using Answer = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

    PtyPeer(bool ascii, Answer answer);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& DevicePath() const { return path_; }
    int Requests() const { return requests_.load(); }

  private:
    void Serve();

    bool ascii_;
    Answer answer_;
    int master_ = -1;
    int wake_[2] = {-1, -1};
    std::string path_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace vantaro
