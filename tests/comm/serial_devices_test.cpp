/*
 * Checks that ListSerialDevices finds serial devices under a given folder. It uses a temporary
 * tree of plain files and a by-id symbolic link, made per process.
 */
#include "comm/serial_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vantaro {

namespace {

namespace fs = std::filesystem;

// A /dev of its own, removed at the end.
class FakeDevTree : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove_all(root); }

    void Add(const std::string& name) {
        fs::create_directories((root / name).parent_path());
        // A one-byte regular file stands in for each device node, so the listing is judged by name
        // alone.
        std::ofstream(root / name).put('\0');
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    const fs::path root = fs::temp_directory_path() / ("vantaro-dev-" + std::to_string(::getpid()));
};

TEST_F(FakeDevTree, ListsTheSerialDevicesInNumberOrder) {
    // tty0, bare ttyUSB, ttyUSBx, null, ttyS4 and ttyS17 are made but must be left out. ttyUSB2
    // must precede ttyUSB10, so numbers compare by value, not as text.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS1", "ttyS0", "ttyS4", "ttyS17",
                             "tty0", "ttyUSB", "ttyUSBx", "null"}) {
        Add(name);
    }
    fs::create_directories(root / "serial" / "by-id");
    // The by-id link to ttyUSB2 is expected first as an entry of its own, while ttyUSB2 is still
    // listed too.
    fs::create_symlink("../../ttyUSB2", root / "serial" / "by-id" / "usb-FTDI_A1-if00-port0");

    EXPECT_EQ(ListSerialDevices(root),
              (std::vector<std::string>{Path("serial/by-id/usb-FTDI_A1-if00-port0"),
                                        Path("ttyACM0"), Path("ttyS0"), Path("ttyS1"),
                                        Path("ttyUSB2"), Path("ttyUSB10")}));
}

// Only Add creates the folder, so the first call reads a folder that does not exist.
TEST_F(FakeDevTree, AMissingFolderListsNothing) {
    EXPECT_TRUE(ListSerialDevices(root).empty());
    Add("ttyS3");
    EXPECT_EQ(ListSerialDevices(root), std::vector<std::string>{Path("ttyS3")});
}

}  // namespace

}  // namespace vantaro
