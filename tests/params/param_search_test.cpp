#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/function_code_table.h"
#include "params/param_search.h"

namespace vantaro {

namespace {

// P0 has a reserved sub-code: position 3 is P0.08. A name of PA holds the text of a code.
FunctionCodeTable SearchTable() {
    FunctionCodeTable t;
    const struct {
        int group;
        uint32_t subCode;
        const char* name;
    } params[] = {{0, 0, "频率源选择"},  {0, 1, "加速时间1"}, {0, 2, "PID给定"},
                  {0, 8, "预置频率"},    {1, 0, "加速时间2"}, {0xA, 1, "PID反馈"},
                  {0xA, 10, "P0.08备份"}};
    for (const auto& p : params)
        t.AddFunctionCode(p.group, 0, p.subCode, p.name, 0, 1, 0, 0, 1);
    return t;
}

std::vector<std::string> Codes(const std::vector<ParamMatch>& matches) {
    std::vector<std::string> codes;
    for (const ParamMatch& match : matches)
        codes.push_back(match.code);
    return codes;
}

struct SearchCase {
    const char* query;
    std::vector<std::string> codes;
};

class ParamSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ParamSearch, FindsCodesFirstThenNames) {
    EXPECT_EQ(Codes(FindParameters(SearchTable(), GetParam().query)), GetParam().codes)
        << GetParam().query;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ParamSearch,
    ::testing::Values(
        // Code forms, then the name that holds the same text.
        SearchCase{"P0.08", {"P0.08", "PA.10"}}, SearchCase{"p0.08", {"P0.08", "PA.10"}},
        SearchCase{"P0.8", {"P0.08"}}, SearchCase{"0.08", {"P0.08", "PA.10"}},
        SearchCase{"P00.08", {"P0.08"}}, SearchCase{" p008 ", {"P0.08"}},
        SearchCase{"PA01", {"PA.01"}}, SearchCase{"pa.01", {"PA.01"}},
        SearchCase{"Pa.1", {"PA.01"}}, SearchCase{"P100", {"P1.00"}},
        // The sub-code counts, not the position: P0.03 is reserved.
        SearchCase{"P0.03", {}},
        // No code: one group digit needs two sub-code digits, groups end at PF.
        SearchCase{"P10", {}}, SearchCase{"P10.01", {}}, SearchCase{"PG.01", {}},
        SearchCase{"P0.x", {}}, SearchCase{"P0.1234", {}},
        // Names, across groups, ASCII in either case.
        SearchCase{"加速", {"P0.01", "P1.00"}}, SearchCase{"pid", {"P0.02", "PA.01"}},
        SearchCase{"频率", {"P0.00", "P0.08"}}, SearchCase{"", {}}, SearchCase{" \t ", {}}));

TEST(ParamSearchMatch, NamesGroupPositionAndName) {
    const std::vector<ParamMatch> matches = FindParameters(SearchTable(), "P0.08");
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches[0].group, 0);
    EXPECT_EQ(matches[0].position, 3);
    EXPECT_EQ(matches[0].name, "预置频率");
}

TEST(ParamSearchMatch, ListIsCapped) {
    FunctionCodeTable t;
    for (int g = 0; g < 2; ++g) {
        for (uint32_t i = 0; i < 40; ++i)
            t.AddFunctionCode(g, 0, i, "参数", 0, 1, 0, 0, 1);
    }
    const std::vector<ParamMatch> matches = FindParameters(t, "参数");
    ASSERT_EQ(matches.size(), kMaxParamMatches);
    EXPECT_EQ(matches.back().code, "P1.09");
}

}  // namespace

}  // namespace vantaro
