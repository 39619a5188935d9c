// Tprog: the main window. The file list, the include options, the option
// panel of columns, formats, table structure and grouping, the storage
// formats with their preview, and the buttons that save, copy and print.
// Widgets carry the object names of the window's components and menu items.
//
// The handlers keep the list, its columns, read-outs and output options and
// the preview in step with the user's choices. What the program object and
// the settings dialog do (settings files, the output pages, language menus)
// reaches the window through its SP... handlers. The window owns its
// program object SP, registers its check boxes, the option panel and the list
// with it and runs its start; the settings object loads and writes the start
// file; the output pages are its custom tabs, read by the indexes the window
// keeps.
// GUI thread only; the window owns every widget on it.
#pragma once

#include "controls/PreviewTextView.h"
#include "filelist/gui/FileListViewSpr.h"
#include "foundation/KelDocINI.h"
#include "mainwindow/MainWindowOutput.h"
#include "mainwindow/MainWindowPages.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QTableView;
class TMainGridPreviewModel;
class QWidget;
class TCheckBoxML;
class TCollapsiblePanel;
class TComboBoxSpr;
class TFileListPicture;
class TImageScrollBox;
class TPaddingButton;
class TSettingsContainerSpr;
class TStyleSplitter;
class TVornProgObj;

class Tprog : public QMainWindow {
    Q_OBJECT
public:
    // APrepareProgram sees the program object after the program's values
    // are assigned and before its start runs (error box, test switches).
    using TPrepareProgram = std::function<void(TVornProgObj&)>;
    explicit Tprog(const TPrepareProgram& APrepareProgram = {}, QWidget* AParent = nullptr);
    ~Tprog() override;

    // --- Components --------------------------------------------------------
    TFileListViewSpr* lv_files = nullptr;
    TSettingsContainerSpr* SC = nullptr;
    QPushButton* bt_save = nullptr;
    QPushButton* bt_clipbrd = nullptr;
    TPaddingButton* bt_addfiles = nullptr;
    TPaddingButton* bt_searchdir = nullptr;
    TPaddingButton* bt_removeall = nullptr;
    TPaddingButton* bt_filter = nullptr;
    QWidget* pa_top = nullptr;
    QWidget* pa_left = nullptr;
    QWidget* pa_right = nullptr;
    QWidget* pa_files = nullptr;
    QWidget* pa_preview = nullptr;
    QWidget* pa_status = nullptr;
    TStyleSplitter* splitter_left_right = nullptr;
    TStyleSplitter* splitter_files_preview = nullptr;
    QLabel* la_files = nullptr;
    QLabel* la_files_desc = nullptr;
    QLabel* la_status = nullptr;
    QProgressBar* pb_status = nullptr;
    QLabel* la_preview = nullptr;
    TPreviewTextView* memo_preview = nullptr;
    TImageScrollBox* imagescrollbox_preview = nullptr;
    QTableView* grid_preview = nullptr;
    TMainGridPreviewModel* GridModel = nullptr; // owned by grid_preview
    TCollapsiblePanel* pa_include = nullptr;
    QCheckBox* cb_files = nullptr;
    QCheckBox* cb_folders = nullptr;
    QLabel* la_columns = nullptr;
    TCollapsiblePanel* pa_storageformat = nullptr;
    TComboBoxSpr* cb_storageformat = nullptr;
    TCheckBoxML* cb_openfileaftercreation = nullptr;
    TCheckBoxML* cb_showpreview = nullptr;
    QMenu* m_file = nullptr;
    QAction* m_save = nullptr;
    QAction* m_print = nullptr;
    QAction* m_clipbrd = nullptr;
    QAction* m_addfiles = nullptr;
    QAction* m_searchdir = nullptr;
    QAction* m_removeselected = nullptr;
    QAction* m_removenotselected = nullptr;
    QAction* m_removeall = nullptr;
    QAction* m_exportfilelist = nullptr;
    QAction* m_importfilelist = nullptr;
    QAction* m_exit = nullptr;
    TVornProgObj* SP = nullptr; // owned (FSP)

    // --- State ---------------------------------------------------------------
    std::int32_t PendingLeftPanelWidth = 0;
    bool ShowPreviewOn = true;
    std::int32_t CurrentStorageFormat = 0;
    bool FormReady = false;
    // Ratio x 10000 of the list and preview split; 0: not placed yet.
    std::int32_t PreviewSplitTag = 0;
    std::int32_t Language = 0;
    // The preview font's defaults (the first installed monospace font).
    std::string MonospaceFontName;
    std::int32_t MonospaceFontSize = 12;

    TMainOutputFlows& Flows() { return *FFlows; }
    const TMainPageValues& Pages() const { return *FPages; }
    // The settings object's index of a page control.
    std::int32_t PageIndex(TMainPageControlID AID) const { return FPageIndexes[static_cast<std::size_t>(AID)]; }

    // The list's dialogs, opened by the buttons and menu items.
    std::function<void()> ShowAddFilesDialog;
    std::function<void()> ShowAddFolderDialog;
    std::function<void()> ShowFilterOptionsDialog;
    std::function<void()> ShowExportFileListDialog;
    std::function<void()> ShowImportFileListDialog;

    // --- Refreshers ------------------------------------------------------------
    void RefreshFileCount();
    void RefreshFileFolderOption();
    void RefreshColumns(bool ASetColumns, bool APreview);
    void RefreshShowPreview();
    void RefreshLanguage(std::int32_t ALanguage);
    void RefreshStorageFormat(std::int32_t AID);
    void RefreshGrouping();
    void ApplyExportOptions();
    void SplitterResize();
    void CreatePreview();
    void CreatePreviewImg(bool APrintLayout);
    void LoadPicturePreview(bool APrintLayout);
    void CreatePreviewSpreadSheet();
    // How often the preview was built since the window was made.
    std::int32_t PreviewBuildCount() const { return FPreviewBuilds; }
    // The picture last laid out for the picture preview (null before one).
    const TFileListPicture* PicturePreview() const { return FPicturePreview.get(); }

    // --- Handlers -----------------------------------------------------------------
    void bt_saveClick();
    void bt_clipbrdClick();
    void m_printClick();
    void SCCustomTabValueChange(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt);
    void SCTabActivationChange();
    // AControlID: the settings object's index of the page control.
    void SPSettingsCustomInputChange(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt);
    void SPSettingsLoad(const TDocINI& ASettings);
    void SPSettingsSave(TDocINI& ASettings) const;
    void SPSettingsReset();
    void SPWindowSizeLoad(const std::string& APreferredSection, const TDocINI& ASettings);
    void SPWindowSizeSave(const std::string& APreferredSection, TDocINI& ASettings) const;
    void SPLanguageChange(std::int32_t ANewLanguage);
    void SPOpenFiles(const TStrArray& AFiles, const TStrArray& AFolders);
    // Files and folders dropped on the window, as a text/uri-list; false
    // when it names no local path.
    bool FormDropFiles(const QMimeData& AData);
    void lv_filesReadingOutStatus(std::int32_t AFileCurrent, std::int32_t AFileCount,
                                  const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    void CenterOnPrimaryScreen();
    void BuildComponents();
    void BuildMenu();
    void ConnectHandlers();
    void FillStorageFormats();
    void ReadOutputSettings();
    void ApplySplit();
    // The width of the list's side of the left/right split (a loaded one).
    void PlaceLeftRightSplit(std::int32_t ALeftWidth);
    std::int32_t TopHeight() const;
    // Runs ASteps with the preview requests they make held back, then builds
    // the preview once if any step asked for it.
    void WithOnePreview(const std::function<void()>& ASteps);
    // The preview after the entries were moved: what it measured of them stays.
    void CreatePreviewReordered();

    std::unique_ptr<TMainOutputFlows> FFlows;
    TMainPageIndexes FPageIndexes{};
    std::unique_ptr<TMainProgPageValues> FPages;
    std::unique_ptr<TVornProgObj> FSP;
    bool FShown = false;
    std::int32_t FPreviewHold = 0;
    bool FPreviewPending = false;
    std::int32_t FPreviewBuilds = 0;
    // The preview is built because the entries were only moved (a sort, a drag).
    bool FPreviewReordered = false;
    std::shared_ptr<TFileListPicture> FPicturePreview; // shared with the picture view
    // Nothing but the order of the entries changed since FPicturePreview was
    // laid out, or since the list refused to lay it out.
    bool FPictureWidthsValid = false;
};
