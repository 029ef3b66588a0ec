#pragma once
// The entries of Setup > Serial Port that carry a check mark, as the operator
// sees them when the menu opens.
#include <QAction>
#include <QMenu>
#include <QStringList>

#include "testwindow.h"

namespace scc::test {

inline QStringList tickedPorts(TestWindow &w)
{
    emit w.SerialPortMenu->aboutToShow();
    QStringList ticked;
    for (QAction *a : w.SerialPortMenu->actions())
        if (a->isChecked())
            ticked << a->text();
    return ticked;
}

}  // namespace scc::test
