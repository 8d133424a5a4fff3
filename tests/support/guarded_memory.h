#pragma once
// A readable and writable page followed by a page that cannot be accessed:
// bytes placed at the end of the first page let a test hand the filter text
// or out-parameters that run into memory it must not touch.
#include <cstddef>
#include <cstring>

#ifdef _WIN32
#  define ORVO_SKIP_WITHOUT_PROBES() static_cast<void>(0)
#else
#  include "filter/platform/win32_emulation.h"
// Tests that hand the filter inaccessible memory need working pointer probes.
#  define ORVO_SKIP_WITHOUT_PROBES()                                                     \
      do {                                                                               \
          if (!orvo::emulation::pointerProbesActive())                                   \
              GTEST_SKIP() << "this system does not let the emulation probe its memory"; \
      } while (0)
#endif

namespace orvo::test {

class GuardedPage {
public:
    // readablePages accessible pages, then the inaccessible one.
    explicit GuardedPage(std::size_t readablePages = 1);
    ~GuardedPage();
    GuardedPage(const GuardedPage &) = delete;
    GuardedPage &operator=(const GuardedPage &) = delete;

    // The last n bytes before the inaccessible page.
    unsigned char *tail(std::size_t n) const { return first_ + readableBytes_ - n; }
    std::size_t readableBytes() const { return readableBytes_; }
    // Copies bytes so that they end exactly at the inaccessible page.
    template <class T> T *place(const T *bytes, std::size_t count) const {
        unsigned char *at = tail(count * sizeof(T));
        std::memcpy(at, bytes, count * sizeof(T));
        return reinterpret_cast<T *>(at);
    }
    // The first byte that cannot be accessed.
    void *inaccessible() const { return first_ + readableBytes_; }

private:
    unsigned char *first_ = nullptr;
    std::size_t pageSize_ = 0;
    std::size_t readableBytes_ = 0;
};

} // namespace orvo::test
