/*
 * Checks the default per-module log settings and the form that edits a copy of them. By default
 * the first kMainNodeLogModules modules record failures but not successes, and module 6 records
 * nothing. The form keeps each module's write and errors-only boxes consistent, and the settings
 * change only when StoreInto is called.
 */
#include <gtest/gtest.h>

#include "log/log_settings.h"

namespace vantaro {

namespace {

TEST(LogSettings, MainNodesLogOnlyFailuresAndListenModeNothing) {
    const LogSettings settings;
    for (int module = 0; module < kMainNodeLogModules; ++module) {
        EXPECT_TRUE(settings.Records(module, false)) << module;
        EXPECT_FALSE(settings.Records(module, true)) << module;
    }
    // Module 6 is off by default, so it records neither outcome.
    EXPECT_FALSE(settings.Records(6, false));
    EXPECT_FALSE(settings.Records(6, true));
}

TEST(LogSettings, UnknownModuleLogsNothing) {
    const LogSettings settings;
    EXPECT_FALSE(settings.Records(-1, false));
    // Both values just outside the module range, -1 and kLogModuleCount, read as not recorded.
    EXPECT_FALSE(settings.Records(kLogModuleCount, false));
}

TEST(LogSettingsForm, ClearingWriteClearsErrorsOnly) {
    LogSettings settings;
    LogSettingsForm form(settings);
    ASSERT_TRUE(form.Module(2).errorsOnly);
    form.SetWrite(2, false);
    EXPECT_FALSE(form.Module(2).write);
    EXPECT_FALSE(form.Module(2).errorsOnly);
}

TEST(LogSettingsForm, SettingErrorsOnlySetsWrite) {
    LogSettings settings;
    LogSettingsForm form(settings);
    ASSERT_FALSE(form.Module(6).write);
    form.SetErrorsOnly(6, true);
    EXPECT_TRUE(form.Module(6).write);
    EXPECT_TRUE(form.Module(6).errorsOnly);
}

TEST(LogSettingsForm, OtherChangesLeaveThePartnerBox) {
    LogSettings settings;
    LogSettingsForm form(settings);
    form.SetErrorsOnly(0, false);
    EXPECT_TRUE(form.Module(0).write);
    form.SetWrite(6, true);
    EXPECT_FALSE(form.Module(6).errorsOnly);
}

TEST(LogSettingsForm, SettingsChangeOnlyWhenStored) {
    LogSettings settings;
    LogSettingsForm form(settings);
    form.SetErrorsOnly(3, false);
    form.SetErrorsOnly(6, true);
    // The form works on its own copy, so before StoreInto neither edit reaches settings.
    EXPECT_FALSE(settings.Records(3, true));

    form.StoreInto(settings);
    EXPECT_TRUE(settings.Records(3, true));
    EXPECT_TRUE(settings.Records(6, false));
    EXPECT_FALSE(settings.Records(6, true));
}

}  // namespace

}  // namespace vantaro
