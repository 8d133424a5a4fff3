/*
 * Wraps the import and export calls so that a test gets the code, a copy of the output and an
 * account of what stayed behind. Each wrapper sets up its inputs first, then lets a CallProbe
 * bracket just the exported call, and only afterwards copies and releases the result. That order
 * matters, because work done inside the bracket would be measured as the call's own or hit by its
 * fault. The remaining helpers build input text and expected names.
 */
#include "filter_calls.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include <orvocss/filter.h>

namespace orvo::rel {

namespace {

// Only compared, never used as a block. Any other value afterwards, null included, counts as
// written.
HGLOBAL const sentinel = reinterpret_cast<HGLOBAL>(static_cast<std::intptr_t>(0x5EED0));

// Brackets one exported call: arms the fault, takes the snapshots, and
// checks that only the call's result (if any) remains.
class CallProbe {
public:
    explicit CallProbe(const FaultPlan *fault) : fault_(fault) {
        before_ = emulationSnapshot();
        // Armed last, so that operation k is counted from the call itself and not from the
        // snapshot.
        if (fault_) armFault(fault_->site, fault_->k, fault_->mode);
    }
    void finish(CallEffects &effects, bool resultHanded) {
        if (fault_) {
            effects.faultFired = faultFired();
            effects.operations = faultOperationsSeen();
            // The counters are read before disarming, and disarming comes before the wrappers copy
            // the result, so a FromThenOn fault cannot hit their own operations.
            disarmFaults();
        }
        EmulationSnapshot after = emulationSnapshot();
        effects.leftOver = after.excessOver(before_, resultHanded ? 1 : 0);
    }

private:
    const FaultPlan *fault_;
    EmulationSnapshot before_;
};

std::string readWhole(HANDLE file) {
    std::string contents;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char chunk[65536];
    // A failed read ends the loop like the end of the file does, leaving what was read so far.
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) contents.append(chunk, got);
    return contents;
}

// One scratch file per thread, removed when the thread ends.
class ScratchFile {
public:
    ScratchFile() {
        // Shared by all threads, so the process id and the count together keep names apart: the
        // second file of process 412 ends in "-412-1.tmp".
        static std::atomic<int> counter{0};
        path_ = "orvocss-reliability-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".tmp";
        handle_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path_);
    }
    ~ScratchFile() {
        CloseHandle(handle_);
        DeleteFileA(path_.c_str());
    }
    HANDLE handle() const { return handle_; }

private:
    std::string path_;
    HANDLE handle_;
};

} // namespace

ImportResult importText(const void *text, const FaultPlan *fault) {
    ImportResult r;
    HGLOBAL out = sentinel;
    CallProbe probe(fault);
    r.code = Orvo_Import(0, 0, text, &out, 0, 0);
    r.handleWritten = out != sentinel;
    // Measured while the result block is still live, hence the allowance of one block.
    probe.finish(r, r.handleWritten && r.code == 0);
    if (r.handleWritten && r.code == 0) {
        GlobalBlock block(out);
        r.block = block.bytes();
    }
    return r;
}

ExportResult exportMemory(HGLOBAL block, const FaultPlan *fault) {
    ExportResult r;
    HGLOBAL out = sentinel;
    std::uint32_t count = 0xFFFFFFFFu;
    CallProbe probe(fault);
    r.code = Orvo_Export(block, ORVO_MEMORY_OUTPUT, &out, nullptr, &count);
    r.handleWritten = out != sentinel;
    probe.finish(r, r.handleWritten && r.code == 0);
    r.byteCount = count;
    if (r.handleWritten && r.code == 0) {
        GlobalBlock text(out);
        std::vector<std::uint8_t> bytes = text.bytes();
        r.blockSize = bytes.size();
        // The text ends at the first zero byte, or at the block's end if there is none.
        std::size_t n = 0;
        while (n < bytes.size() && bytes[n]) ++n;
        r.text.assign(reinterpret_cast<const char *>(bytes.data()), n);
    }
    return r;
}

ExportResult exportMemory(const void *block, std::size_t size) {
    GlobalBlock in = GlobalBlock::fromBytes(block, size);
    return exportMemory(in.get());
}

ExportResult exportFile(HGLOBAL block, const FaultPlan *fault) {
    // Created on the thread's first call, before the probe's snapshot, so its path string is not
    // taken for a leak.
    thread_local ScratchFile file;
    // Something to cut: the export truncates the file at its position first.
    SetFilePointer(file.handle(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file.handle());
    DWORD written = 0;
    WriteFile(file.handle(), "stale", 5, &written, nullptr);
    SetFilePointer(file.handle(), 0, nullptr, FILE_BEGIN);

    ExportResult r;
    HGLOBAL out = sentinel;
    std::uint32_t count = 0xFFFFFFFFu;
    CallProbe probe(fault);
    r.code = Orvo_Export(block, file.handle(), &out, nullptr, &count);
    r.handleWritten = out != sentinel;
    // File output hands over no block, so one that appears is reported as left over.
    probe.finish(r, false);
    r.byteCount = count;
    r.text = readWhole(file.handle());
    return r;
}

ExportResult exportFile(const void *block, std::size_t size) {
    GlobalBlock in = GlobalBlock::fromBytes(block, size);
    return exportFile(in.get());
}

std::vector<std::uint8_t> terminated(const std::string &css) {
    std::vector<std::uint8_t> out(css.begin(), css.end());
    out.push_back(0);
    return out;
}

std::vector<std::uint8_t> utf16Text(const std::u16string &text, bool swapped) {
    std::vector<std::uint8_t> out;
    auto unit = [&](char16_t u) {
        auto lo = static_cast<std::uint8_t>(u), hi = static_cast<std::uint8_t>(u >> 8);
        out.push_back(swapped ? hi : lo);
        out.push_back(swapped ? lo : hi);
    };
    // Comes out as FF FE, or FE FF when swapped.
    unit(0xFEFF);
    for (char16_t u : text) unit(u);
    unit(0);
    return out;
}

std::string ansiName(const std::u16string &name) {
    std::u16string z = name + u'\0';
    std::string out(2 * z.size() + 4, '\0');
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(z.data()), -1, out.data(),
                                static_cast<int>(out.size()), nullptr, nullptr);
    // The count includes the terminator: "h1" gives 3 and is cut to 2 bytes. A failed conversion
    // gives 0 and an empty name.
    out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return out;
}

bool isFilterCode(int code) {
    switch (code) {
    case 0: case 1: case 3: case 5: case 9: case 10: case 11:
        return true;
    default:
        return false;
    }
}

} // namespace orvo::rel
