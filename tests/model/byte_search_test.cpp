// The vector searches give the answers of their plain references, on every
// length around the block sizes, every alignment, and with the byte that
// stops them anywhere.
#include "model/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {
namespace {

TEST(ByteSearch, WidenAsciiPrefixAgreesWithItsReference)
{
    for (std::size_t length = 0; length <= 48; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char odd : {'\0', '\x80', '\xFF', '\x7F', '\x01'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('!' + i % 90);
                if (place < length)
                    text[place] = odd;
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+odd));
                std::vector<unsigned char> expected(2 * length + 1, 0xAB), got(2 * length + 1, 0xAB);
                const std::size_t expectedCount = byte_search::scalar::widenAsciiPrefix(text.data(), length, expected.data());
                const std::size_t count = byte_search::widenAsciiPrefix(text.data(), length, got.data());
                ASSERT_EQ(expectedCount, count);
                EXPECT_EQ(expectedCount, place < length && (odd == '\0' || odd & 0x80) ? place : length);
                EXPECT_EQ(0, std::memcmp(expected.data(), got.data(), 2 * count));
                EXPECT_EQ(0xAB, got.back()); // nothing past 2 * length bytes
            }
        }
    }
}

// Classes of every shape the searches meet: one byte, a few runs of byte
// values, runs at both ends of the byte range, more runs outside than
// inside, none at all, every byte, and one run per byte value.
constexpr bool isSemicolon(char c) { return c == ';'; }
constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '*';
}
constexpr bool isControlOrStop(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127 || c == '{' || c == '}' || c == ';' || c == '@' || c == '/' || c == '<' || c == '>';
}
constexpr bool isHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
constexpr bool isLowOrHigh(char c) { return static_cast<unsigned char>(c) <= 2 || static_cast<unsigned char>(c) >= 0xFD; }
constexpr bool isNotA(char c) { return c != 'a'; }
constexpr bool isNothing(char) { return false; }
constexpr bool isAnything(char) { return true; }
constexpr bool isOddByte(char c) { return (static_cast<unsigned char>(c) & 1) != 0; }

// A text of `length` bytes that ends where its allocation ends (a read past
// it is a fault under AddressSanitizer) and starts `alignment` bytes into it.
class TextAtEnd {
public:
    TextAtEnd(std::size_t alignment, std::string_view text)
        : bytes_(std::make_unique<char[]>(alignment + text.size())), text_(bytes_.get() + alignment, text.size()) {
        std::memcpy(bytes_.get() + alignment, text.data(), text.size());
    }
    std::string_view view() const { return text_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::string_view text_;
};

// Random bytes, most of them drawn from a few that the classes above split
// differently, so that runs in and out of each class are long and short.
std::string randomText(std::mt19937 &random, std::size_t length) {
    static constexpr char common[] = {'a', 'a', 'a', ' ', '\n', ';', '{', '}', '-', '\x80', '\xFF', '\0', '/', '1'};
    std::string text(length, '\0');
    std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(sizeof common) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (char &c : text) {
        const int choice = pick(random);
        c = choice < static_cast<int>(sizeof common) ? common[choice] : static_cast<char>(anyByte(random));
    }
    return text;
}

template <auto inClass> void expectClassSearchesAgree(const char *name) {
    SCOPED_TRACE(name);
    std::mt19937 random(12345);
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            for (int round = 0; round < 3; ++round) {
                const TextAtEnd text(alignment, round == 0 ? std::string(length, 'a') : randomText(random, length));
                for (std::size_t from = 0; from <= length + 1; ++from) {
                    ASSERT_EQ(byte_search::scalar::findInClass<inClass>(text.view(), from),
                              byte_search::findInClass<inClass>(text.view(), from))
                        << "in class, length " << length << " alignment " << alignment << " from " << from;
                    ASSERT_EQ(byte_search::scalar::findNotInClass<inClass>(text.view(), from),
                              byte_search::findNotInClass<inClass>(text.view(), from))
                        << "not in class, length " << length << " alignment " << alignment << " from " << from;
                }
            }
        }
    }
}

TEST(ByteSearch, ClassSearchesAgreeWithTheirReferences) {
    expectClassSearchesAgree<isSemicolon>("semicolon");
    expectClassSearchesAgree<isBlank>("blank");
    expectClassSearchesAgree<isNameByte>("name byte");
    expectClassSearchesAgree<isControlOrStop>("control or stop");
    expectClassSearchesAgree<isHighByte>("high byte");
    expectClassSearchesAgree<isLowOrHigh>("low or high");
    expectClassSearchesAgree<isNotA>("not a");
    expectClassSearchesAgree<isNothing>("nothing");
    expectClassSearchesAgree<isAnything>("anything");
    expectClassSearchesAgree<isOddByte>("odd byte");
}

// Every byte value, in every place of a text long enough for several looks
// and the last overlapping one, stops the search exactly where the
// reference does.
TEST(ByteSearch, EveryByteValueInEveryPlaceAgrees) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string bytes(length, 'a');
                bytes[at] = static_cast<char>(byte);
                const TextAtEnd text(at % 16, bytes);
                for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
                    ASSERT_EQ(byte_search::scalar::findInClass<isControlOrStop>(text.view(), from),
                              byte_search::findInClass<isControlOrStop>(text.view(), from))
                        << "byte " << byte << " at " << at << " of " << length << " from " << from;
                    ASSERT_EQ(byte_search::scalar::findNotInClass<isNameByte>(text.view(), from),
                              byte_search::findNotInClass<isNameByte>(text.view(), from))
                        << "byte " << byte << " at " << at << " of " << length << " from " << from;
                }
            }
        }
    }
}

TEST(ByteSearch, CountByteAgreesWithItsReference) {
    std::mt19937 random(54321);
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            const TextAtEnd text(alignment, randomText(random, length));
            for (const char byte : {'{', 'a', '\0', '\xFF'})
                ASSERT_EQ(byte_search::scalar::countByte(text.view(), byte), byte_search::countByte(text.view(), byte))
                    << "length " << length << " alignment " << alignment << " byte " << +byte;
        }
    }
    // Counts past what a byte can hold, in one lane and in all.
    EXPECT_EQ(10'000u, byte_search::countByte(std::string(10'000, '{'), '{'));
    std::string sparse(10'000, 'a');
    for (std::size_t i = 0; i < sparse.size(); i += 16)
        sparse[i] = '{';
    EXPECT_EQ(625u, byte_search::countByte(sparse, '{'));
    EXPECT_EQ(3u, byte_search::scalar::countByte("{a{{", '{'));
}

// Every stop byte and a plain one in each place of texts around the sizes of
// the looks, from every start: each text read up to its end (and held in a
// block of its own size), and with readable bytes behind it that are all
// stops, which must never be found.
TEST(ByteSearch, SelectorStopsAgreeWithTheirReference)
{
    const std::string stops = std::string(",>+()[]\"'\\ \x7f\x01\t\n\x1f!*") + '\0';
    for (const char c : stops)
        EXPECT_TRUE(byte_search::isSelectorStop(c)) << +c;
    // The neighbours of the ranges among them.
    for (const char c : std::string("az.#&-=?ZA^_~{}:\x80\xe9\xff"))
        EXPECT_FALSE(byte_search::isSelectorStop(c)) << +c;
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char stop : stops + "a") {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('a' + i % 26);
                if (place < length)
                    text[place] = stop;
                // A second stop, so that one look finds two.
                if (length > 3 && place != length / 3)
                    text[length / 3] = ' ';
                const std::vector<char> alone(text.begin(), text.end());
                const std::string source = text + std::string(16, ',');
                for (std::size_t from = 0; from <= length; ++from) {
                    std::uint64_t expected = 0;
                    for (std::size_t i = from; i < length && i < from + 64; ++i)
                        if (text[i] == ' ' || (i == place && stop != 'a'))
                            expected |= std::uint64_t{1} << (i - from);
                    const auto where = [&] {
                        return std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+stop) +
                               " from " + std::to_string(from);
                    };
                    ASSERT_EQ(expected, byte_search::scalar::selectorStops(alone.data(), from, length, length))
                        << where();
                    ASSERT_EQ(expected, byte_search::selectorStops(alone.data(), from, length, length)) << where();
                    ASSERT_EQ(expected, byte_search::selectorStops(source.data(), from, length, source.size()))
                        << where() << " read past the end";
                }
            }
        }
    }
}

} // namespace
} // namespace orvo
