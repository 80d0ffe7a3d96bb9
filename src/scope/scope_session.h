#pragma once

#include <string>
#include <vector>

#include "comm/clock.h"
#include "comm/task_class.h"
#include "scope/scope_sampler.h"

namespace vantaro {

class CCommEngine;
class NodeTable;
class Ui;

// What both scopes do alike: the drive they trace, their sampler and time base, stopping,
// closing only when idle, and the watch on their drive. Each opening starts it afresh.
class ScopeSession {
  public:
    int Node() const { return node_; }
    ScopeSampler& Sampler() { return sampler_; }
    const ScopeSampler& Sampler() const { return sampler_; }
    bool Running() const { return sampler_.Running(); }
    int TimeBaseIndex() const { return timeBase_; }

    // Applies at the next start.
    void OnTimeBase(int index) { timeBase_ = index; }
    // "停止" and "暂停": the view goes back to the oldest samples.
    void OnStop() { sampler_.Stop(true); }
    // Every second: true when the scope must close, its drive being gone. One that was
    // sampling stops and stays open with its history.
    bool OnTimer();
    // "关闭 " and "关闭": false (ignored) while sampling.
    bool OnClose() const { return !Running(); }
    // The close box or Escape: sampling stops first, and the scope closes.
    void OnDismiss();
    void OnScroll(ScrollAction action, int32_t thumb) { sampler_.Scroll(action, thumb); }

  protected:
    ScopeSession(CCommEngine& engine, NodeTable& nodes, Ui& ui, Clock& clock, TaskClass taskClass,
                 int channels);

    // The common part of an opening: sampling stopped, the node, the default time base.
    void Begin(int node);
    void StartSampling(const std::vector<ScopeSource>& sources, const char* failureMessage);
    // "导出数据": asks for a file and writes the text into it; says so on failure.
    void SaveCsv(const std::string& text);

    Ui& ui_;
    ScopeSampler sampler_;

  private:
    NodeTable& nodes_;
    int node_ = 0;
    int timeBase_ = kDefaultTimeBase;
    bool keptAfterLoss_ = false;
};

}  // namespace vantaro
