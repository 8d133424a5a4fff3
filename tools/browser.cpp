/*
 * Runs a browser on a page written to a fresh temporary directory, waits for it under a time limit
 * and collects what it printed. findChromium gives the program path that dumpPageDom starts, and
 * consoleMessages picks the page's messages out of the log in the result. The browser's output
 * goes to files in that directory, which are read once its process group has been killed and
 * before the directory is removed. On Windows the first two functions end in a ToolError.
 */
#include "browser.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "tool_error.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the browser
// gets the tool's own environment.
extern char **environ;
#endif

namespace orvotool {

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// A directory of its own under the system's temporary directory, removed
// with everything in it when the object goes.
class TemporaryDirectory {
public:
    // Tries up to 100 random names. create_directory returns false both for a name that exists and
    // for a failure, and either way the next name is tried, so path_ is only ever a directory made
    // by this object. When the constructor throws, the destructor does not run and there is
    // nothing to remove.
    TemporaryDirectory() {
        const fs::path base = fs::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::ostringstream name;
            name << "orvocss-fidelity-" << std::hex << random() << random();
            fs::path candidate = base / name.str();
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                // owner_all replaces the whole mode, which leaves group and others with no access
                // to the page, the profile or the logs.
                fs::permissions(candidate, fs::perms::owner_all, error);
                path_ = candidate;
                return;
            }
        }
        throw ToolError("cannot make a temporary directory under " + base.string());
    }
    ~TemporaryDirectory() {
        // The overload with an error code reports failure without throwing. An exception from a
        // destructor while another one is on its way would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and the first of the two to go would delete the directory
    // under the other.
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty string and no error, so a browser that wrote nothing
// shows up as an empty dom or log.
std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file: URL for an absolute path, every byte outside the unreserved set
// percent-encoded.
std::string fileUrl(const fs::path &path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The byte is taken as unsigned so that values above 127 give indexes from 0 to 15 below. A
    // space (0x20) becomes %20. The slash is kept so that the path still has its parts.
    for (unsigned char c : path.generic_string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// A name with a slash is taken as a path and not searched for. Otherwise the first directory on
// PATH with an executable of that name wins. Empty entries are skipped, and a short default list
// stands in when PATH is unset.
std::optional<std::string> onPath(const std::string &name) {
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? std::optional<std::string>(name) : std::nullopt;
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}
#endif

} // namespace

std::vector<std::string> consoleMessages(const std::string &log) {
    // Chromium logs each message as
    //   [pid:tid:time:LEVEL:CONSOLE:line] "text", source: url (line)
    std::vector<std::string> messages;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tag = line.find(":CONSOLE");
        if (tag == std::string::npos) continue;
        const std::size_t open = line.find("] \"", tag);
        // Searched from the right, so a message that itself contains the source marker keeps its
        // full text.
        const std::size_t close = line.rfind("\", source: ");
        // The text starts three characters after open, past the bracket, the space and the quote.
        // A line that doesn't fit the pattern, such as the first line of a message with line
        // breaks, is kept whole rather than lost. So is one with an empty text, where close equals
        // open + 3.
        if (open != std::string::npos && close != std::string::npos && close > open + 3)
            messages.push_back(line.substr(open + 3, close - open - 3));
        else
            messages.push_back(line);
    }
    return messages;
}

#ifdef _WIN32

std::optional<std::string> findChromium() {
    throw ToolError("fidelity is not available in the Windows tool: run the native orvocss on Linux", ExitBrowserError);
}

BrowserRun dumpPageDom(const std::string &, const std::string &, int, const BrowserView &) {
    // findChromium throws, so the value after the comma is never made; it is there to give the
    // expression the right type.
    return findChromium(), BrowserRun{};
}

#else

std::optional<std::string> findChromium() {
    const char *chosen = std::getenv("ORVOCSS_CHROMIUM");
    // A variable that is set but empty counts as unset.
    return onPath(chosen && *chosen ? chosen : "chromium");
}

BrowserRun dumpPageDom(const std::string &program, const std::string &html, int timeoutSeconds,
                       const BrowserView &view) {
    TemporaryDirectory dir;
    const fs::path page = dir.path() / "preview.html";
    const fs::path profile = dir.path() / "profile";
    const fs::path domFile = dir.path() / "dom.html";
    const fs::path logFile = dir.path() / "browser.log";
    {
        // The inner scope closes the stream, which flushes the page to disk before the browser is
        // started.
        std::ofstream out(page, std::ios::binary);
        out.write(html.data(), static_cast<std::streamsize>(html.size()));
        if (!out) throw ToolError("cannot write the page to " + page.string());
    }

    std::vector<std::string> args = {
        program,
        "--headless=new",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-dev-shm-usage",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-extensions",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        // A fixed window, so that media queries and viewport units give the
        // same values on every machine. (Headless Chromium counts its frame
        // in the height: the page sees less of it.)
        "--window-size=" + std::to_string(view.width) + "," + std::to_string(view.height),
        "--blink-settings=defaultFontSize=" + std::to_string(view.defaultFontSize),
        "--user-data-dir=" + profile.string(),
        // Console messages go to the log, where consoleMessages finds them.
        "--enable-logging=stderr",
        "--v=0",
        "--dump-dom",
        fileUrl(page),
    };
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn. The null pointer marks the end of the list.
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // With standard input on /dev/null the browser cannot read from the tool's own input. Both
    // outputs go to files rather than pipes, since the loop below does not read while it waits and
    // a full pipe would block the browser.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, domFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A group of its own, so that the browser's helper processes can be
    // ended with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose number is its own pid. The kill
    // calls on -pid depend on that.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // The path is used as given, with no search on PATH, so it should be one that findChromium
    // returned. The error number is the return value, not errno.
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) throw ToolError("cannot start " + program + ": " + std::strerror(spawnError), ExitBrowserError);

    BrowserRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        // With WNOHANG the call returns 0 while the browser runs, and the loop goes on to the
        // deadline check and a pause of 20 ms.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            run.timedOut = true;
            kill(-pid, SIGKILL);
            // Waits for the killed process, so that it doesn't stay a zombie and status records
            // the signal.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Helpers that outlive the browser's main process belong to its group.
    kill(-pid, SIGKILL);
    // A browser killed at the time limit ends by SIGKILL, signal 9, and gives 128 + 9 = 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.dom = readFile(domFile);
    run.log = readFile(logFile);
    return run;
}

#endif

} // namespace orvotool
