#pragma once
// Small interfaces through which the plain C++ logic reaches the outside world:
// the serial port, the operator's message boxes and the command queue. Windows,
// the real port and the tests implement them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scc {

// A packet or any run of line bytes: one element per byte, never converted.
using Bytes = std::vector<std::uint8_t>;

// The serial line as the link uses it: bytes waiting, read all, write.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual bool isOpen() const = 0;
    virtual std::size_t bytesWaiting() = 0;
    virtual Bytes readAll() = 0;
    virtual void write(const Bytes &bytes) = 0;
    // Changes the line speed of the open port without closing it.
    virtual bool setSpeed(int bitsPerSecond) = 0;
    // Device name as shown to the operator ("/dev/ttyS0", "COM1", ...).
    virtual std::string name() const = 0;
};

// A port that is not there: it is never open, writes go nowhere and nothing is
// ever received.
class NoPort final : public SerialPort {
public:
    bool isOpen() const override { return false; }
    std::size_t bytesWaiting() override { return 0; }
    Bytes readAll() override { return {}; }
    void write(const Bytes &) override {}
    bool setSpeed(int) override { return false; }
    std::string name() const override { return {}; }
};

enum class Icon { Information, Exclamation, Error };

// Modal message boxes with the program's title. Each call returns once the
// operator has dismissed the box. `text` is the program's fixed message; `detail`,
// when not empty, is what the operator needs beyond it (which file, which
// camera, how many), shown as the box's informative text.
class Notifier {
public:
    virtual ~Notifier() = default;
    // A box with an OK button.
    virtual void message(Icon icon, const std::string &text, const std::string &detail) = 0;
    void message(Icon icon, const std::string &text) { message(icon, text, std::string()); }
    // A box with OK and a second button captioned `alternative`; true when the
    // operator chose the alternative. OK keeps the meaning of the plain message.
    // A notifier that cannot offer a choice shows the plain message.
    virtual bool ask(Icon icon, const std::string &text, const std::string &detail,
                     const std::string &alternative)
    {
        (void)alternative;
        message(icon, text, detail);
        return false;
    }
    // As ask, for a choice whose caption can change while the box is open (a
    // count of waiting commands that grows): the notifier asks `alternative`
    // for it again while it waits, so the caption never promises less than the
    // choice does. A notifier that cannot refresh its box shows the first one.
    virtual bool askLive(Icon icon, const std::string &text, const std::string &detail,
                         const std::function<std::string()> &alternative)
    {
        return ask(icon, text, detail, alternative());
    }
    // A question with the buttons `choices`, of which `proposed` is the default
    // and `escape` the one Escape gives; the index of the one chosen. A notifier
    // with no one to ask shows the plain message and takes `proposed`, as Enter
    // would in a box: the question is put so that this loses nothing.
    virtual int choose(Icon icon, const std::string &text, const std::string &detail,
                       const std::vector<std::string> &choices, int proposed, int escape)
    {
        (void)choices;
        (void)escape;
        message(icon, text, detail);
        return proposed;
    }
    // A box that does not wait for the operator: the program, and the line, go
    // on while it is open. A notifier without such boxes shows the plain message.
    virtual void notice(Icon icon, const std::string &text, const std::string &detail)
    {
        message(icon, text, detail);
    }
};

// The controls the operator holds down (an arrow that repeats, a level bar's
// thumb being dragged, CALL). The logic tells when what they act on changes
// under them (another camera selected, a scene recalled, a setup opened): each
// press ends at once, as its release would end it, without a click.
class Presses {
public:
    virtual ~Presses() = default;
    virtual void endPresses() = 0;
};

// Where the command builders hand their command texts: SendCmd frames the text
// for the selected camera and queues it.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    virtual void SendCmd(const std::string &hex) = 0;
    // A command that ends an action already under way (the end of a step
    // pulse): framed for `camera`, whichever camera is selected by then. What
    // the action's first command met (no camera ID, no port) was told then and
    // is not told again. A sink that frames nothing (a recorder) takes it as any
    // command.
    virtual void SendCmdFor(int camera, const std::string &hex)
    {
        (void)camera;
        SendCmd(hex);
    }
};

}  // namespace scc
