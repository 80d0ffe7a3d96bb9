/*
 * Keeps the bar's range and position whether or not the window is open, drawing them only while it
 * is; a mutex guards the operation flag.
 */
#include "base/progress_dlg.h"

#include <algorithm>

namespace vantaro {

namespace {
constexpr int kMaxRange = 65535;
}

void CProgressDlg::Open() {
    if (open_) return;
    window_.Open();
    open_ = true;
}

void CProgressDlg::Begin(int range) {
    // Ranges below 0 or above 65535 are clamped, and the position restarts at 0.
    range_ = std::clamp(range, 0, kMaxRange);
    position_ = 0;
    if (open_) window_.ShowBar(range_, position_);
}

void CProgressDlg::SetPosition(int position) {
    position_ = std::clamp(position, 0, range_);
    if (open_) window_.ShowBar(range_, position_);
}

void CProgressDlg::Step() {
    // Stops at the range, so extra steps leave the bar full.
    if (position_ >= range_) return;
    ++position_;
    if (open_) window_.ShowBar(range_, position_);
}

void CProgressDlg::SetTitle(const char* text) {
    if (text != nullptr && open_) window_.ShowTitle(text);
}

void CProgressDlg::SetText(const char* text) {
    if (text != nullptr && open_) window_.ShowText(text);
}

void CProgressDlg::Close() {
    if (!open_) return;
    window_.Close();
    open_ = false;
}

bool CProgressDlg::TryBeginOperation() {
    std::lock_guard lock(operationLock_);
    // Test and set under one lock, so of two threads starting at once only one gets true.
    if (operationInProgress_) return false;
    operationInProgress_ = true;
    return true;
}

void CProgressDlg::EndOperation() {
    std::lock_guard lock(operationLock_);
    operationInProgress_ = false;
}

bool CProgressDlg::OperationInProgress() const {
    std::lock_guard lock(operationLock_);
    return operationInProgress_;
}

}  // namespace vantaro
