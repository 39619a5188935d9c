/*
 * Checks the choice of a monospace font name from a fixed list of candidates, matched by exact,
 * case-sensitive whole names and taken in the list's order. It also checks the search for the
 * smallest point size whose height reaches a target; that search counts up from 1 and stops at a
 * cap. The last test applies the results with the real fonts available offscreen.
 */
#include "controls/KelControlHelpers.h"
#include "controls/KelMonospaceFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

TEST(MonospaceFont, PicksFirstInstalledCandidateByExactName)
{
    const std::string nul = NulMarker();
    struct Case {
        TStrArray Installed;
        std::string Expected;
    };
    const Case cases[] = {
        {{"Arial", "Consolas", "Courier New"}, "Consolas"},
        {{"Courier New", "Consolas"}, "Consolas"}, // order of the candidates, not of the list
        {{"Courier", "Courier New"}, "Courier New"},
        {{"Courier"}, "Courier"},
        {{"consolas"}, nul},                            // case-sensitive
        {{"Courier New Bold", "Courier10"}, nul},       // whole names only
        {{"Andale Mono", "Zapf"}, "Andale Mono"},       // first entry of the list
        {{"DejaVu Sans", "Liberation Mono"}, "Liberation Mono"},
        {{}, nul},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickMonospaceFontName(c.Installed, nul), c.Expected) << (c.Installed.empty() ? "" : c.Installed[0]);
    // Pins the candidate list at 11 names, so changing the list means changing this test.
    EXPECT_EQ(MonospaceFontCandidates().size(), 11u);
}

TEST(MonospaceFont, SizeForHeightCountsUpAndStops)
{
    // With height 2 x size, the result is the smallest size reaching the target: 10 gives 5, and
    // 11 gives 6 because 2 x 5 = 10 falls short. Targets of 2 or less, zero and negative included,
    // give the minimum of 1.
    const auto twice = [](std::int32_t ASize) { return 2 * ASize; };
    EXPECT_EQ(FindFontSizeForHeight(0, twice), 1);
    EXPECT_EQ(FindFontSizeForHeight(-7, twice), 1);
    EXPECT_EQ(FindFontSizeForHeight(2, twice), 1);
    EXPECT_EQ(FindFontSizeForHeight(10, twice), 5);
    EXPECT_EQ(FindFontSizeForHeight(11, twice), 6);
    std::int32_t last = 0;
    // Over many targets the chosen size never decreases.
    for (std::int32_t height = 0; height < 80; ++height) {
        const std::int32_t size = FindFontSizeForHeight(height, twice);
        EXPECT_GE(size, last);
        last = size;
    }
    // A font whose height never reaches the target must not hang.
    int calls = 0;
    const auto flat = [&calls](std::int32_t) {
        ++calls;
        return 10;
    };
    // A height stuck at 10 never reaches 1000, so the search ends at the cap. It calls the height
    // function at most the cap's number of times.
    EXPECT_EQ(FindFontSizeForHeight(1000, flat), kMaxFontSizeForHeight);
    EXPECT_LE(calls, kMaxFontSizeForHeight);
}

TEST(MonospaceFont, RealFontsOffscreen)
{
    const std::string name = GetMonospaceFontName(NulMarker());
    ASSERT_FALSE(IsNulMarker(name)) << "neither a candidate nor the system fixed font was found";

    // Checks that the result is the smallest fitting size: one point less falls below 20 pixels.
    const std::int32_t size = GetFontSizeForHeight("DejaVu Sans Mono", 20);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(size);
    EXPECT_GE(QFontMetrics(font).height(), 20);
    font.setPointSize(size - 1);
    EXPECT_LT(QFontMetrics(font).height(), 20);

    QWidget control;
    control.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    std::string fontName;
    std::int32_t fontSize = 0;
    GetMonospaceFont(&control, fontName, fontSize);
    EXPECT_EQ(fontName, name);
    QFont chosen(QString::fromStdString(fontName));
    chosen.setPointSize(fontSize);
    // The chosen size is at least as tall as the control's own 9-point font.
    EXPECT_GE(QFontMetrics(chosen).height(), QFontMetrics(control.font()).height());

    SetMonospaceFont(&control);
    EXPECT_EQ(control.font().family().toStdString(), name);
}
