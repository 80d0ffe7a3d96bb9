/*
 * Carries out the steps both scopes share on top of their sampler: opening, starting at the chosen
 * time base, the once-a-second check on the drive, dismissal and saving an export. Begin stops any
 * sampling and resets the node, the time base and the kept-after-loss flag.
 */
#include "scope/scope_session.h"

#include "base/format_text.h"
#include "base/ui.h"
#include "files/atomic_file.h"
#include "scope/scope_gate.h"

namespace vantaro {

ScopeSession::ScopeSession(CCommEngine& engine, NodeTable& nodes, Ui& ui, Clock& clock,
                           TaskClass taskClass, int channels)
    : ui_(ui), sampler_(engine, ui, clock, taskClass, channels), nodes_(nodes) {}

void ScopeSession::Begin(int node) {
    sampler_.Stop(false);
    node_ = node;
    timeBase_ = kDefaultTimeBase;
    keptAfterLoss_ = false;
}

void ScopeSession::StartSampling(const std::vector<ScopeSource>& sources,
                                 const char* failureMessage) {
    sampler_.Start(sources, TimeBaseMs(timeBase_), failureMessage);
}

bool ScopeSession::OnTimer() {
    // A drive lost while sampling sets keptAfterLoss_ and returns false, so later ticks return at
    // once. An idle scope stops without scrolling and returns true on every tick until it closes.
    if (!ScopeNodeGone(nodes_, node_) || keptAfterLoss_) return false;
    // Lost while sampling, the history stays on the screen until the scope is closed by hand.
    keptAfterLoss_ = Running();
    sampler_.Stop(keptAfterLoss_);
    return !keptAfterLoss_;
}

void ScopeSession::OnDismiss() {
    if (Running()) sampler_.Stop(false);
}

void ScopeSession::SaveCsv(const std::string& text) {
    const auto path = ui_.saveFileName("CSV文件(*.csv)|*.csv||", "csv", "");
    if (!path) return;
    if (const auto failure = WriteFileAtomically(*path, text))
        ui_.message(FormatText("导出数据失败, 错误原因码为[0X%X]", failure->error));
}

}  // namespace vantaro
