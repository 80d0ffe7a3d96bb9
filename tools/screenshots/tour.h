#pragma once

#include <string>

namespace vantaro {

class AppContext;
class Camera;
class CMainFrame;
class QtUi;

// Walks through the tasks of the user guide on the real window, as a person would, and takes
// the pictures on the way. The line must be the default simulated one, drive 5 locked with
// the given password.
class Tour {
  public:
    Tour(AppContext& app, QtUi& ui, CMainFrame& frame, Camera& camera, std::string scratch,
         int password);

    void Run();

  private:
    void Connect();
    void FindDrives();
    void SaveParameterSet();
    void ChangeParameter();
    void CompareAndRestore();
    void RunDrives();
    void Scopes();
    void Log();
    void Unlock();

    void Trigger(int command);
    bool Idle() const;
    void WaitIdle(const char* what);
    // The progress window once its bar has gone a third of the way.
    void ShootProgress(const std::string& name);
    void SetControlTarget(int node);
    // Drive 1 runs steadily, ramps to a stop and runs up again, for the scopes to trace.
    void RampStopAndRunAgain();

    AppContext& app_;
    QtUi& ui_;
    CMainFrame& frame_;
    Camera& camera_;
    std::string scratch_;  // a folder for the files the tasks write
    int password_;
};

}  // namespace vantaro
