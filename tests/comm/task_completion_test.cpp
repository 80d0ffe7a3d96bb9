#include <gtest/gtest.h>

#include <vector>

#include "comm/result_codes.h"
#include "comm/task_completion.h"

namespace vantaro {

namespace {

// An owner as the pages are: several chains, each with its own context.
class Owner {
  public:
    struct Block {
        uint8_t first;
        uint8_t last;
        uint16_t word;
    };
    struct Heard {
        Block block;
        Reply reply;
    };

    void OnBlock(const Block& block, const Reply& reply) { blocks.push_back({block, reply}); }
    void OnPlain(const Reply& reply) { plain.push_back(reply); }

    std::vector<Heard> blocks;
    std::vector<Reply> plain;
};

// Calls a completion the way the engine does: its callback with its own two words.
void Complete(const Completion& done, uint8_t node, uint8_t function, uint16_t reg, int32_t value,
              int32_t result) {
    done.callback(done.context1, done.context2, node, function, reg, value, result);
}

TEST(BoundCompletion, ReachesItsOwnerWithItsContextAndTheReply) {
    Owner a;
    Owner b;
    const Completion toA = Bind<&Owner::OnBlock>(a, Owner::Block{3, 17, 0xFFFB});
    const Completion toB = Bind<&Owner::OnBlock>(b, Owner::Block{99, 99, 0});
    Complete(toB, 7, 3, 0x0102, -1, result::kTimeout);
    Complete(toA, 5, 6, 0x8105, 0xFFFB, result::kOk);

    ASSERT_EQ(a.blocks.size(), 1u);
    EXPECT_EQ(a.blocks[0].block.first, 3);
    EXPECT_EQ(a.blocks[0].block.last, 17);
    EXPECT_EQ(a.blocks[0].block.word, 0xFFFB);
    const Reply& reply = a.blocks[0].reply;
    EXPECT_EQ(reply.node, 5);
    EXPECT_EQ(reply.function, 6);
    EXPECT_EQ(reply.reg, 0x8105);
    EXPECT_EQ(reply.value, 0xFFFB);
    EXPECT_TRUE(reply.Ok());

    ASSERT_EQ(b.blocks.size(), 1u);
    EXPECT_EQ(b.blocks[0].block.first, 99);
    EXPECT_FALSE(b.blocks[0].reply.Ok());
    EXPECT_EQ(b.blocks[0].reply.value, -1);
}

TEST(BoundCompletion, WithoutAContextAndMatchedByItsHandlerAndOwner) {
    Owner owner;
    const Completion done = Bind<&Owner::OnPlain>(owner);
    Complete(done, 1, 3, 0x1001, 0, result::kDeleted);
    ASSERT_EQ(owner.plain.size(), 1u);
    EXPECT_TRUE(owner.plain[0].Deleted());

    // A delete names the handler and its owner, whatever the context: another owner of the
    // same handler, or another handler of the same owner, is someone else.
    const auto names = [](const TaskOwner& who, const Completion& task) {
        return who.callback == task.callback && who.owner == task.context1;
    };
    Owner other;
    const TaskOwner blocks = OwnerOf<&Owner::OnBlock>(owner);
    EXPECT_TRUE(names(OwnerOf<&Owner::OnPlain>(owner), done));
    EXPECT_TRUE(names(blocks, Bind<&Owner::OnBlock>(owner, Owner::Block{1, 2, 3})));
    EXPECT_FALSE(names(OwnerOf<&Owner::OnPlain>(other), done));
    EXPECT_FALSE(names(blocks, done));
}

}  // namespace

}  // namespace vantaro
