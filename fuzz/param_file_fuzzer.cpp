// Reads arbitrary bytes as a parameter file of drive type 0, against definitions with a
// signed, a hidden, a fraction and a relatively bounded parameter. A bad file must end in the
// reader's message and an empty table, never in a crash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/function_code_table.h"
#include "files/param_file.h"
#include "fuzz_support.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {

std::array<FunctionCodeTable, kDriveTypeCount> Definitions() {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    const struct {
        int group;
        int16_t ratio;
        uint32_t read;
    } params[] = {{0, 1, 0},  {0, -1, 0}, {0, 1, kHiddenReadLevel},
                  {0, 10, 0}, {1, 1, 0},  {1, 1, 1}};
    for (const auto& p : params) {
        const int position = t.GetCount(p.group);
        t.AddFunctionCode(p.group, static_cast<uint32_t>(p.group * 0x100 + position),
                          static_cast<uint32_t>(position), "参数", 0, p.ratio, 0, p.read, 1);
        t.SetMinBound(p.group, position, {0, static_cast<uint32_t>(-100)});
        t.SetMaxBound(p.group, position, {0, 1000});
    }
    t.SetMaxBound(1, 0, {1, RelativeBoundValue(0, 0)});
    return tables;
}

void FuzzParamFile(const uint8_t* data, size_t size) {
    static const InputFile file("vantaro-param-fuzz.krxg");
    static const std::array<FunctionCodeTable, kDriveTypeCount> definitions = Definitions();
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NodeTable nodes;
    ParamValueTable table(nodes, definitions);
    table.BindType(&definitions[0]);
    CountingUi ui;
    if (ReadParamFile(file.path, 0, table, ui) == 0) return;
    // A refusal names its cause and leaves nothing behind.
    if (ui.messages != 1) std::abort();
    for (int g = 0; g < kGroupCount; ++g) {
        if (table.GetGroupState(g) != GroupState::NotLoaded) std::abort();
    }
}

}  // namespace

}  // namespace vantaro

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantaro::FuzzParamFile(data, size);
    return 0;
}
