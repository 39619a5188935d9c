// TSettingsContainer: the option panel as a widget. A QScrollArea whose column
// holds the tabs (header with caption and option button, content below) and,
// after BuildControls, one real control per option record, in ID order. The
// data, values and rules are the TSettingsContainerCore it derives from; this
// class creates the widgets, mirrors the core's state into them and reports
// the user's changes back. It owns every widget it creates. GUI thread only.
//
// Controls and caption labels are kept as QPointers by control ID and every
// access is null-safe: the language may be applied before the build, and
// records may be added after it (they stay without controls).
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <vector>

#include "settings/SettingsContainerCore.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class TImageCheckBox;
class TPaddingButton;
class TRawPanel;

class TSettingsContainer : public QScrollArea, public TSettingsContainerCore {
    Q_OBJECT
public:
    explicit TSettingsContainer(QWidget* AParent = nullptr);
    ~TSettingsContainer() override;

    // The real control of a record and its caption label; null before the
    // build, for kinds without one, and for records added after the build.
    QWidget* ControlWidget(std::int32_t AControlID) const;
    QLabel* CaptionLabel(std::int32_t AControlID) const;
    // The spacing a control was placed with (top and bottom; -1 = not placed).
    std::int32_t ControlSpacingTop(std::int32_t AControlID) const;
    std::int32_t ControlSpacingBottom(std::int32_t AControlID) const;
    // The left indentation of the controls: the width of "ww".
    std::int32_t Indentation() const { return FIndentation; }

    // Tab widgets, null for an ID outside the tabs or a part the tab lacks.
    QWidget* TabPanel(std::int32_t ATabID) const;
    QWidget* TabContent(std::int32_t ATabID) const;
    QCheckBox* TabCheckBox(std::int32_t ATabID) const;
    QLabel* TabLabel(std::int32_t ATabID) const;
    QWidget* TabOptionButton(std::int32_t ATabID) const;

    // Wide enough for the column's narrowest width and the vertical scroll
    // bar beside it.
    QSize minimumSizeHint() const override;

protected:
    void CreateTabWidgets(std::int32_t ATabID) override;
    void BuildWidgets() override;
    void ShowTabOpen(std::int32_t ATabID) override;
    void ShowTabActive(std::int32_t ATabID) override;
    void ShowTabCaption(std::int32_t ATabID) override;
    void ShowTabVisible(std::int32_t ATabID) override;
    void ShowOptionButtonCaptions() override;
    void ShowControlValue(std::int32_t AControlID) override;
    void ShowControlLanguage(std::int32_t AControlID, const std::optional<std::string>& ACaption) override;
    void ShowDefaultText(std::int32_t AControlID) override;

    // A control for a kind the switch above does not build: the list view's
    // button row (SettingsContainerDialogs); null: none.
    virtual QWidget* CreateOtherControl(std::int32_t AControlID, QWidget* AParent);

    // Scrolls by the wheel's delta / 10 (12 pixels a notch).
    void wheelEvent(QWheelEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The wheel handler on a widget this panel made: wheel turns scroll the
    // panel and never change a combo box or an edit unseen.
    void InstallWheelHandler(QWidget* AWidget);

private:
    struct TTabWidgets {
        QPointer<TRawPanel> Outer;
        QPointer<TRawPanel> Header;
        QPointer<QWidget> ContentHolder;
        QPointer<TRawPanel> Content;
        QVBoxLayout* ContentLayout = nullptr;
        QPointer<QLabel> Label;
        QPointer<QCheckBox> CheckBox;
        QPointer<TPaddingButton> OptionButton;
        QPointer<TImageCheckBox> GroupButton;
    };
    struct TControlWidgets {
        QPointer<QWidget> Control;
        QPointer<QLabel> CaptionLabel;
        std::int32_t Top = -1;
        std::int32_t Bottom = -1;
        std::int32_t LabelTop = -1;
        std::int32_t LabelBottom = -1;
    };

    QWidget* CreateControl(std::int32_t AControlID, QWidget* AParent);
    std::optional<TSettingsContainerChange> ReadChange(std::int32_t AControlID) const;
    void LayOutControls(const TIntArray& AControlIDs);

    QWidget* FColumn = nullptr;
    QVBoxLayout* FColumnLayout = nullptr;
    std::vector<TTabWidgets> FTabWidgets;
    std::vector<TControlWidgets> FControlWidgets;
    std::int32_t FIndentation = 0;
};
