#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "comm/task_class.h"
#include "comm/task_completion.h"
#include "files/param_block.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class ParamValueTable;
class ProgressOwner;

// Reads from a drive every parameter of a table's groups not loaded yet, in blocks of up to 16
// consecutive registers, a register that fails locally read again up to three times, with the
// progress window per group. The upload and the download both read this way. Start runs on
// the window thread; completions on the communication thread.
class ParamBlockReader {
  public:
    // addFailed: the message, with group and position, when a retry cannot be queued.
    ParamBlockReader(CCommEngine& engine, TaskClass taskClass, ParamValueTable& table,
                     ProgressOwner& owner, CProgressDlg& progress, const char* addFailed);
    ParamBlockReader(const ParamBlockReader&) = delete;
    ParamBlockReader& operator=(const ParamBlockReader&) = delete;

    // With the operation flag held. Once every block is in, the progress window closes and
    // read runs on the window thread, the flag still held. A failure closes it and runs
    // failed there, the flag released and the message posted.
    void Start(uint8_t node, std::function<void()> read, std::function<void()> failed);
    // The drive refused a read as locked: the read ends with its own message and this, on the
    // communication thread. Without it, that refusal is a failure like any other.
    void OnLocked(std::function<void()> locked) { locked_ = std::move(locked); }
    // Parameters read by the last Start.
    int Read() const { return read_; }

  private:
    struct BlockReply {
        uint8_t group;
        uint8_t last;
        uint8_t count;
        uint8_t retry;
    };

    bool AddBlock(const ParamBlock& block);
    void BeginGroupProgress(int group);
    void OnReply(const BlockReply& block, const Reply& reply);
    void OnBlockDone(const BlockReply& block);
    // A reply of a failed block came in; the last one ends the read with the message.
    void CountFailedReply(const BlockReply& block, const std::string& message);
    void Fail();
    // The block's last parameter as the messages name it.
    int SubCode(const BlockReply& block) const;

    CCommEngine& engine_;
    const TaskClass taskClass_;
    ParamValueTable& table_;
    ProgressOwner& owner_;
    CProgressDlg& progress_;
    const char* const addFailed_;
    std::function<void()> locked_;

    uint8_t node_ = 0;
    std::function<void()> whenRead_;
    std::function<void()> whenFailed_;
    // The current block's replies: completions only, one block at a time.
    int read_ = 0;
    int received_ = 0;
    bool failed_ = false;
    int32_t lastError_ = 0;
};

}  // namespace vantaro
