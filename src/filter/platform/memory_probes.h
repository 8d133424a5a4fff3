#pragma once
// How the emulation tells whether memory can be read or written without
// touching it (IsBadReadPtr, IsBadWritePtr, IsBadStringPtr, lstrlen): the
// kernel is asked, so that a bad pointer is an answer and never a crash.
// Internal to the emulation library.
#include <cstddef>
#include <cstdint>

namespace orvo::emulation::detail {

// False when the system does not let the process probe its own memory (some
// sandboxes refuse process_vm_readv): every non-null pointer is then good.
bool probesAvailable();

// True when every page of [p, p + bytes) can be read (and, with write, also
// written).
bool rangeAccessible(const void *p, std::uintptr_t bytes, bool write);

// Position (in units of unitBytes) of the first zero unit within maxUnits
// units of text; maxUnits when there is none; -1 when the text cannot be
// read that far.
long long safeTerminator(const void *text, std::size_t unitBytes, std::size_t maxUnits);

} // namespace orvo::emulation::detail
