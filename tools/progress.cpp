/*
 * Draws a single status line on standard error from a background thread while the caller works.
 * The caller names a step and reports how much is done; the thread wakes about every 200 ms,
 * formats the current state and draws over the previous line. The mutex guards the label, the
 * total, the start time and the stop flag, while the amount done is atomic so that reporting it
 * takes no lock. Destruction stops the thread, waits for it and then blanks the line, so nothing
 * draws after that.
 */
#include "progress.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvotool {

namespace {

// Seconds on the steady clock, which has no fixed starting point and does not jump when the system
// time is set. Only the difference of two readings means anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

// The limit is inclusive: 4u << 20 is 4194304, so an input of exactly 4194304 bytes qualifies and
// one of 4194303 does not. The terminal is asked last, and only if the other two conditions hold.
bool wantProgress(std::size_t inputBytes, bool quiet) {
    return !quiet && inputBytes >= progressInputBytes && stderrIsTerminal();
}

// Builds the text without touching the terminal or any shared state. With total 0 there is no bar
// and no percentage, only the label and the time, which also keeps the divisions below from
// dividing by zero.
std::string progressLine(const std::string &label, std::size_t done, std::size_t total, double seconds,
                         std::size_t width) {
    std::string line = "orvocss: " + label;
    if (total > 0) {
        // Keeps the bar within its width. Without it, 12 of 10 at width 30 would give 36 filled
        // cells, and width - filled would wrap round to a huge unsigned count.
        if (done > total) done = total;
        // Multiplied before dividing, since done / total alone would be 0 until the very end.
        // Rounding is downwards: 1 of 7 at width 30 fills 4 cells, and the percentage below reads
        // 14. The bar is full only when done equals total.
        const std::size_t filled = width * done / total;
        line += " [" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
        char figures[64];
        std::snprintf(figures, sizeof figures, "%3u%% %zu/%zu", static_cast<unsigned>(100 * done / total), done, total);
        line += figures;
    }
    char time[32];
    std::snprintf(time, sizeof time, ", %.1f s", seconds);
    return line + time;
}

// The thread starts in the body, after every member has been initialised, because run uses the
// mutex, the condition variable and the label at once. When disabled, no thread exists and step
// returns immediately.
Progress::Progress(bool enabled) : enabled_(enabled) {
    if (enabled_) thread_ = std::thread([this] { run(); });
}

Progress::~Progress() {
    if (!enabled_) return;
    {
        // Set under the mutex so that the change cannot fall between the thread's test of
        // stopping_ and its wait. The notification then ends the wait at once instead of after the
        // rest of the 200 ms.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // Needs no lock, as the join has ended the only other user of drawnWidth_. The line is covered
    // with spaces and the cursor goes back to the start, so later messages begin on a clean row.
    // If nothing was drawn, nothing is written.
    if (drawnWidth_ > 0) std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnWidth_), "");
    std::fflush(stderr);
}

// Changes label, total, count and start time under one lock, so the thread does not pair the new
// label with the old total or time. The time shown therefore counts from the start of the step,
// not of the run. The new step appears at the thread's next wake-up, since nothing is notified
// here.
void Progress::step(const std::string &label, std::size_t total) {
    if (!enabled_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    label_ = label;
    total_ = total;
    done_.store(0, std::memory_order_relaxed);
    started_ = now();
}

void Progress::run() {
    // Held throughout the loop except inside wait_for, which releases it while waiting; that is
    // when step and the destructor can get in.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The label is empty until the first call of step, so an object that has not been given a
        // step leaves the terminal untouched.
        if (!label_.empty()) draw();
        // There is no predicate, because a spurious wake-up does no harm: it only redraws early,
        // and the loop condition tests the stop flag again.
        wake_.wait_for(lock, std::chrono::milliseconds(200));
    }
}

void Progress::draw() { // with mutex_ held
    const std::string line = progressLine(label_, done_.load(std::memory_order_relaxed), total_, now() - started_);
    // Spaces over what is left of a longer line drawn before.
    const std::size_t pad = drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0;
    // The carriage return puts the cursor at the start of the row and no newline is written, so
    // each line replaces the last. The flush makes it appear even where standard error is
    // buffered.
    std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(stderr);
    // The width including the padding, so it does not shrink: after a line of 60 characters, one
    // of 45 gets 15 spaces and the width stays 60. The destructor relies on this to blank
    // everything that was written.
    drawnWidth_ = line.size() + pad;
}

} // namespace orvotool
