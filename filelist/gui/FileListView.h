// TFileListView: the file list as a widget. It is a TFileListViewCore (entries,
// filters, adding, path lists) shown through a thin table model that asks the
// core for each visible cell, like an owner-data list view. GUI thread only.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class TImageAndPrintObj;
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

    // The core's rows or columns changed: views ask again. The model shows
    // ARowCount rows until the next reset, so entries added without a
    // refresh are not rows yet.
    void Reset(std::int32_t ARowCount);

private:
    TFileListView& FList;
    std::int32_t FRowCount = 0;
};

class TFileListView : public QTableView, public TFileListViewCore {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* AParent = nullptr);
    ~TFileListView() override;

    // Header captions and widths follow ShownColumns.
    void RebuildHeader();

    // The control's own column-click event: a click on header column
    // AHeaderIndex, after the list has sorted by it (or declined to).
    std::function<void(TFileListView& ASender, std::int32_t AHeaderIndex)> OnColumnClick;

    // ==== Pictures, clipboard picture and printing (FileListViewPictures.cpp)
    // The list drawn by a new drawing object, which the caller owns: mode 0
    // a picture (ImageMargin... in pixels), 1 the printer (Print... in
    // centimetres, an empty job title), 2 the print layout as a picture.
    // A picture beyond the drawing object's size limits raises
    // EImageTooLargeError before it is allocated.
    std::unique_ptr<TImageAndPrintObj> CreateImageAndPrintObj(std::int32_t AMode);
    void ApplyImageAndPrintSettings(std::int32_t AMode, TImageAndPrintObj& AObj);
    // Prints on Printer (a printer name found among the installed ones
    // selects that one). False when the job does not start or ends in error.
    bool Print(const std::string& AJobTitle, const std::string& APrinterName);
    bool CopyImageToClipboard(bool APrintLayout);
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

private:
    std::unique_ptr<TSysIconsImageList> FSysIcons;
    TFileListViewModel* FModel; // owned by the view (Qt parent)
    std::unique_ptr<QPrinter> FDefaultPrinter; // made when first needed
};
