#include "fclreader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace scc {

namespace {

// The part of a line that runs over a reading block's end, gathered up to one
// byte over the limit (room for the CR of a CR LF); beyond that only that the
// line is too long is kept, and its end is looked for.
struct LineCarry {
    std::string text;
    bool tooLong = false;

    bool empty() const { return text.empty() && !tooLong; }
    void gather(const char *from, std::size_t length)
    {
        if (tooLong)
            return;
        if (text.size() + length > kLongestLine + 1) {
            tooLong = true;
            text.clear();
        } else {
            text.append(from, length);
        }
    }
    void clear()
    {
        text.clear();
        tooLong = false;
    }
};

}  // namespace

bool forEachLine(const std::string &path,
                 const std::function<void(std::string_view line, bool tooLong)> &each)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return false;
    // A line that lies whole in a block is handed over where it lies; only one
    // that runs over a block's end is gathered in `carry`, up to one byte over
    // the limit (room for the CR of a CR LF). Beyond that only its end is
    // looked for.
    const auto emit = [&each](std::string_view line, bool tooLong) {
        if (!tooLong && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        tooLong = tooLong || line.size() > kLongestLine;
        each(tooLong ? std::string_view() : line, tooLong);
    };
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const std::unique_ptr<char[]> block(new char[kBlock]);  // not zeroed: it is read into
    LineCarry carry;
    while (in) {
        in.read(block.get(), static_cast<std::streamsize>(kBlock));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        std::size_t start = 0;
        while (start < got) {
            const char *from = block.get() + start;
            const char *lf = static_cast<const char *>(std::memchr(from, '\n', got - start));
            const std::size_t length = lf ? static_cast<std::size_t>(lf - from) : got - start;
            if (!lf) {
                carry.gather(from, length);
                break;
            }
            if (carry.empty()) {
                emit(std::string_view(from, length), false);
            } else {
                carry.gather(from, length);
                emit(carry.text, carry.tooLong);
                carry.clear();
            }
            start += length + 1;
        }
    }
    if (in.bad())
        return false;
    if (!carry.empty())
        emit(carry.text, carry.tooLong);
    return true;
}

namespace {

// How many LF bytes lie in [from, to): eight bytes at a time, as a plain loop
// over the bytes is several times slower here.
long countLineEnds(const char *from, const char *to)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kLf = 0x0A0A0A0A0A0A0A0AULL;
    long count = 0;
    while (to - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t x = word ^ kLf;  // a zero byte where an LF was
        // The high bit of each byte of y is set exactly where x has a zero byte;
        // the multiplication adds those eight bits up in the top byte.
        const std::uint64_t y = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += static_cast<long>(((y >> 7) * 0x0101010101010101ULL) >> 56);
        from += 8;
    }
    for (; from < to; ++from)
        count += *from == '\n';
    return count;
}

// How many LF bytes the file holds before the byte at offset.
long lineEndsBefore(const std::string &path, std::uint64_t offset)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    long count = 0;
    while (in && offset > 0) {
        in.read(block.get(), static_cast<std::streamsize>(std::min<std::uint64_t>(kBlock, offset)));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        count += countLineEnds(block.get(), block.get() + got);
        offset -= got;
    }
    return count;
}

}  // namespace

bool forEachLineOfSection(
    const std::string &path, std::string_view section,
    const std::function<void(long number, std::string_view line, bool tooLong)> &each)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return false;
    // Lines passed over are not counted as they go by: the number of a line is
    // only needed inside the section, so the count is made up on entering it
    // (for the usual file, whose section comes first, never).
    long number = 0;  // lines ended so far, while `counted`
    bool counted = true;
    std::uint64_t blockStart = 0, lineStart = 0;  // file offsets
    bool inSection = false;
    bool atLineStart = true;      // the next byte starts a line
    bool gathering = false;       // the line under way is looked at (a header or in the section)
    LineCarry carry;              // its part from earlier blocks
    const char *first = nullptr;  // the first block, while it is the one being read
    const auto emit = [&](std::string_view line, bool over) {
        ++number;
        if (!over && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        over = over || line.size() > kLongestLine;
        if (over) {
            if (inSection)
                each(number, std::string_view(), true);
        } else if (!line.empty() && line[0] == '[') {
            const auto close = line.find(']');
            inSection = close != std::string_view::npos && line.substr(0, close + 1) == section;
            if (inSection && !counted) {
                // Counted in the bytes at hand when the section starts in the
                // first block (the usual file, after a comment), else in the
                // file read again up to it.
                number = (first ? countLineEnds(first, first + lineStart)
                                : lineEndsBefore(path, lineStart)) +
                         1;
                counted = true;
            }
        } else if (inSection) {
            each(number, line, false);
        }
    };
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const std::unique_ptr<char[]> block(new char[kBlock]);  // not zeroed: it is read into
    while (in) {
        in.read(block.get(), static_cast<std::streamsize>(kBlock));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        const char *const b = block.get();
        first = blockStart == 0 ? b : nullptr;
        std::size_t pos = 0;
        while (pos < got) {
            if (!gathering && atLineStart && (inSection || b[pos] == '[')) {
                gathering = true;
                lineStart = blockStart + pos;
            }
            if (gathering) {
                const char *lf = static_cast<const char *>(std::memchr(b + pos, '\n', got - pos));
                const std::size_t length =
                    lf ? static_cast<std::size_t>(lf - (b + pos)) : got - pos;
                if (!lf) {
                    carry.gather(b + pos, length);
                    break;
                }
                if (carry.empty()) {
                    emit(std::string_view(b + pos, length), false);
                } else {
                    carry.gather(b + pos, length);
                    emit(carry.text, carry.tooLong);
                    carry.clear();
                }
                pos += length + 1;
                gathering = false;
                atLineStart = true;
            } else if (!atLineStart) {
                // The rest of a line passed over.
                counted = false;
                const char *lf = static_cast<const char *>(std::memchr(b + pos, '\n', got - pos));
                if (!lf)
                    break;
                pos = static_cast<std::size_t>(lf - b) + 1;
                atLineStart = true;
            } else {
                // Outside the section only a header matters: on to the next "[".
                counted = false;
                const char *bracket =
                    static_cast<const char *>(std::memchr(b + pos, '[', got - pos));
                const std::size_t end = bracket ? static_cast<std::size_t>(bracket - b) : got;
                atLineStart = b[end - 1] == '\n';  // end > pos: b[pos] is not "["
                pos = end;
            }
        }
        blockStart += got;
    }
    if (in.bad())
        return false;
    if (gathering && !carry.empty())
        emit(carry.text, carry.tooLong);
    return true;
}

bool readLines(const std::string &path, std::vector<std::string> &lines)
{
    lines.clear();
    return forEachLine(path, [&lines](std::string_view line, bool tooLong) {
        if (!tooLong)
            lines.emplace_back(line);
    });
}

}  // namespace scc
