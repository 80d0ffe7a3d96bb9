#pragma once

#include <cstdint>
#include <functional>

#include "base/progress_owner.h"
#include "comm/task_class.h"
#include "comm/task_completion.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class NodeTable;
class Ui;

// A "密码锁定" box: a click unlocks a node believed locked (after the password dialog) and
// locks one believed unlocked, holding the operation flag until the drive has answered.
// The control panel and the download dialog each have one, in their own task class.
class LockToggle {
  public:
    LockToggle(CCommEngine& engine, NodeTable& nodes, CProgressDlg& progress, Ui& ui,
               TaskClass taskClass);
    LockToggle(const LockToggle&) = delete;
    LockToggle& operator=(const LockToggle&) = delete;

    // Told on the window thread after a lock or unlock has changed a node's flag.
    void ListenChanged(std::function<void(int node, bool locked)> listener) {
        changed_ = std::move(listener);
    }

    // Window thread: nothing while another operation runs or without a node.
    void Toggle(int node);

  private:
    struct LockContext {
        uint8_t unlock;
    };

    void OnDone(const LockContext& lock, const Reply& reply);

    CCommEngine& engine_;
    NodeTable& nodes_;
    CProgressDlg& progress_;
    Ui& ui_;
    ProgressOwner owner_;
    TaskClass taskClass_;
    std::function<void(int, bool)> changed_;
};

}  // namespace vantaro
