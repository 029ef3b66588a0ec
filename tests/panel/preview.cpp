// Shows the panel with a few cameras filled in, to look at its layout:
//   panel_preview   (under a display; not a test)
#include <QApplication>
#include <QMainWindow>
#include <QStringList>

#include "core/startup.h"
#include "fakes.h"
#include "panel/panelwindow.h"
#include "protocol/form6window.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto st = scc::makeStore();
    scc::initialiseStore(*st);
    scc::test::RecordingSink sink;
    scc::test::FakeControls controls;
    st->FormCtlMonitor[0] = 1;
    st->FormCtlFilter[0] = 1;
    st->FormCtlTally[0] = 1;
    const char *types[] = {"", "CAM-A", "CAM-A", "CAM-B", "", "", "", "", ""};
    for (int c = 1; c <= 3; ++c) {
        st->CamInfo[c][0] = types[c];
        st->CamInfo[c][1] = "00" + std::to_string(c);
    }
    auto &live = *st;
    live.MainData[scc::kBar][1][1] = " 0";
    live.MainData[scc::kGain][1][1] = " 1";
    live.MainData[scc::kMid][1][1] = " 1";
    live.MainData[scc::kAMblk][1][1] = " 12";
    live.MainData[scc::kARGain][1][1] = "-20";
    live.MainData[scc::kABGain][1][1] = " 35";
    live.MainData[scc::kAIris][1][1] = " 64";
    live.MainData[scc::kFilter][1][1] = " 1";
    st->TallyOn = 1;
    scc::Panel panel(*st, sink, controls);
    scc::AutoMessage autoMessage(*st, sink);
    QMainWindow main;
    main.setWindowTitle("Camera Control");
    auto *window = new scc::PanelWindow(panel, autoMessage);
    main.setCentralWidget(window);
    scc::Form6Window form6(autoMessage, &main);
    st->EventEnable = 0;
    panel.MainDsp();
    panel.TallyDsp();
    panel.InitSet();
    window->setSendMonitor(" 02 04 20 08 01 FE D4 FE");
    window->setReceiveMonitor(" 06");
    // An optional size "WxH" shows how the panel grows.
    if (argc > 1) {
        const QStringList size = QString(argv[1]).split('x');
        if (size.size() == 2)
            main.resize(size[0].toInt(), size[1].toInt());
    }
    main.show();
    return app.exec();
}
