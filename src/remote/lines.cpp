#include "remote/lines.h"

namespace scc {

void LineSplitter::feed(const char *data, std::size_t size, std::vector<RemoteLine> &out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '\n') {
            finish(out);
            continue;
        }
        if (tooLong_)
            continue;
        // One byte more than the limit is kept: it may be the CR of a CR LF.
        if (buffer_.size() > kMaxLine) {
            tooLong_ = true;
            buffer_.clear();
            continue;
        }
        buffer_.push_back(static_cast<char>(byte));
    }
}

void LineSplitter::finish(std::vector<RemoteLine> &out)
{
    if (!buffer_.empty() && buffer_.back() == '\r')
        buffer_.pop_back();
    RemoteLine line;
    if (tooLong_ || buffer_.size() > kMaxLine) {
        line.kind = RemoteLine::Kind::TooLong;
    } else {
        for (const char c : buffer_) {
            const auto b = static_cast<unsigned char>(c);
            if (b != '\t' && (b < 0x20 || b > 0x7E)) {
                line.kind = RemoteLine::Kind::NotAscii;
                break;
            }
        }
        if (line.kind == RemoteLine::Kind::Text)
            line.text = buffer_;
    }
    out.push_back(std::move(line));
    buffer_.clear();
    tooLong_ = false;
}

}  // namespace scc
