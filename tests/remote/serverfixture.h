#pragma once
// The remote-control tests' client over a real loopback socket, and the whole
// program on its simulated camera line with the server listening.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QHostAddress>
#include <memory>

#include "testwindow.h"
#include "panel/panelwindow.h"
#include "remote/remoteserver.h"
#include "remote/remoteservice.h"
#include "sim/simport.h"
#include "support/remoteclient.h"

namespace scc::test {

class RemoteServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        TestWindow::Options options;
        options.port = "demo";
        options.typesFolder = SCC_SOURCE_DIR "/data/types";
        options.quietMessages = true;
        w = std::make_unique<TestWindow>(options);
        // Eight cameras of the sample types with the IDs 1..8 of the simulated line.
        w->openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
        sim = dynamic_cast<SimulatedPort *>(w->link().port());
        ASSERT_NE(sim, nullptr);
        ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
        listen();
    }

    void listen(const std::string &token = {})
    {
        ASSERT_TRUE(server().listen(QHostAddress(QHostAddress::LocalHost), 0, token))
            << server().errorText().toStdString();
        port = server().port();
    }

    // The server linked into the tests, made on first use.
    RemoteServer &server()
    {
        return static_cast<RemoteServer &>(*w->station().remote().server().server());
    }
    PanelWindow &panel() { return w->panelWindow(); }
    SimCamera &camera(int c) { return sim->line().camera(c - 1); }

    std::unique_ptr<TestWindow> w;
    SimulatedPort *sim = nullptr;
    quint16 port = 0;
};

}  // namespace scc::test
