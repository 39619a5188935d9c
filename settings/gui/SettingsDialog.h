// The settings dialog: a modeless window with one page per custom tab of the
// settings object, then the text-files, system-integration, language and
// save pages. TSettingsObjDialog fills the settings object's dialog hooks,
// builds the window on the first ShowSettingsDialog, keeps it in a QPointer
// (the window deletes itself on close) and rebuilds it from the current values
// on the next call. The settings object keeps every value; the window only
// shows them. Controls are placed by TControlArranger at absolute positions.
// GUI thread only.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "settings/KelSettingsObject.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class QKeyEvent;
class QRect;
class QTabWidget;
class TControlArranger;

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
    void BuildCustomPages(TControlArranger& AArranger);
    void BuildStandardPages();
    void Recaption();
    void LayoutStandardPage(QWidget* APage, TControlArranger& AArranger);
    void LayoutCustomPage(std::int32_t ATab, QWidget* APage, TControlArranger& AArranger);
    // A caption-above pair with AddBeside: right of the previous record's
    // controls (APrevious), at their top.
    void PlaceCaptionAboveBeside(const TSettingsObjCustomControl& ARecord, QWidget* ALabel, QWidget* AControl,
                                 const QRect& APrevious, QWidget* APage, TControlArranger& AArranger);
    void ApplyWidthRule(const TSettingsObjCustomControl& AControl, QWidget* AWidget, QWidget* APage,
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
    struct TStretched {
        QPointer<QWidget> Control;
        std::int32_t RightMargin = 0;
    };
    std::vector<std::vector<TStretched>> FStretched;
};
