#include "FixedMeasurer.h"

#include "controls/HTMLPanel.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Characters 10 pixels wide, lines 16 high (15 + LineHeight 1 where asked).
struct Markup {
    TFixedMeasurer Measurer;
    THTMLPanelMetrics Metrics;
    std::map<std::string, QPixmap> Pictures;
    std::int64_t RemX = 0;
    std::int64_t RemY = 0;

    Markup() { Metrics.Width = 100; }

    THTMLLayout Layout(std::string_view AHTML)
    {
        const THTMLMeasurerOfStyle measurer = [this](std::uint8_t) -> const TTextMeasurer& { return Measurer; };
        const THTMLPictureResolver pictures = [this](const std::string& AName) {
            const auto found = Pictures.find(AName);
            return found == Pictures.end() ? QPixmap() : found->second;
        };
        return LayoutMarkup(AHTML, Metrics, 0, QColor(0, 0, 255), measurer, pictures, RemX, RemY);
    }
};

// "text@x,y" for every text step.
std::vector<std::string> Texts(const THTMLLayout& ALayout)
{
    std::vector<std::string> out;
    for (const auto& step : ALayout.Steps)
        out.push_back(step.Text + "@" + std::to_string(step.X) + "," + std::to_string(step.Y));
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(HTMLPanel, EmptyMarkupIsOneLineHigh)
{
    Markup m;
    m.Metrics.Padding = 2;
    m.Metrics.PaddingTop = 3;
    m.Metrics.StartY = 4;
    m.Metrics.PaddingBottom = 5;
    m.Metrics.LineHeight = 1;
    const auto layout = m.Layout("");
    EXPECT_TRUE(layout.Steps.empty());
    EXPECT_EQ(layout.ContentHeight, 2 + 3 + 4 + 17 + 2 + 5);
}

TEST(HTMLPanel, Wrapping)
{
    struct Case {
        const char* HTML;
        Lines Steps;
        std::int32_t ContentHeight;
    };
    const Case cases[] = {
        // A word longer than the line is cut after the last character that fits (x + w < 100).
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghi@0,0", "jklmnopqr@0,16", "stuvwxyz@0,32"}, 48},
        // No line ends with the space it was broken at, none starts with blanks.
        {"hello world foo", {"hello@0,0", "world foo@0,16"}, 32},
        // Scripts above U+2710 break between characters.
        {"日本語の文章です", {"日本語の文章です@0,0"}, 16},
        {"日本語の文章ですね、今日", {"日本語の文章ですね@0,0", "、今日@0,16"}, 32},
        // A word that does not fit moves to the next line.
        {"<b>abcdef</b>ghijklmn", {"abcdef@0,0", "ghijklmn@0,16"}, 32},
        // A lone blank between tags is not drawn: the words run together.
        {"<b>one</b> <i>two</i>", {"one@0,0", "two@30,0"}, 16},
        {"a<p>b<p2>c<br>d", {"a@0,0", "b@0,26", "c@0,47", "d@0,63"}, 79},
        {"a<setx=50>b<sety=40>c<movex=-5>d<movey=2>e",
         {"a@0,0", "b@50,0", "c@60,40", "d@65,40", "e@75,42"}, 58},
        // Unknown tags, </a> without a link, a short colour tag of wrong length: text.
        {"<foo></a><col=FF00>", {"<foo>@0,0", "</a>@50,0", "<col=FF00>@90,0"}, 16},
        // Invalid numbers do nothing; <setstartx=x> goes back to the current line start.
        {"ab<setx=z>c<setstartx=2>d<setstartx=q>e", {"ab@0,0", "c@20,0", "d@2,0", "e@2,0"}, 16},
        {"<column=40>abcdefgh</column>", {"abc@0,0", "def@0,16", "gh@0,32"}, 48},
        {"<setendx=60>abcdefgh", {"abc@0,0", "def@0,16", "gh@0,32"}, 48},
        {"ab<remx><remy><br><br>c<setremx><setremy>d", {"ab@0,0", "c@0,32", "d@20,0"}, 48},
    };
    for (const auto& c : cases) {
        Markup m;
        m.Metrics.ParagraphHeight = 10;
        m.Metrics.ParagraphHeight2 = 5;
        const auto layout = m.Layout(c.HTML);
        EXPECT_EQ(Texts(layout), c.Steps) << c.HTML;
        EXPECT_EQ(layout.ContentHeight, c.ContentHeight) << c.HTML;
    }
}

TEST(HTMLPanel, LinksHintsAndColours)
{
    Markup m;
    // A wrapped link is clickable on its last line only.
    auto layout = m.Layout("go <a=x.com/y>click here now</a> ok");
    ASSERT_EQ(layout.Links.size(), 1u);
    EXPECT_EQ(layout.Links[0].Text, "x.com/y");
    EXPECT_EQ(layout.Links[0].Rect.Left, 0);
    EXPECT_EQ(layout.Links[0].Rect.Top, 16);
    EXPECT_EQ(layout.Links[0].Rect.Right, 80);
    EXPECT_EQ(layout.Links[0].Rect.Bottom, 32);
    EXPECT_TRUE(layout.Links[0].Rect.Contains(0, 16));
    EXPECT_FALSE(layout.Links[0].Rect.Contains(80, 16));
    // Link text in the link colour, the colour before it afterwards.
    layout = m.Layout("<col=F00>a<a=x>b</a>c</col>d");
    ASSERT_EQ(layout.Steps.size(), 4u);
    EXPECT_EQ(layout.Steps[0].Color, QColor(255, 0, 0));
    EXPECT_EQ(layout.Steps[1].Color, QColor(0, 0, 255));
    EXPECT_EQ(layout.Steps[2].Color, QColor(255, 0, 0));
    EXPECT_TRUE(layout.Steps[3].DefaultColor);
    ASSERT_EQ(layout.Links.size(), 1u);
    EXPECT_EQ(layout.Links[0].Text, "x");
    EXPECT_EQ(m.Layout("<col=FF0000>a").Steps[0].Color, m.Layout("<col=F00>a").Steps[0].Color);
    // A 12-character colour tag that is not hexadecimal does nothing and is not drawn.
    layout = m.Layout("<col=GG0000>a");
    ASSERT_EQ(layout.Steps.size(), 1u);
    EXPECT_TRUE(layout.Steps[0].DefaultColor);
    // <a=> has no argument: text.
    EXPECT_EQ(Texts(m.Layout("<a=>")), Lines{"<a=>@0,0"});

    layout = m.Layout("x<hint=Tip>hover</hint>");
    EXPECT_TRUE(layout.ShowHint);
    ASSERT_EQ(layout.Hints.size(), 1u);
    EXPECT_EQ(layout.Hints[0].Text, "Tip");
    EXPECT_EQ(layout.Hints[0].Rect.Left, 10);
    EXPECT_EQ(layout.Hints[0].Rect.Right, 60);
}

TEST(HTMLPanel, Pictures)
{
    Markup m;
    m.Measurer.LineHeight = 15;
    m.Pictures["logo"] = QPixmap(20, 50);
    const auto layout = m.Layout("a<img=logo>b<br>c<img=missing>d");
    ASSERT_EQ(layout.Steps.size(), 5u);
    EXPECT_FALSE(layout.Steps[1].Picture.isNull());
    EXPECT_EQ(layout.Steps[1].X, 10);
    EXPECT_EQ(Texts(layout)[2], "b@30,35"); // beside the picture, on its lower edge's line
    EXPECT_EQ(Texts(layout)[3], "c@0,50");  // the next line starts below it
    EXPECT_EQ(Texts(layout)[4], "d@10,50"); // a missing picture is skipped
}

TEST(HTMLPanel, HostileMarkupEnds)
{
    Markup m;
    EXPECT_EQ(Texts(m.Layout("abc <def")), (Lines{"abc <def@0,0"}));
    EXPECT_EQ(Texts(m.Layout("<b")), (Lines{"<b@0,0"}));
    EXPECT_EQ(m.Layout("<sety=2000000000>x").ContentHeight, 16777215);
    EXPECT_EQ(m.Layout("<sety=-2000000000>").ContentHeight, 16); // the lowest pen position counts
    EXPECT_EQ(Texts(m.Layout("<sety=99999999999>x")), (Lines{"x@0,0"})); // no 32-bit number: nothing
    // Invalid UTF-8 passes through as text.
    EXPECT_FALSE(m.Layout("\xff\xfe<b>\xc3 \xe6\x97").Steps.empty());
    // A line that holds no character overflows.
    m.Metrics.Width = 5;
    EXPECT_EQ(Texts(m.Layout("abc def")), (Lines{"abc def@0,0"}));

    // 1 MB without a blank: cut into lines in linear time.
    m.Metrics.Width = 500;
    const std::string huge(1 << 20, 'x');
    QElapsedTimer timer;
    timer.start();
    const auto layout = m.Layout(huge);
    EXPECT_EQ(layout.Steps.size(), (1u << 20) / 49 + 1);
    EXPECT_LT(timer.elapsed(), 60000); // quadratic cutting would take hours
}

TEST(HTMLPanel, AutoMarkupAndURLs)
{
    struct Convert {
        const char* Text;
        const char* Result;
    };
    const Convert converts[] = {
        {"see example.com/page. More", "see <a=example.com/page>example.com/page</a>. More"},
        {"at the end example.com/page.", "at the end <a=example.com/page>example.com/page</a>."},
        {"a example.com/page b", "a <a=example.com/page>example.com/page</a> b"},
        {"a example.com/page", "a <a=example.com/page>example.com/page</a>"},
        {"no Example.com/page", "no Example.com/page"},
        {"one\r\ntwo example.com/x\r\n", "one<p>two example.com/x<p>"},
    };
    for (const auto& c : converts)
        EXPECT_EQ(ConvertAutoMarkup(c.Text, true, true), c.Result) << c.Text;
    EXPECT_EQ(ConvertAutoMarkup("a\r\nb", false, true), "a\r\nb");

    struct Url {
        const char* Target;
        const char* Part;
        const char* URL;
    };
    const Url urls[] = {
        {"http://www.a.com", "", "http://www.a.com"},
        {"https://www.a.com", "", "https://www.a.com"},
        {"https://host.org/x", "", "https://host.org/x"},
        {"http://host.org", "", "http://host.org"},
        {"www.a.com", "", "http://www.a.com"},
        {"es.a.com", "", "http://es.a.com"},
        {"fr.a.com", "", "http://fr.a.com"},
        {"a.com/page", "", "http://www.a.com/page"},
        {"DORVANE.com/x", "dorvane", "http://www.DORVANE.com/x?ref=app"},
        {"other.com", "dorvane", "http://www.other.com"},
    };
    for (const auto& u : urls)
        EXPECT_EQ(HTMLPanelLinkURL(u.Target, "?ref=app", u.Part), u.URL) << u.Target;
}

TEST(HTMLPanel, WidgetOpensLinksAndShowsHints)
{
    std::vector<QUrl> opened;
    const auto previous = SetHTMLPanelURLOpener([&](const QUrl& AUrl) {
        opened.push_back(AUrl);
        return true;
    });
    THTMLPanel panel;
    panel.resize(400, 100);
    panel.SetHTML("<a=example.com/a>first</a> <a=javascript:alert(1)>bad</a><hint=Tip>hover</hint>");
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.RenderMarkup(panel.width());
    ASSERT_EQ(panel.Layout().Links.size(), 2u);
    const auto& first = panel.Layout().Links[0].Rect;
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(first.Left + 1, first.Top + 1));
    const auto& bad = panel.Layout().Links[1].Rect;
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(bad.Left + 1, bad.Top + 1));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(390, 90)); // outside every link
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://www.example.com/a"));

    const auto& hint = panel.Layout().Hints.at(0).Rect;
    QMouseEvent move(QEvent::MouseMove, QPointF(hint.Left + 1, hint.Top + 1), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &move);
    EXPECT_EQ(panel.toolTip(), "Tip");
    QMouseEvent moveOver(QEvent::MouseMove, QPointF(first.Left + 1, first.Top + 1), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &moveOver);
    EXPECT_EQ(panel.toolTip(), "");
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    SetHTMLPanelURLOpener(previous);

    // AutoSize: the preferred height is the content height for the width.
    panel.SetAutoSize(true);
    panel.SetHTML("one<br>two<br>three");
    const int line = QFontMetrics(panel.font()).height();
    EXPECT_EQ(panel.heightForWidth(400), 3 * line);
    EXPECT_TRUE(panel.hasHeightForWidth());

    // Hostile texts measured with the real font end too.
    for (const std::string& text : {std::string(1 << 16, 'x'), std::string("<sety=2000000000>x"),
                                    std::string("\xc3\x28<b\xff")}) {
        panel.SetHTML(text);
        EXPECT_GT(panel.heightForWidth(300), 0);
        (void)panel.grab();
    }
}
