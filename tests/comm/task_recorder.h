/*
 * Completion callbacks may arrive from another thread, so each is appended under the mutex and
 * readers get copies rather than the live vector. Callback turns context 1 back into the
 * recorder's own pointer, so the recorder must outlive every task that can still complete.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "comm/comm_task.h"

// Collects completions. Pass Context() as context 1 and Callback as the task callback.
class TaskRecorder {
  public:
    struct Call {
        uintptr_t context2;
        uint8_t node;
        uint8_t function;
        uint16_t reg;
        int32_t value;
        int32_t result;
    };

    static void Callback(uintptr_t context1, uintptr_t context2, uint8_t node, uint8_t function,
                         uint16_t reg, int32_t value, int32_t result) {
        auto* self = reinterpret_cast<TaskRecorder*>(context1);
        std::lock_guard lock(self->mutex_);
        self->calls_.push_back({context2, node, function, reg, value, result});
    }

    uintptr_t Context() { return reinterpret_cast<uintptr_t>(this); }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::vector<Call> CallsFor(uint8_t node) const {
        std::vector<Call> selected;
        // Filters a snapshot taken by Calls, so the lock is not held while selecting.
        for (const Call& call : Calls()) {
            if (call.node == node) selected.push_back(call);
        }
        return selected;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};
