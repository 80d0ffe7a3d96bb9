#pragma once

#include <cstdint>

namespace vantaro {

// Called for every send and receive outcome: the engine's sentence, the frame bytes (ASCII
// decoded to bytes), a success flag, the node (255 in listen mode) and the log category (the
// task class, 6 in listen mode). Owner is the pointer given with the hook.
using FrameLogHook = void (*)(void* owner, const char* text, const uint8_t* frame, int32_t length,
                              int32_t success, int32_t node, int32_t category);

inline constexpr int32_t kListenLogNode = 255;
inline constexpr int32_t kListenLogCategory = 6;

}  // namespace vantaro
