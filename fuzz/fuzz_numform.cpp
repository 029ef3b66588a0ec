// Number form: whatever text the lenient reader is given, and whatever number
// the writer is given, a written text reads back as the value it was written
// from, and writing that value again gives the same text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/numform.h"
#include "fuzzcheck.h"

using namespace scc;

namespace {

// The text of x reads back as x, to the writer's fifteen significant digits.
void checkWritten(double x)
{
    if (!std::isfinite(x))
        return;
    const std::string text = numText(x);
    const double back = numValue(text);
    FUZZ_CHECK(std::fabs(back - x) <= 1e-14 * std::fabs(x),
               "text \"" + text + "\" of " + std::to_string(x) + " reads back as " +
                   std::to_string(back));
    FUZZ_CHECK(numText(back) == text, "\"" + text + "\" writes back as \"" + numText(back) + "\"");
    FUZZ_CHECK(text.size() >= 2 && (text[0] == ' ' || text[0] == '-'),
               "\"" + text + "\" has no leading blank or sign");
    (void)intValue(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    // Any text: reading never fails, and what it reads is written and read back
    // unchanged.
    const double v = numValue(text);
    (void)intValue(text);
    (void)hexValue(text);
    checkWritten(v);
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e18)
        FUZZ_CHECK(numText(static_cast<long long>(v)) == numText(v),
                   "integral " + numText(v) + " is written two ways");

    // The bytes as numbers the program may compute: a double, and a whole number.
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        checkWritten(x);
    }
    if (size >= sizeof(long long)) {
        long long n;
        std::memcpy(&n, data, sizeof n);
        const std::string t = numText(n);
        FUZZ_CHECK(intValue(t) == n || std::fabs(static_cast<double>(n)) > 9e15,
                   "\"" + t + "\" reads back as " + std::to_string(intValue(t)));
        FUZZ_CHECK(hexValue(hex4(n)) == (n & 0xFFFF), "hex4 of " + t);
        FUZZ_CHECK(hexValue(hex2(n)) == (n & 0xFF), "hex2 of " + t);
    }
    return 0;
}
