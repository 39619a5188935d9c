/*
 * Drives a program's start-up and its shell around a main form: language choice, title, splash,
 * single-instance handling, command-line and batch parameters, the settings and info menus, window
 * size and the tray icon. TVornProgObj owns a settings object reached through IProgObjSettings and
 * an info dialog object, and passes its own values on to the settings object through setters that
 * skip unchanged values. The settings object calls back through the events bound in the
 * constructor. StartUp runs after the program values are assigned; it installs the close filter,
 * builds the menus and tray, and applies the language. System calls go through TProgObjSystem, so
 * tests can replace them.
 */
#include "shell/VornProgObj.h"

#include "controls/KelCodeDialogs.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/SprResGlobal.h"
#include "shell/KelInfoDialogObj.h"
#include "shell/KelInstanceManager.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgArtwork.h"
#include "shell/VornCommandLine.h"
#include "shell/VornSettingsObjLink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLayout>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

QString QStr(const std::string& AText)
{
    return QString::fromStdString(AText);
}

// Menus show "&" as a mnemonic mark: a literal one is written twice.
QString MenuText(const std::string& AText)
{
    // Example: "Save & Load" becomes "Save && Load", which the menu shows with one literal
    // ampersand.
    return QStr(AText).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Marks the profile entries by object name, so BuildProfilesMenu can find and remove them on every
// rebuild.
const char* const kProfilePrefix = "m_settings_profiles_";

} // namespace

TProgObjSystem DefaultProgObjSystem()
{
    // Each member wraps one system call; a test may replace any of them on System after
    // construction, and callers check each for emptiness before calling it.
    TProgObjSystem system;
    system.SystemLanguage = [] {
        const QLocale locale = QLocale::system();
        const QStringList languages = locale.uiLanguages();
        // The first UI language is preferred; the locale's name is the fallback when that list is
        // empty.
        return (languages.isEmpty() ? locale.name() : languages.first()).toStdString();
    };
    system.ScreenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen the size is default-constructed and passed on as is.
        if (!screen)
            return TScreenSize{};
        const QRect area = screen->geometry();
        return TScreenSize{area.width(), area.height()};
    };
    system.OpenURL = [](const QUrl& AURL) { return QDesktopServices::openUrl(AURL); };
    system.RunningFromZip = [] { return IsRunningFromZip(); };
    system.WarningBox = [](const std::string& ACaption, const std::string& AText) {
        QMessageBox box(QMessageBox::Warning, QStr(ACaption), QStr(AText), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStr(SprTable[145]));
        box.exec();
    };
    system.ShowSplash = [](const QImage& APicture, std::int32_t ADuration) { ShowSplashPicture(APicture, ADuration); };
    // Blocks the calling thread for the given time.
    system.Sleep = [](std::int32_t AMilliseconds) { QThread::msleep(static_cast<unsigned long>(AMilliseconds)); };
    system.ShowError = [](const std::exception_ptr& AError) {
        const TErrorBoxText box = GetErrorBoxText(AError);
        ShowMessageDialog(box.Caption, box.Text, SprTable[145]);
    };
    return system;
}

TVornProgObj::TVornProgObj(QWidget* AOwnerForm, std::unique_ptr<IProgObjSettings> ASettings)
    : System(DefaultProgObjSystem()), FOwnerForm(AOwnerForm),
      FSettings(ASettings ? std::move(ASettings) : std::make_unique<TSettingsObjLink>()),
      FInfo(std::make_unique<TInfoDialogObj>()), FCompilationDate(BuildCompilationDate())
{
    // Events are bound first, so every later call on the settings object already has its callbacks
    // in place.
    HookSettingsEvents();
    FSettings->SetDialogParent(FOwnerForm);
    // Language 1 takes the German header when one is drawn, else the English one if drawn;
    // otherwise APicture is left as given.
    FInfo->OnFetchHeaderImage = [this](std::int32_t ALanguage, QImage& APicture) {
        if (ALanguage == 1 && !ImgHeaderDE.isNull())
            APicture = ImgHeaderDE;
        else if (!ImgHeaderEN.isNull())
            APicture = ImgHeaderEN;
    };
    // The defaults must exist before StartUp, since ProcessParameters lays the command line's
    // pairs over a copy of them.
    FillBatchParameters(BatchParameters);
    SwitchLanguage(0);
    SetLanguages({langEN, langDE});
}

TVornProgObj::~TVornProgObj()
{
    // The filter is removed only when StartUp installed it.
    if (FOwnerForm && FCloseQueryInstalled)
        FOwnerForm->removeEventFilter(this);
    // The tray icon and its menu are created without a Qt parent, so they are deleted here; delete
    // on null does nothing.
    delete FTrayIcon;
    delete FTrayMenu;
}

void TVornProgObj::HookSettingsEvents()
{
    TProgObjSettingsEvents events;
    events.OnLanguageChange = [this](std::int32_t ALanguage) {
        // ApplyLanguage and the program's handler run as one step, which LanguageChangeScope, when
        // set, wraps as a whole.
        const auto steps = [this, ALanguage] {
            ApplyLanguage(ALanguage);
            if (OnLanguageChange)
                OnLanguageChange(ALanguage);
        };
        if (LanguageChangeScope)
            LanguageChangeScope(steps);
        else
            steps();
    };
    // The settings window's title ends in the program's name: the name of
    // the new language goes in before the window takes its new caption.
    events.OnLanguageSwitched = [this](std::int32_t ALanguage) {
        FLanguage = ALanguage;
        // Without a German name the title never depends on the language, so it is left alone.
        if (!ProgNameDE.empty())
            ApplyTitle();
    };
    events.OnCodePageChange = [this](std::int32_t ACodePage, bool AWriteBOM) {
        // Kept here so the values StartUp hands on and later reads see the code page chosen in the
        // settings.
        FCodePage = ACodePage;
        FCodePageWriteBOM = AWriteBOM;
        if (OnCodePageChange)
            OnCodePageChange(ACodePage, AWriteBOM);
    };
    events.OnSaveSettingsChange = [this] {
        // The settings object's current flags are copied back, so the setters below compare
        // against what was chosen in the dialog.
        FSettingsSaveToAppDir = FSettings->SaveToAppDir();
        FSettingsSaveWindowSize = FSettings->SaveWindowSize();
        FSettingsAutoSaveOnExit = FSettings->AutoSaveOnExit();
    };
    events.OnProfilesChange = [this] { BuildProfilesMenu(); };
    events.OnCustomControlChange = [this](std::int32_t AID, const std::string& AText, std::int32_t AValue) {
        if (OnSettingsCustomInputChange)
            OnSettingsCustomInputChange(AID, AText, AValue);
    };
    events.OnButtonClick = [this](std::int32_t AID) {
        if (OnSettingsButtonClick)
            OnSettingsButtonClick(AID);
    };
    events.OnLoadSettings = [this](TConfigSaver& ADocument) {
        // Window bounds are read only when saving them is on; the program's own loading follows
        // either way.
        if (FSettingsSaveWindowSize)
            LoadWindowSize(ADocument);
        if (OnSettingsLoad)
            OnSettingsLoad(ADocument);
    };
    events.OnSaveSettings = [this](TConfigSaver& ADocument) {
        if (FSettingsSaveWindowSize)
            SaveWindowSize(ADocument);
        if (OnSettingsSave)
            OnSettingsSave(ADocument);
    };
    events.OnResetSettings = [this] {
        if (OnSettingsReset)
            OnSettingsReset();
    };
    FSettings->SetEvents(events);
}

// --- Writers that pass values on ----------------------------------------------

void TVornProgObj::SetProgName(std::string_view AValue)
{
    // An equal value returns early, so assigning the same name again makes no call on the settings
    // object.
    if (FProgName == AValue)
        return;
    FProgName = AValue;
    FSettings->SetProgName(AValue);
}

void TVornProgObj::SetProgFileExtSettings(std::string_view AValue)
{
    if (FProgFileExtSettings == AValue)
        return;
    FProgFileExtSettings = AValue;
    FSettings->SetProgFileExtSettings(AValue);
}

void TVornProgObj::SetLanguages(const TLanguageSet& AValue)
{
    // Sets and lists are passed on every time; only the single values compare first.
    FLanguages = AValue;
    FSettings->SetLanguages(AValue);
}

void TVornProgObj::SetEnableParameterTray(bool AValue)
{
    if (FEnableParameterTray == AValue)
        return;
    FEnableParameterTray = AValue;
    FSettings->SetEnableParameterTray(AValue);
}

void TVornProgObj::SetFileExtensions(const TStrArray& AValue)
{
    FFileExtensions = AValue;
    FSettings->SetFileExtensions(AValue);
}

void TVornProgObj::SetFileExtensionSettings(bool AValue)
{
    if (FFileExtensionSettings == AValue)
        return;
    FFileExtensionSettings = AValue;
    FSettings->SetFileExtensionSettings(AValue);
}

void TVornProgObj::SetSettingsAutoSaveOnExit(bool AValue)
{
    if (FSettingsAutoSaveOnExit == AValue)
        return;
    FSettingsAutoSaveOnExit = AValue;
    FSettings->SetAutoSaveOnExit(AValue);
}

void TVornProgObj::SetSettingsSaveToAppDir(bool AValue)
{
    if (FSettingsSaveToAppDir == AValue)
        return;
    FSettingsSaveToAppDir = AValue;
    FSettings->SetSaveToAppDir(AValue);
}

void TVornProgObj::SetSettingsSaveWindowSize(bool AValue)
{
    if (FSettingsSaveWindowSize == AValue)
        return;
    FSettingsSaveWindowSize = AValue;
    FSettings->SetSaveWindowSize(AValue);
}

void TVornProgObj::SetSettingsTabCodePage(bool AValue)
{
    if (FSettingsTabCodePage == AValue)
        return;
    FSettingsTabCodePage = AValue;
    FSettings->SetTabCodePage(AValue);
}

void TVornProgObj::SetSettingsTabLanguage(bool AValue)
{
    if (FSettingsTabLanguage == AValue)
        return;
    FSettingsTabLanguage = AValue;
    FSettings->SetTabLanguage(AValue);
}

void TVornProgObj::SetSettingsTabSaveSettings(bool AValue)
{
    if (FSettingsTabSaveSettings == AValue)
        return;
    FSettingsTabSaveSettings = AValue;
    FSettings->SetTabSaveSettings(AValue);
}

void TVornProgObj::SetHelpTexts(const TVariant& AText1, const TVariant& AText2, const TVariant& AText3)
{
    FInfo->HelpTexts.clear();
    // Up to three help texts, in argument order; a text whose id comes out negative is skipped.
    for (const TVariant* text : {&AText1, &AText2, &AText3}) {
        const std::int32_t id = ProgTextIDFromVariant(*text);
        if (id >= 0)
            FInfo->HelpTexts.push_back(id);
    }
}

// --- Start-up and shut-down ---------------------------------------------------

bool TVornProgObj::StartUp()
{
    // Batch mode needs both the program's permission and a "-batch" or "-cl" word among the
    // command-line parameters.
    BatchMode = EnableBatchProcessor && std::ranges::any_of(GetCmdLineParams(), IsBatchSwitch);
    FSettings->SetBatchMode(BatchMode);
    if (FOwnerForm && !FCloseQueryInstalled) {
        // The form's own close handling runs after ours, as the previous one.
        FOwnerForm->installEventFilter(this);
        // Set once, so a second StartUp does not install the filter twice.
        FCloseQueryInstalled = true;
    }

    if (!AllowMultipleInstances) {
        if (HasCmdLineParam("-wait750") && System.Sleep)
            System.Sleep(750);
        FInstanceManager = std::make_unique<TInstanceManager>(ProgID, FOwnerForm);
        FInstanceManager->SendParamsToFistInstanceAutomatically = true;
        FInstanceManager->SetFirstInstanceToForeground = false;
        FInstanceManager->EnableNewInstanceNotifyProc = true;
        FInstanceManager->DisableNewInstanceNotifyProcForBatchVersion = true;
        // Another instance runs: this start stops here with no main form, termination requested
        // and false for the caller.
        if (FInstanceManager->IsOtherInstanceRunning()) {
            InstanceWillBeClosed = true;
            ShowMainForm = false;
            TerminateRequested = true;
            return false;
        }
        // The handlers are bound only in the first instance, after the check.
        FInstanceManager->OnNewInstanceNotification = [this] { InstanceNotification(); };
        FInstanceManager->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatch) {
            InstanceParams(AParams, ABatch);
        };
    }

    // A settings file refused at start is reported once the main window is
    // up, not in a box of its own before it (or beneath the splash).
    FSettings->HoldReports();
    // The language is chosen before the title and the zip warning, so both already use it.
    ChooseLanguage();
    ApplyTitle();

    if (ShowWarningIfAppIsNotExtracted && System.RunningFromZip && System.RunningFromZip() && System.WarningBox)
        System.WarningBox(SprTable[3], SprTable[708]);

    // Any of "-hide" or "-tray" (each only when enabled) or batch mode hides the form and
    // suppresses the splash.
    if ((EnableParameterHide && HasCmdLineParam("-hide")) || (FEnableParameterTray && HasCmdLineParam("-tray")) ||
        BatchMode) {
        ShowMainForm = false;
        SplashScreenAutoShow = false;
    }
    if (SplashScreenAutoShow)
        ShowSplashScreen();

    // All start values reach the settings object in one call, before the start settings are loaded
    // and the containers built.
    TProgObjSettingsValues values;
    values.Language = FLanguage;
    values.Languages = FLanguages;
    values.TabCodePage = FSettingsTabCodePage;
    values.TabLanguage = FSettingsTabLanguage;
    values.TabSaveSettings = FSettingsTabSaveSettings;
    values.TabAutoStart = SettingsTabAutoStart;
    values.TabContextMenu = SettingsTabContextMenu;
    values.TabFileAssociations = SettingsTabFileAssociations;
    values.TabProgramShortCut = SettingsTabProgramShortCut;
    values.ProgName = FProgName;
    values.ProgNameDE = ProgNameDE;
    values.ProgID = ProgID;
    values.ProgURLRef = GetURLRef("e");
    values.ProgVersionAsYYMMDD = GetProgVersionAsYYMMDD();
    values.ProgFileExtSettings = FProgFileExtSettings;
    values.ProgWebsiteDE = ProgWebsites.DE;
    values.ProgWebsiteEN = ProgWebsites.EN;
    values.ProgWebsiteES = ProgWebsites.ES;
    values.ProgWebsiteFR = ProgWebsites.FR;
    values.CodePage = FCodePage;
    values.CodePageWriteBOM = FCodePageWriteBOM;
    values.EnableParameterTray = FEnableParameterTray;
    values.EnableBatchProcessor = EnableBatchProcessor;
    values.FileExtensionSettings = FFileExtensionSettings;
    values.FileExtensions = FFileExtensions;
    FSettings->SetValues(values);

    FSettings->LoadStartSettings();
    FSettings->BuildSettingsContainers();

    FInfo->SetLanguage(FLanguage);
    FInfo->ProgCompilationYear = ProgCompilationYear();
    FInfo->ProgYear = ProgYear;
    FInfo->ProgID = ProgID;
    FInfo->ProgURLRef = GetURLRef("h");
    FInfo->ProgVersion = GetProgVersion();
    FInfo->ProgVersionAsYYMMDD = GetProgVersionAsYYMMDD();

    // Parameters run after the start settings are loaded, so a settings file named on the command
    // line is applied after them.
    const TStrArray& params = GetCmdLineParams();
    if (!params.empty())
        ProcessParameters(BatchMode, params);

    // Batch mode ends the start once its parameters have run: no menus, tray or window,
    // termination requested and false returned.
    if (BatchMode) {
        TerminateRequested = true;
        return false;
    }
    // Queued: the main window is shown when the start returns, and the first
    // turn of the event loop puts the boxes over it.
    QTimer::singleShot(0, this, [this] { FSettings->ShowHeldReports(); });
    // The settings menu is built first; the profile entries go into it afterwards.
    BuildMenus();
    BuildProfilesMenu();
    // The tray icon exists only when some tray behaviour is asked for.
    if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || FEnableParameterTray || TrayIconAlwaysVisible)
        CreateTrayIcon();
    if (EnableAutoMaximizeIfProgIsTooBigForScreen)
        MaximizeIfTooBig();
    // Applying the language last sets the captions of the menus and tray just built.
    ApplyLanguage(FLanguage);
    return true;
}

bool TVornProgObj::OwnerCloseQuery()
{
    // Auto-save runs on every close request, also when the form only goes to the tray.
    FSettings->DoAutoSave();
    if (TrayCloseToTrayIcon && FTrayIcon && FOwnerForm) {
        // A close from the tray menu's exit entry goes through; any other close hides the form,
        // shows the icon and returns false to stop it.
        if (FCloseRequestedFromTray)
            return true;
        FOwnerForm->hide();
        FTrayIcon->setVisible(true);
        return false;
    }
    return true;
}

bool TVornProgObj::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FOwnerForm && AEvent->type() == QEvent::Close) {
        // One close request is asked about once. A second request while the
        // query's box is up is answered by the first.
        if (FAnsweringClose) {
            // The event resent below passes through this filter again; returning false lets it
            // reach the form.
            if (FHandingCloseOn)
                return false;
            AEvent->ignore();
            return true;
        }
        // The rollbacks restore both flags on every return, so a later, separate close request is
        // asked about again.
        const QScopedValueRollback answering(FAnsweringClose, true);
        if (!OwnerCloseQuery()) {
            AEvent->ignore();
            return true;
        }
        // The form's own close handling gets the event from here, not by
        // passing it on: Qt walks the form's filters by their place in a
        // list, and a filter put on the form while the box was up (the menu
        // bar does so after the Alt of Alt+F4) moves this one a place on, so
        // that the walk would hand it the same event again.
        const QScopedValueRollback handingOn(FHandingCloseOn, true);
        QCoreApplication::sendEvent(FOwnerForm, AEvent);
        return true;
    }
    // Minimizing with minimize-to-tray hides the form behind the icon; the event still passes on
    // below.
    if (AWatched == FOwnerForm && AEvent->type() == QEvent::WindowStateChange && TrayMinimizeToTrayIcon && FTrayIcon &&
        FOwnerForm->isMinimized()) {
        FTrayIcon->setVisible(true);
        FOwnerForm->hide();
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TVornProgObj::InstanceNotification()
{
    // A batch instance never brings a window forward.
    if (!FOwnerForm || BatchMode)
        return;
    // A visible form comes to the front; a hidden one is restored as from the tray.
    if (FOwnerForm->isVisible()) {
        TInstanceManager::BringToForeground(FOwnerForm);
        FOwnerForm->setFocus();
    } else {
        RestoreFromTray();
    }
}

void TVornProgObj::InstanceParams(const TStrArray& AParams, bool ABatch)
{
    if (OnNewInstance)
        OnNewInstance(AParams, ABatch && EnableBatchProcessor);
}

void TVornProgObj::ProcessParameters(bool ABatch, const TStrArray& AParameters)
{
    // The command line's pairs are laid over a copy of BatchParameters, which itself stays
    // unchanged.
    TCommandLineParameters sorted = ClassifyParameters(AParameters, FProgFileExtSettings, BatchParameters);
    // Settings files load in both modes, before files open or the batch runs.
    for (const std::string& file : sorted.SettingsFiles)
        FSettings->LoadSettings(file, false);
    if (!ABatch) {
        if (OnOpenFiles && !(sorted.Files.empty() && sorted.Folders.empty())) {
            // The paths are the user's; a failure among them must not end the start.
            try {
                OnOpenFiles(sorted.Files, sorted.Folders);
            } catch (...) {
                if (System.ShowError)
                    System.ShowError(std::current_exception());
            }
        }
        return;
    }
    // The list and panel are optional; each gets the batch values only when attached, before
    // OnBatchProcess runs.
    if (AttachedFileList)
        ApplyBatchParametersToList(*AttachedFileList, sorted);
    if (AttachedOutputPanel)
        ApplyBatchParametersToOutput(*AttachedOutputPanel, sorted.KeyValues);
    if (OnBatchProcess) {
        // A failed batch is reported by the exit code, never as success.
        try {
            OnBatchProcess(sorted.Files, sorted.Folders, sorted.Others, sorted.KeyValues);
        } catch (...) {
            BatchFailed = true;
        }
    }
}

// --- Language, title, splash ---------------------------------------------------

void TVornProgObj::ChooseLanguage()
{
    std::string configured;
    try {
        // On a file error, configured stays empty and the choice falls to the system language.
        configured = ReadCfgValue(FProgName, "lang.cfg", "lang", true);
    } catch (const EFileError&) {
        // A language file too large or unreadable: the system's language,
        // and the user is told why.
        FSettings->ReportFileError(std::current_exception());
    }
    // The system language is asked for only when nothing is configured; ChooseLanguageNumber picks
    // among FLanguages from the two.
    const std::string system = configured.empty() && System.SystemLanguage ? System.SystemLanguage() : std::string();
    ApplyLanguage(ChooseLanguageNumber(configured, system, FLanguages));
}

std::string TVornProgObj::TitleText() const
{
    // Example: language 1 with a German name gives that name; any other language, or no German
    // name, gives the main name.
    return FLanguage == 1 && !ProgNameDE.empty() ? ProgNameDE : FProgName;
}

void TVornProgObj::ApplyTitle()
{
    const QString title = QStr(TitleText());
    // The display name also becomes the tray tooltip in ApplyLanguage.
    QGuiApplication::setApplicationDisplayName(title);
    if (FOwnerForm)
        FOwnerForm->setWindowTitle(title);
}

void TVornProgObj::ShowSplashScreen()
{
    const QImage* picture = nullptr;
    // Language 1 takes the German picture when drawn, else the English one; with neither, no
    // splash shows.
    if (FLanguage == 1 && !ImgSplashScreenDE.isNull())
        picture = &ImgSplashScreenDE;
    else if (!ImgSplashScreenEN.isNull())
        picture = &ImgSplashScreenEN;
    if (picture && System.ShowSplash)
        System.ShowSplash(*picture, SplashScreenDuration);
}

std::string TVornProgObj::GetURLRef(std::string_view AKind) const
{
    return URLRefText(ProgID, AKind, FLanguage, GetProgVersionAsYYMMDD());
}

std::string TVornProgObj::GetInfoURL(std::int32_t AKind) const
{
    return InfoURL(ProgWebsites, FLanguage, AKind);
}

bool TVornProgObj::OpenWebPage(std::string_view AAddress, std::string_view AKind)
{
    // Without a kind, no referrer goes into the address.
    const std::string referrer = AKind.empty() ? std::string() : GetURLRef(AKind);
    const QUrl url(QStr(WebPageAddress(AAddress, referrer)));
    // Only valid http and https addresses are opened; anything else returns false without a system
    // call.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return System.OpenURL && System.OpenURL(url);
}

void TVornProgObj::SetCaption(const char* AName, const std::string& ACaption)
{
    if (!FOwnerForm)
        return;
    // Names are searched among all descendants, a menu first, then an action; a name not found is
    // skipped.
    const QString name = QString::fromLatin1(AName);
    if (auto* menu = FOwnerForm->findChild<QMenu*>(name))
        menu->setTitle(QStr(ACaption));
    else if (auto* action = FOwnerForm->findChild<QAction*>(name))
        action->setText(QStr(ACaption));
}

void TVornProgObj::ApplyLanguage(std::int32_t ALanguage)
{
    FLanguage = ALanguage;
    // Each language step goes to both the settings and the info object, so their texts and web
    // references follow the new language.
    FSettings->SetURLAppendix(GetURLRef("w"), "pelgrave");
    FSettings->SetLanguage(ALanguage);
    FSettings->SetControlsLanguage(ALanguage);
    FSettings->SetProgURLRef(GetURLRef("e"));
    FInfo->SetLanguage(ALanguage);
    FInfo->ProgURLRef = GetURLRef("h");
    if (!ProgNameDE.empty())
        ApplyTitle();
    if (FOwnerForm) {
        // Captions hold "&" as a mnemonic mark; a text's own "&" is doubled.
        const auto text = [](std::int32_t AID) { return MenuText(SprTable[AID]).toStdString(); };
        SetCaption("m_settings", text(11));
        SetCaption("m_settings_codepage", text(180) + " " + text(470));
        SetCaption("m_settings_systemintegeration", text(610));
        SetCaption("m_settings_filefolderassociations", text(612));
        SetCaption("m_settings_fileassociations", text(613));
        SetCaption("m_settings_language", text(653));
        SetCaption("m_settings_reset", text(670));
        SetCaption("m_settings_save", text(661) + "...");
        SetCaption("m_info", text(650));
        SetCaption("m_info0", text(676));
        // Entries m_info7 to m_info10 take kinds 1 to 4: the info address for that kind, " - ",
        // then the text ids 690 to 693.
        for (std::int32_t kind = 1; kind <= 4; ++kind) {
            const std::string name = "m_info" + std::to_string(kind + 6);
            SetCaption(name.c_str(), MenuText(GetInfoURL(kind)).toStdString() + " - " + text(689 + kind));
        }
        // Custom tabs take their captions from the settings object under the names m_settings_tab0
        // upwards, the names BuildMenus gives them.
        for (std::int32_t i = 0; i < FSettings->GetCustomTabCount(); ++i) {
            const std::string name = "m_settings_tab" + std::to_string(i);
            SetCaption(name.c_str(), MenuText(FSettings->GetCustomTabCaption(i)).toStdString());
        }
    }
    if (FTrayIcon) {
        FTrayIcon->setToolTip(QGuiApplication::applicationDisplayName());
        const QList<QAction*> entries = FTrayMenu->actions();
        // The tray menu holds open, separator and exit, so entry [1] is the separator and gets no
        // text.
        if (entries.size() == 3) {
            entries[0]->setText(MenuText(SprTable[174]));
            entries[2]->setText(MenuText(SprTable[176]));
        }
    }
}

// --- Menus ----------------------------------------------------------------------

QAction* TVornProgObj::AddMenuEntry(QMenu* AMenu, const QString& AName, std::int32_t ATag)
{
    auto* action = new QAction(AName, AMenu);
    // The object name is also the first caption; ApplyLanguage replaces it, finding the entry by
    // that name.
    action->setObjectName(AName);
    action->setProperty("tag", ATag);
    AMenu->addAction(action);
    return action;
}

void TVornProgObj::AddSettingsEntry(QMenu* AMenu, const QString& AName, std::int32_t ATag)
{
    QAction* action = AddMenuEntry(AMenu, AName, ATag);
    // Each settings entry opens the settings dialog at the page given by its tag.
    connect(action, &QAction::triggered, this, [this, ATag] { FSettings->ShowSettingsDialog(ATag); });
}

void TVornProgObj::BuildMenus()
{
    if (!FOwnerForm)
        return;
    if (!FMainMenu) {
        // A QMainWindow's own menu bar is used, else a menu bar already on the form, else a new
        // one placed in the form's layout if it has one.
        if (auto* window = qobject_cast<QMainWindow*>(FOwnerForm.data())) {
            FMainMenu = window->menuBar();
        } else if (auto* found = FOwnerForm->findChild<QMenuBar*>()) {
            FMainMenu = found;
        } else {
            FMainMenu = new QMenuBar(FOwnerForm);
            if (QLayout* layout = FOwnerForm->layout())
                layout->setMenuBar(FMainMenu);
        }
        if (FMainMenu->objectName().isEmpty())
            FMainMenu->setObjectName(QStringLiteral("MainMenu"));
    }

    if (MenuSettings) {
        auto* settings = FOwnerForm->findChild<QMenu*>(QStringLiteral("m_settings"));
        // A menu already on the form is filled only when empty and is not added to the bar again.
        const bool created = settings == nullptr;
        if (created) {
            settings = new QMenu(QStringLiteral("m_settings"), FMainMenu);
            settings->setObjectName(QStringLiteral("m_settings"));
        }
        if (settings->actions().isEmpty()) {
            const auto divider = [settings](const QString& AName) {
                QAction* line = settings->addSeparator();
                line->setObjectName(AName);
            };
            // counter counts entries since the last divider, so a divider goes in only after a
            // non-empty group; e.g. two custom tabs and a code page give 3, and a language tab
            // then adds divider1.
            std::int32_t counter = 0;
            for (std::int32_t i = 0; i < FSettings->GetCustomTabCount(); ++i) {
                const QString name = QStringLiteral("m_settings_tab") + QString::number(i);
                AddSettingsEntry(settings, name, i);
                ++counter;
                if (FSettings->GetCustomTabDividerAfter(i)) {
                    divider(name + QStringLiteral("_divider"));
                    ++counter;
                }
            }
            if (FSettingsTabCodePage) {
                AddSettingsEntry(settings, QStringLiteral("m_settings_codepage"), SettingsPageCodePage);
                ++counter;
            }
            if (counter > 0 && FSettingsTabLanguage) {
                divider(QStringLiteral("m_settings_divider1"));
                counter = 0;
            }
            // The file associations entry opens the same system integration page, captioned for
            // folders too when the context menu tab is on.
            if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu ||
                SettingsTabProgramShortCut) {
                AddSettingsEntry(settings, QStringLiteral("m_settings_systemintegeration"),
                                 SettingsPageSystemIntegration);
                ++counter;
                if (SettingsTabFileAssociations)
                    AddSettingsEntry(settings,
                                     SettingsTabContextMenu ? QStringLiteral("m_settings_filefolderassociations")
                                                            : QStringLiteral("m_settings_fileassociations"),
                                     SettingsPageSystemIntegration);
            }
            if (counter > 0 && FSettingsTabLanguage) {
                divider(QStringLiteral("m_settings_divider2"));
                counter = 0;
            }
            if (FSettingsTabLanguage) {
                AddSettingsEntry(settings, QStringLiteral("m_settings_language"), SettingsPageLanguage);
                ++counter;
            }
            if (counter > 0 && (FSettingsTabSaveSettings || MenuSettingsShowReset))
                divider(QStringLiteral("m_settings_divider3"));
            if (MenuSettingsShowReset) {
                QAction* reset = AddMenuEntry(settings, QStringLiteral("m_settings_reset"), 0);
                connect(reset, &QAction::triggered, this, [this] { FSettings->ResetSettings(); });
            }
            if (FSettingsTabSaveSettings)
                AddSettingsEntry(settings, QStringLiteral("m_settings_save"), SettingsPageSaveSettings);
        }
        if (created)
            FMainMenu->addMenu(settings);
    }

    // The info menu is built only once; a form that already has m_info keeps it.
    if (MenuInfo && !FOwnerForm->findChild<QMenu*>(QStringLiteral("m_info"))) {
        auto* info = new QMenu(QStringLiteral("m_info"), FMainMenu);
        info->setObjectName(QStringLiteral("m_info"));
        info->setProperty("tag", 0);
        QAction* help = AddMenuEntry(info, QStringLiteral("m_info0"), InfoPageIntroduction);
        help->setShortcut(QKeySequence(Qt::Key_F1));
        help->setShortcutContext(Qt::ApplicationShortcut);
        connect(help, &QAction::triggered, this, [this] { FInfo->ShowDialog(InfoPageIntroduction); });
        info->addSeparator()->setObjectName(QStringLiteral("m_info6"));
        for (int i = 7; i <= 10; ++i) {
            QAction* web = AddMenuEntry(info, QStringLiteral("m_info") + QString::number(i), 0);
            // The entry's whole current caption goes to OpenWebPage as the address, with the
            // referrer kind "m".
            connect(web, &QAction::triggered, this, [this, web] { OpenWebPage(web->text().toStdString(), "m"); });
        }
        FMainMenu->addMenu(info);
        // Shortcuts act only where their action is in a visible widget.
        FOwnerForm->addAction(help);
    }
}

void TVornProgObj::BuildProfilesMenu()
{
    if (!FOwnerForm)
        return;
    auto* settings = FOwnerForm->findChild<QMenu*>(QStringLiteral("m_settings"));
    if (!settings)
        return;
    const QList<QAction*> entries = settings->actions();
    // Walks backward and removes every entry with the profile prefix, the divider included, so a
    // rebuild never duplicates them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->objectName().startsWith(QLatin1String(kProfilePrefix))) {
            settings->removeAction(*it);
            delete *it;
        }
    }
    const TStrArray names = FSettings->GetProfileNames(true, true);
    // With no names nothing is added, not even the divider.
    if (names.empty())
        return;
    settings->addSeparator()->setObjectName(QStringLiteral("m_settings_profiles_divider"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The settings object's own check: a profile name is one file name.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            continue;
        auto* entry = new QAction(MenuText(name), settings);
        // i counts over the full list, so skipped names leave gaps in the numbering.
        entry->setObjectName(QLatin1String(kProfilePrefix) + QString::number(static_cast<int>(i)));
        // The raw name is kept in the data, since the caption has its "&" doubled.
        entry->setData(QStr(name));
        settings->addAction(entry);
        connect(entry, &QAction::triggered, this,
                [this, entry] { FSettings->LoadSettings(entry->data().toString().toStdString(), true); });
    }
}

// --- Window size and tray ---------------------------------------------------------

void TVornProgObj::SaveWindowSize(TConfigSaver& ADocument)
{
    if (!FOwnerForm)
        return;
    // When maximized, the normal geometry is stored, so the saved size is the restored window's
    // rather than the screen's.
    const QRect normal = FOwnerForm->isMaximized() ? FOwnerForm->normalGeometry() : FOwnerForm->geometry();
    const QPoint position = FOwnerForm->isMaximized() ? normal.topLeft() : FOwnerForm->pos();
    WriteWindowBounds(ADocument, {FOwnerForm->isMaximized(), position.x(), position.y(), normal.width(),
                                  normal.height()});
    FSettings->SaveSplitterPositions(ADocument);
    if (OnWindowSizeSave)
        OnWindowSizeSave(std::string(WindowSizeSection), ADocument);
}

void TVornProgObj::LoadWindowSize(TConfigSaver& ADocument)
{
    if (!FOwnerForm)
        return;
    const TWindowBounds current{FOwnerForm->isMaximized(), FOwnerForm->x(), FOwnerForm->y(), FOwnerForm->width(),
                                FOwnerForm->height()};
    const TWindowBounds bounds =
        ReadWindowBounds(ADocument, current, System.ScreenSize ? System.ScreenSize() : TScreenSize{});
    // A maximized result only adds the maximized state; position and size stay as they are.
    if (bounds.Maximized) {
        FOwnerForm->setWindowState(FOwnerForm->windowState() | Qt::WindowMaximized);
    } else {
        FOwnerForm->move(bounds.Left, bounds.Top);
        FOwnerForm->resize(bounds.Width, bounds.Height);
    }
    FSettings->LoadSplitterPositions(ADocument);
    if (OnWindowSizeLoad)
        OnWindowSizeLoad(std::string(WindowSizeSection), ADocument);
}

void TVornProgObj::MaximizeIfTooBig()
{
    if (!FOwnerForm)
        return;
    if (IsTooBigForScreen(FOwnerForm->width(), FOwnerForm->height(),
                          System.ScreenSize ? System.ScreenSize() : TScreenSize{}))
        FOwnerForm->setWindowState(FOwnerForm->windowState() | Qt::WindowMaximized);
}

void TVornProgObj::RestoreFromTray()
{
    if (!FOwnerForm)
        return;
    // Minimized and maximized are both cleared, so a restore from the tray gives the normal
    // window.
    FOwnerForm->setWindowState(FOwnerForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    FOwnerForm->show();
    FOwnerForm->activateWindow();
    FOwnerForm->setFocus();
    // The icon stays when it is meant to be always visible.
    if (FTrayIcon && !TrayIconAlwaysVisible)
        FTrayIcon->hide();
}

void TVornProgObj::CreateTrayIcon()
{
    if (FTrayIcon)
        return;
    // Neither gets a Qt parent; the destructor deletes both.
    FTrayIcon = new QSystemTrayIcon(QApplication::windowIcon());
    FTrayMenu = new QMenu;
    QAction* open = FTrayMenu->addAction(MenuText(SprTable[174]));
    FTrayMenu->addSeparator();
    QAction* exit = FTrayMenu->addAction(MenuText(SprTable[176]));
    connect(open, &QAction::triggered, this, [this] { RestoreFromTray(); });
    connect(exit, &QAction::triggered, this, [this] {
        // Marks the close as coming from the tray, so OwnerCloseQuery lets it through instead of
        // hiding the form again.
        FCloseRequestedFromTray = true;
        if (FOwnerForm)
            FOwnerForm->close();
    });
    FTrayIcon->setContextMenu(FTrayMenu);
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        // Only a plain click restores; other activation reasons are ignored here.
        if (AReason == QSystemTrayIcon::Trigger)
            RestoreFromTray();
    });
    // Shown at once only when always visible or started with an enabled "-tray"; otherwise it
    // appears when the form goes to the tray.
    if (TrayIconAlwaysVisible || (FEnableParameterTray && HasCmdLineParam("-tray")))
        FTrayIcon->show();
}

void AssignDorvaneProgramValues(TVornProgObj& AProgram)
{
    // Fills in one program's identity, languages and pictures, with each picture drawn once under
    // the English name and once under the German one; call it before StartUp, so the title,
    // settings values and splash use them.
    AProgram.ProgID = "DV";
    AProgram.SetProgName("Dorvane");
    AProgram.ProgNameDE = "Mirrowan";
    AProgram.ProgWebsites = {"example.org/pelgrave/mirrowan", "example.org/pelgrave/dorvane",
                             "es.example.org/pelgrave/dorvane", "fr.example.org/pelgrave/dorvane"};
    AProgram.ProgYear = "2009";
    AProgram.SetProgFileExtSettings("dvs");
    AProgram.SetLanguages({langEN, langDE, langDA, langES, langFR, langIT, langNL, langPL, langPTBR, langRU, langJA,
                           langZHSIMP});
    AProgram.SettingsTabAutoStart = true;
    AProgram.ImgSplashScreenEN = DrawSplashPicture("Dorvane");
    AProgram.ImgSplashScreenDE = DrawSplashPicture("Mirrowan");
    AProgram.ImgHeaderEN = DrawHeaderPicture("Dorvane");
    AProgram.ImgHeaderDE = DrawHeaderPicture("Mirrowan");
}
