// The settings dialog: a modeless window with one page per custom tab of the
// settings object, then the text-files, system-integration, language and
// save pages. TSettingsObjDialog fills the settings object's dialog hooks,
// builds the window on the first ShowSettingsDialog, keeps it in a QPointer
// (the window deletes itself on close) and rebuilds it from the current values
// on the next call. The settings object keeps every value; the window only
// shows them. Controls are placed by TControlArranger at absolute positions on
// pages that scroll up and down; the window is never narrower than its widest
// page needs. GUI thread only.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "settings/KelSettingsObject.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class QKeyEvent;
class QRect;
class QTabWidget;
class TControlArranger;

// A page of the settings window (the page control's widget, named and tagged
// as the page). Its controls stand at fixed places on Surface(), which scrolls
// up and down where the window is lower than the page. A caption on a row of
// its own wraps at the page's right margin where the page is narrower than the
// caption on one line. The page asks for the width of its widest row, with
// such captions and the controls stretched to its width at their narrowest,
// and for the vertical scroll bar beside it: nothing stands past its right
// edge. OnWidthChange lays the page out again when its width changes.
class TSOPage : public QScrollArea {
public:
    TSOPage();
    QWidget* Surface() const;
    // A layout pass: begun with the page's right margin, ended with the
    // lowest row's next top.
    void BeginLayout(std::int32_t ARightMargin);
    void EndLayout(std::int32_t ANextTop);
    // Sizes a caption (a label) that stands on a row of its own from ALeft.
    void FitCaption(QWidget* AControl, std::int32_t ALeft);
    // A control whose width follows the page's.
    void FollowsWidth(QWidget* AControl);
    QSize minimumSizeHint() const override;

    std::function<void()> OnWidthChange;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    class TSurface;
    TSurface* FSurface = nullptr;
    std::int32_t FRightMargin = 0;
    std::vector<QPointer<QWidget>> FFollowing;
};

// A window of its parent (the main window): it stays above it, as a dialog
// with a parent does. Escape closes it as its close box does.
class TSOWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSOWindow(QWidget* AParent = nullptr);
    QTabWidget* pc = nullptr;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
};

// The system-integration dialogs live in the shell; start-up points these at
// them and tests at recorders. Unset, the buttons do nothing.
using TFileAssociationsEntry = std::function<void(std::string_view AProgName, std::string_view AProgPath,
                                                  const TKeyValueArrayObj& APairs)>;
using TAutostartEntry = std::function<void(std::string_view AProgName, std::string_view AProgPath,
                                           std::int32_t AOfferedOptions, std::int32_t AMode)>;
// Each answers the entry it replaces.
TFileAssociationsEntry SetFileAssociationsEntry(TFileAssociationsEntry AEntry);
TAutostartEntry SetAutostartEntry(TAutostartEntry AEntry);

class TSettingsObjDialog {
public:
    // Fills AObject's dialog hooks; the destructor empties them and closes the window.
    explicit TSettingsObjDialog(TSettingsObj& AObject);
    ~TSettingsObjDialog();
    TSettingsObjDialog(const TSettingsObjDialog&) = delete;
    TSettingsObjDialog& operator=(const TSettingsObjDialog&) = delete;

    void ShowSettingsDialog(std::int32_t APage);
    // Null when the dialog is not open.
    TSOWindow* Window() const { return FWindow; }
    // The window the dialog belongs to (the main window); taken when the
    // dialog is next built.
    void SetParentWindow(QWidget* AParent) { FParentWindow = AParent; }

private:
    void Build();
    TSOPage* AddPage(const QString& AName, std::int32_t ATag, const QString& ACaption);
    void BuildCustomPages(TControlArranger& AArranger);
    void BuildStandardPages();
    void Recaption();
    // Captions and lays out one page; answers the arranger's next top.
    std::int32_t LayoutPage(TSOPage* APage, TControlArranger& AArranger);
    void LayoutStandardPage(TSOPage* APage, TControlArranger& AArranger);
    void LayoutCustomPage(std::int32_t ATab, TSOPage* APage, TControlArranger& AArranger);
    // A caption-above pair with AddBeside: right of the previous record's
    // controls (APrevious), at their top.
    void PlaceCaptionAboveBeside(const TSettingsObjCustomControl& ARecord, QWidget* ALabel, QWidget* AControl,
                                 const QRect& APrevious, TSOPage* APage, TControlArranger& AArranger);
    void ApplyWidthRule(const TSettingsObjCustomControl& AControl, QWidget* AWidget, TSOPage* APage,
                        TControlArranger& AArranger);
    void PushValues();
    // Shows a control's stored value; with AReport the change handler runs once afterwards.
    void RefreshControl(std::int32_t AIndex, bool AReport);
    void PushControl(std::int32_t AIndex);
    void ShowResetValue(std::int32_t AIndex);
    void SetCharactersCheckBox(std::int32_t AIndex);
    void CustomControlChanged(std::int32_t AIndex);
    void CharactersToggled(std::int32_t AIndex, bool AChecked);
    void EditTextClicked(std::int32_t AIndex);
    void ResetControlsClicked(std::int32_t AIndex);
    void ColumnsDialogClicked(std::int32_t AIndex);
    void FileAssociationsClicked();
    void AutostartClicked();
    void ConfigureArranger(TControlArranger& AArranger) const;
    bool ValidIndex(std::int32_t AIndex) const;

    TSettingsObj& FObject;
    QPointer<QWidget> FParentWindow;
    QPointer<TSOWindow> FWindow;
    // By custom-control index: the value control (the label for labels) and
    // the caption label.
    std::vector<QPointer<QWidget>> FControls;
    std::vector<QPointer<QWidget>> FLabels;
};
