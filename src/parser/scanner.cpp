// The scanner and the parse driver: cuts the CSS text into selector texts and
// block texts, skipping comments, HTML comment markers and at-rules, and
// joins each selector group with its declaration block into a Rule.
//
// The scanner works on bytes and knows no quoting. Control bytes never reach
// the collected texts. An at-rule's block is passed over whole, up to the
// "}" that matches its "{", and a "}" between rules closes nothing: no "}"
// ever becomes part of a selector text. Everything lives in one Parse object
// owned by the call, so parses may run on many threads at once.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_search.h"
#include "model/model_factory.h"
#include "parser/byte_runs.h"
#include "parser/declaration_parser.h"
#include "parser/parser.h"
#include "parser/progress.h"
#include "parser/scan_stops.h"
#include "parser/selector_parser.h"
#include "parser/text_classes.h"

namespace orvo {

namespace {

// Whether a text holds a byte other than a control byte: control bytes alone
// count as nothing collected. Inline: every rule the scanner takes asks it.
[[gnu::always_inline]] inline bool holdsText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return !isControlByte(c); });
}

enum class ScanState {
    BetweenRules = 1,  // outside any block: collecting selector text
    InRuleBlock = 2,   // just past the "{" of a rule; the scan text is its selector text
    BlockComplete = 4, // at the "}" (or the end inside a block); the scan text is the block text
    InAtRule = 6,      // collecting an at-rule's text: "@" seen; its ";" ends it, or its block is passed over
};

class Parse {
public:
    explicit Parse(ParseObserver *observer) : observer_(observer), declarations_(observer) {}

    bool prepareSource(TerminatedText text);
    int runParser(Stylesheet &sheet);

private:
    void takeRule(Stylesheet &sheet);
    void scanStep();
    // Nearly always the cursor is on no "/", "<" or "-", and nothing is done.
    void skipComments() {
        if (!atEnd() && mayStartComment())
            skipCommentsHere();
    }
    void skipCommentsHere();
    void collectSelectorText();
    void collectBlockText();
    void skipAtRuleBlock();
    std::size_t plainRunEnd(bool inBlock) const;
    template <bool block> bool takeInPlace();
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
    // The bytes that end a selector text: a rule's "{", a ";" outside any
    // block, and a "}" that closes nothing.
    static bool endsSelectorText(char c) { return c == '{' || c == ';' || c == '}'; }

    void clearScanText() {
        scanText_.clear();
        scanOffsets_.clear();
        scanView_ = {};
        scanReadable_ = 0;
        inPlace_ = false;
    }
    void collect(char c) {
        if (observer_)
            scanOffsets_.push_back(cursor_);
        scanText_.push_back(c);
    }
    // What the latest step collected (see scanView_).
    std::string_view scanText() const { return scanView_; }
    // The source offset of the collected text's byte at i (kept for a text
    // collected byte by byte only with an observer, which alone asks).
    std::size_t sourceOffsetOf(std::size_t i) const {
        if (inPlace_)
            return viewStart_ + i;
        return i < scanOffsets_.size() ? scanOffsets_[i] : cursor_;
    }
    // Where the collected text starts in the source: its first byte that is
    // not a control byte (the cursor when there is none).
    std::size_t scanTextOffset() const {
        for (std::size_t i = 0; i < scanView_.size(); ++i)
            if (!isControlByte(scanView_[i]))
                return sourceOffsetOf(i);
        return cursor_;
    }
    // Where its first byte that is neither a blank nor a control byte stands
    // (a space after a comment is collected, and would count a line short).
    std::size_t firstNonBlankOffset() const {
        for (std::size_t i = 0; i < scanView_.size(); ++i)
            if (!isBlankByte(scanView_[i]) && !isControlByte(scanView_[i]))
                return sourceOffsetOf(i);
        return scanTextOffset();
    }
    // Tells the observer, if any, of a dropped rule. A text taken in place
    // still holds its control bytes; they are left out of what it is told,
    // as they never count as collected.
    void reportRule(std::size_t offset, DropReason reason, std::string_view text) {
        if (!observer_)
            return;
        withoutControls(reportText_, text);
        observer_->ruleDropped(offset, reason, reportText_);
    }
    static void withoutControls(std::string &out, std::string_view text) {
        out.clear();
        for (const char c : text)
            if (!isControlByte(c))
                out.push_back(c);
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
    // The collected text: a view of scanText_, or of the source itself where
    // nothing had to be taken out but control bytes (see takeInPlace); then
    // inPlace_ is set and the view starts at viewStart_ in the source, so
    // that no offsets need to be kept.
    std::string_view scanView_;
    bool inPlace_ = false;
    std::size_t viewStart_ = 0;
    // The bytes that may be read from scanView_.data() on: to the end of the
    // source for a view of it, else the view's own.
    std::size_t scanReadable_ = 0;

    DeclarationContext declarations_;
    SelectorScratch selectorScratch_; // reused by every selector group

    // Where the text before the last "{" starts (the "{" itself when empty),
    // and that text, for reports.
    std::size_t ruleTextOffset_ = 0;
    std::string openRuleText_;
    std::string reportText_;
};

bool Parse::prepareSource(TerminatedText text) {
    // The caller's text outlives the parse and is only read, so it is scanned
    // where it lies rather than copied.
    source_ = text.bytes;
    cursor_ = 0;
    clearScanText();
    return !source_.empty();
}

int Parse::runParser(Stylesheet &sheet) {
    state_ = ScanState::BetweenRules;
    // Everything the rules hold is made in the sheet's arena: no heap
    // allocation per rule, selector or declaration.
    declarations_.arena = sheet.arena();
    while (!atEnd()) {
        const std::size_t before = cursor_;
        scanStep();
        checkProgress(cursor_ > before);
        if (state_ == ScanState::InRuleBlock)
            takeRule(sheet);
    }
    return 0;
}

// From just past the "{" of a rule, its selector text the scan text, to just
// past its block: the rule is made, or dropped and reported.
void Parse::takeRule(Stylesheet &sheet) {
    // The rule's selectors wait in selectorScratch_.pending until its block is cut.
    const bool haveSelectors = cutSelectorGroup(scanText(), scanReadable_, selectorScratch_, *sheet.arena());
    const std::size_t ruleOffset = ruleTextOffset_;
    std::size_t selectorsOffset = 0;
    if (observer_) {
        withoutControls(openRuleText_, scanText());
        selectorsOffset = firstNonBlankOffset();
    }
    scanStep();
    if (state_ == ScanState::InRuleBlock) {
        // Only blanks followed the "{", up to the end.
        reportRule(ruleOffset, DropReason::UnterminatedRule, openRuleText_);
    } else if (!haveSelectors) {
        reportRule(ruleOffset, DropReason::EmptySelector, openRuleText_);
    } else if (scanText().empty()) {
        reportRule(ruleOffset, DropReason::EmptyBlock, openRuleText_);
    } else {
        // Only a block with a selector group before it is worth cutting: any
        // other block's declarations would be discarded.
        declarations_.sourceOffsets = inPlace_ ? nullptr : scanOffsets_.data();
        declarations_.blockOffset = viewStart_;
        cutDeclarationBlock(scanText(), declarations_);
        // Both lists are emptied as the rule takes their elements.
        sheet.addRule(ModelFactory::instance().makeRule(selectorScratch_.pending, declarations_.pending,
                                                        *sheet.arena()));
        if (observer_)
            observer_->ruleKept(selectorsOffset, *sheet.rules().back());
    }
    selectorScratch_.pending.clear();
    state_ = ScanState::BetweenRules;
}

void Parse::scanStep() {
    clearScanText();
    cursor_ = blankRunEnd(source_, cursor_);

    while (!atEnd()) {
        const std::size_t passStart = cursor_;
        skipComments();

        if (state_ == ScanState::BetweenRules) {
            clearScanText();
            collectSelectorText();
            if (atEnd()) {
                if (state_ == ScanState::InAtRule)
                    reportRule(scanTextOffset(), DropReason::AtRule, scanText());
                else if (!scanText().empty())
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
                if (state_ == ScanState::InAtRule) {
                    reportRule(scanTextOffset(), DropReason::AtRule, scanText());
                    skipAtRuleBlock();
                    state_ = ScanState::BetweenRules;
                    return;
                }
                state_ = ScanState::InRuleBlock;
                ++cursor_;
                return;
            }
            // A ";" outside any block and at-rule, or a "}" that closes
            // nothing: what came before it is dropped, and so is the "}"
            // (an at-rule's text that it ends as well).
            if (!scanText().empty())
                reportRule(scanTextOffset(), state_ == ScanState::InAtRule ? DropReason::AtRule : DropReason::StrayText,
                           scanText());
            if (current() == '}')
                reportRule(cursor_, DropReason::StrayText, "}");
            state_ = ScanState::BetweenRules;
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

// The end of the run of bytes from the cursor that the collecting loops would
// each just collect and step over: no stop byte, and nothing that may begin a
// comment or marker. A byte in doubt ends the run and is left to the loops,
// which treat it exactly.
std::size_t Parse::plainRunEnd(bool inBlock) const {
    return findScanStop(source_, cursor_, inBlock ? ScanStops::BlockTextControls : ScanStops::SelectorTextControls);
}

// A text that holds no comment or marker, and that holds no "@" before a
// rule's "{", is taken where it lies, up to the first byte that ends it (or
// the end of the input): its control bytes stay in the view, and the
// selector and declaration parsers pass over them exactly as if they had
// been dropped here. False when the text needs the byte-by-byte collection.
template <bool block> [[gnu::always_inline]] inline bool Parse::takeInPlace() {
    const std::size_t stop = findScanStop(source_, cursor_, block ? ScanStops::BlockText : ScanStops::SelectorText);
    if (stop < source_.size()) {
        const char c = source_[stop];
        if (block ? c != '}' : !endsSelectorText(c))
            return false;
    }
    const std::string_view text = source_.substr(cursor_, stop - cursor_);
    if (holdsText(text)) {
        scanView_ = text;
        scanReadable_ = source_.size() - cursor_;
        inPlace_ = true;
        viewStart_ = cursor_;
    }
    cursor_ = stop;
    return true;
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
    if (takeInPlace<false>())
        return;
    while (!atEnd() && !endsSelectorText(current())) {
        if (const std::size_t end = plainRunEnd(false); end > cursor_) {
            collectRun(end);
            continue;
        }
        const std::size_t before = cursor_;
        if (mayStartComment())
            skipComments();
        if (!atEnd() && !endsSelectorText(current())) {
            const char c = current();
            if (c == '@')
                state_ = ScanState::InAtRule;
            if (!isControlByte(c))
                collect(c);
            ++cursor_;
        }
        checkProgress(cursor_ > before);
    }
    scanView_ = scanText_;
    scanReadable_ = scanText_.size();
}

void Parse::collectBlockText() {
    if (takeInPlace<true>())
        return;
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
    scanView_ = scanText_;
    scanReadable_ = scanText_.size();
}

// From the "{" of an at-rule's block at the cursor to just past the "}" that
// matches it, nested blocks counted; comments and markers are passed over as
// everywhere else, so a brace inside a comment counts for nothing. An at-rule
// left open runs to the end of the input. Nothing of the block is used.
void Parse::skipAtRuleBlock() {
    ++cursor_;
    std::size_t depth = 1;
    while (!atEnd()) {
        const std::size_t before = cursor_;
        // Up to the next "}" or comment or marker; the blocks opened on the
        // way only count.
        const std::size_t stop = findScanStop(source_, cursor_, ScanStops::BlockText);
        depth += byte_search::countByte(source_.substr(cursor_, stop - cursor_), '{');
        cursor_ = stop;
        if (atEnd())
            return;
        if (current() == '}') {
            ++cursor_;
            if (--depth == 0)
                return;
        } else {
            skipComments();
            if (cursor_ == stop) // a marker too near the end to be one: an ordinary byte
                ++cursor_;
        }
        checkProgress(cursor_ > before);
    }
}

void Parse::skipCommentsHere() {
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
    // The text ends at its terminator: a zero byte inside ends it as well.
    return parseStyleSheet(TerminatedText{text.substr(0, text.find('\0'))}, sheet, observer);
}

int parseStyleSheet(TerminatedText text, Stylesheet &sheet, ParseObserver *observer) {
    Parse parse(observer);
    if (!parse.prepareSource(text))
        return -1;
    return parse.runParser(sheet);
}

} // namespace orvo
