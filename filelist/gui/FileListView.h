// TFileListView: the file list as a widget. It is a TFileListViewCore (entries,
// filters, adding, path lists) shown through a thin table model that asks the
// core for each visible cell, like an owner-data list view. GUI thread only.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QAbstractTableModel>
#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;
class TFileListPicture;
struct TFileListPictureKey;
struct TFileListPictureRefusal;
class TImageAndPrintObj;
class TOutputProgressObj;
class TSysIconsImageList;
class TFileListView;

// Formats what the core holds; no I/O.
class TFileListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFileListViewModel(TFileListView& AList);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    Qt::DropActions supportedDropActions() const override;
    // A drag within the list carries no cell texts: the drop moves the
    // selected entries, and formatting every cell of a large selection would
    // stall the window when the drag starts.
    QMimeData* mimeData(const QModelIndexList& AIndexes) const override;

    // The core's rows changed: views ask again. The model shows ARowCount
    // rows until the next reset, so entries added without a refresh are not
    // rows yet.
    void Reset(std::int32_t ARowCount);
    // Columns are appended or removed at the end, so the selection and the
    // scroll position stay.
    void SetColumnCount(std::int32_t AColumnCount);

private:
    TFileListView& FList;
    std::int32_t FRowCount = 0;
    std::int32_t FColumnCount = 0;
};

class TFileListView : public QTableView, public TFileListViewCore {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* AParent = nullptr);
    ~TFileListView() override;

    // Header captions and widths follow ShownColumns.
    void RebuildHeader();

    // The cell under a point of the viewport.
    void GetCellInfoAt(std::int32_t AX, std::int32_t AY, TFileListViewCellInfo& AInfo) const;
    void SetShowFileIcons(bool AValue);

    // Pop-up menu: exists while ShowStandardPopUpMenu is on.
    void SetShowStandardPopUpMenu(bool AValue);
    void BuildPopUpMenu();
    void SetPopUpMenuCaptions();
    QMenu* PopUpMenu() const { return FPopUpMenu; }
    // A custom item was chosen: the menu item, the custom item's ID, then the
    // first selected row, its entry and that entry's ID and path (-1, -1, 0, ""
    // without a selection).
    std::function<void(QAction* ASender, std::int32_t APopUpItemID, std::int32_t ARow, std::int32_t AIndex,
                       std::int32_t AID, const std::string& AFileName)>
        OnPopUpClick;

    // Starts the desktop's program for a path; AFailed is called later on
    // the GUI thread with the opener's words when that fails. False: nothing
    // could be started. OpenWithItsProgram unless a test puts in its own.
    using TOpener = std::function<bool(const std::string& APath,
                                       std::function<void(const std::string& AReason)> AFailed)>;
    TOpener Opener;

    // Actions on the selected entries, in entry order; paths that do not
    // exist are skipped. A path that does not open is reported in a message
    // box with the opener's reason.
    void OpenSelected();
    void OpenContainingFolders();
    void CopySelectedToClipboard();
    void ShowPropertiesOfSelected();

    // Local paths of a text/uri-list: file URLs on this machine, decoded
    // byte for byte; other URLs are left out.
    static TStrArray PathsFromUriList(const QByteArray& AUriList);

    // The control's own column-click event: a click on header column
    // AHeaderIndex, after the list has sorted by it (or declined to).
    std::function<void(TFileListView& ASender, std::int32_t AHeaderIndex)> OnColumnClick;

    // ==== Pictures, clipboard picture and printing (FileListViewPictures.cpp)
    // The list drawn by a new drawing object, which the caller owns: mode 0
    // a picture (ImageMargin... in pixels), 1 the printer (Print... in
    // centimetres, an empty job title), 2 the print layout as a picture.
    // A picture beyond the drawing object's size limits raises
    // EImageTooLargeError before it is allocated; so do JPEG past its side
    // limit and the clipboard past kMaxClipboardImageSide, after drawing.
    std::unique_ptr<TImageAndPrintObj> CreateImageAndPrintObj(std::int32_t AMode);
    void ApplyImageAndPrintSettings(std::int32_t AMode, TImageAndPrintObj& AObj);
    // The list laid out as the picture of mode 0 or 2 without drawing it:
    // its size, and any part of it drawn on demand. Widths of AKeepWidthsOf
    // are taken instead of measuring when it was laid out for the same texts
    // in another order (an equal TFileListPictureKey). Raises
    // EImageTooLargeError as CreateImageAndPrintObj does.
    // The last refusal is kept with its key as well: with AOrderOnly
    // (the caller changed nothing but the order of the entries since its last
    // call) a call of the same key raises it again without laying out.
    std::unique_ptr<TFileListPicture> LayOutPicture(std::int32_t AMode, const TFileListPicture* AKeepWidthsOf,
                                                    bool AOrderOnly = false);
    // Layouts LayOutPicture made, refused ones included.
    std::int64_t PictureLayoutCount() const { return FPictureLayouts; }
    // Asked while a picture for a file or the clipboard, or a print job, is
    // measured, drawn and encoded, and while a print job waits for the print
    // system (see TImageAndPrintObj::OnProgress); false stops it with
    // EOutputCanceled. Empty: nothing is asked.
    std::function<bool(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal)> PictureProgress;
    // Prints on Printer (a printer name found among the installed ones
    // selects that one). True when the job reached its file or queue whole;
    // otherwise EPrintJobError says why (a file printed to stays as it was).
    // Only the pages of the printer's page range are printed; copies the
    // printer does not make itself (a PDF file) are drawn one after the
    // other, collated.
    // A Cancel in PictureProgress aborts the job and raises EOutputCanceled.
    bool Print(const std::string& AJobTitle, const std::string& APrinterName);
    bool CopyImageToClipboard(bool APrintLayout);
    // The clipboard hands a picture on as PNG through Qt's own writer, whose
    // libpng takes no side above this.
    static constexpr std::int32_t kMaxClipboardImageSide = 1000000;
    // True only when the picture was written; a failure leaves the old file.
    bool SaveToBMPFile(const std::string& AFileName);
    bool SaveToPNGFile(const std::string& AFileName);
    bool SaveToJPGFile(const std::string& AFileName);
    // Draws the picture but writes no GIF: always False.
    bool SaveToGIFFile(const std::string& AFileName);
    // The current printer (the main window's, set up by its print dialog);
    // not owned. Without one, printing uses the system's default printer.
    QPrinter* Printer = nullptr;
    QPrinter& CurrentPrinter();

    // ==== The list's dialogs (FileListViewDialogs.cpp) ====
    // Each dialog is made for one use, filled from the list's texts and
    // options, run through the list's dialog runner and freed.
    // Adds the files chosen in a file-open dialog; the folder it was left in
    // becomes LastUsedFolder.
    void ShowAddFilesDialog();
    void ShowAddFolderDialog() { ShowDirSelectDialog(true); }
    // The folder dialog with the add filters; the options come back on OK,
    // and with AAdding the chosen folder's contents are added.
    void ShowDirSelectDialog(bool AAdding);
    // The path list is written behind the progress window of
    // NewOutputProgress (none when it is empty), whose Cancel keeps the old file.
    void ShowExportFileListDialog();
    std::function<std::unique_ptr<TOutputProgressObj>()> NewOutputProgress;
    // Runs the writing of the path list, when set: the main window holds its
    // preview there, which a reader's done-notice would otherwise rebuild in
    // the middle of the write.
    std::function<void(const std::function<void()>& ASteps)> OutputScope;
    void ShowImportFileListDialog();
    // The filter options, then the follow-up UpdateFileListAfterFilterChange asks for.
    void ShowFilterOptionsDialog();
    void ShowColumnsDialog();
    // Asks (only when some entry fails the filters), then removes those entries.
    void AskRemoveFilteredOut();

    TSysIconsImageList& SysIcons() { return *FSysIcons; }
    TFileListViewModel& Model() { return *FModel; }

protected:
    void DoRowCountChanged(std::int32_t ARowCount) override;
    void DoColumnCaptionsChanged() override;
    TIntArray GetHeaderColumnWidths() const override;
    void DoRebuildHeader(bool AFull) override;
    void DoReadOutResults() override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoGetRowSelection(TBooleanArray& ARows) const override;
    std::int32_t GetFirstSelectedRow() const override;
    void DoSelectAll() override;
    void DoClearSelection() override;
    void DoUpdateColumns(bool ACaptions, bool AWidths, bool AStructure) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void scrollContentsBy(int ADX, int ADY) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    // Widens the first ACount header columns that are narrower than their captions.
    void WidenColumnsToCaptions(int ACount);
    // Opens a path that exists (as a folder or as a file) with its program.
    void OpenPath(const std::string& APath, bool AIsFolder);
    void PopUpMenuAboutToShow();
    void PopUpItemClicked(QAction* AAction);
    bool IsDropFromOutside(const QDropEvent* AEvent) const;
    // LayOutPicture without its kept refusal.
    std::unique_ptr<TFileListPicture> LayOutPictureAnew(const TFileListPictureKey& AKey,
                                                        const TFileListPicture* AKeepWidthsOf);

    std::unique_ptr<TSysIconsImageList> FSysIcons;
    TFileListViewModel* FModel; // owned by the view (Qt parent)
    QPointer<QMenu> FPopUpMenu; // owned by the view while it exists
    std::unique_ptr<QPrinter> FDefaultPrinter; // made when first needed
    std::uint64_t FReadOutResults = 0;
    // LayOutPicture's last refusal and what it was refused for.
    std::shared_ptr<const TFileListPictureRefusal> FPictureRefusal;
    std::int64_t FPictureLayouts = 0;
};

// Adds the paths to the list within one update, each on its own: a path that
// fails (a path list without read rights) goes to AOnError and the other
// paths are still added.
void AddPathsReportingEach(TFileListView& AList, const TStrArray& APaths,
                           const std::function<void(const std::exception_ptr&)>& AOnError);
