/*
 * Tests ScopeMayOpen, which decides whether a scope may open from the context's page selection and
 * node commands. With no page node it refuses with a message and asks nothing. While offline it
 * asks to go online, and on a No answer it stays offline and refuses.
 */
#include <gtest/gtest.h>

#include "comm/posix_serial_port.h"
#include "scope/scope_gate.h"
#include "scripted_ui.h"
#include "shell/app_context.h"

namespace vantaro {

namespace {

class ScopeGateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The ASSERT stops the test here if the workbook fails to load, before a context is built
        // on null tables.
        auto tables = AppContext::LoadWorkbook(VANTARO_TEST_WORKBOOK, ui);
        ASSERT_NE(tables, nullptr);
        context = std::make_unique<AppContext>(std::move(tables), PortMap{}, ui,
                                               std::make_unique<PosixSerialPort>(), clock);
    }

    ScriptedUi ui;
    SystemClock clock;
    std::unique_ptr<AppContext> context;
};

TEST_F(ScopeGateTest, NoPageNodeIsRefusedWithoutAQuestion) {
    EXPECT_FALSE(ScopeMayOpen(context->Selection(), context->Commands(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>({"当前节点不存在,示波器无法工作"}));
    EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(ScopeGateTest, OfflineAsksToGoOnlineAndStopsOnCancel) {
    // Selecting a page node moves past the missing-node refusal. The queued false answers the
    // online question with No.
    context->Selection().SetPageNode(2);
    ui.AnswerNext(false);
    EXPECT_FALSE(ScopeMayOpen(context->Selection(), context->Commands(), ui));
    EXPECT_EQ(ui.Questions(),
              std::vector<std::string>({"目前处于离线状态,不能启用示波器,是否要设置在线状态?"}));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(context->Commands().Online());
}

}  // namespace

}  // namespace vantaro
