// THTMLPanel: a panel that draws the program's small markup language (word
// wrapping, bold/italic/underline/strike-out, colours, paragraph spacing,
// pen placement, narrower columns, pictures, links and hover hints). It is
// no HTML engine: a tag is the exact text between "<" and ">", anything
// unknown is drawn as text. The layout is a function over text measurers
// (LayoutMarkup) that gives draw steps, link and hint rectangles and the
// content height; the widget paints the steps. GUI thread only.
#pragma once

#include "controls/KelTextMeasurer.h"

#include <QColor>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Font style bits of the markup.
enum THTMLStyle : std::uint8_t {
    htmlBold = 1,
    htmlItalic = 2,
    htmlUnderline = 4,
    htmlStrikeOut = 8,
};

struct THTMLPanelMetrics {
    std::int32_t Width = 250;
    std::int32_t LineHeight = 0;
    std::int32_t ParagraphHeight = 10;
    std::int32_t ParagraphHeight2 = 10;
    std::int32_t Padding = 0;
    std::int32_t PaddingTop = 0;
    std::int32_t PaddingRight = 0;
    std::int32_t PaddingBottom = 0;
    std::int32_t PaddingLeft = 0;
    std::int32_t StartX = 0;
    std::int32_t StartY = 0;
    std::int32_t EndX = 0;
};

// Left and top inclusive, right and bottom exclusive.
struct THTMLRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool Contains(std::int32_t AX, std::int32_t AY) const
    {
        return AX >= Left && AX < Right && AY >= Top && AY < Bottom;
    }
};

struct THTMLArea {
    std::string Text; // a link's target or a hint's text
    THTMLRect Rect;
};

// One text or picture to draw with its top-left corner at (X, Y).
struct THTMLDrawStep {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string Text;
    std::uint8_t Style = 0;
    bool DefaultColor = true; // the panel's text colour
    QColor Color;
    QPixmap Picture; // set for a picture step
};

struct THTMLLayout {
    std::vector<THTMLDrawStep> Steps;
    std::vector<THTMLArea> Links;
    std::vector<THTMLArea> Hints;
    std::int32_t ContentHeight = 0;
    bool ShowHint = false; // a hint was closed
};

// The measurer for text in a style.
using THTMLMeasurerOfStyle = std::function<const TTextMeasurer&(std::uint8_t AStyle)>;
// The picture of an <img=...> argument; a null pixmap when there is none.
using THTMLPictureResolver = std::function<QPixmap(const std::string& AArgument)>;

// Lays out AHTML. The remembered pen position lives as long as the panel and
// is read and written by <remx>/<remy>/<setremx>/<setremy>.
THTMLLayout LayoutMarkup(std::string_view AHTML, const THTMLPanelMetrics& AMetrics, std::uint8_t AStartStyle,
                         const QColor& ALinkColor, const THTMLMeasurerOfStyle& AMeasurer,
                         const THTMLPictureResolver& APictures, std::int64_t& ARememberedX,
                         std::int64_t& ARememberedY);

// Line breaks into <p>, bare web addresses into links.
std::string ConvertAutoMarkup(std::string_view AText, bool AAutoCreateLineBreaks, bool AAutoCreateLinks);

// The web address a link target opens, with the appendix when the URL holds
// AAppendixForURLPart (letter case ignored).
std::string HTMLPanelLinkURL(std::string_view ATarget, std::string_view AURLAppendix,
                             std::string_view AAppendixForURLPart);

// Opens web addresses; tests replace it. Only http and https reach it.
using THTMLPanelURLOpener = std::function<bool(const QUrl&)>;
THTMLPanelURLOpener SetHTMLPanelURLOpener(THTMLPanelURLOpener AOpener);

struct THTMLPanelImage {
    std::string Name;
    QPixmap Graphic;
    std::int32_t Value = 0; // the owner's; the panel never reads it
};

class THTMLPanel : public QWidget {
    Q_OBJECT
public:
    explicit THTMLPanel(QWidget* AParent = nullptr);

    std::string HTML() const { return FHTML; }
    void SetHTML(std::string_view AValue);

    bool AutoCreateLineBreaks = false;
    bool AutoCreateLinks = false;
    // Line height, paragraph heights, paddings, StartX, StartY, EndX; the
    // width is the panel's at each rendering.
    THTMLPanelMetrics Metrics;
    QColor LinkColor = QColor(0, 0, 0xFF);
    QColor TransparentColorBitmapRes; // invalid: bitmap resources stay opaque
    std::string URLAppendix;
    std::string URLAppendixForURLPart;
    std::vector<THTMLPanelImage> Images;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    std::int32_t ContentHeight() const { return FLayout.ContentHeight; }
    // The last rendering.
    const THTMLLayout& Layout() const { return FLayout; }
    // Lays out for a width (a measuring rendering) and keeps the result.
    const THTMLLayout& RenderMarkup(std::int32_t AWidth);

    bool hasHeightForWidth() const override { return FAutoSize; }
    int heightForWidth(int AWidth) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;

private:
    QPixmap Picture(const std::string& AArgument) const;
    THTMLLayout Render(std::int32_t AWidth) const;

    std::string FHTML;
    bool FAutoSize = false;
    THTMLLayout FLayout;
    mutable std::int64_t FRememberedX = 0;
    mutable std::int64_t FRememberedY = 0;
};
