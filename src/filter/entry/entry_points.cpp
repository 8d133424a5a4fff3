// The three exported functions and the contexts of one call. Each conversion
// shows the wait cursor, makes its context, runs its sequence and turns what
// was thrown into the result; the context releases everything the call still
// owns, so a failed call leaves no block behind and writes no out-parameter.
#include <orvocss/filter.h>
#include <orvocss/records.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <new>
#include <string_view>

#include "export/export_driver.h"
#include "filter/filter_error.h"
#include "filter/platform/platform.h"
#include "filter/io/record_staging_buffer.h"
#include "filter/io/style_data_block.h"
#include "filter/io/text_buffer.h"
#include "import/import_driver.h"
#include "import/list_size_bound.h"
#include "model/stylesheet.h"
#include "parser/parser.h"

namespace orvo {
namespace {

constexpr std::uint32_t filterInfoSize = 56;
constexpr std::uint32_t filterInfoCode = 1;
constexpr std::uint16_t filterFormatCode = 47;
constexpr std::size_t handleBytes = 8;       // room the host gives for a returned handle
constexpr std::size_t byteCountBytes = 4;
constexpr std::size_t largestTextProbe = 0xFFFFFFFFu;
constexpr char16_t byteOrderMark = 0xFEFF;
constexpr char16_t swappedByteOrderMark = 0xFFFE;
// The records of a style sheet take a few times the bytes of its text; the
// output block is made at once for no more than this many times the text.
constexpr std::size_t reservedBytesPerTextByte = 8;

// Runs one conversion: wait cursor, context, sequence, result. The cursor is
// restored before the context is released, on success and failure alike.
template <class Context, class Sequence>
OrvoFilterError runConversion(Sequence &&sequence, auto &&...parameters) {
    std::optional<platform::WaitCursor> cursor;
    cursor.emplace();
    std::unique_ptr<Context> context;
    FilterError result = FilterError::Ok;
    try {
        context = std::make_unique<Context>(parameters...);
        sequence(*context);
    } catch (FilterError code) {
        result = code;
    } catch (...) { // heap exhaustion, length limits, anything else
        result = FilterError::Failure;
    }
    cursor.reset();
    context.reset();
    return static_cast<OrvoFilterError>(result);
}

// The host's block, locked for the call; unlocked when the context goes. The
// block itself belongs to the host and is never freed.
class HostBlockLock {
public:
    HostBlockLock() = default;
    ~HostBlockLock() {
        if (locked_)
            platform::globalUnlock(block_);
    }
    HostBlockLock(const HostBlockLock &) = delete;
    HostBlockLock &operator=(const HostBlockLock &) = delete;

    const std::uint8_t *lock(platform::GlobalHandle block) {
        block_ = block;
        locked_ = static_cast<const std::uint8_t *>(platform::globalLock(block));
        return locked_;
    }

private:
    platform::GlobalHandle block_ = nullptr;
    const std::uint8_t *locked_ = nullptr;
};

// ---------------------------------------------------------------------------
// Export

struct ExportContext {
    ExportContext(platform::GlobalHandle styleData, platform::FileHandle outputFile, platform::GlobalHandle *textOut,
                  void *reservedArea, std::uint32_t *byteCountOut)
        : styleData(styleData), outputFile(outputFile), textOut(textOut), reservedArea(reservedArea),
          byteCountOut(byteCountOut), screenDpi(platform::screenDpiX()) {}

    platform::GlobalHandle styleData;
    platform::FileHandle outputFile;
    platform::GlobalHandle *textOut;
    void *reservedArea;
    std::uint32_t *byteCountOut;

    OrvoStyleDataHeader blockHeaderCopy{};
    std::uint32_t formatVersion = 0;
    std::size_t blockSize = 0;
    int screenDpi;
    // Destroyed before the lock below: text first, then the host block's lock.
    HostBlockLock hostLock;
    std::optional<BlockView> block;
    std::optional<TextBuffer> text;
};

bool memoryOutput(const ExportContext &context) { return context.outputFile == platform::invalidFileHandle(); }

void openStyleData(ExportContext &context) {
    if (!context.styleData)
        fail(FilterError::BadInput);
    context.blockSize = platform::globalSize(context.styleData);
    if (context.blockSize <= sizeof(OrvoStyleDataHeader))
        fail(FilterError::BadInput);
    const std::uint8_t *lockedBlock = context.hostLock.lock(context.styleData);
    if (!lockedBlock)
        fail(FilterError::BadInput);
    context.block.emplace(lockedBlock, context.blockSize);
    context.blockHeaderCopy = readBlockHeader(*context.block);
    context.formatVersion = context.blockHeaderCopy.formatVersion;

    if (!memoryOutput(context)) {
        if (!platform::setEndOfFile(context.outputFile))
            fail(FilterError::WriteFailure);
        context.text.emplace(context.outputFile);
        return;
    }
    if (context.textOut && platform::isBadWritePtr(context.textOut, handleBytes))
        context.textOut = nullptr;
    if (!context.textOut)
        fail(FilterError::WriteFailure);
    context.text.emplace(platform::invalidFileHandle()); // the 1-byte text block (3 when it cannot be made)
}

void exportSequence(ExportContext &context) {
    openStyleData(context);
    writeStyleSheet(*context.block, context.blockHeaderCopy, *context.text, context.screenDpi);
    context.text->flush();
    if (memoryOutput(context)) {
        platform::GlobalHandle textBlock = context.text->releaseTextBlock();
        std::memcpy(context.textOut, &textBlock, sizeof textBlock);
    }
    if (context.byteCountOut && !platform::isBadWritePtr(context.byteCountOut, byteCountBytes)) {
        std::uint32_t total = context.text->bytesFlushed();
        std::memcpy(context.byteCountOut, &total, sizeof total);
    }
}

// ---------------------------------------------------------------------------
// Import

struct ImportContext {
    ImportContext(std::intptr_t reserved1, std::intptr_t reserved2, const void *cssText,
                  platform::GlobalHandle *styleDataOut, std::intptr_t reserved5, std::intptr_t reserved6)
        : reserved1(reserved1), reserved2(reserved2), cssText(cssText), styleDataOut(styleDataOut),
          reserved5(reserved5), reserved6(reserved6) {}

    std::intptr_t reserved1, reserved2;
    const void *cssText;
    platform::GlobalHandle *styleDataOut;
    std::intptr_t reserved5, reserved6;

    std::string_view text;                    // the 8-bit text parsed, up to its terminator (no zero byte inside)
    std::unique_ptr<char[]> decodedText;      // the ANSI conversion of UTF-16 input
    std::optional<RecordStagingBuffer> staging; // owns the output block until it is handed over
    // A large sheet's model on large pages where the system gives them.
    Stylesheet stylesheet{LargePages{platform::largePageSize(), platform::adviseLargePages}};
};

char16_t firstUnit(const void *text) {
    unsigned char bytes[2];
    std::memcpy(bytes, text, 2);
    return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

// UTF-16 text with a byte-order mark, converted to the ANSI code page.
void decodeWideInput(ImportContext &context, bool swapped) {
    const auto *source = static_cast<const char16_t *>(context.cssText);
    const int n = platform::wideLength(source); // units before the terminator, the mark included
    if (n <= 0)
        fail(FilterError::BadInput);
    const std::size_t units = static_cast<std::size_t>(n) + 1; // with the terminator

    // A byte-swapped or unaligned text is copied first (units in host order,
    // aligned); the copy lives until the conversion is done.
    std::unique_ptr<char16_t[]> copy;
    if (swapped || reinterpret_cast<std::uintptr_t>(source) % alignof(char16_t) != 0) {
        copy = std::make_unique_for_overwrite<char16_t[]>(units);
        std::memcpy(copy.get(), source, units * sizeof(char16_t));
        if (swapped)
            for (std::size_t i = 0; i < units; ++i)
                copy[i] = static_cast<char16_t>((copy[i] >> 8) | (copy[i] << 8));
        source = copy.get();
    }

    // The n units after the mark: the text and its terminator.
    context.decodedText = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(n));
    const int written = platform::wideToAnsi(source + 1, n, context.decodedText.get(), n);
    if (written == 0)
        fail(FilterError::BadInput);
    context.text = std::string_view(context.decodedText.get(), strnlen(context.decodedText.get(), written));
}

void decodeInput(ImportContext &context) {
    if (platform::isBadReadPtr(context.styleDataOut, handleBytes) ||
        platform::isBadWritePtr(context.styleDataOut, handleBytes))
        fail(FilterError::Failure);
    const auto *text = static_cast<const char *>(context.cssText);
    if (!text || platform::isBadReadPtr(text, 1) || text[0] == 0)
        fail(FilterError::BadInput);
    // A first character is followed at least by the terminator, so two bytes
    // of a well-formed text are readable.
    if (!platform::isBadReadPtr(text, 2)) {
        const char16_t unit = firstUnit(text);
        if (unit == byteOrderMark || unit == swappedByteOrderMark) {
            decodeWideInput(context, unit == swappedByteOrderMark);
            context.staging.emplace(RecordStagingBuffer::initialCapacity);
            return;
        }
    }
    if (platform::isBadStringPtr(text, largestTextProbe))
        fail(FilterError::BadInput);
    context.text = std::string_view(text, strnlen(text, largestTextProbe));
    context.staging.emplace(RecordStagingBuffer::initialCapacity);
}

void importSequence(ImportContext &context) {
    decodeInput(context);
    // Both ways of decoding end the text at its first zero byte: the parser
    // need not search it again.
    if (parseStyleSheet(TerminatedText{context.text}, context.stylesheet) != 0)
        fail(FilterError::Failure);
    if (context.stylesheet.rules().empty())
        fail(FilterError::Failure);
    // The output block is made once with room for every record the rules can
    // give, rather than grown and copied batch by batch. What is reserved up
    // front is capped in proportion to the text, so that a bound far above
    // the list cannot take much more memory than the text warrants; the
    // block grows beyond the cap if it must.
    const std::uint64_t cap = std::uint64_t{reservedBytesPerTextByte} * context.text.size() +
                              RecordStagingBuffer::initialCapacity;
    context.staging->expectListBytes(static_cast<std::size_t>(std::min(listSizeBound(context.stylesheet), cap)));
    const std::uint32_t records = importStyles(context.stylesheet, *context.staging);
    platform::GlobalHandle list = context.staging->finish(records);
    std::memcpy(context.styleDataOut, &list, sizeof list);
}

} // namespace
} // namespace orvo

extern "C" {

ORVOCSS_API void ORVOCSS_CALL GetFilterInfo(OrvoFilterInfo *info) {
    using namespace orvo;
    if (platform::isBadReadPtr(info, sizeof info->infoSize))
        return;
    std::uint32_t n;
    std::memcpy(&n, info, sizeof n);
    if (n >= filterInfoSize)
        n = filterInfoSize;
    else if (n < sizeof info->infoSize)
        return;
    if (platform::isBadWritePtr(info, n))
        return;
    OrvoFilterInfo full{};
    static_assert(sizeof full == filterInfoSize);
    full.infoSize = n;
    full.lowestVersion = ORVO_LOWEST_VERSION;
    full.highestVersion = ORVO_HIGHEST_VERSION;
    full.infoCode = filterInfoCode;
    full.formatCode = filterFormatCode;
    std::memcpy(info, &full, n); // a short record receives a prefix, cut even inside a field
}

ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Import(intptr_t reserved1, intptr_t reserved2, const void *cssText,
                                                     OrvoGlobalHandle *styleDataOut, intptr_t reserved5,
                                                     intptr_t reserved6) {
    return orvo::runConversion<orvo::ImportContext>(orvo::importSequence, reserved1, reserved2, cssText,
                                                    styleDataOut, reserved5, reserved6);
}

ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Export(OrvoGlobalHandle styleData, OrvoFileHandle outputFile,
                                                     OrvoGlobalHandle *textOut, void *reservedArea,
                                                     uint32_t *byteCountOut) {
    return orvo::runConversion<orvo::ExportContext>(orvo::exportSequence, styleData, outputFile, textOut,
                                                    reservedArea, byteCountOut);
}

} // extern "C"
