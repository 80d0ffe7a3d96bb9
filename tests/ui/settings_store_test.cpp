/*
 * Checks that the serial settings and the per-port device paths survive a save and a load, and
 * that a first run or unreadable values give the start values. It also checks how the settings
 * dialog's choice is stored when a port's device came from the command line. Each test points
 * QSettings' native user scope at a fresh temporary folder, so no earlier test or real
 * configuration is read.
 */
#include "ui/settings_store.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <array>

#include "test_app.h"

namespace vantaro {

namespace {

// Collects every port's path, so two PortMaps compare as arrays.
std::array<std::string, kPortCount> AllPaths(const PortMap& ports) {
    std::array<std::string, kPortCount> paths;
    for (int port = 0; port < kPortCount; ++port)
        paths[port] = ports.PathFor(port);
    return paths;
}

// The user's configuration folder is a fresh temporary one in each test.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Must run before any QSettings object is made in the test; the folder goes away with the
        // fixture.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    }

    QTemporaryDir folder;
};

TEST_F(SettingsStore, TheFirstRunHasTheStartValuesAndDefaultDevices) {
    const StoredComm stored = LoadStoredComm();
    EXPECT_EQ(stored.settings, CommSettings{});
    EXPECT_EQ(AllPaths(stored.ports), AllPaths(PortMap{}));
}

TEST_F(SettingsStore, KeepsEveryFieldAndDevice) {
    StoredComm saved;
    saved.settings = {.BaudIndex = 5,
                      .PortIndex = 3,
                      .ParityIndex = 0,
                      .ByteMode = 2,
                      .WorkMode = 1,
                      .EepromMode = 1,
                      .EchoMode = 1,
                      .FastReply = 1};
    saved.ports.Set(0, "/dev/ttyUSB0");
    saved.ports.Set(3, "/dev/serial/by-id/usb-FTDI_A1-if00-port0");
    SaveStoredComm(saved);

    const StoredComm loaded = LoadStoredComm();
    EXPECT_EQ(loaded.settings, saved.settings);
    EXPECT_EQ(AllPaths(loaded.ports), AllPaths(saved.ports));
}

TEST_F(SettingsStore, JunkFallsBackToTheStartValues) {
    {
        // The block ends the QSettings object, so its values are written before the load.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantaro", "vantaro");
        store.setValue("comm/BaudIndex", 6);
        store.setValue("comm/PortIndex", -1);
        store.setValue("comm/ParityIndex", "E");
        store.setValue("comm/ByteMode", 2);
        store.setValue("comm/WorkMode", 1);
        store.setValue("comm/EchoMode", 9);
        store.setValue("ports/COM1", "/dev/ttyACM0");
        store.setValue("ports/COM2", "  ");
    }
    const StoredComm loaded = LoadStoredComm();
    // A baud index of 6, a port index of -1, a parity of "E" and an echo mode of 9 all take the
    // start values; ByteMode 2 and WorkMode 1 are kept.
    EXPECT_EQ(loaded.settings, (CommSettings{.ByteMode = 2, .WorkMode = 1}));
    // COM1 keeps its stored device, the blank COM2 falls back to its default, and COM3 and COM4
    // were never set.
    EXPECT_EQ(AllPaths(loaded.ports),
              (std::array<std::string, kPortCount>{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2",
                                                   "/dev/ttyS3"}));
}

TEST_F(SettingsStore, ACommandLineDeviceIsStoredOnlyOnceTheUserPicksAnother) {
    StoredComm saved;
    saved.ports.Set(0, "/dev/ttyUSB0");
    SaveStoredComm(saved);
    PortMap ports = LoadStoredComm().ports;
    // The override changes only the in-memory map, not what is stored.
    ASSERT_TRUE(ports.Override("COM1=/dev/pts/9"));

    // OK with the device as the dialog showed it.
    StoreDialogChoice({.BaudIndex = 2}, "/dev/pts/9", ports);
    const StoredComm loaded = LoadStoredComm();
    EXPECT_EQ(loaded.settings, (CommSettings{.BaudIndex = 2}));
    EXPECT_EQ(loaded.ports.PathFor(0), "/dev/ttyUSB0");
    EXPECT_EQ(ports.PathFor(0), "/dev/pts/9");

    // A different device is stored and also replaces the override in the map.
    StoreDialogChoice({}, "/dev/ttyACM1", ports);
    EXPECT_EQ(LoadStoredComm().ports.PathFor(0), "/dev/ttyACM1");
    EXPECT_EQ(ports.PathFor(0), "/dev/ttyACM1");

    // Another port's device leaves COM1's as stored.
    ASSERT_TRUE(ports.Override("COM1=/dev/pts/4"));
    // A choice for port index 1 stores COM2's device and leaves COM1's stored device as it was.
    StoreDialogChoice({.PortIndex = 1}, "/dev/ttyUSB3", ports);
    const StoredComm after = LoadStoredComm();
    EXPECT_EQ(after.ports.PathFor(0), "/dev/ttyACM1");
    EXPECT_EQ(after.ports.PathFor(1), "/dev/ttyUSB3");
    EXPECT_EQ(ports.PathFor(1), "/dev/ttyUSB3");
}

}  // namespace

}  // namespace vantaro
