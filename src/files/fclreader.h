#pragma once
// Reading a function list file a block at a time and a line at a time: a huge
// file costs time in proportion to its size and little memory, and a line over
// the limit is not kept.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scc {

// The longest line a function list file may have, without its line end. Real
// lines are a few dozen characters; a longer one is not read.
constexpr std::size_t kLongestLine = 4096;

// Reads a text file as bytes (one byte per character, no codec) and hands each
// line, ending in LF or CR LF, to each(line, tooLong); a last line without an
// ending counts too. A line longer than kLongestLine is handed over empty, with
// tooLong set. Returns false when the file cannot be opened or read.
bool forEachLine(const std::string &path,
                 const std::function<void(std::string_view line, bool tooLong)> &each);
// The lines of the sections named `section` (as a header names it: its text up
// to and including the first "]"), numbered as forEachLine counts every line of
// the file, handed to each(number, line, tooLong) as forEachLine hands them over.
// Header lines and the lines of other sections are not handed over; those
// outside the section are passed over without being looked at one by one, so a
// large file is scanned for one small section quickly. A header line that is
// too long leaves the section as it was.
bool forEachLineOfSection(
    const std::string &path, std::string_view section,
    const std::function<void(long number, std::string_view line, bool tooLong)> &each);
// The lines of a file as above, without the lines that are too long.
bool readLines(const std::string &path, std::vector<std::string> &lines);

}  // namespace scc
