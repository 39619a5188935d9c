// What the list's read-out tests share: waiting for the reader threads and
// choosing the shown columns.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <initializer_list>

// Runs the event loop until every reader is idle (and the queued calls are
// in); false after ATimeoutMs, far beyond any run on a loaded machine.
inline bool WaitForReadOuts(TFileListViewCore& AList, int ATimeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ATimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (AList.IsReadingOutDone()) {
            QCoreApplication::processEvents();
            return AList.IsReadingOutDone();
        }
    }
    return false;
}

// Shows the first column of each kind, in the given order.
inline void ShowColumns(TFileListViewCore& AList, std::initializer_list<TFileListViewColumnType> AKinds)
{
    AList.ShownColumns.clear();
    for (TFileListViewColumnType kind : AKinds)
        for (std::size_t i = 0; i < AList.ColumnInfos().size(); ++i)
            if (AList.ColumnInfos()[i].ColumnType == kind && AList.ColumnInfos()[i].Number == 0)
                AList.ShownColumns.push_back(static_cast<std::int32_t>(i));
}
