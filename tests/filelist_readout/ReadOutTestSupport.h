// What the list's read-out tests share: waiting for the reader threads,
// choosing the shown columns and taking their cells.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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

using TCellsByName = std::map<std::string, std::vector<std::string>>;

// Each row's cells behind its first shown column, keyed by that column's
// text (the name): as the screen shows them and as the output writes them.
inline void ShownAndOutputCellsByName(TFileListViewCore& AList, TCellsByName& AOnScreen, TCellsByName& AOutput)
{
    for (std::int32_t row = 0; row < AList.GetItemCount(); ++row) {
        const std::string name = AList.GetRowCellText(row, 0);
        for (std::size_t c = 1; c < AList.ShownColumns.size(); ++c) {
            AOnScreen[name].push_back(AList.GetRowCellText(row, std::int32_t(c)));
            const auto kind = AList.ColumnInfos()[std::size_t(AList.ShownColumns[c])].ColumnType;
            AOutput[name].push_back(AList.GetExportCellText(row, kind));
        }
    }
}
