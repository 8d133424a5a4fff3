#pragma once
// A progress line on standard error for long runs: what the tool is doing,
// a bar when the amount of work is known, and the time so far. It is drawn
// only where someone watches (standard error is a terminal), for large
// inputs, and not with -q; a thread redraws it five times a second, so that a
// single long call into the filter shows its time going by too.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace orvotool {

// Inputs from this size on get a progress line.
constexpr std::size_t progressInputBytes = 4u << 20;

// Whether to draw: standard error is a terminal, the input is large enough
// and the user did not ask for quiet.
bool wantProgress(std::size_t inputBytes, bool quiet);

// The line drawn: "orvocss: writing JSON [#####.....]  50% 5/10, 1.2 s"; total
// 0 when the amount of work is not known.
std::string progressLine(const std::string &label, std::size_t done, std::size_t total, double seconds,
                         std::size_t width = 30);

class Progress {
public:
    explicit Progress(bool enabled);
    ~Progress(); // clears the line
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Starts a step; total 0: its amount is not known.
    void step(const std::string &label, std::size_t total = 0);
    void advance(std::size_t done) { done_.store(done, std::memory_order_relaxed); }

private:
    void run();
    void draw();

    bool enabled_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::string label_;
    std::size_t total_ = 0;
    std::atomic<std::size_t> done_{0};
    double started_ = 0;
    std::size_t drawnWidth_ = 0;
    std::thread thread_;
};

} // namespace orvotool
