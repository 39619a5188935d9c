// TFileListViewSpr: the file list the main window shows. It adds no data or
// behaviour to TFileListView; it takes the list's captions and texts from
// the UI text table whenever the language changes. GUI thread only.
#pragma once

#include "filelist/gui/FileListView.h"

#include <string>

class TFileListViewSpr : public TFileListView {
    Q_OBJECT
public:
    explicit TFileListViewSpr(QWidget* AParent = nullptr);

    // Every text of the list from the current UI text table; nothing while
    // the table is empty.
    void SetLanguage();
    // The category title of a column kind, for the column chooser.
    static std::string GetColumnTitle(TFileListViewColumnType AType);
};
