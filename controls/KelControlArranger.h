// TControlArranger: a cursor that walks down a parent widget and places
// controls one below the other or side by side with fixed gaps, for windows
// that build their controls in code. It never owns the controls it places.
// Created for one layout pass and used on the GUI thread.
#pragma once

#include "controls/KelTextMeasurer.h"

#include <cstdint>
#include <memory>

class QWidget;

class TControlArranger {
public:
    // Measures captions with the application's default font.
    TControlArranger();
    // Measures captions with AMeasurer (tests hand in fixed widths).
    explicit TControlArranger(std::unique_ptr<TTextMeasurer> AMeasurer);
    ~TControlArranger();
    TControlArranger(const TControlArranger&) = delete;
    TControlArranger& operator=(const TControlArranger&) = delete;

    std::int32_t StartPositionLeft = 0;
    std::int32_t StartPositionTop = 0;
    std::int32_t CurrentLeft = 0;
    std::int32_t CurrentTop = 0;
    std::int32_t SpaceVerticalBetweenControls = 7;
    std::int32_t SpaceHorizontalBetweenControls = 7;
    std::int32_t SpaceVertical = 18;
    std::int32_t MinButtonWidth = 75;
    std::int32_t ButtonPadding = 13;
    // Width of the last control; after a row the X reached behind its last
    // control and gap (see AddRow).
    std::int32_t LastWidth = 0;
    std::int32_t LastHeight = 0;

    void SetStartPosition(std::int32_t ALeft, std::int32_t ATop);
    void Restart();
    void ReturnToStartLeft();
    std::int32_t GetNextTop() const;
    void AddControl(QWidget* AControl);
    void AddControls(QWidget* AC1, QWidget* AC2 = nullptr, QWidget* AC3 = nullptr, QWidget* AC4 = nullptr,
                     QWidget* AC5 = nullptr, QWidget* AC6 = nullptr, QWidget* AC7 = nullptr,
                     QWidget* AC8 = nullptr, QWidget* AC9 = nullptr, QWidget* AC10 = nullptr,
                     QWidget* AC11 = nullptr);
    void AddControlRight(QWidget* AControl);
    // Two to five controls side by side on a new row, centred vertically on
    // the tallest. CurrentLeft stays; LastWidth becomes the X reached.
    void AddRow(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr, QWidget* AC4 = nullptr,
                QWidget* AC5 = nullptr);
    void AddRowRight(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr, QWidget* AC4 = nullptr,
                     QWidget* AC5 = nullptr);
    void AddRowAutoWidth(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr, QWidget* AC4 = nullptr,
                         QWidget* AC5 = nullptr);
    void AddSpace();
    void AddHalfSpace();
    void AddThirdSpace();
    void SetCurrentPosition(std::int32_t ALeft, std::int32_t ATop);
    std::int32_t AutoWidth(QWidget* AControl);
    void AddControlAutoWidth(QWidget* AControl);
    // Fits the buttons to their captions and lines them up from the first
    // one's left; positions of the cursor are not touched.
    void AddButtonRow(QWidget* AB1, QWidget* AB2 = nullptr, QWidget* AB3 = nullptr, QWidget* AB4 = nullptr,
                      QWidget* AB5 = nullptr);
    // Makes a control as wide as its parent (indented by CurrentLeft on both
    // sides when AIndent).
    void StretchControl(QWidget* AControl, bool AIndent);

    const TTextMeasurer& Measurer() const { return *FMeasurer; }

private:
    void PlaceControl(QWidget* AControl, std::int32_t ALeft, std::int32_t ATop);
    void PlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5);

    std::unique_ptr<TTextMeasurer> FMeasurer;
};
