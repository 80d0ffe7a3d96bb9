/*
 * Checks RunIsolated, which runs the callback in a child and returns the text it set only when it
 * returned true within the limit in milliseconds: large output comes back whole, while a false
 * return, a crash or a hang each give no value.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "config/isolated_run.h"

namespace vantaro {

namespace {

constexpr int kLimitMs = 10000;

TEST(IsolatedRun, HandsBackWhatTheChildWrote) {
    const std::string big(200000, 'x');  // more than one pipe's worth
    const auto out = RunIsolated(
        [&](std::string& text) {
            text = "rows:" + big;
            return true;
        },
        kLimitMs);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "rows:" + big);
}

TEST(IsolatedRun, AFailureACrashOrAHangGivesNothing) {
    EXPECT_FALSE(RunIsolated([](std::string&) { return false; }, kLimitMs));
    EXPECT_FALSE(RunIsolated(
        [](std::string& text) {
            text = "half";
            std::raise(SIGSEGV);
            return true;
        },
        kLimitMs));
    EXPECT_FALSE(RunIsolated(
        [](std::string&) {
            for (;;)
                ::pause();
            return true;
        },
        200));
}

}  // namespace

}  // namespace vantaro
