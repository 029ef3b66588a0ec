// The link against the simulated cameras over a pseudo-terminal: "&Camera to
// PC" (read all) and "&PC to Camerao" (send all) of a full-size camera type at
// 9600 and 19200 bit/s, timed from queueing to the link's falling idle, as a
// ratio to the protocol's bound of one packet per 40 ms link tick. The link is
// driven by Qt timers as in the program; the cameras are the camsim command.
//
//   bench_line [camsim]       (default: the camsim built beside this benchmark)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "core/startup.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "fullsize.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/qtserialport.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"

using namespace scc;

namespace {

class CountingNotifier final : public Notifier {
public:
    std::vector<std::string> shown;
    void message(Icon, const std::string &text, const std::string &) override { shown.push_back(text); }
};

class NoPanel final : public MainPanelOps {
public:
    void selectOption(OptGroup, int) override {}
    void setLevel(LevelBar, int) override {}
    void setLevelBox(LevelBar, const std::string &) override {}
    int level(LevelBar) const override { return 0; }
    void PGainDsp() override {}
    void FilterDsp() override {}
    void TallyDsp() override {}
};

struct Result {
    int packets = 0;   // queued by the transfer
    long dropped = 0;  // refused by a full queue
    int replies = 0;
    double ms = 0;
    bool finished = false;
};

// Queues a transfer, then runs the program's three link timers until the link
// is idle again (or 60 s pass).
Result transfer(Link &link, Dispatcher &dispatcher, const std::function<void()> &queue)
{
    Result r;
    link.setReplyHandler([&](const Bytes &packet, int length) {
        ++r.replies;
        dispatcher.RecCmd(packet, length);
    });
    const long droppedBefore = link.droppedPackets();
    QElapsedTimer clock;
    clock.start();
    queue();
    r.packets = link.SendCnt();
    r.dropped = link.droppedPackets() - droppedBefore;
    QTimer t1, t2, t3, check;
    QObject::connect(&t1, &QTimer::timeout, [&] { link.linkTick(); });
    QObject::connect(&t2, &QTimer::timeout, [&] { link.ackTick(); });
    QObject::connect(&t3, &QTimer::timeout, [&] { link.ansTick(); });
    QEventLoop loop;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1) {
            r.finished = true;
            loop.quit();
        } else if (clock.elapsed() > 60000) {
            loop.quit();
        }
    });
    t1.start(40);
    t2.start(100);
    t3.start(500);
    check.start(1);
    loop.exec();
    r.ms = clock.nsecsElapsed() / 1e6;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString camsim = argc >= 2 ? argv[1] : QString(CAMSIM_PATH);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();
    bench::writeFile(folder + "/full.fcl", bench::fullSizeFcl(0));

    std::printf("read all and send all of a full-size type over a pseudo-terminal (camsim)\n");
    std::printf("  ratio = time / (packets x 40 ms); the link is within 5 %% of the bound at <= 1.05\n");
    for (int speed : {9600, 19200}) {
        QProcess sim;
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        sim.start(camsim, {"--pty", "--speed", QString::number(speed)});
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
            std::fprintf(stderr, "camsim did not start (%s)\n", qPrintable(camsim));
            return 1;
        }
        const std::string device = sim.readLine().trimmed().toStdString();

        auto st = makeStore();
        CountingNotifier ui;
        initialiseStore(*st);
        st->CommSpeed = std::to_string(speed);
        FclFiles files(*st, ui, folder);
        files.FclListSet();
        st->CamInfo[1][0] = bench::fullSizeCode(0);
        st->CamInfo[1][1] = "1";
        files.reload();
        st->EventEnable = 1;
        st->CamNo = 1;
        Link link(*st, ui);
        LinkSender sender(*st, link, ui);
        NoPanel panel;
        AutoMessage autoMessage(*st, sender);
        FuncMenu menu(*st, sender);
        Dispatcher dispatcher(*st, panel, autoMessage);
        dispatcher.setFuncMenu(&menu);
        attachToLink(link, dispatcher);
        QtSerialPort port;
        if (!port.open(device, speed)) {
            std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), qPrintable(port.errorText()));
            return 1;
        }
        link.setPort(&port);
        link.ackTick();  // both wait counters idle, as in a program that has run a while
        link.ansTick();

        const Result read = transfer(link, dispatcher, [&] { ReadAll(*st, sender); });
        const Result send = transfer(link, dispatcher, [&] { SendAll(*st, sender, menu); });
        for (const auto &[what, r] : {std::pair<const char *, Result>{"read all", read},
                                      std::pair<const char *, Result>{"send all", send}}) {
            std::printf("  %5d bit/s  %-9s %4d packets (%3d replies)  %8.0f ms  bound %6d ms  ratio %.3f%s\n",
                        speed, what, r.packets, r.replies, r.ms, r.packets * 40,
                        r.ms / (r.packets * 40.0), r.finished ? "" : "  (did not finish)");
            if (r.dropped)
                std::printf("               %ld packets refused by the full transmit queue\n", r.dropped);
        }
        if (!ui.shown.empty())
            std::printf("  messages: %zu, first \"%s\"\n", ui.shown.size(), ui.shown.front().c_str());
        link.setPort(nullptr);
        port.close();
        sim.write("quit\n");
        sim.closeWriteChannel();
        if (!sim.waitForFinished(3000))
            sim.kill();
    }
    return 0;
}
