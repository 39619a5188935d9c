// The splash window and the info window offscreen: timer steps, clicks,
// reuse, the page markup, the header, language switches and the wheel.
#include "shell/KelInfoDialogObj.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgArtwork.h"

#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Closed windows are deleted by deferred delete, so these events are flushed, and then the queue
// is processed, before a test checks that a window is gone.
void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A plain red RGB32 picture lets a test compare window and pixmap sizes with known numbers.
QImage Picture(int AWidth, int AHeight)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

class SplashScreen : public ::testing::Test {
protected:
    // Any splash a test left open is closed and deleted, so the next test starts with no current
    // splash.
    void TearDown() override
    {
        if (TSplashScreen* splash = CurrentSplashScreen())
            splash->close();
        DeleteClosedWindows();
    }
};

TEST_F(SplashScreen, FiveStepsOfTheDuration)
{
    // Each duration is paired with the timer interval it should give: a fifth of the duration,
    // rounded down and at least 1. For example, 2504 gives 500, 5 gives 1, and both 0 and -100
    // give 1.
    struct TCase {
        std::int32_t Duration;
        int Interval;
    };
    for (const TCase c : {TCase{2500, 500}, TCase{2504, 500}, TCase{5, 1}, TCase{0, 1}, TCase{-100, 1}}) {
        SCOPED_TRACE(c.Duration);
        TSplashScreen* splash = ShowSplashPicture(Picture(40, 30), c.Duration);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->SplashTimer->interval(), c.Interval);
        EXPECT_TRUE(splash->SplashTimer->isActive());
        EXPECT_TRUE(splash->isVisible());
        // Four ticks leave the window shown; the fifth stops the timer and hides it, whatever the
        // duration.
        for (int tick = 1; tick <= 4; ++tick)
            splash->Tick();
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->TickCount(), 4);
        splash->Tick();
        EXPECT_FALSE(splash->SplashTimer->isActive());
        EXPECT_FALSE(splash->isVisible());
        DeleteClosedWindows();
        // Once the closed window is deleted, no splash is current, so the next loop case starts
        // fresh.
        EXPECT_EQ(CurrentSplashScreen(), nullptr);
    }
}

// The window takes the picture's size, stays on top without a frame, and shows a hand cursor over
// the image.
TEST_F(SplashScreen, SizedToThePictureAboveOtherWindows)
{
    TSplashScreen* splash = ShowSplashPicture(Picture(120, 70), 2500);
    EXPECT_EQ(splash->size(), QSize(120, 70));
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->SplashImage->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(splash->SplashImage->pixmap().size(), QSize(120, 70));
}

// A second call while a splash exists reuses it. The window is shown again, keeps its tick count
// of 1 and keeps its 500 interval; the new 100 would have given 20.
TEST_F(SplashScreen, ASecondCallShowsTheOpenWindow)
{
    TSplashScreen* first = ShowSplashPicture(Picture(40, 30), 2500);
    first->hide();
    first->Tick();
    TSplashScreen* second = ShowSplashPicture(Picture(90, 90), 100);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->TickCount(), 1);
    EXPECT_EQ(second->SplashTimer->interval(), 500);
}

// A left click on the image hides the window, and deferred deletion then clears the current
// splash.
TEST_F(SplashScreen, AClickClosesIt)
{
    TSplashScreen* splash = ShowSplashPicture(Picture(40, 30), 2500);
    QTest::mouseClick(splash->SplashImage, Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
    DeleteClosedWindows();
    EXPECT_EQ(CurrentSplashScreen(), nullptr);
}

// Closing at the program's end leaves the closed window to its deletion; a
// later call (the next start in the same process) shows a new one.
TEST_F(SplashScreen, AClosedSplashIsNotShownAgain)
{
    // close alone clears the current splash at once, before deletion runs. The next call therefore
    // builds a new window, and deleting the old one later leaves the new one current and shown.
    TSplashScreen* closed = ShowSplashPicture(Picture(40, 30), 2500);
    closed->close();
    EXPECT_EQ(CurrentSplashScreen(), nullptr);
    TSplashScreen* next = ShowSplashPicture(Picture(40, 30), 2500);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    DeleteClosedWindows();
    EXPECT_EQ(CurrentSplashScreen(), next);
    EXPECT_TRUE(next->isVisible());
}

// When the resource name does not load, the pixmap stays null, but the timer still gets its
// interval from the duration: 2500 gives 500.
TEST_F(SplashScreen, AMissingResourceLeavesThePictureEmpty)
{
    TSplashScreen* splash = ShowSplashForm(2500, "no-such-picture", Picture(40, 30));
    EXPECT_TRUE(splash->SplashImage->pixmap().isNull());
    EXPECT_EQ(splash->SplashTimer->interval(), 500);
}

// Both pictures have fixed sizes whatever the name, while their content depends on the name.
TEST(VornProgArtwork, PicturesAreDrawn)
{
    const QImage splash = DrawSplashPicture("Dorvane");
    const QImage header = DrawHeaderPicture("Mirrowan");
    EXPECT_EQ(splash.size(), QSize(480, 280));
    EXPECT_EQ(header.size(), QSize(730, 80));
    // The two names give different pictures.
    EXPECT_NE(DrawSplashPicture("Mirrowan"), splash);
}

class InfoDialog : public ::testing::Test {
protected:
    // The program's texts are installed into SprTable before any lookup, and language 0 makes the
    // captions below English.
    void SetUp() override
    {
        InstallProgramTexts();
        SwitchLanguage(0);
    }
    void TearDown() override
    {
        // The language is reset after each test, so a switch made in one test cannot carry over to
        // the next.
        SwitchLanguage(0);
        DeleteClosedWindows();
    }

    // Reads the text of page 5000's HTML panel, found by its object name.
    static std::string Html(QWidget* ADialog)
    {
        return ADialog->findChild<THTMLPanel*>(QStringLiteral("hp5000"))->HTML();
    }
    // Returns the caption of the tab that holds page 5000 in the page control.
    static QString TabCaption(QWidget* ADialog)
    {
        auto* pages = ADialog->findChild<QTabWidget*>(QStringLiteral("pc"));
        return pages->tabText(pages->indexOf(ADialog->findChild<QWidget*>(QStringLiteral("tab5000"))));
    }
};

// With no help texts, the page is empty. Otherwise the bold heading comes first, then "<p2>", then
// each text followed by "<p>": for {941, 942, 943} the page is heading, <p2>, T941, <p>, T942,
// <p>, T943, <p>.
TEST_F(InfoDialog, PageMarkupFromTheHelpTexts)
{
    TInfoDialogObj info;
    EXPECT_EQ(info.GetPageText(5000), "");
    info.HelpTexts = {941, 942, 943};
    EXPECT_EQ(info.GetPageText(5000), "<b>Introduction</b><p2>" + SprTable[941] + "<p>" + SprTable[942] + "<p>" +
                                          SprTable[943] + "<p>");
    // This checks that 941 resolves to the program's installed text, so the markup above is
    // compared with real texts and not empty ones.
    EXPECT_TRUE(SprTable[941].starts_with("This tool by Pelgrave Works"));
}

TEST_F(InfoDialog, BuiltOnceRebuiltAfterClose)
{
    TInfoDialogObj info;
    info.HelpTexts = {941, 942, 943};
    info.ProgURLRef = "&rf=dvhwen260309";
    // The dialog is built lazily: nothing exists until the first ShowDialog.
    EXPECT_EQ(info.Dialog(), nullptr);
    info.ShowDialog(5000);
    QWidget* dialog = info.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Opens at 730 by 600, can shrink to 660 by 550, and has no minimize or maximize button.
    EXPECT_EQ(dialog->size(), QSize(730, 600));
    EXPECT_EQ(dialog->minimumSize(), QSize(660, 550));
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Help and Introduction"));
    EXPECT_EQ(TabCaption(dialog), QStringLiteral("Introduction"));
    EXPECT_EQ(Html(dialog), info.GetPageText(5000));
    auto* panel = dialog->findChild<THTMLPanel*>(QStringLiteral("hp5000"));
    // The reference appendix is handed to the panel together with a fixed URL part and link
    // colour.
    EXPECT_EQ(panel->URLAppendix, "&rf=dvhwen260309");
    EXPECT_EQ(panel->URLAppendixForURLPart, "pelgrave");
    EXPECT_EQ(panel->LinkColor, QColor(0x54, 0x72, 0xB5));

    // Showing a hidden dialog reuses the same window, and exactly one copy of it is among the
    // top-level widgets.
    dialog->hide();
    info.ShowDialog(5000);
    EXPECT_EQ(info.Dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets().count(dialog), 1);

    // Closing deletes the dialog, so Dialog() turns null. The next ShowDialog builds a new one
    // with the same page and opens it on tab5000.
    dialog->close();
    DeleteClosedWindows();
    EXPECT_EQ(info.Dialog(), nullptr);
    info.ShowDialog(5000);
    ASSERT_NE(info.Dialog(), nullptr);
    EXPECT_EQ(Html(info.Dialog()), info.GetPageText(5000));
    auto* pages = info.Dialog()->findChild<QTabWidget*>(QStringLiteral("pc"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tab5000"));
}

TEST_F(InfoDialog, EscapeClosesIt)
{
    TInfoDialogObj info;
    info.HelpTexts = {941, 942, 943};
    info.ShowDialog(5000);
    QWidget* dialog = info.Dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // From the text panel, where a reader's focus is.
    auto* panel = dialog->findChild<THTMLPanel*>(QStringLiteral("hp5000"));
    // Escape goes to the panel and not to the dialog, so the dialog has to close from a key sent
    // to its child.
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    DeleteClosedWindows();
    EXPECT_EQ(info.Dialog(), nullptr);
}

TEST_F(InfoDialog, HeaderFromTheHandler)
{
    TInfoDialogObj info;
    std::int32_t asked = -1;
    bool give = true;
    // The handler records the language it is asked for; the header picture is filled only while
    // give is true.
    info.OnFetchHeaderImage = [&](std::int32_t ALanguage, QImage& APicture) {
        asked = ALanguage;
        if (give)
            APicture = Picture(730, 60);
    };
    // The language is set before the dialog is shown, so the first header request asks for
    // language 1.
    info.SetLanguage(1);
    info.ShowDialog(5000);
    QWidget* dialog = info.Dialog();
    // Events are processed so that layout settles before any geometry is read.
    QApplication::processEvents();
    auto* header = dialog->findChild<TStretchImage*>(QStringLiteral("headerimg"));
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("pc"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(header->isVisible());
    // The header is the picture's height plus one, 60 gives 61, and the pages start 10 below it,
    // at 71.
    EXPECT_EQ(header->height(), 61);
    EXPECT_EQ(pages->mapTo(dialog, QPoint(0, 0)).y(), 61 + 10);

    // A handler that leaves the picture empty hides the header: the pages
    // start at the top.
    give = false;
    // SetLanguage asks the handler again; this time it leaves the picture empty.
    info.SetLanguage(0);
    QApplication::processEvents();
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(pages->mapTo(dialog, QPoint(0, 0)).y(), 10);
}

TEST_F(InfoDialog, NoHandlerNoHeader)
{
    // With no handler the header stays hidden, and the page control sits at the top margin of 10.
    TInfoDialogObj info;
    info.ShowDialog(5000);
    QApplication::processEvents();
    EXPECT_FALSE(info.Dialog()->findChild<TStretchImage*>(QStringLiteral("headerimg"))->isVisible());
    EXPECT_EQ(info.Dialog()->findChild<QTabWidget*>(QStringLiteral("pc"))->mapTo(info.Dialog(), QPoint(0, 0)).y(),
              10);
}

TEST_F(InfoDialog, LanguageSwitchWhileOpen)
{
    TInfoDialogObj info;
    info.HelpTexts = {941, 942, 943};
    info.ShowDialog(5000);
    QWidget* dialog = info.Dialog();
    const std::string english = Html(dialog);
    // SwitchLanguage changes the texts in SprTable; SetLanguage then applies them to the dialog
    // that is already open.
    SwitchLanguage(1);
    info.SetLanguage(1);
    // The same window is retranslated in place: the title becomes text 676, the tab becomes text
    // 648, and the page is rebuilt from the new texts.
    EXPECT_EQ(info.Dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), SprTable[676]);
    EXPECT_EQ(TabCaption(dialog).toStdString(), SprTable[648]);
    EXPECT_NE(SprTable[648], "Introduction");
    EXPECT_NE(Html(dialog), english);
    EXPECT_EQ(Html(dialog), info.GetPageText(5000));
}

TEST_F(InfoDialog, WheelMovesThePageByTheDelta)
{
    // Twenty copies of one text make the page long enough that the maximum exceeds 400.
    TInfoDialogObj info;
    // Enough text to scroll.
    for (int i = 0; i < 20; ++i)
        info.HelpTexts.push_back(942);
    info.ShowDialog(5000);
    QWidget* dialog = info.Dialog();
    QApplication::processEvents();
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("sb5000"));
    auto* panel = dialog->findChild<THTMLPanel*>(QStringLiteral("hp5000"));
    QScrollBar* bar = scroll->verticalScrollBar();
    // A maximum above 400 keeps the expected 420 from being clamped.
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(300);
    auto wheel = [&](int ADelta) {
        // The wheel event carries only an angle delta, (0, ADelta), with no pixel delta. It is
        // sent straight to the panel, so the panel has to move its surrounding scroll area.
        QWheelEvent event(QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &event);
    };
    // One notch of 120 moves the page up by 120, so 300 becomes 180; two notches of -120 then give
    // 180 + 240 = 420.
    wheel(120);
    EXPECT_EQ(bar->value(), 180);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar->value(), 420);
}

} // namespace
