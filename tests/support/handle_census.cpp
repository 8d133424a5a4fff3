/*
 * Compares the emulation's live block and lock counts with those at construction, so one freed
 * since fails as well; on Windows both members do nothing.
 */
#include "support/fault_injection.h"

namespace orvo::test {

#ifdef _WIN32
HandleCensus::HandleCensus() = default;
void HandleCensus::expectUnchanged() const {}
#else
HandleCensus::HandleCensus() : handles_(emulation::liveGlobalHandles()), locks_(emulation::liveGlobalLocks()) {}

void HandleCensus::expectUnchanged() const {
    EXPECT_EQ(emulation::liveGlobalHandles(), handles_) << "global blocks left behind";
    EXPECT_EQ(emulation::liveGlobalLocks(), locks_) << "global locks left behind";
}
#endif

} // namespace orvo::test
