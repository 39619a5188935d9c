// Text measuring behind every geometry rule of the control library. Layout
// code asks a TTextMeasurer instead of a font directly, so that tests can hand
// in fixed widths and check the pixel rules exactly. GUI thread only.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include <string>
#include <string_view>

class QWidget;

class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;
    // Advance width in pixels of a single-line UTF-8 text.
    virtual int TextWidth(std::string_view AText) const = 0;
    // Line height in pixels of the text in this font (taller where the text
    // needs a fallback font with taller lines).
    virtual int TextHeight(std::string_view AText) const = 0;
};

// Measures with a real font.
class TFontTextMeasurer : public TTextMeasurer {
public:
    explicit TFontTextMeasurer(const QFont& AFont);
    int TextWidth(std::string_view AText) const override;
    int TextHeight(std::string_view AText) const override;
    const QFont& Font() const { return FFont; }

private:
    QFont FFont;
    QFontMetrics FMetrics;
};

// UTF-8 text at the Qt boundary.
inline QString ToQ(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}
inline std::string FromQ(const QString& AText)
{
    return AText.toStdString();
}
