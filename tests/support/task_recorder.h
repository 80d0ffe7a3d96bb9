/*
 * Gathers the replies that completions deliver, so a test can check the node, function, register,
 * value and result of each finished task. Tagged hands out a completion tied to Record with a tag,
 * and Owner names this same recorder as the owner of those tasks. Calls and CallsFor read back a
 * copy, and the mutex guards calls_ between recording and reading.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "comm/task_completion.h"

namespace vantaro {

// Collects completions; Tagged(tag) is a completion that records the tag with each reply.
class TaskRecorder {
  public:
    struct Call {
        uint32_t tag;
        uint8_t node;
        uint8_t function;
        uint16_t reg;
        int32_t value;
        int32_t result;
    };

    // The tag is stored with every reply this completion delivers, so replies from several
    // requests can be told apart afterwards.
    Completion Tagged(uint32_t tag = 0) { return Bind<&TaskRecorder::Record>(*this, tag); }
    // Whose tasks Tagged() makes: what DeleteTask names.
    TaskOwner Owner() { return OwnerOf<&TaskRecorder::Record>(*this); }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Filters a copy taken by Calls(), so the lock is held only while copying and not while
    // filtering.
    std::vector<Call> CallsFor(uint8_t node) const {
        std::vector<Call> selected;
        for (const Call& call : Calls()) {
            if (call.node == node) selected.push_back(call);
        }
        return selected;
    }

  private:
    // Appends in arrival order, so Calls() lists replies in the order Record ran.
    void Record(const uint32_t& tag, const Reply& reply) {
        std::lock_guard lock(mutex_);
        calls_.push_back({tag, reply.node, reply.function, reply.reg, reply.value, reply.result});
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace vantaro
