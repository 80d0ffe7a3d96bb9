#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "files/param_block_reader.h"

namespace vantaro {

// The start of the message for a file the upload could not write at all.
inline constexpr const char* kUploadPathRefused = "文件保存路径不可用";

class CCommEngine;
class CProgressDlg;
class NodeCommands;
class NodeTable;
class ParamValueTable;
class ProgressOwner;
class Ui;

// "上传到上位机": saves every parameter of the page's drive into a parameter file. Groups the
// page has loaded are taken as they are, the others read from the drive block by block; the
// file is written on the window thread once the last value is in. The window and vantaro-cli
// both run it; public members run on the window thread.
class ParamUpload {
  public:
    ParamUpload(CCommEngine& engine, NodeTable& nodes, NodeCommands& commands,
                ParamValueTable& pageTable, ParamValueTable& transferTable, ProgressOwner& owner,
                CProgressDlg& progress, Ui& ui);
    ParamUpload(const ParamUpload&) = delete;
    ParamUpload& operator=(const ParamUpload&) = delete;

    // The command: the checks, the save dialog, then the upload.
    void OnUpload();

    // Told, on the window thread, when an upload that got past its dialog ends: true when the
    // file was written.
    void ListenFinished(std::function<void(bool written)> listener) {
        finished_ = std::move(listener);
    }

  private:
    bool WriteFile();
    void Finish(bool written);

    NodeTable& nodes_;
    NodeCommands& commands_;
    ParamValueTable& page_;
    ParamValueTable& transfer_;
    CProgressDlg& progress_;
    Ui& ui_;
    std::function<void(bool)> finished_;

    ParamBlockReader reader_;

    std::string path_;
    uint32_t driveType_ = 0;
};

}  // namespace vantaro
