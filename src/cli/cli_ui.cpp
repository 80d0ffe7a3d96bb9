/*
 * Answers the tool's Ui calls without a window. Messages and status lines go to stderr, and
 * questions are matched by their text against the answers from the command line. Work posted from
 * other threads is queued under a mutex until the command's thread drains it in RunUntil.
 */
#include "cli/cli_ui.h"

#include <unistd.h>

#include <chrono>

#include "base/channel_selection.h"

namespace vantaro {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

CliUi::CliUi(Answers answers) : answers_(std::move(answers)) {}

void CliUi::message(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void CliUi::status(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Questions are recognised by text: the on-line prompt by its ending, unlocking by a substring,
// and the every-drive prompt by its start. Any other question is printed and refused.
bool CliUi::ask(const std::string& text) {
    if (EndsWith(text, "是否要设置在线状态?")) return true;
    if (text.find("锁定") != std::string::npos) return answers_.password.has_value();
    if (text.rfind("将向所有变频器发送", 0) == 0 && answers_.toEveryDrive) return true;
    std::fprintf(stderr, "%s\n", text.c_str());
    return false;
}

void CliUi::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    posted_.notify_one();
}

bool CliUi::askNodeRange(NodeRange& range) {
    if (!answers_.nodeRange) return false;
    range = *answers_.nodeRange;
    return true;
}

// Each wanted value is selected wherever the shown items carry it; a value that is not offered is
// skipped without error, and the result is true whenever any value was wanted.
bool CliUi::selectChannels(ChannelSelection& selection) {
    if (answers_.selection.empty()) return false;
    selection.Start();
    for (uint32_t value : answers_.selection) {
        for (int index : selection.ShownItems()) {
            if (selection.ItemAt(index).value != value) continue;
            selection.SelectOffered(index);
            selection.AddSelected(*this);
        }
    }
    return true;
}

bool CliUi::RunUntil(const std::function<bool()>& done, int limitMs) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            // done is tested only when the queue is empty, so everything already posted runs
            // before a true return. Each wait is capped at 50 ms, so done is polled again even
            // without a post.
            if (queue_.empty()) {
                if (done()) return true;
                if (posted_.wait_until(lock,
                                       std::min(limit, std::chrono::steady_clock::now() +
                                                           std::chrono::milliseconds(50)),
                                       [this] { return !queue_.empty(); })) {
                    continue;
                }
                if (std::chrono::steady_clock::now() >= limit) return false;
                continue;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so the work may itself post.
        next();
    }
}

void CliUi::ProgressLines::ShowText(const std::string& text) {
    if (::isatty(STDERR_FILENO)) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace vantaro
