#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "comm/result_codes.h"

namespace vantaro {

// The engine's completion callback: context 1, context 2, node, function, register, value
// (the register's value on success, -1 on a failed transaction, 0 when the task was deleted)
// and result code. Context words carry a caller's pointer, so they are pointer-wide.
using TaskCallback = void (*)(uintptr_t context1, uintptr_t context2, uint8_t node,
                              uint8_t function, uint16_t reg, int32_t value, int32_t result);

// A task's completion as the engine stores it: the callback and the two words handed back.
struct Completion {
    TaskCallback callback = nullptr;
    uintptr_t context1 = 0;
    uintptr_t context2 = 0;
};

// What a completion hears about its task.
struct Reply {
    uint8_t node = 0;
    uint8_t function = 0;
    uint16_t reg = 0;
    int32_t value = 0;   // the register's value on success, -1 on failure, 0 when deleted
    int32_t result = 0;  // the result code

    bool Ok() const { return result == result::kOk; }
    bool Deleted() const { return result == result::kDeleted; }
};

namespace completion_detail {

template <class Handler>
struct HandlerOf;

template <class Owner, class Context>
struct HandlerOf<void (Owner::*)(const Context&, const Reply&)> {
    using OwnerType = Owner;
    using ContextType = Context;
};

template <class Owner>
struct HandlerOf<void (Owner::*)(const Reply&)> {
    using OwnerType = Owner;
    using ContextType = void;
};

template <class Context>
uintptr_t Pack(const Context& context) {
    static_assert(std::is_trivially_copyable_v<Context>, "a context is plain data");
    static_assert(sizeof(Context) <= sizeof(uintptr_t), "a context fits in one context word");
    uintptr_t word = 0;
    std::memcpy(&word, &context, sizeof context);
    return word;
}

template <class Context>
Context Unpack(uintptr_t word) {
    Context context;
    std::memcpy(&context, &word, sizeof context);
    return context;
}

// The one function the engine calls for a handler: it finds the owner in context 1 and the
// context in context 2.
template <auto Handler>
void Call(uintptr_t context1, uintptr_t context2, uint8_t node, uint8_t function, uint16_t reg,
          int32_t value, int32_t result) {
    using Traits = HandlerOf<decltype(Handler)>;
    auto* owner = reinterpret_cast<typename Traits::OwnerType*>(context1);
    const Reply reply{node, function, reg, value, result};
    if constexpr (std::is_void_v<typename Traits::ContextType>) {
        (owner->*Handler)(reply);
    } else {
        (owner->*Handler)(Unpack<typename Traits::ContextType>(context2), reply);
    }
}

}  // namespace completion_detail

// A completion that calls owner.*Handler, a member function taking (const Context&,
// const Reply&), with the context given here. The context is a small plain struct: what the
// owner needs to know about the task when its reply comes.
template <auto Handler, class Owner, class Context>
Completion Bind(Owner& owner, const Context& context) {
    using Traits = completion_detail::HandlerOf<decltype(Handler)>;
    static_assert(std::is_same_v<typename Traits::ContextType, Context>,
                  "the handler takes this context");
    return {&completion_detail::Call<Handler>,
            reinterpret_cast<uintptr_t>(static_cast<typename Traits::OwnerType*>(&owner)),
            completion_detail::Pack(context)};
}

// A completion that calls owner.*Handler, a member function taking (const Reply&).
template <auto Handler, class Owner>
Completion Bind(Owner& owner) {
    using Traits = completion_detail::HandlerOf<decltype(Handler)>;
    static_assert(std::is_void_v<typename Traits::ContextType>, "the handler takes a context");
    return {&completion_detail::Call<Handler>,
            reinterpret_cast<uintptr_t>(static_cast<typename Traits::OwnerType*>(&owner)), 0};
}

// Whose tasks they are: the handler's callback and the owner it is bound to. DeleteTask
// matches both, as two owners of one class share the callback.
struct TaskOwner {
    TaskCallback callback = nullptr;
    uintptr_t owner = 0;
};

// The owner of every completion Bind<Handler>(owner, ...) makes, whatever its context.
template <auto Handler, class Owner>
TaskOwner OwnerOf(Owner& owner) {
    using Traits = completion_detail::HandlerOf<decltype(Handler)>;
    return {&completion_detail::Call<Handler>,
            reinterpret_cast<uintptr_t>(static_cast<typename Traits::OwnerType*>(&owner))};
}

}  // namespace vantaro
