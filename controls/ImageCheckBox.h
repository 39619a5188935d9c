// TImageCheckBox: a small caption-less check box drawn as an arrow, a square
// or a circle; the open/close switch of collapsible headers. GUI thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

enum TImageCheckBoxIconType : std::int32_t {
    itArrow = 0,
    itSquare = 1,
    itCircle = 2,
};

// One horizontal run of pixels: Length pixels from (X, Y) to the right.
struct TPixelRun {
    int X;
    int Y;
    int Length;
    bool operator==(const TPixelRun&) const = default;
};

// The runs of the arrow in a control of AWidth x AHeight: pointing down when
// unchecked, up when checked; lengths n, n - 2, ... while above 0.
std::vector<TPixelRun> ImageCheckBoxArrowRuns(int AWidth, int AHeight, int AIconSize, bool AChecked);

class TImageCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit TImageCheckBox(QWidget* AParent = nullptr);

    bool Checked() const { return FChecked; }
    // Fires OnChange once when the value differs; the same value does nothing.
    void SetChecked(bool AValue);
    std::int32_t IconSize() const { return FIconSize; }
    void SetIconSize(std::int32_t AValue);
    TImageCheckBoxIconType IconType() const { return FIconType; }
    void SetIconType(TImageCheckBoxIconType AValue);

    // IconSize + 2 on both sides.
    QSize sizeHint() const override;

signals:
    void OnChange();

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    bool FChecked = false;
    std::int32_t FIconSize = 11;
    TImageCheckBoxIconType FIconType = itArrow;
};
