#pragma once

#include <cstdint>

namespace vantaro {

// Who a task serves. Each class is suspended or cancelled as a whole, and names the log
// category of the transactions its tasks start.
enum class TaskClass : int32_t {
    Page = 0,           // parameter page reads and writes
    AnalogScope = 1,    // periodic reads of the analog scope
    TerminalScope = 2,  // periodic reads of the terminal scope
    Commands = 3,       // node discovery, run control, upload
    Monitor = 4,        // periodic reads of the run-parameter monitor
    Download = 5,       // download and file import
};

inline constexpr int kTaskClassCount = 6;

// What the engine keeps apart per class: how many tasks it holds, and whether its periodic
// tasks are made ready together (the scopes, so that one sample of every channel is taken
// in one cycle).
struct TaskClassTraits {
    int32_t capacity;
    bool grouped;
};

inline constexpr TaskClassTraits kTaskClassTraits[kTaskClassCount] = {
    {100, false}, {5, true}, {16, true}, {20, false}, {200, false}, {20, false},
};

inline constexpr int kTotalTaskCapacity = [] {
    int total = 0;
    for (const TaskClassTraits& traits : kTaskClassTraits)
        total += traits.capacity;
    return total;
}();

constexpr int32_t IndexOf(TaskClass taskClass) {
    return static_cast<int32_t>(taskClass);
}

constexpr bool IsTaskClass(TaskClass taskClass) {
    return IndexOf(taskClass) >= 0 && IndexOf(taskClass) < kTaskClassCount;
}

constexpr TaskClass TaskClassAt(int index) {
    return static_cast<TaskClass>(index);
}

}  // namespace vantaro
