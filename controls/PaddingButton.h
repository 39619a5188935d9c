// TPaddingButton: a push button whose preferred size is its caption plus
// fixed paddings. GUI thread only.
#pragma once

#include "controls/KelTextMeasurer.h"

#include <QPushButton>

#include <cstdint>
#include <string_view>

// Preferred size of a caption with paddings: text width + 2 * horizontal,
// text height + 2 * vertical.
QSize PaddingButtonPreferredSize(const TTextMeasurer& AMeasurer, std::string_view ACaption,
                                 std::int32_t APaddingHorizontal, std::int32_t APaddingVertical);

class TPaddingButton : public QPushButton {
    Q_OBJECT
public:
    explicit TPaddingButton(QWidget* AParent = nullptr);
    explicit TPaddingButton(const QString& ACaption, QWidget* AParent = nullptr);

    std::int32_t PaddingHorizontal() const { return FPaddingHorizontal; }
    std::int32_t PaddingVertical() const { return FPaddingVertical; }
    void SetPaddingHorizontal(std::int32_t AValue);
    void SetPaddingVertical(std::int32_t AValue);
    // With AutoSize on (the default) the button takes its preferred size
    // whenever its caption, font or paddings change.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    // Hides QAbstractButton::setText so that an auto-sized button re-measures.
    void setText(const QString& AText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    void Remeasure();

    std::int32_t FPaddingHorizontal = 12;
    std::int32_t FPaddingVertical = 3;
    bool FAutoSize = true;
};
