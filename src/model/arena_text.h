#pragma once
// Proof that the model factory makes the object: only it may have a
// selector, declaration or rule view text or arrays that it placed in an
// arena.

namespace orvo {

class ModelFactory;

class ArenaText {
    friend class ModelFactory;
    constexpr ArenaText() = default;
};

} // namespace orvo
