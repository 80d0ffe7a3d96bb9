#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/task_completion.h"
#include "files/param_block_reader.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class NodeTable;
class ParamValueTable;
class ProgressOwner;
class Ui;

// A parameter whose value in the file is not the drive's.
struct ParamDifference {
    int group = 0;
    int position = 0;
    int32_t drive = 0;
    int32_t file = 0;
    // Only read level 0 is ever written.
    bool written = false;
    bool operator==(const ParamDifference&) const = default;
};

// Every difference of the parameters read, read levels 0 and 1, in order.
std::vector<ParamDifference> ListDifferences(const ParamValueTable& file,
                                             const ParamValueTable& drive);

// How a download or a comparison ended.
struct DownloadSummary {
    bool completed = false;  // every phase ran to its end
    int read = 0;            // parameters read from the drive
    std::vector<ParamDifference> differences;
    std::vector<ParamDifference> writes;  // written, in order, drive value as it was before
    // A write was sent: the drive may hold file values even when none was confirmed.
    bool writeSent = false;
};

// The download of a file table into a drive, and the comparison that stops after reading:
// the read phase in blocks of task class 5, then the write phase of every read level 0
// parameter that differs. Public members run on the window thread; completions run on the
// communication thread, talk to the window through the progress owner, and never wait.
class ParamDownload {
  public:
    enum class Mode { Download, Compare };

    ParamDownload(CCommEngine& engine, NodeTable& nodes, const ParamValueTable& file,
                  ParamValueTable& transfer, ProgressOwner& owner, CProgressDlg& progress, Ui& ui);
    ParamDownload(const ParamDownload&) = delete;
    ParamDownload& operator=(const ParamDownload&) = delete;

    // Called with the operation flag held, the transfer table cleared and bound like the file
    // table. A first block that cannot be queued ends it at once, the flag released.
    void Start(uint8_t node, Mode mode);

    // Window thread, once the operation has ended and its progress window closed.
    void ListenFinished(std::function<void(const DownloadSummary&)> listener) {
        finished_ = std::move(listener);
    }
    // Posted to the window thread when the read phase finds the drive locked (its flag is
    // set by then).
    void ListenLocked(std::function<void()> listener) { locked_ = std::move(listener); }

  private:
    // The write of one difference of the summary's list.
    struct WriteContext {
        uint16_t index;
        uint8_t retry;
    };

    void AfterRead();
    void BeginWriteProgress(const char* title, int group);
    // The first difference from index on that a download writes, or the list's size.
    size_t NextWrite(size_t from) const;
    void StartWrites();
    bool AddWrite(size_t index, uint8_t retry);
    void OnWriteReply(const WriteContext& write, const Reply& reply);
    // From a completion: closes the progress window, then tells the listener.
    void End(bool completed);
    void Finish(bool completed);
    // A parameter as the messages name it.
    int SubCode(int group, int position) const;

    CCommEngine& engine_;
    NodeTable& nodes_;
    const ParamValueTable& file_;
    ParamValueTable& transfer_;
    ProgressOwner& owner_;
    CProgressDlg& progress_;
    Ui& ui_;
    std::function<void(const DownloadSummary&)> finished_;
    std::function<void()> locked_;

    ParamBlockReader reader_;

    uint8_t node_ = 0;
    Mode mode_ = Mode::Download;
    // Changed by the window thread before an operation and by its completions during it.
    DownloadSummary summary_;
};

}  // namespace vantaro
