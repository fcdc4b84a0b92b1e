// Bounded text and number helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

constexpr std::string_view UpToZero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// The text in a buffer that need not hold a zero byte.
constexpr std::string_view TextIn(std::span<const char> buffer)
{
    return UpToZero({buffer.data(), buffer.size()});
}

// Copies as much as fits, and a zero byte, into a buffer of at least one byte. Answers the length.
constexpr size_t CopyText(std::span<char> buffer, std::string_view text)
{
    const size_t length = text.copy(buffer.data(), buffer.size() - 1);
    buffer[length] = '\0';
    return length;
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space, an optional sign, then digits up to the first other character; no digits give 0.
// A number beyond 32 bits becomes the nearest one within them.
constexpr int ParseDecimal(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    int64_t value = 0;
    for (size_t i = 0; i < text.size() && IsDigit(text[i]) && value <= INT32_MAX; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

// A few bytes put together on the stack: a device command or a number's text. What does not fit is
// dropped.
class ShortText {
public:
    ShortText() = default;
    ShortText(std::initializer_list<std::string_view> pieces)
    {
        for (const std::string_view piece : pieces)
            size_ += piece.copy(bytes_.data() + size_, bytes_.size() - size_);
    }

    operator std::string_view() const { return {bytes_.data(), size_}; }
    size_t size() const { return size_; }

private:
    std::array<char, 48> bytes_{};
    size_t size_ = 0;
};

inline ShortText Byte(int value)
{
    const char byte = static_cast<char>(value);
    return {{&byte, 1}};
}

// The decimal text with zeros ahead of it up to `width`, ahead of a minus sign too: -5 is "0-5".
inline ShortText Decimal(int value, size_t width = 0)
{
    std::array<char, 16> text;
    text.fill('0');
    size_t start = text.size();
    for (int64_t rest = value < 0 ? -int64_t{value} : value; start == text.size() || rest;
         rest /= 10)
        text[--start] = static_cast<char>('0' + rest % 10);
    if (value < 0)
        text[--start] = '-';
    start = std::min(start, text.size() - width);
    return {{text.data() + start, text.size() - start}};
}
