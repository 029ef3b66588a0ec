#pragma once
// The one QApplication of a widget test executable, made on first use and never
// destroyed: it has to outlive every widget and Qt's own statics.
#include <QApplication>

namespace scc::test {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "studiocam-test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace scc::test
