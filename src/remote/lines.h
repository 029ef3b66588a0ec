#pragma once
// Cuts the byte stream of one remote-control connection into lines. A line ends
// in LF; a CR right before the LF is dropped. A line holds at most kMaxLine
// bytes of plain ASCII text (printable characters and tabs); what is longer is
// never kept beyond that bound, so a client that sends megabytes without a line
// end costs no memory.
#include <cstddef>
#include <string>
#include <vector>

namespace scc {

struct RemoteLine {
    enum class Kind {
        Text,      // a line of plain ASCII text, in text
        TooLong,   // more than kMaxLine bytes before the LF; its bytes are dropped
        NotAscii,  // a byte outside printable ASCII and tab (text is empty)
    };
    Kind kind = Kind::Text;
    std::string text;
};

class LineSplitter {
public:
    static constexpr std::size_t kMaxLine = 256;

    // Appends every line that the bytes complete to out.
    void feed(const char *data, std::size_t size, std::vector<RemoteLine> &out);

private:
    void finish(std::vector<RemoteLine> &out);

    std::string buffer_;
    bool tooLong_ = false;
};

}  // namespace scc
