#include "funcbuilders.h"

#include "core/numform.h"

namespace scc::funcmenu {

namespace {
void send(const Store &st, CommandSink &out, const std::string &command)
{
    if (st.EventEnable == 1)
        out.SendCmd(command);
}
}  // namespace

void SendMode(const Store &st, CommandSink &out, const std::string &code, const std::string &value)
{
    const std::string head = code.substr(0, 4);
    const std::string tail = code.size() > 4 ? code.substr(4) : std::string();
    send(st, out, head + value + tail);
}

void SendAnalog(const Store &st, CommandSink &out, const std::string &code,
                const std::string &value)
{
    send(st, out, code + hex4(intValue(value)));
}

void SendShutter(const Store &st, CommandSink &out, const std::string &code,
                 const std::string &value)
{
    send(st, out, code + value);
}

void SendAuto(const Store &st, CommandSink &out, const std::string &code) { send(st, out, code); }

}  // namespace scc::funcmenu
