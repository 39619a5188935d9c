// TFileListViewColumnsDialog: the column chooser of the file list. A modal
// window lists every selectable column with a "shown" check box; the user
// drags rows into a new order, sorts by a header click, removes rows with
// Delete, or resets to the list's default set. Nothing reaches the list
// until the caller applies GetColumns after an OK result.
//
// The window is built on the first Execute and lives as long as the object,
// which owns it. GUI thread only.
#pragma once

#include "filelist/FileListTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class TFileListViewCore;
class TVirtualListView;

struct TFileListViewColumnsDialogColInfoRec {
    std::int32_t Index = 0; // into the list's ColumnInfos
    TFileListViewColumnType ColumnType = flvColNone;
    std::string Caption;
    std::string Title; // the kind's category
    bool Visible = false;
};
using TFileListViewColumnsDialogColInfoArr = std::vector<TFileListViewColumnsDialogColInfoRec>;

class TFileListViewColumnsDialog {
public:
    // The list gives the captions, category titles and the default set; it
    // must outlive the dialog.
    explicit TFileListViewColumnsDialog(TFileListViewCore& AList);
    ~TFileListViewColumnsDialog();
    TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
    TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

    // Replaces the rows; refills the row list when the window exists.
    void SetColumns(const TFileListViewColumnVisInfoArray& AVisInfo);
    // Builds the window on first use and runs it: mrOK or mrCancel.
    int Execute();
    // The rows as the row list shows them now, top to bottom (before the
    // window exists: the rows as set).
    void GetColumns(TFileListViewColumnVisInfoArray& AVisInfo) const;
    // The list's default set into the rows; applied only by OK.
    void ResetClick();

    const TFileListViewColumnsDialogColInfoArr& Rows() const { return FRows; }

    std::string StrCancel = "Cancel";
    std::string StrOk = "OK";
    std::string StrColumns = "Columns";
    std::string StrCategory = "Category";
    std::string StrColumn = "Column";
    std::string StrReset = "Reset";
    std::string StrResetToDefault = "Reset to Default";

    // The window and its controls once built (null before).
    QDialog* Window() const { return FWindow.get(); }
    TVirtualListView* ColumnList = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ResetButton = nullptr;

private:
    void BuildWindow();
    void FillColumnList();

    TFileListViewCore& FList;
    TFileListViewColumnsDialogColInfoArr FRows;
    std::unique_ptr<QDialog> FWindow;
};
