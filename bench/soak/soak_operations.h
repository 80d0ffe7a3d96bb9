#pragma once

#include <atomic>
#include <chrono>
#include <random>
#include <string>

#include "files/file_import.h"
#include "files/param_download.h"
#include "params/param_value_table.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"
#include "soak_figures.h"
#include "soak_ui.h"
#include "window_thread.h"

namespace vantaro::soak {

using Steady = std::chrono::steady_clock;

// The operations that hold the operation flag, one after the other as the person does them:
// page fetches of a random group and parameter writes with read-back on the page drive, an
// upload and then a download of that file into the same drive, the dropped drive deleted and
// found again, and whatever a lost drive needs to be found and watched again. What each
// reports as good is compared with what the drive holds. Runs on a thread of its own and acts
// through the window thread.
class OperationsDriver {
  public:
    OperationsDriver(AppContext& app, SoakUi& ui, WindowThread& window, sim::SimBus& bus,
                     Figures& figures, const std::string& folder, unsigned seed);
    OperationsDriver(const OperationsDriver&) = delete;
    OperationsDriver& operator=(const OperationsDriver&) = delete;

    // Finds the drives and puts them on the page and the monitor.
    void FindDrives();
    // Operations until the time is up; the last one is let end.
    void Run(Steady::time_point end);
    // Waits until no operation holds the flag; false (a failure) after the limit.
    bool WaitForNoOperation(std::chrono::seconds limit);

  private:
    void Repair();
    // "增加节点" over the addresses; the types found are checked.
    void Discover(uint8_t start, uint8_t end);
    void SwitchPageAndMonitor();
    void FetchRandomGroup();
    void WriteParameter();
    void Upload();
    void Download();
    // Window thread: the download dialog, from its file to its exit.
    void RunImportDialog(FileImport& dialog);
    // Window thread, inside the download dialog: one download or comparison to its end.
    void RunImport(ParamDownload::Mode mode);
    void DropAndFind();
    // Window thread: a write reported failed, and whether the drive took it all the same.
    void NoteUnconfirmedWrite(const FunctionCodeTable& defs, int group, int position,
                              int32_t wanted);
    void Pause();
    // The steps of one round, in order, until the time is up.
    void Round(int round, Steady::time_point end);

    // Window thread: the listeners.
    void OnUploadFinished(bool written);
    void OnImportFinished(const DownloadSummary& summary);

    // Window thread: every value the table holds for the group, compared with the drive.
    void CheckGroup(const ParamValueTable& table, int group, uint8_t address, bool writableOnly,
                    const char* what);
    // The table's value of one parameter against the drive's register.
    void CheckValue(const ParamValueTable& table, int group, int position, uint8_t address,
                    const char* what);
    bool PageReady() const;
    // The page is ready and shows the group loaded.
    bool ShowsLoaded(int group) const;

    AppContext& app_;
    SoakUi& ui_;
    WindowThread& window_;
    sim::SimBus& bus_;
    Figures& figures_;
    const std::string folder_;
    std::mt19937 random_;
    // An operation held the flag past the limit: nothing more is started.
    std::atomic<bool> stuck_{false};

    // Window thread.
    ParamValueTable uploaded_;
    std::string uploadPath_;
    // The file of the last upload, until a download takes it.
    std::string downloadPath_;
    bool uploadRunning_ = false;
    bool importRunning_ = false;
    bool importEnded_ = false;
    ParamDownload::Mode importMode_ = ParamDownload::Mode::Download;
};

}  // namespace vantaro::soak
