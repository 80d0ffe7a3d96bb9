/*
 * Any thread writes texts and message slots under textLock_; each post queues a lambda through the
 * Ui that later runs the matching handler on the window thread, which reads the stored texts and
 * drives the progress object.
 */
#include "base/progress_owner.h"

#include "base/fixed_text.h"
#include "base/ui.h"

namespace vantaro {

namespace {
constexpr size_t kProgressTitleBytes = 99;
constexpr size_t kTextBytes = 199;
constexpr size_t kMessageBytes = 99;
}  // namespace

void ProgressOwner::SetProgressTitle(const std::string& text) {
    std::lock_guard lock(textLock_);
    title_ = FitFixedText(text, kProgressTitleBytes);
}

void ProgressOwner::SetProgressText(const std::string& text) {
    std::lock_guard lock(textLock_);
    text_ = FitFixedText(text, kTextBytes);
}

std::string ProgressOwner::ProgressTitle() const {
    std::lock_guard lock(textLock_);
    return title_;
}

std::string ProgressOwner::ProgressText() const {
    std::lock_guard lock(textLock_);
    return text_;
}

int ProgressOwner::PutMessage(const std::string& text) {
    std::lock_guard lock(textLock_);
    for (int i = 0; i < kMessageSlots; ++i) {
        if (slots_[i].used.load() != 0) continue;
        slots_[i].text = FitFixedText(text, kMessageBytes);
        slots_[i].used.store(1);
        return i;
    }
    return -1;
}

void ProgressOwner::PostBegin(int range) {
    // The lambda captures this, so the owner must outlive every post it makes.
    ui_.post([this, range] { OnProgressBegin(range); });
}

void ProgressOwner::PostEnd(std::function<void()> continuation) {
    ui_.post([this, continuation = std::move(continuation)] { OnProgressEnd(continuation); });
}

void ProgressOwner::PostUpdate(uint32_t wParam, uint32_t lParam) {
    ui_.post([this, wParam, lParam] { OnProgressUpdate(wParam, lParam); });
}

void ProgressOwner::PostShowMessage(int slot) {
    ui_.post([this, slot] { OnShowMessage(slot); });
}

void ProgressOwner::OnProgressBegin(int range) {
    progress_.Open();
    progress_.Begin(range);
    progress_.SetTitle(ProgressTitle().c_str());
    progress_.SetText(ProgressText().c_str());
}

void ProgressOwner::OnProgressEnd(const std::function<void()>& continuation) {
    progress_.Close();
    if (continuation) continuation();
}

void ProgressOwner::OnProgressUpdate(uint32_t wParam, uint32_t lParam) {
    if (!progress_.IsOpen()) return;
    // The low half of lParam asks for the text, the high half for a bar move; a nonzero low half
    // of wParam steps, otherwise its high half is the position. PostTextAndPosition(30) sends
    // wParam 0x1E0000 and lParam 0x10001: the text refreshes and the bar goes to 30.
    if ((lParam & 0xFFFF) != 0) progress_.SetText(ProgressText().c_str());
    if ((lParam >> 16) != 0) {
        if ((wParam & 0xFFFF) != 0) {
            progress_.Step();
        } else {
            progress_.SetPosition(static_cast<int>(wParam >> 16));
        }
    }
}

void ProgressOwner::OnShowMessage(int slot) {
    // A -1 from a full PutMessage lands here and is dropped.
    if (slot < 0 || slot >= kMessageSlots) return;
    std::string text;
    {
        std::lock_guard lock(textLock_);
        text = slots_[slot].text;
    }
    ui_.message(text);
    // The slot is freed only after message returns, so it cannot be reused while its text is
    // shown.
    slots_[slot].used.store(0);
}

}  // namespace vantaro
