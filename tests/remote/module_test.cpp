// The program's remote control where its server is a module that is not where
// the program looks for it (beside this test, nothing is): the server does
// not start, the one message says so with the module and the reason, and the
// station goes on without it.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "app/messagerouter.h"
#include "app/remotecontrol.h"
#include "app/station.h"
#include "program/program.h"
#include "remote/remoteservice.h"

using namespace scc;

TEST(RemoteModule, AMissingModuleIsToldOnceAndTheStationGoesOn)
{
    int argc = 1;
    char name[] = "test_remote_module";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::FILE *log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    MessageRouter router(false, log);
    StationOptions options;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.window = false;
    options.remote.enabled = true;
    options.remote.port = 9000;
    Station station(options, router);
    station.start();

    EXPECT_FALSE(station.remote().server().isListening());
    EXPECT_EQ(station.remote().server().server(), nullptr);
    std::fflush(log);
    std::rewind(log);
    std::string said;
    for (int c; (c = std::fgetc(log)) != EOF;)
        said += static_cast<char>(c);
    std::fclose(log);
    EXPECT_EQ(said.rfind("studiocam: The remote control could not listen on port 9000.", 0), 0u)
        << said;
    EXPECT_NE(said.find("studiocam-remote"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    // What would go to clients goes nowhere; the program works on.
    station.remote().tellClients("hello");
    EXPECT_EQ(station.program().store().CommSpeed, "9600");
}
