/*
 * Tests FindDeviceHolder on an ordinary file in a per-process temporary folder and on a symbolic
 * link to it. A child process from HoldingProcess opens the file, with or without an exclusive
 * flock, and the lookup must report its pid and program name through either path. With no holder,
 * or for a missing path, it must return nothing.
 */
#include "base/device_holder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "holding_process.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

class DeviceHolderTest : public ::testing::Test {
  protected:
    // Each test gets a fresh folder with an empty file and a link to it, and the destructor
    // removes them all.
    DeviceHolderTest() {
        fs::create_directories(folder);
        ::close(::open(device.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        fs::create_symlink(device, link);
    }
    ~DeviceHolderTest() override { fs::remove_all(folder); }

    // A process that opens the device, and locks it when asked.
    static std::function<bool()> Opens(const std::string& path, bool lock) {
        // Runs in the child and tells whether it got the file, and the lock when asked.
        return [path, lock] {
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            // LOCK_NB makes a held lock fail at once instead of blocking the child.
            return fd >= 0 && (!lock || ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        };
    }

    // The pid in the folder name keeps simultaneous test runs apart.
    const fs::path folder =
        fs::temp_directory_path() / ("device-holder-" + std::to_string(getpid()));
    const std::string device = (folder / "line").string();
    const std::string link = (folder / "com1").string();
};

TEST_F(DeviceHolderTest, NamesTheProcessThatLocksOrHoldsIt) {
    for (const bool lock : {true, false}) {
        // A new holder is made for each round, once locking and once only opening.
        HoldingProcess holder("line-holder", Opens(device, lock));
        ASSERT_TRUE(holder.Holds());
        for (const std::string& path : {device, link}) {
            const std::optional<DeviceHolder> found = FindDeviceHolder(path);
            ASSERT_TRUE(found.has_value()) << path << (lock ? " locked" : " open");
            EXPECT_EQ(found->pid, holder.Pid());
            EXPECT_EQ(found->program, "line-holder");
        }
    }
}

TEST_F(DeviceHolderTest, NothingWhenNoneHoldsItOrItIsMissing) {
    EXPECT_FALSE(FindDeviceHolder(device).has_value());
    EXPECT_FALSE(FindDeviceHolder((folder / "missing").string()).has_value());
}

}  // namespace

}  // namespace vantaro
