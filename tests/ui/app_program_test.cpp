/*
 * Runs the built program as a child process and checks its exit status, standard output and
 * standard error for --help, for an unknown option and for a start with no display.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_program.h"

namespace vantaro {

namespace {

TEST(AppProgram, HelpPrintsTheUsageAndSucceeds) {
    const ProgramRun run = RunProgram(VANTARO_APP_PATH, {"--help"});
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 is 0 only when the output begins with the usage line.
    EXPECT_EQ(run.out.rfind("usage: vantaro ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--simulate"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(AppProgram, UnknownOptionFailsWithTheUsage) {
    const ProgramRun run = RunProgram(VANTARO_APP_PATH, {"--frobnicate"});
    // A usage error exits with 2, which keeps it apart from the status 1 of the failed start
    // below.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("vantaro: unknown option --frobnicate\nusage: vantaro ", 0), 0u)
        << run.err;
}

TEST(AppProgram, WithoutADisplayOneLineNamesTheVirtualOne) {
    // This process runs on the offscreen platform; the program must not see it.
    const std::string platform =
        std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM") : "";
    // Clearing all three variables leaves the child no display to find. The platform variable is
    // set back right after the run so that later tests in this process keep the offscreen
    // platform.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        ::unsetenv(name);
    const ProgramRun run = RunProgram(VANTARO_APP_PATH, {"--simulate"});
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vantaro: no display to open the window on; on a machine without one, try the "
              "tool with `xvfb-run ./run.sh`\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace

}  // namespace vantaro
