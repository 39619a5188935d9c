/*
 * Builds and runs the main window. The left side holds a file list above a live preview. The right
 * side holds include options, a column and option panel and an output-format box, with a File menu
 * and save and copy buttons as well. The constructor builds the widgets, wires the program
 * object's callbacks, settings and panel, and then refreshes everything once. Almost every change
 * ends in CreatePreview, which renders the list in the chosen format as text, a picture or a
 * spreadsheet grid. WithOnePreview nests scopes and holds preview builds back until the outermost
 * scope ends, so a batch of changes rebuilds the preview once.
 */
#include "mainwindow/MainWindow.h"

#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/ComboBoxSpr.h"
#include "controls/ImageScrollBox.h"
#include "controls/KelControlHelpers.h"
#include "controls/KelMonospaceFont.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/StyleSplitter.h"
#include "filelist/FileListExportRows.h"
#include "filelist/FileListViewSettings.h"
#include "filelist/gui/FileListPicture.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelConfig.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/SprResGlobal.h"
#include "mainwindow/MainWindowOptionPanel.h"
#include "mainwindow/MainWindowPreview.h"
#include "output/KelImageEncoders.h"
#include "output/qt/KelImageAndPrintObj.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "settings/gui/SettingsHostAdapters.h"
#include "shell/VornProgObj.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

namespace {

// The left minimum is a hard floor. The right minimum only feeds a layout strut, so the option
// panel's captions can widen that side further.
constexpr std::int32_t kLeftMinWidth = 450;
constexpr std::int32_t kRightMinWidth = 240;
constexpr std::int32_t kWindowMinWidth = 700;
// These are the minimum heights of the list and preview panes, which ApplySplit keeps when it
// turns the stored ratio back into sizes.
constexpr std::int32_t kFilesMinHeight = 200;
constexpr std::int32_t kPreviewMinHeight = 200;
constexpr int kGridNumbersWidth = 40;

QString Q(const std::string& AText)
{
    return QString::fromStdString(AText);
}

QWidget* Panel(const char* AName, QWidget* AParent = nullptr)
{
    auto* panel = new TRawPanel(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    return panel;
}

// Both layout helpers use zero spacing, so every gap between children comes from margins or
// explicit addSpacing calls.
QVBoxLayout* VBox(QWidget* AWidget, int ALeft = 0, int ATop = 0, int ARight = 0, int ABottom = 0)
{
    auto* layout = new QVBoxLayout(AWidget);
    layout->setContentsMargins(ALeft, ATop, ARight, ABottom);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* HBox(QWidget* AWidget, int ALeft = 0, int ATop = 0, int ARight = 0, int ABottom = 0)
{
    auto* layout = new QHBoxLayout(AWidget);
    layout->setContentsMargins(ALeft, ATop, ARight, ABottom);
    layout->setSpacing(0);
    return layout;
}

// A widget with border spacing, as a margin box around it.
QWidget* Spaced(QWidget* AWidget, int ALeft, int ATop, int ARight, int ABottom)
{
    // The margins of the box's layout give the padding. Adding AWidget to that layout makes the
    // box its parent.
    auto* box = new QWidget;
    HBox(box, ALeft, ATop, ARight, ABottom)->addWidget(AWidget);
    return box;
}

// Captions of commands that open a dialog get three dots appended to their text.
std::string Dots(std::int32_t ATextID)
{
    return SprTable[ATextID] + "...";
}

} // namespace

Tprog::Tprog(const TPrepareProgram& APrepareProgram, QWidget* AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("prog"));
    // The size is set before CenterOnPrimaryScreen, which centres by width() and height().
    resize(1079, 792);
    // The width's minimum is the layout's, at least 700 (a strut in the
    // central layout): the option panel's captions may need more in some
    // languages.
    setMinimumHeight(500);
    CenterOnPrimaryScreen();
    setAcceptDrops(true);

    // An empty font name means no monospace font was found. The size then falls back to 12;
    // otherwise it is chosen so its line height matches the label font's.
    MonospaceFontName = GetMonospaceFontName("Monospace");
    const std::int32_t labelHeight = QFontMetrics(font()).height();
    MonospaceFontSize = MonospaceFontName.empty() ? 12 : GetFontSizeForHeight(MonospaceFontName, labelHeight);
    BuildComponents();
    BuildMenu();
    // The flows hold a reference to lv_files, so they can only be created after BuildComponents
    // has made the list.
    FFlows = std::make_unique<TMainOutputFlows>(*lv_files);

    lv_files->ClearItemsAndColumns();
    lv_files->AllowDublicates = false;
    lv_files->OpenFileOnDoubleClick = false;
    lv_files->SetShowFileIcons(true);
    lv_files->SetShowStandardPopUpMenu(true);
    lv_files->ShowFilterOptOnlyTextFiles = true;
    lv_files->DateFormat = "dd.mm.yyyy hh:nn:ss";
    lv_files->CollectFilesRemoved = true;
    lv_files->FileListExportExt = "filelist";
    lv_files->ReadOutDates = true;
    lv_files->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // SP is a raw alias of the owned FSP. The destructor clears SP before releasing FSP.
    FSP = std::make_unique<TVornProgObj>(this);
    SP = FSP.get();
    AssignDorvaneProgramValues(*SP);
    SP->OnLanguageChange = [this](std::int32_t ALanguage) { SPLanguageChange(ALanguage); };
    // Each text of the option panel that follows the language is a value
    // change asking for the preview; a switch builds it once.
    SP->LanguageChangeScope = [this](const std::function<void()>& ASteps) { WithOnePreview(ASteps); };
    SP->OnOpenFiles = [this](const TStrArray& AFiles, const TStrArray& AFolders) { SPOpenFiles(AFiles, AFolders); };
    SP->OnSettingsCustomInputChange = [this](std::int32_t AIndex, const std::string& AText, std::int32_t AValue) {
        SPSettingsCustomInputChange(AIndex, AText, AValue);
    };
    SP->OnSettingsLoad = [this](TConfigSaver& ASettings) { SPSettingsLoad(ASettings); };
    SP->OnSettingsSave = [this](TConfigSaver& ASettings) { SPSettingsSave(ASettings); };
    SP->OnSettingsReset = [this] { SPSettingsReset(); };
    SP->OnWindowSizeLoad = [this](const std::string& ASection, TConfigSaver& ASettings) {
        SPWindowSizeLoad(ASection, ASettings);
    };
    SP->OnWindowSizeSave = [this](const std::string& ASection, TConfigSaver& ASettings) {
        SPWindowSizeSave(ASection, ASettings);
    };
    // The caller's hook runs once the window's callbacks are assigned and before the check boxes,
    // pages and panel are attached.
    if (APrepareProgram)
        APrepareProgram(*SP);

    // Box i is paired with entry i of MainCheckBoxes(), so both orders must match. The loop runs
    // over MainCheckBoxes().size(), so that list may hold at most these four entries.
    QCheckBox* boxes[] = {cb_files, cb_folders, cb_openfileaftercreation, cb_showpreview};
    for (std::size_t i = 0; i < MainCheckBoxes().size(); ++i)
        SP->AttachCheckBox(boxes[i], "main", MainCheckBoxes()[i].Default, MainCheckBoxes()[i].Key);
    // The page indexes are kept: FPages reads values through them, and SPSettingsCustomInputChange
    // maps control indexes back to page controls with them.
    FPageIndexes = BuildMainPages(*SP, MonospaceFontName, MonospaceFontSize);
    FPages = std::make_unique<TMainProgPageValues>(*SP, FPageIndexes);
    SP->SetHelpTexts(std::int32_t{171}, std::int32_t{172}, std::int32_t{173});
    BuildMainOptionPanel(*SC);
    SC->BuildControls();
    // The option panel is filled after the form: its stops go between the
    // include options above it and the storage format below it.
    OrderTabStopsAsShown(pa_right);
    FillStorageFormats();
    ConnectHandlers();
    // The container is attached only after its controls are built and the handlers are connected.
    // StartUp runs only once both the container and the list are attached.
    SP->AttachSettingsContainer(SettingsContainerHost(SC));
    SP->AttachFileListView(lv_files, "filelist");
    SP->StartUp();

    // FormReady is still false here, so RefreshLanguage's CreatePreview returns at once and builds
    // nothing. Setting FormReady next lets RefreshColumns and the previews of the batch below do
    // their work.
    RefreshLanguage(SP->Language());
    FormReady = true;
    // Each step asks for the preview; a long list's is built once.
    WithOnePreview([this] {
        RefreshColumns(true, true);
        ApplyExportOptions();
        RefreshStorageFormat(CurrentStorageFormat);
        RefreshShowPreview();
    });
}

Tprog::~Tprog()
{
    // The program object's adapters and close query point at the widgets.
    SP = nullptr;
    FSP.reset();
    // The flows hold the list's printer; they go before the widgets.
    FFlows.reset();
    // The grid's rows read the list.
    GridModel->Clear();
}

void Tprog::CenterOnPrimaryScreen()
{
    // A first start has no saved position; a saved one moves the window later.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Each axis gets the screen area's origin, its extent and the window's own size from the
    // resize above.
    move(CenteredWindowStart(area.x(), area.width(), width()),
         CenteredWindowStart(area.y(), area.height(), height()));
}

void Tprog::closeEvent(QCloseEvent* AEvent)
{
    // The base handler runs first. If the event ends up ignored, this window stays open and so do
    // the others.
    QMainWindow::closeEvent(AEvent);
    if (!AEvent->isAccepted())
        return;
    // The program ends with this window: the settings dialog, the help window
    // and any other window still open close as their own close box would.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
}

void Tprog::BuildComponents()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* formLayout = VBox(central);
    // The strut fixes the window's minimum width at 700 or more. Wider content, such as a wide
    // right panel, still raises it.
    formLayout->addStrut(kWindowMinWidth);

    pa_top = Panel("pa_top");
    // pa_top takes all spare height through stretch 1, while the button row keeps its natural
    // height.
    formLayout->addWidget(pa_top, 1);
    auto* paBottom = new QWidget;
    paBottom->setObjectName(QStringLiteral("pa_bottom"));
    // The stretch pushes both buttons to the right edge. The margins keep them 7 pixels from the
    // right and 10 from the bottom.
    auto* bottomLayout = HBox(paBottom, 0, 5, 7, 10);
    bottomLayout->addStretch(1);
    bt_clipbrd = new QPushButton;
    bt_clipbrd->setObjectName(QStringLiteral("bt_clipbrd"));
    bt_clipbrd->setMinimumWidth(120);
    bt_save = new QPushButton;
    bt_save->setObjectName(QStringLiteral("bt_save"));
    bt_save->setMinimumWidth(120);
    bottomLayout->addWidget(bt_clipbrd);
    bottomLayout->addSpacing(7);
    bottomLayout->addWidget(bt_save);
    formLayout->addWidget(paBottom);

    splitter_left_right = new TStyleSplitter(Qt::Horizontal);
    splitter_left_right->setObjectName(QStringLiteral("splitter_left_right"));
    splitter_left_right->setHandleWidth(10);
    // Panes cannot be collapsed to zero, so both sides always keep at least their minimum widths.
    splitter_left_right->setChildrenCollapsible(false);
    HBox(pa_top)->addWidget(splitter_left_right);
    pa_left = Panel("pa_left");
    pa_left->setMinimumWidth(kLeftMinWidth);
    pa_right = Panel("pa_right");
    splitter_left_right->addWidget(pa_left);
    splitter_left_right->addWidget(pa_right);
    // When the window is resized, the left panel takes the whole width change and the right panel
    // keeps its size.
    splitter_left_right->setStretchFactor(0, 1);
    splitter_left_right->setStretchFactor(1, 0);

    // --- Left: the list over the preview.
    splitter_files_preview = new TStyleSplitter(Qt::Vertical);
    splitter_files_preview->setObjectName(QStringLiteral("splitter_files_preview"));
    splitter_files_preview->setHandleWidth(10);
    splitter_files_preview->setChildrenCollapsible(false);
    VBox(pa_left)->addWidget(splitter_files_preview);

    pa_files = Panel("pa_files");
    pa_files->setMinimumHeight(kFilesMinHeight);
    auto* filesLayout = VBox(pa_files);
    auto* filesClient = Panel("pa_files_client");
    auto* clientLayout = VBox(filesClient);
    la_files = new QLabel;
    la_files->setObjectName(QStringLiteral("la_files"));
    QFont bold = la_files->font();
    bold.setBold(true);
    la_files->setFont(bold);
    // Labels get their gaps from Spaced boxes, because the VBox layouts have zero spacing.
    clientLayout->addWidget(Spaced(la_files, 10, 10, 10, 7));
    la_files_desc = new QLabel;
    la_files_desc->setObjectName(QStringLiteral("la_files_desc"));
    la_files_desc->setWordWrap(true);
    clientLayout->addWidget(Spaced(la_files_desc, 10, 0, 10, 7));
    lv_files = new TFileListViewSpr;
    lv_files->setObjectName(QStringLiteral("lv_files"));
    // The list has stretch 1, so it takes all height the labels and the status panel leave.
    clientLayout->addWidget(Spaced(lv_files, 10, 0, 5, 0), 1);
    pa_status = Panel("pa_status");
    auto* statusLayout = VBox(pa_status, 10, 3, 5, 0);
    la_status = new QLabel;
    la_status->setObjectName(QStringLiteral("la_status"));
    pb_status = new QProgressBar;
    pb_status->setObjectName(QStringLiteral("pb_status"));
    pb_status->setFixedHeight(12);
    pb_status->setTextVisible(false);
    // The range is 0 to 100. lv_filesReadingOutStatus sets the position it gets from
    // ReadingOutStatusText.
    pb_status->setRange(0, 100);
    statusLayout->addWidget(la_status);
    statusLayout->addSpacing(3);
    statusLayout->addWidget(pb_status);
    // The status panel stays hidden until a read-out reports progress. OnReadingOutDone hides it
    // again and resets the bar.
    pa_status->hide();
    clientLayout->addWidget(pa_status);
    filesLayout->addWidget(filesClient, 1);
    auto* filesBottom = new QWidget;
    filesBottom->setObjectName(QStringLiteral("pa_files_bottom"));
    auto* filesBottomLayout = HBox(filesBottom, 10, 7, 5, 3);
    bt_addfiles = new TPaddingButton;
    bt_addfiles->setObjectName(QStringLiteral("bt_addfiles"));
    bt_addfiles->SetPaddingVertical(4);
    bt_searchdir = new TPaddingButton;
    bt_searchdir->setObjectName(QStringLiteral("bt_searchdir"));
    bt_searchdir->SetPaddingVertical(4);
    bt_removeall = new TPaddingButton;
    bt_removeall->setObjectName(QStringLiteral("bt_removeall"));
    bt_removeall->SetPaddingVertical(4);
    filesBottomLayout->addWidget(bt_addfiles);
    filesBottomLayout->addSpacing(5);
    filesBottomLayout->addWidget(bt_searchdir);
    filesBottomLayout->addStretch(1);
    filesBottomLayout->addWidget(bt_removeall);
    filesLayout->addWidget(filesBottom);

    pa_preview = Panel("pa_preview");
    pa_preview->setMinimumHeight(kPreviewMinHeight);
    auto* previewLayout = VBox(pa_preview, 0, 0, 0, 3);
    la_preview = new QLabel;
    la_preview->setObjectName(QStringLiteral("la_preview"));
    la_preview->setFont(bold);
    previewLayout->addWidget(Spaced(la_preview, 10, 5, 10, 7));
    auto* previewArea = Panel("pa_previewarea");
    auto* areaLayout = VBox(previewArea, 10, 0, 5, 0);
    // Lays out only the lines on screen: a long list's text is shown at once.
    memo_preview = new TPreviewTextView;
    memo_preview->setObjectName(QStringLiteral("memo_preview"));
    imagescrollbox_preview = new TImageScrollBox;
    imagescrollbox_preview->setObjectName(QStringLiteral("imagescrollbox_preview"));
    // Pictures are shown one to one at their original size, with no zoom.
    imagescrollbox_preview->SetZoomFactor(1);
    imagescrollbox_preview->SetZoomType(isZoomTypeOriginalSize);
    grid_preview = new QTableView;
    grid_preview->setObjectName(QStringLiteral("grid_preview"));
    grid_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control.
    grid_preview->setTabKeyNavigation(false);
    grid_preview->horizontalHeader()->setDefaultSectionSize(100);
    // The row numbers' column: 40 pixels, wider where the view measures the
    // last numbers wider (from 100,000 rows on).
    grid_preview->verticalHeader()->setMinimumWidth(kGridNumbersWidth);
    // Rows keep one height: nothing measures 100,000 rows.
    grid_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The model is parented to the grid, so Qt deletes it along with the grid. Its rows read
    // lv_files, which is why the destructor clears it first.
    GridModel = new TMainGridPreviewModel(grid_preview);
    grid_preview->setModel(GridModel);
    // Only the grid starts hidden. RefreshStorageFormat later shows only the widget that matches
    // the format.
    grid_preview->hide();
    areaLayout->addWidget(memo_preview);
    areaLayout->addWidget(imagescrollbox_preview);
    areaLayout->addWidget(grid_preview);
    previewLayout->addWidget(previewArea, 1);

    // The order of adding sets the pane indexes: the list is 0 and the preview is 1. ApplySplit's
    // pair of sizes follows that order.
    splitter_files_preview->addWidget(pa_files);
    splitter_files_preview->addWidget(pa_preview);

    // --- Right: include options, columns, storage format.
    auto* rightLayout = VBox(pa_right, 0, 0, 0, 3);
    // At least this wide, and as wide as the option panel's captions need
    // beside their buttons.
    rightLayout->addStrut(kRightMinWidth);
    auto* actionsClient = Panel("pa_actions_client");
    rightLayout->addWidget(actionsClient, 1);
    auto* actionsLayout = VBox(actionsClient);

    pa_include = new TCollapsiblePanel;
    pa_include->setObjectName(QStringLiteral("pa_include"));
    pa_include->SetCaptionBold(true);
    pa_include->SetCaptionBorderSpacingLeft(5);
    pa_include->SetCaptionBorderSpacingTop(10);
    pa_include->SetCaptionBorderSpacingRight(10);
    pa_include->SetCaptionBorderSpacingBottom(5);
    auto* includeLayout = VBox(pa_include->Tab(), 5, 0, 10, 2);
    cb_files = new QCheckBox;
    cb_files->setObjectName(QStringLiteral("cb_files"));
    cb_files->setChecked(true);
    cb_folders = new QCheckBox;
    cb_folders->setObjectName(QStringLiteral("cb_folders"));
    includeLayout->addSpacing(2);
    includeLayout->addWidget(cb_files);
    includeLayout->addSpacing(5);
    includeLayout->addWidget(cb_folders);
    includeLayout->addSpacing(5);
    auto* rawPanel1 = Panel("RawPanel1");
    auto* rawLayout = HBox(rawPanel1);
    bt_filter = new TPaddingButton;
    bt_filter->setObjectName(QStringLiteral("bt_filter"));
    bt_filter->SetPaddingVertical(2);
    rawLayout->addWidget(bt_filter);
    rawLayout->addStretch(1);
    includeLayout->addWidget(rawPanel1);
    actionsLayout->addWidget(pa_include);

    la_columns = new QLabel;
    la_columns->setObjectName(QStringLiteral("la_columns"));
    la_columns->setFont(bold);
    actionsLayout->addWidget(Spaced(la_columns, 5, 15, 10, 9));
    SC = new TSettingsContainerSpr;
    SC->setObjectName(QStringLiteral("SC"));
    SC->OpenWithCheckBox = false;
    SC->SetStrCaptionOptionButtons("Options");
    actionsLayout->addWidget(Spaced(SC, 5, 0, 10, 0), 1);

    pa_storageformat = new TCollapsiblePanel;
    pa_storageformat->setObjectName(QStringLiteral("pa_storageformat"));
    pa_storageformat->SetCaptionBold(true);
    pa_storageformat->SetCaptionBorderSpacingLeft(5);
    pa_storageformat->SetCaptionBorderSpacingTop(10);
    pa_storageformat->SetCaptionBorderSpacingRight(5);
    auto* storageLayout = VBox(pa_storageformat->Tab(), 5, 0, 10, 0);
    cb_storageformat = new TComboBoxSpr;
    cb_storageformat->setObjectName(QStringLiteral("cb_storageformat"));
    cb_storageformat->SetStyle(csDropDownList);
    cb_storageformat->SetDropDownCount(12);
    // As wide as its longest format name in the language shown (see
    // RefreshLanguage): the right-hand column and the window take their
    // minimum width from their layouts.
    cb_storageformat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cb_openfileaftercreation = new TCheckBoxML;
    cb_openfileaftercreation->setObjectName(QStringLiteral("cb_openfileaftercreation"));
    cb_openfileaftercreation->setChecked(true);
    cb_showpreview = new TCheckBoxML;
    cb_showpreview->setObjectName(QStringLiteral("cb_showpreview"));
    cb_showpreview->setChecked(true);
    storageLayout->addSpacing(5);
    storageLayout->addWidget(cb_storageformat);
    storageLayout->addSpacing(5);
    storageLayout->addWidget(cb_openfileaftercreation);
    storageLayout->addSpacing(5);
    storageLayout->addWidget(cb_showpreview);
    actionsLayout->addSpacing(15);
    actionsLayout->addWidget(pa_storageformat);
}

void Tprog::BuildMenu()
{
    m_file = menuBar()->addMenu(QString());
    m_file->setObjectName(QStringLiteral("m_file"));
    // Every action starts with an empty caption. RefreshLanguage sets all menu texts, so until
    // then the object names are the only way to tell the actions apart.
    auto add = [this](const char* AName) {
        QAction* action = m_file->addAction(QString());
        action->setObjectName(QString::fromLatin1(AName));
        return action;
    };
    m_save = add("m_save");
    m_print = add("m_print");
    m_clipbrd = add("m_clipbrd");
    m_file->addSeparator()->setObjectName(QStringLiteral("m_file_divider1"));
    m_addfiles = add("m_addfiles");
    m_searchdir = add("m_searchdir");
    m_file->addSeparator()->setObjectName(QStringLiteral("m_file_divider2"));
    m_removeselected = add("m_removeselected");
    m_removenotselected = add("m_removenotselected");
    m_removeall = add("m_removeall");
    m_file->addSeparator()->setObjectName(QStringLiteral("MenuItem3"));
    m_exportfilelist = add("m_exportfilelist");
    m_importfilelist = add("m_importfilelist");
    m_file->addSeparator()->setObjectName(QStringLiteral("m_file_divider3"));
    m_exit = add("m_exit");
}

void Tprog::FillStorageFormats()
{
    // Each format is added with its caption text ID, a string key and an integer ID. Settings
    // store the key (SelectedStrId), while CreatePreview's switch works on the integer.
    for (const TStorageFormatDef& format : StorageFormats())
        cb_storageformat->AddItem(format.CaptionID, "", format.Key, format.ID);
    // The text format is the starting selection. SPSettingsLoad may replace it with the stored
    // key.
    cb_storageformat->SetSelectedIntId(sfTXT);
}

void Tprog::ConnectHandlers()
{
    // The list's own dialogs (tests replace them).
    ShowAddFilesDialog = [this] { lv_files->ShowAddFilesDialog(); };
    ShowAddFolderDialog = [this] { lv_files->ShowAddFolderDialog(); };
    ShowFilterOptionsDialog = [this] { lv_files->ShowFilterOptionsDialog(); };
    ShowExportFileListDialog = [this] { lv_files->ShowExportFileListDialog(); };
    ShowImportFileListDialog = [this] { lv_files->ShowImportFileListDialog(); };
    // Also from the list's own pop-up menu: one preview after the path list is written.
    lv_files->OutputScope = [this](const std::function<void()>& ASteps) { WithOnePreview(ASteps); };

    connect(bt_save, &QPushButton::clicked, this, [this] { bt_saveClick(); });
    connect(m_save, &QAction::triggered, this, [this] { bt_saveClick(); });
    connect(bt_clipbrd, &QPushButton::clicked, this, [this] { bt_clipbrdClick(); });
    connect(m_clipbrd, &QAction::triggered, this, [this] { bt_clipbrdClick(); });
    connect(m_print, &QAction::triggered, this, [this] { m_printClick(); });
    // The dialog handlers are std::function members and may be empty. call skips an empty one
    // instead of invoking it.
    auto call = [](const std::function<void()>& AHandler) {
        if (AHandler)
            AHandler();
    };
    // The member is read when the button is clicked, not when it is connected, so a handler
    // installed later takes effect.
    connect(bt_addfiles, &QPushButton::clicked, this, [this, call] { call(ShowAddFilesDialog); });
    connect(m_addfiles, &QAction::triggered, this, [this, call] { call(ShowAddFilesDialog); });
    connect(bt_searchdir, &QPushButton::clicked, this, [this, call] { call(ShowAddFolderDialog); });
    connect(m_searchdir, &QAction::triggered, this, [this, call] { call(ShowAddFolderDialog); });
    connect(bt_filter, &QPushButton::clicked, this, [this, call] { call(ShowFilterOptionsDialog); });
    connect(m_exportfilelist, &QAction::triggered, this, [this, call] { call(ShowExportFileListDialog); });
    connect(m_importfilelist, &QAction::triggered, this, [this, call] { call(ShowImportFileListDialog); });
    connect(bt_removeall, &QPushButton::clicked, this, [this] { lv_files->RemoveAll(); });
    connect(m_removeall, &QAction::triggered, this, [this] { lv_files->RemoveAll(); });
    connect(m_removeselected, &QAction::triggered, this, [this] { lv_files->RemoveSelected(); });
    connect(m_removenotselected, &QAction::triggered, this, [this] { lv_files->RemoveNotSelected(); });
    // Exit goes through close(), so closeEvent also closes the other top-level windows.
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(cb_files, &QCheckBox::toggled, this, [this] { RefreshFileFolderOption(); });
    connect(cb_folders, &QCheckBox::toggled, this, [this] { RefreshFileFolderOption(); });
    connect(cb_showpreview, &QCheckBox::toggled, this, [this] { RefreshShowPreview(); });
    // A new format first switches the preview widget and its font, and then builds the preview in
    // that format.
    connect(cb_storageformat, &TIDComboBoxBase::OnSelectionChange, this,
            [this](const std::string&, std::int32_t AID) {
                RefreshStorageFormat(AID);
                CreatePreview();
            });
    // Each handle move stores the top pane's position as a ratio tag of the splitter height.
    // ApplySplit and SPWindowSizeSave use that tag.
    connect(splitter_files_preview, &QSplitter::splitterMoved, this, [this](int APos, int) {
        PreviewSplitTag = SplitRatioTag(APos, TopHeight());
    });

    SC->OnCustomTabValueChange = [this](TSettingsContainerCore&, std::int32_t AID, const std::string& AText,
                                        std::int32_t AInt, double) { SCCustomTabValueChange(AID, AText, AInt); };
    SC->OnTabActivationChange = [this](TSettingsContainerCore&, std::int32_t, bool) { SCTabActivationChange(); };

    // Adding and deleting change both the count and the content, so the caption and the preview
    // are both refreshed.
    lv_files->OnAddingDone = [this](TFileListViewCore&, const TIntArray&) {
        RefreshFileCount();
        CreatePreview();
    };
    lv_files->OnDeletionDone = [this](TFileListViewCore&) {
        RefreshFileCount();
        CreatePreview();
    };
    // Sorting and rearranging only change the order, so the reordered path lets the picture
    // preview keep its measured widths.
    lv_files->OnSortingDone = [this](TFileListViewCore&) { CreatePreviewReordered(); };
    lv_files->OnRearrangingDone = [this](TFileListViewCore&) { CreatePreviewReordered(); };
    // Once values are read out the preview is rebuilt with them, and the progress display is
    // hidden and reset.
    lv_files->OnReadingOutDone = [this](TFileListViewCore&) {
        CreatePreview();
        pa_status->hide();
        pb_status->setValue(0);
    };
    lv_files->OnReadingOutStatus = [this](TFileListViewCore&, std::int32_t ACurrent, std::int32_t ACount,
                                          const TFileListViewReadingOutStatusInfoArray& AInfos) {
        lv_filesReadingOutStatus(ACurrent, ACount, AInfos);
    };
}

// --- Refreshers -----------------------------------------------------------------------

void Tprog::RefreshFileCount()
{
    // Both check states and three texts go to CaptionWithCount, which decides the caption's
    // wording for the current count.
    la_files->setText(Q(CaptionWithCount(lv_files->GetItemCount(), cb_files->isChecked(), cb_folders->isChecked(),
                                         SprTable[10], SprTable[199], SprTable[202])));
}

void Tprog::RefreshFileFolderOption()
{
    // The removal and the explicit CreatePreview may each ask for a preview; the scope builds it
    // once.
    WithOnePreview([this] {
        // Entries of unchecked kinds are removed first, and then the list stops accepting that
        // kind.
        lv_files->RemoveFilesOrFolders(!cb_files->isChecked(), !cb_folders->isChecked());
        lv_files->AddFiles = cb_files->isChecked();
        lv_files->AddFolders = cb_folders->isChecked();
        RefreshFileCount();
        CreatePreview();
    });
}

void Tprog::RefreshColumns(bool ASetColumns, bool APreview)
{
    // This does nothing until the constructor sets FormReady; the constructor calls it itself
    // afterwards.
    if (!FormReady)
        return;
    // SelectMainColumns works from the panel's column order (control 199), flag 279 and the list's
    // current grouping columns. It returns both the visible columns and a bit set of read-outs.
    const TMainColumnSelection selection =
        SelectMainColumns(SC->ReadOrderAsIntIDs(199, true), SC->GetValueBool(279, false), lv_files->GroupingColumns);
    // Each bit turns the reading of one kind of file information on or off in the list.
    const std::uint32_t r = selection.ReadOuts;
    lv_files->SetReadOutAudioInfo((r & mroAudio) != 0);
    lv_files->SetReadOutVideoInfo((r & mroVideo) != 0);
    lv_files->SetReadOutImageInfo((r & mroImage) != 0);
    lv_files->SetReadOutTextInfo((r & mroText) != 0);
    lv_files->SetReadOutDocumentInfo((r & mroDocument) != 0);
    lv_files->SetReadOutAttributes((r & mroAttributes) != 0);
    lv_files->SetReadOutCheckSums((r & mroCheckSums) != 0);
    lv_files->SetReadOutVolumeInfo((r & mroVolume) != 0);
    // The visible columns and the exported columns are always set together, so the output matches
    // the list.
    if (ASetColumns) {
        lv_files->SetVisibleColumns(selection.Columns);
        lv_files->ExportColumns = selection.Columns;
    }
    // With both flags false, only the read-out switches change and no preview is built.
    if (ASetColumns || APreview)
        CreatePreview();
}

void Tprog::RefreshGrouping()
{
    // Three grouping levels come from panel controls 280 to 282, each defaulting to "none", and
    // are translated into list column keys.
    std::string keys[3];
    for (std::int32_t i = 0; i < 3; ++i)
        keys[i] = MainGroupingKeyToListKey(SC->GetValueText(280 + i, "none"));
    lv_files->SetGroupingColumns(keys[0], keys[1], keys[2]);
    // The grouping feeds SelectMainColumns, so the read-outs are recomputed and a preview is
    // built, while the visible column set stays unchanged.
    RefreshColumns(false, true);
}

void Tprog::ApplyExportOptions()
{
    ::ApplyExportOptions(*lv_files, TMainOptionPanelValues(*SC), *FPages);
    RefreshGrouping();
    lv_files->viewport()->update();
}

void Tprog::RefreshShowPreview()
{
    // ShowPreviewOn mirrors the box so that CreatePreview and ApplySplit can test it. The preview
    // panel is only hidden, never removed.
    ShowPreviewOn = cb_showpreview->isChecked();
    pa_preview->setVisible(ShowPreviewOn);
    SplitterResize();
    // Builds are skipped while the preview is off, so turning it on builds it now.
    if (FormReady && ShowPreviewOn)
        CreatePreview();
}

std::int32_t Tprog::TopHeight() const
{
    return splitter_files_preview->height();
}

void Tprog::SplitterResize()
{
    const std::int32_t height = TopHeight();
    if (height <= 0)
        return;
    // A tag of 0 means no ratio is set yet, and it becomes an even split. Example: height 600
    // gives top 300 and SplitRatioTag(300, 600). With a tag already set and the preview off, the
    // sizes are left alone.
    if (PreviewSplitTag == 0) {
        const std::int32_t top = height / 2;
        PreviewSplitTag = SplitRatioTag(top, height);
    } else if (!cb_showpreview->isChecked()) {
        return;
    }
    ApplySplit();
}

void Tprog::ApplySplit()
{
    const std::int32_t height = TopHeight();
    // At zero height (before the layout runs) or with the preview hidden, the sizes stay as they
    // are.
    if (height <= 0 || !ShowPreviewOn)
        return;
    // The tag is turned back into a top position within both pane minimums, and the preview gets
    // the rest after the handle. Example: height 600, handle 10 and top 300 give sizes 300 and
    // 290.
    const std::int32_t top = SplitPositionFromTag(PreviewSplitTag, height, kFilesMinHeight, kPreviewMinHeight);
    splitter_files_preview->setSizes({top, std::max(0, height - top - splitter_files_preview->handleWidth())});
}

void Tprog::RefreshLanguage(std::int32_t ALanguage)
{
    // CreatePreview also reads Language, for the message about formats without a preview.
    Language = ALanguage;
    m_file->setTitle(Q(SprTable[9]));
    m_save->setText(Q(Dots(770)));
    m_print->setText(Q(Dots(771)));
    m_clipbrd->setText(Q(SprTable[772]));
    m_addfiles->setText(Q(Dots(423)));
    bt_addfiles->setText(Q(Dots(423)));
    m_searchdir->setText(Q(Dots(425)));
    bt_searchdir->setText(Q(Dots(425)));
    m_removeselected->setText(Q(SprTable[45]));
    m_removenotselected->setText(Q(SprTable[48]));
    m_removeall->setText(Q(SprTable[43]));
    bt_removeall->setText(Q(SprTable[43]));
    m_exportfilelist->setText(Q(Dots(207)));
    m_importfilelist->setText(Q(Dots(206)));
    m_exit->setText(Q(SprTable[176]));
    RefreshFileCount();
    la_files_desc->setText(Q(SprTable[428]));
    la_preview->setText(Q(SprTable[15]));
    pa_include->SetCaption(SprTable[431]);
    cb_files->setText(Q(SprTable[10]));
    cb_folders->setText(Q(SprTable[199]));
    bt_filter->setText(Q(Dots(71)));
    la_columns->setText(Q(SprTable[481]));
    pa_storageformat->SetCaption(SprTable[167]);
    cb_openfileaftercreation->setText(Q(SprTable[142]));
    cb_showpreview->setText(Q(SprTable[16]));
    // The save button's text depends on the current format: one text for printing and another for
    // saving.
    bt_save->setText(Q(Dots(cb_storageformat->SelectedIntId() == sfPrint ? 182 : 156)));
    bt_clipbrd->setText(Q(SprTable[449]));
    SC->SetLanguage(ALanguage);
    cb_storageformat->RefreshItemTexts();
    // Qt measures the changed items again for the box's size hint only; its
    // minimum, which the column and the window honour, is set from that.
    cb_storageformat->setMinimumWidth(cb_storageformat->sizeHint().width());
    lv_files->SetLanguage();
    // The yes/no texts and the column captions follow what the panel shows
    // after the switch.
    ReadYesNoTexts(*lv_files, TMainOptionPanelValues(*SC));
    ReadColumnCaptions(*lv_files, TMainOptionPanelValues(*SC));
    // Summary lines and captions of the preview are texts of the language too.
    CreatePreview();
}

void Tprog::RefreshStorageFormat(std::int32_t AID)
{
    // The button text changes only when the format moves into or out of printing, judged against
    // the previous CurrentStorageFormat.
    if (AID == sfPrint && CurrentStorageFormat != sfPrint)
        bt_save->setText(Q(Dots(182)));
    else if (CurrentStorageFormat == sfPrint && AID != sfPrint)
        bt_save->setText(Q(Dots(156)));
    // The new ID is stored before the lookup, so an unknown ID still becomes current but leaves
    // the preview widgets as they were.
    CurrentStorageFormat = AID;
    const TStorageFormatDef* format = FindStorageFormat(AID);
    if (!format)
        return;
    // Each preview widget is visible only when it is the format's preview kind.
    memo_preview->setVisible(format->Preview == mpvMemo);
    grid_preview->setVisible(format->Preview == mpvGrid);
    imagescrollbox_preview->setVisible(format->Preview == mpvPicture);
    // Memo formats take their font from the page values. A size of 0 or less keeps the font's
    // default size, and a positive size is clamped.
    if (format->Preview == mpvMemo) {
        QFont font(Q(FPages->GetCustomValueText(format->PreviewFontName, "")));
        const std::int32_t size = FPages->GetCustomValueInt(format->PreviewFontSize, 0);
        if (size > 0)
            font.setPointSize(ClampDrawingFontSize(size));
        memo_preview->setFont(font);
    }
}

// --- Preview -------------------------------------------------------------------------

void Tprog::WithOnePreview(const std::function<void()>& ASteps)
{
    // Nested scopes only raise the count. The outermost scope, when the count returns to 0, runs a
    // requested build once.
    ++FPreviewHold;
    try {
        ASteps();
    } catch (...) {
        // The steps done changed the list or its texts: the preview shows
        // them. The steps' error is the one the caller sees.
        if (--FPreviewHold == 0 && FPreviewPending) {
            FPreviewPending = false;
            // A second failure while building this preview is swallowed, so the exception from the
            // steps is the one rethrown.
            try {
                CreatePreview();
            } catch (...) {
            }
        }
        throw;
    }
    if (--FPreviewHold == 0 && FPreviewPending) {
        FPreviewPending = false;
        CreatePreview();
    }
}

void Tprog::CreatePreview()
{
    // Any other change may change the texts: the picture's widths are
    // measured again.
    if (!FPreviewReordered)
        FPictureWidthsValid = false;
    // With the form not ready or the preview off, nothing is built and nothing is marked pending.
    // RefreshShowPreview builds once the preview is turned on.
    if (!FormReady || !ShowPreviewOn)
        return;
    // Inside a WithOnePreview scope the build is only marked pending. The scope's end carries it
    // out.
    if (FPreviewHold > 0) {
        FPreviewPending = true;
        return;
    }
    ++FPreviewBuilds;
    // The reorder mark covers only the build under way.
    FPreviewReordered = false;
    std::string text;
    switch (CurrentStorageFormat) {
    // Only the lines on screen are made.
    case sfTXT: memo_preview->SetSource(MakeListPreviewSource(*lv_files, flvTextTXT)); return;
    case sfCSV: memo_preview->SetSource(MakeListPreviewSource(*lv_files, flvTextCSV)); return;
    case sfHTML: memo_preview->SetSource(MakeListPreviewSource(*lv_files, flvTextHTML)); return;
    case sfDIF: memo_preview->SetSource(MakeListPreviewSource(*lv_files, flvTextDIF)); return;
    case sfBMP:
    case sfPNG:
    case sfJPG: CreatePreviewImg(false); return;
    case sfPrint: CreatePreviewImg(true); return;
    case sfXLSX:
    case sfODS: CreatePreviewSpreadSheet(); return;
    default:
        // Formats without a preview show a fixed message: language 1 gets one wording, and every
        // other language gets the English one.
        text = Language == 1 ? "Die Vorschau f\xC3\xBCr dieses Format ist deaktiviert."
                             : "The preview for this format is disabled.";
        break;
    }
    memo_preview->SetText(std::move(text));
}

void Tprog::CreatePreviewReordered()
{
    // The build is marked as a pure reorder for its duration, so CreatePreview keeps the picture
    // widths valid. The mark is cleared afterwards, even when the build was only deferred.
    FPreviewReordered = true;
    CreatePreview();
    FPreviewReordered = false;
}

void Tprog::LoadPicturePreview(bool APrintLayout)
{
    // The last picture is passed along only while its widths are still valid; otherwise the layout
    // starts without one.
    const TFileListPicture* kept = FPictureWidthsValid ? FPicturePreview.get() : nullptr;
    std::shared_ptr<TFileListPicture> picture;
    try {
        picture = lv_files->LayOutPicture(APrintLayout ? 2 : 0, kept, FPictureWidthsValid);
    } catch (const EImageTooLargeError&) {
        // The list keeps the refusal: a new order raises it again without
        // laying out; any other change lays out anew.
        FPicturePreview.reset();
        FPictureWidthsValid = true;
        throw;
    }
    // The new picture is kept, so the next reorder can hand it to LayOutPicture.
    FPicturePreview = picture;
    FPictureWidthsValid = true;
    const QSize size = picture->Size();
    // Said here already, not first when saving.
    if (CurrentStorageFormat == sfJPG && (size.width() > kMaxJPEGImageSide || size.height() > kMaxJPEGImageSide))
        throw EImageTooLargeError("PICTURE TOO LARGE FOR JPEG", size.width(), size.height());
    // Only the part on screen is drawn, when it is shown.
    imagescrollbox_preview->LoadFromSource(size,
                                           [picture](const QRect& APart) { return picture->DrawWindow(APart); });
}

void Tprog::CreatePreviewImg(bool APrintLayout)
{
    // message stays empty on success. Whether it is empty decides which of the two widgets shows.
    std::string message;
    try {
        // An empty list has no picture; a message of a list before goes too.
        if (lv_files->GetItemCount() == 0) {
            imagescrollbox_preview->Clear();
            FPicturePreview.reset();
        } else {
            LoadPicturePreview(APrintLayout);
        }
    } catch (const EImageTooLargeError&) {
        // A picture laid out keeps its widths for the next order.
        imagescrollbox_preview->Clear();
        // The message is the program's error-box text for the caught exception.
        message = GetErrorBoxText(std::current_exception()).Text;
    }
    // A picture that cannot be made shows why in place of the picture.
    imagescrollbox_preview->setVisible(message.empty());
    memo_preview->setVisible(!message.empty());
    // The preview does not wrap: the message is broken into short lines here.
    TStrArray lines, wrapped;
    SplitAtLineBreaks(lines, message);
    // Lines are wrapped at width 80 on spaces and joined with '\n'.
    WrapLines(80, TCharSet(" "), wrapped, lines);
    std::string text;
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        text.append(i > 0 ? "\n" : "").append(wrapped[i]);
    // On success the memo is emptied even though it is hidden.
    memo_preview->SetText(message.empty() ? std::string() : std::move(text));
}

void Tprog::CreatePreviewSpreadSheet()
{
    TFileListViewExportColumnFormatInfoArray formats;
    // The column format infos tell the grid how to present each exported column's cells.
    lv_files->GetExportColumnFormatInfos(formats);
    // The rows the spreadsheet files get; the grid makes the cells it shows
    // when it paints them, so a long list costs no more than a short one.
    // The old rows go first: a build that fails leaves no rows of a list
    // changed since, and the two are never held at once.
    GridModel->Clear();
    std::unique_ptr<const TTableRowSource> rows;
    // An empty list gets no row source, so the grid shows no rows.
    if (lv_files->GetItemCount() > 0)
        rows = SpreadsheetRows(*lv_files);
    GridModel->SetRows(std::move(rows), formats);
}

// --- Handlers --------------------------------------------------------------------------

void Tprog::ReadOutputSettings()
{
    // Read just before each output, so the flows use the page values of the moment of the click. A
    // missing encoding defaults to utf8 without a BOM.
    FFlows->TXTEncoding = {ParseCodePageName(FPages->GetCustomValueText(mpcTextEncoding, "utf8")),
                           FPages->GetCustomValueBool(mpcTextBOM, false)};
    FFlows->CSVEncoding = {ParseCodePageName(FPages->GetCustomValueText(mpcCSVEncoding, "utf8")),
                           FPages->GetCustomValueBool(mpcCSVBOM, false)};
    // Whether the new file is opened follows the box at the time of the click.
    FFlows->OpenFileAfterCreation = cb_openfileaftercreation->isChecked();
}

void Tprog::bt_saveClick()
{
    ReadOutputSettings();
    // A reader done meanwhile asks for a new preview: made once, after the save.
    WithOnePreview([this] { FFlows->Save(CurrentStorageFormat); });
}

void Tprog::bt_clipbrdClick()
{
    ReadOutputSettings();
    // Copying runs outside any preview scope.
    FFlows->CopyToClipboard(CurrentStorageFormat);
}

void Tprog::m_printClick()
{
    // Printing starts only when CheckListReady accepts the list.
    if (CheckListReady(*lv_files, true))
        WithOnePreview([this] { FFlows->PrintList(); });
}

void Tprog::SCCustomTabValueChange(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt)
{
    // The option change may ask for several refreshes, and each one calls CreatePreview. The scope
    // folds them into a single build at its end.
    WithOnePreview([&] {
        const TMainOptionChangeResult result =
            ApplyOptionChange(*lv_files, TMainOptionPanelValues(*SC), AControlID, ANewValue, ANewValueInt);
        // RefreshColumns(true, false) resets the visible columns. RefreshColumns(false, true) only
        // updates the read-out switches and asks for a preview.
        if (result.RefreshColumnsSet)
            RefreshColumns(true, false);
        if (result.RefreshReadOuts)
            RefreshColumns(false, true);
        if (result.RefreshGrouping)
            RefreshGrouping();
        if (result.Invalidate)
            lv_files->viewport()->update();
        CreatePreview();
    });
}

void Tprog::SCTabActivationChange()
{
    // Turning a panel tab on or off can change the column set, so the columns and the preview are
    // refreshed.
    RefreshColumns(true, true);
}

void Tprog::SPSettingsCustomInputChange(std::int32_t AControlID, const std::string& ANewValue,
                                        std::int32_t ANewValueInt)
{
    const TMainPageControlID AID = MainPageControlOfIndex(FPageIndexes, AControlID);
    // Indexes that map to no main page control are ignored.
    if (AID == mpcNone)
        return;
    ApplyPageOptionChange(*lv_files, AID, ANewValue, ANewValueInt);
    const TStorageFormatDef* format = FindStorageFormat(CurrentStorageFormat);
    // When the current format previews in the memo, a changed font name or size from the pages is
    // applied to it at once. A size of 0 or less is ignored.
    if (format && format->Preview == mpvMemo) {
        QFont font = memo_preview->font();
        if (AID == format->PreviewFontName)
            font.setFamily(Q(ANewValue));
        else if (AID == format->PreviewFontSize && ANewValueInt > 0)
            font.setPointSize(ClampDrawingFontSize(ANewValueInt));
        memo_preview->setFont(font);
    }
    // This handler has no scope of its own, so unless an outer scope is open the preview is built
    // at once.
    CreatePreview();
}

void Tprog::SPSettingsLoad(const TDocINI& ASettings)
{
    // The current key is the default, so a missing entry keeps the selection.
    cb_storageformat->SetSelectedStrId(
        ASettings.ReadString("main", "storage_format", cb_storageformat->SelectedStrId()));
    FFlows->SaveFolder = ASettings.ReadString("main", "initialdir_save", FFlows->SaveFolder);
    // The format and the folder are set first because the refresh steps read them; the scope
    // builds one preview.
    WithOnePreview([this] {
        ApplyExportOptions();
        RefreshColumns(true, true);
        RefreshStorageFormat(cb_storageformat->SelectedIntId());
        RefreshShowPreview();
    });
}

void Tprog::SPSettingsSave(TDocINI& ASettings) const
{
    ASettings.WriteString("main", "storage_format", cb_storageformat->SelectedStrId());
    ASettings.WriteString("main", "initialdir_save", FFlows->SaveFolder);
}

void Tprog::SPSettingsReset()
{
    cb_storageformat->SetSelectedIntId(sfTXT);
    std::error_code ec;
    // The save folder falls back to the working directory with a trailing slash.
    FFlows->SaveFolder = std::filesystem::current_path(ec).string() + "/";
    WithOnePreview([this] {
        ApplyExportOptions();
        RefreshColumns(true, true);
        RefreshStorageFormat(cb_storageformat->SelectedIntId());
        RefreshShowPreview();
    });
}

void Tprog::SPWindowSizeLoad(const std::string& APreferredSection, const TDocINI& ASettings)
{
    std::int32_t value = 0;
    // A missing key leaves the current value.
    if (ASettings.TryReadInteger(APreferredSection, "ratio_vertical", value))
        PreviewSplitTag = value;
    // The horizontal value is the left panel's width in pixels, as SPWindowSizeSave writes it.
    if (ASettings.TryReadInteger(APreferredSection, "ratio_horizontal", value)) {
        // Before the window is shown the splitter has no room yet.
        if (isVisible())
            PlaceLeftRightSplit(value);
        else
            PendingLeftPanelWidth = value;
    }
    // This applies the vertical tag now. It does nothing while the splitter has no height, and
    // showEvent applies it later.
    ApplySplit();
}

void Tprog::PlaceLeftRightSplit(std::int32_t ALeftWidth)
{
    // The bound is the splitter's own room (the handle is not in it), so a
    // width the user dragged to comes back unchanged and the right-hand
    // panel keeps its width; the right side's minimum wins over the left's.
    const QList<int> sizes = splitter_left_right->sizes();
    std::int32_t room = 0;
    for (const int size : sizes)
        room += size;
    // The split is placed only when the splitter has exactly two panes and some room.
    if (sizes.size() != 2 || room <= 0)
        return;
    // The right side's minimum is its layout's: at least kRightMinWidth, more
    // where the option panel's captions need it.
    const std::int32_t left =
        std::min(std::max(ALeftWidth, kLeftMinWidth), room - pa_right->minimumSizeHint().width());
    splitter_left_right->setSizes({left, room - left});
}

void Tprog::SPWindowSizeSave(const std::string& APreferredSection, TDocINI& ASettings) const
{
    ASettings.WriteInteger(APreferredSection, "ratio_vertical", PreviewSplitTag);
    // The pixel width saved here is the one PlaceLeftRightSplit places on the next load.
    ASettings.WriteInteger(APreferredSection, "ratio_horizontal", pa_left->width());
}

void Tprog::SPLanguageChange(std::int32_t ANewLanguage)
{
    RefreshLanguage(ANewLanguage);
}

void Tprog::SPOpenFiles(const TStrArray& AFiles, const TStrArray& AFolders)
{
    // Folders are placed before files in the list handed on. Each path that fails is reported
    // through SP's error handler when SP exists.
    TStrArray paths = AFolders;
    paths.insert(paths.end(), AFiles.begin(), AFiles.end());
    AddPathsReportingEach(*lv_files, paths, SP ? SP->System.ShowError : nullptr);
}

void Tprog::lv_filesReadingOutStatus(std::int32_t AFileCurrent, std::int32_t AFileCount,
                                     const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr)
{
    std::int32_t position = 0;
    // ReadingOutStatusText fills position, which is set on the 0 to 100 bar.
    const std::string text = ReadingOutStatusText(AFileCurrent, AFileCount, AStatusInfoArr, position);
    pa_status->show();
    la_status->setText(Q(text));
    pb_status->setValue(position);
    // Painted while the readers keep handing over; the user's input waits.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Window events ------------------------------------------------------------------------

void Tprog::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Focus goes to the save button on the first show only.
    if (!FShown) {
        FShown = true;
        bt_save->setFocus();
    }
    // A width loaded before the window was shown is placed now that the splitter has room, and
    // only once.
    if (PendingLeftPanelWidth != 0) {
        PlaceLeftRightSplit(PendingLeftPanelWidth);
        PendingLeftPanelWidth = 0;
    }
    // On the first show with real height, this also sets an even split when no ratio was loaded.
    SplitterResize();
}

void Tprog::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    // The split is recomputed from the stored ratio on every resize.
    ApplySplit();
}

void Tprog::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Drags carrying URLs are refused while an output is walking the list.
    if (AEvent->mimeData()->hasUrls() && !lv_files->OutputRunning())
        AEvent->acceptProposedAction();
}

void Tprog::dropEvent(QDropEvent* AEvent)
{
    if (FormDropFiles(*AEvent->mimeData()))
        AEvent->acceptProposedAction();
}

bool Tprog::FormDropFiles(const QMimeData& AData)
{
    // Only the text/uri-list data of the drop is read.
    const TStrArray paths = TFileListView::PathsFromUriList(AData.data(QStringLiteral("text/uri-list")));
    // The list takes nothing while an output walks it.
    if (paths.empty() || lv_files->OutputRunning())
        return false;
    lv_files->AddDroppedFiles(paths, true);
    return true;
}
