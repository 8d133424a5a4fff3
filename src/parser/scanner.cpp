// The scanner and the parse driver: cuts the CSS text into selector texts and
// block texts, skipping comments, HTML comment markers and at-rules, and
// joins each selector group with its declaration block into a Rule.
//
// The scanner works on bytes and knows no quoting. Control bytes never reach
// the collected texts. Everything lives in one Parse object owned by the
// call, so parses may run on many threads at once.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/declaration_parser.h"
#include "parser/parser.h"
#include "parser/progress.h"
#include "parser/selector_parser.h"
#include "parser/text_classes.h"

namespace orvo {

namespace {

enum class ScanState {
    BetweenRules = 1,  // outside any block: collecting selector text
    InRuleBlock = 2,   // just past the "{" of a rule; the scan text is its selector text
    BlockComplete = 4, // at the "}" (or the end inside a block); the scan text is the block text
    InAtRule = 6,      // skipping an at-rule: "@" seen, its block follows or its ";" ended it
};

class Parse {
public:
    explicit Parse(ParseObserver *observer) : observer_(observer), declarations_(observer) {}

    bool prepareSource(std::string_view text);
    int runParser(Stylesheet &sheet);

private:
    void scanStep();
    void skipComments();
    void collectSelectorText();
    void collectBlockText();
    std::size_t plainRunEnd(bool inBlock) const;
    void collectRun(std::size_t end);

    bool atEnd() const { return cursor_ >= source_.size(); }
    std::size_t remaining() const { return source_.size() - cursor_; }
    char current() const { return source_[cursor_]; }
    bool nextBytesAre(std::string_view bytes) const { return source_.substr(cursor_).starts_with(bytes); }
    // Only "/", "<" and "-" can start a comment or an HTML comment marker.
    bool mayStartComment() const {
        const char c = current();
        return c == '/' || c == '<' || c == '-';
    }

    void clearScanText() {
        scanText_.clear();
        scanOffsets_.clear();
    }
    void collect(char c) {
        if (observer_)
            scanOffsets_.push_back(cursor_);
        scanText_.push_back(c);
    }
    std::string_view scanText() const { return scanText_; }
    // Where the collected text starts in the source (the cursor when nothing was collected).
    std::size_t scanTextOffset() const { return !scanOffsets_.empty() ? scanOffsets_[0] : cursor_; }
    void reportRule(std::size_t offset, DropReason reason, std::string_view text) const {
        if (observer_)
            observer_->ruleDropped(offset, reason, text);
    }

    ParseObserver *observer_;
    std::string_view source_;
    std::size_t cursor_ = 0;
    ScanState state_ = ScanState::BetweenRules;

    // What the latest step collected, in a buffer that keeps its capacity
    // from step to step (it grows to the longest selector or block text);
    // with an observer, the source offset of every byte collected goes
    // alongside so that drops can be placed in the text.
    std::string scanText_;
    std::vector<std::size_t> scanOffsets_;

    DeclarationContext declarations_;
    std::string selectorPiece_; // reused by every selector group

    // Where the text before the last "{" starts (the "{" itself when empty),
    // and the rule whose "{" was passed last, for reports.
    std::size_t ruleTextOffset_ = 0;
    std::size_t openRuleOffset_ = 0;
    std::string openRuleText_;
};

bool Parse::prepareSource(std::string_view text) {
    // The text ends at its terminator: a zero byte inside ends it as well.
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    // The caller's text outlives the parse and is only read, so it is scanned
    // where it lies rather than copied.
    source_ = text;
    cursor_ = 0;
    clearScanText();
    return !text.empty();
}

int Parse::runParser(Stylesheet &sheet) {
    const ModelFactory &factory = ModelFactory::instance();
    state_ = ScanState::BetweenRules;
    // Everything the rules hold is made in the sheet's arena: no heap
    // allocation per rule, selector or declaration.
    declarations_.arena = sheet.arena();
    std::optional<SelectorList> selectors;
    bool ruleOpen = false; // a "{" of a rule was passed and its block is not complete

    while (!atEnd()) {
        const std::size_t before = cursor_;
        const ScanState prior = state_;
        scanStep();
        checkProgress(cursor_ > before);

        if (state_ == ScanState::InRuleBlock) {
            // Either just past a rule's "{", or (prior InRuleBlock) only blanks
            // followed it up to the end: then the scan text is empty and the
            // list made before is given up.
            selectors = parseSelectorGroup(scanText(), selectorPiece_, sheet.arena());
            if (prior == ScanState::BetweenRules) {
                ruleOpen = true;
                openRuleOffset_ = ruleTextOffset_;
                if (observer_)
                    openRuleText_.assign(scanText());
            }
        } else if (state_ == ScanState::BlockComplete) {
            if (prior == ScanState::InRuleBlock) {
                if (!selectors)
                    reportRule(openRuleOffset_, DropReason::EmptySelector, openRuleText_);
                else if (scanText_.empty())
                    reportRule(openRuleOffset_, DropReason::EmptyBlock, openRuleText_);
                else {
                    // Only a block with a selector group before it is worth
                    // cutting: any other block's declarations would be discarded.
                    if (observer_)
                        declarations_.sourceOffsets = scanOffsets_.data();
                    std::optional<DeclarationList> declarations = parseDeclarationBlock(scanText(), declarations_);
                    sheet.addRule(factory.makeRule(std::move(*selectors), std::move(*declarations), sheet.arena()));
                }
            } // else the block of an at-rule, reported when its "{" was reached
            selectors.reset();
            ruleOpen = false;
            state_ = ScanState::BetweenRules;
        }
    }
    if (ruleOpen)
        reportRule(openRuleOffset_, DropReason::UnterminatedRule, openRuleText_);
    return 0;
}

void Parse::scanStep() {
    clearScanText();
    while (!atEnd() && isBlankByte(current()))
        ++cursor_;

    while (!atEnd()) {
        const std::size_t passStart = cursor_;
        skipComments();

        if (state_ == ScanState::BetweenRules) {
            clearScanText();
            collectSelectorText();
            if (atEnd()) {
                if (state_ == ScanState::InAtRule)
                    reportRule(scanTextOffset(), DropReason::AtRule, scanText());
                else if (!scanText_.empty())
                    reportRule(scanTextOffset(), DropReason::StrayText, scanText());
                return;
            }
            if (state_ == ScanState::InAtRule && current() == ';') {
                // An at-rule statement (an import, a character set) is skipped.
                reportRule(scanTextOffset(), DropReason::AtRule, scanText());
                ++cursor_;
                state_ = ScanState::BetweenRules;
                if (!atEnd() && current() == '}')
                    ++cursor_;
                return;
            }
            if (current() == '{') {
                ruleTextOffset_ = scanTextOffset();
                // The state is InAtRule exactly when the text holds an "@".
                if (state_ == ScanState::InAtRule)
                    reportRule(scanTextOffset(), DropReason::AtRule, scanText());
                else
                    state_ = ScanState::InRuleBlock;
                ++cursor_;
                return;
            }
            // A ";" outside any block and at-rule: what came before it is dropped.
            if (!scanText_.empty())
                reportRule(scanTextOffset(), DropReason::StrayText, scanText());
            ++cursor_;
        } else {
            // InRuleBlock or InAtRule: the block text up to the "}".
            clearScanText();
            collectBlockText();
            state_ = ScanState::BlockComplete;
            if (!atEnd())
                ++cursor_;
            return;
        }
        checkProgress(cursor_ > passStart);
    }
}

// Bytes that may need more than "collect and advance" from the loops below:
// the ends of what they collect, control bytes, "@" in selector text, and the
// first bytes of a comment or an HTML comment marker.
namespace {
enum : unsigned char { StopsBlock = 1, StopsSelector = 2, MayOpenComment = 4 };
constexpr auto scanStops = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 32; ++c)
        table[c] = StopsBlock | StopsSelector;
    table[127] = StopsBlock | StopsSelector;
    table['}'] = StopsBlock;
    table['{'] = StopsSelector;
    table[';'] = StopsSelector;
    table['@'] = StopsSelector;
    table['/'] = MayOpenComment;
    table['<'] = MayOpenComment;
    table['-'] = MayOpenComment;
    return table;
}();
} // namespace

// The end of the run of bytes from the cursor that the collecting loops would
// each just collect and step over: no stop byte, and no "/", "<" or "-" that
// begins a comment or marker. A byte in doubt ends the run and is left to the
// loops, which treat it exactly.
std::size_t Parse::plainRunEnd(bool inBlock) const {
    const unsigned char stops = inBlock ? StopsBlock : StopsSelector;
    const char *text = source_.data();
    const std::size_t size = source_.size();
    std::size_t i = cursor_;
#if defined(__SSE2__)
    // Sixteen bytes at a time while seventeen can be read (each byte is
    // judged with the one after it); the same tests as the loop below.
    const __m128i controlTop = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    const __m128i stop1 = _mm_set1_epi8(inBlock ? '}' : '{');
    const __m128i stop2 = _mm_set1_epi8(inBlock ? '}' : ';');
    const __m128i stop3 = _mm_set1_epi8(inBlock ? '}' : '@');
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    while (i + 17 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 1));
        __m128i hit = _mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop); // 0 to 31
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, del));
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, stop1),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, stop2), _mm_cmpeq_epi8(v, stop3))));
        hit = _mm_or_si128(hit, _mm_and_si128(is(v, '/'), is(next, '*')));
        hit = _mm_or_si128(hit, _mm_and_si128(is(v, '<'), is(next, '!')));
        hit = _mm_or_si128(hit, _mm_and_si128(is(v, '-'), is(next, '-')));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < size) {
        const unsigned char kind = scanStops[static_cast<unsigned char>(text[i])];
        if (kind == 0) {
            ++i;
            continue;
        }
        if (kind & stops)
            break;
        // "/*", "<!--" and "-->" begin with these; any other use is plain.
        const char next = i + 1 < size ? text[i + 1] : '\0';
        if ((text[i] == '/' && next == '*') || (text[i] == '<' && next == '!') || (text[i] == '-' && next == '-'))
            break;
        ++i;
    }
    return i;
}

// Collects the bytes from the cursor up to end (none of them a control byte)
// and moves the cursor there.
void Parse::collectRun(std::size_t end) {
    scanText_.append(source_.data() + cursor_, end - cursor_);
    if (observer_)
        for (std::size_t at = cursor_; at < end; ++at)
            scanOffsets_.push_back(at);
    cursor_ = end;
}

void Parse::collectSelectorText() {
    while (!atEnd() && current() != '{' && current() != ';') {
        if (const std::size_t end = plainRunEnd(false); end > cursor_) {
            collectRun(end);
            continue;
        }
        const std::size_t before = cursor_;
        if (mayStartComment())
            skipComments();
        if (!atEnd() && current() != '{' && current() != ';') {
            const char c = current();
            if (c == '@')
                state_ = ScanState::InAtRule;
            if (!isControlByte(c))
                collect(c);
            ++cursor_;
        }
        checkProgress(cursor_ > before);
    }
}

void Parse::collectBlockText() {
    while (!atEnd() && current() != '}') {
        if (const std::size_t end = plainRunEnd(true); end > cursor_) {
            collectRun(end);
            continue;
        }
        const std::size_t before = cursor_;
        if (mayStartComment())
            skipComments();
        if (atEnd())
            break;
        // A comment just before the "}" leaves the cursor on it: the "}" is
        // then collected too, and the loop ends there.
        const char c = current();
        if (!isControlByte(c))
            collect(c);
        if (c == '}')
            break;
        ++cursor_;
        checkProgress(cursor_ > before);
    }
}

void Parse::skipComments() {
    while (remaining() >= 2 && current() == '/' && source_[cursor_ + 1] == '*') {
        // The search starts after the "/*", so "/*/" opens a comment and does not close it.
        const std::size_t close = source_.find("*/", cursor_ + 2);
        cursor_ = close == std::string_view::npos ? source_.size() : close + 2;
    }
    // HTML comment markers, looked for once, and only with 5 bytes or more left.
    if (remaining() >= 5) {
        if (nextBytesAre("<!--"))
            cursor_ += 4;
        if (nextBytesAre("-->"))
            cursor_ += 3;
    }
}

} // namespace

int parseStyleSheet(std::string_view text, Stylesheet &sheet, ParseObserver *observer) {
    Parse parse(observer);
    if (!parse.prepareSource(text))
        return -1;
    return parse.runParser(sheet);
}

} // namespace orvo
