// The two dialogs of the system integration: starting the program with the
// session, and making it the program that opens file extensions. Both are
// QDialogs with layouts whose captions come from the UI text table; they run
// through a replaceable runner so that tests press their buttons without a
// modal loop. GUI thread only; each dialog owns its widgets.
#pragma once

#include "foundation/KelArrayObjects.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;
class TColumnLabel;
class TRadioButtonML;

enum TSystemIntegrationAutoStartOption { siAutoStartOff = 0, siAutoStartNormal = 1, siAutoStartTray = 2 };

struct TSystemIntegrationAutostartState {
    TSystemIntegrationAutoStartOption Option = siAutoStartOff;
    bool ForAllUsers = false;
};

// Offered options of the autostart dialog (bits) and its modes.
inline constexpr std::int32_t siOfferOff = 1;
inline constexpr std::int32_t siOfferNormal = 2;
inline constexpr std::int32_t siOfferTray = 4;
// Mode 0: the autostart entry itself; mode 1: shortcuts in the startup folders.
inline constexpr std::int32_t siModeAutostartEntry = 0;
inline constexpr std::int32_t siModeShortcuts = 1;

class TSystemIntegrationAutostartDialog : public QDialog {
    Q_OBJECT
public:
    TSystemIntegrationAutostartDialog(std::string_view AProgName, std::int32_t AMode, std::int32_t AOfferedOptions,
                                      std::string_view AProgPath, QWidget* AParent = nullptr);

    // Tray when its button exists and is checked, else normal likewise, else off.
    TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
    bool ForAllUsers() const;

    // Null when not offered.
    TRadioButtonML* RadioOff = nullptr;
    TRadioButtonML* RadioNormal = nullptr;
    TRadioButtonML* RadioTray = nullptr;
    TRadioButtonML* RadioCurrentUser = nullptr;
    TRadioButtonML* RadioAllUsers = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QWidget* FTopPanel = nullptr;
    QWidget* FMiddlePanel = nullptr;
    QWidget* FBottomPanel = nullptr;
};

struct TSystemIntegrationFileAssociationsRec {
    std::string Extension;
    std::string Description;
    QPushButton* AssociateButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    TColumnLabel* StatusLabel = nullptr;
};
using TSystemIntegrationFileAssociationsRecArray = std::vector<TSystemIntegrationFileAssociationsRec>;

class TSystemIntegrationFileAssociationsDialog : public QDialog {
    Q_OBJECT
public:
    TSystemIntegrationFileAssociationsDialog(std::string_view AProgName, const TKeyValueArrayObj& APairs,
                                             std::string_view AProgPath, QWidget* AParent = nullptr);

    const std::string& ProgName() const { return FProgName; }
    const std::string& ProgPath() const { return FProgPath; }
    TSystemIntegrationFileAssociationsRecArray Rows;
    QPushButton* CloseButton = nullptr;

public slots:
    // The Associate (tag row + 1) and Delete (tag -(row + 1)) buttons.
    void AssociateButtonClick();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    std::string FProgName;
    std::string FProgPath;
    QWidget* FPanel = nullptr;
};

// The name of the autostart entry: the program name without blanks.
std::string AutostartName(std::string_view AProgName);

TSystemIntegrationAutostartState ReadAutostartState(std::string_view AProgName, std::string_view AProgPath,
                                                    std::int32_t AMode);
void RunAutostartDialog(std::string_view AProgName, std::string_view AProgPath, std::int32_t AOfferedOptions,
                        std::int32_t AMode);
// APairs: extension and description, in the order shown; nothing happens
// without a pair.
void RunFileAssociationsDialog(std::string_view AProgName, std::string_view AProgPath,
                               const TKeyValueArrayObj& APairs);
// Everything here works with the user's rights: true without asking.
bool EnsureAdminOrRestart(std::string_view AParameters);
void RefreshFileAssociationStatus(TSystemIntegrationFileAssociationsDialog& ADialog, std::int32_t ARowIndex);

// Runs a dialog and gives its result (QDialog::Accepted for the OK result);
// the default calls exec(). Returns the previous runner.
using TSystemIntegrationDialogRunner = std::function<int(QDialog&)>;
TSystemIntegrationDialogRunner SetSystemIntegrationDialogRunner(TSystemIntegrationDialogRunner ARunner);
