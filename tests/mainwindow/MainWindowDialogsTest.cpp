// The main window's own settings-dialog pages as a user opens them, the end
// of the program while other windows are open, and the choose-only boxes.
// Offscreen, with HOME and XDG_CONFIG_HOME in a temporary folder.
#include "mainwindow/MainWindow.h"

#include "controls/ComboBoxSpr.h"
#include "controls/KelControlHelpers.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "settings/gui/SettingsDialog.h"
#include "shell/KelInfoDialogObj.h"
#include "shell/VornProgObj.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

class TMainWindowDialogsTest : public testing::Test, protected TTestHome {
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TSOWindow* SettingsWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TSOWindow*>(window))
                return dialog;
        return nullptr;
    }
    static std::vector<QWidget*> VisibleTopLevels()
    {
        std::vector<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown.push_back(window);
        return shown;
    }

    TDialogRecorder Recorder;
};

const char* ValuePrefix(TMainPageControlKind AKind)
{
    switch (AKind) {
    case mpkEdit: return "ed";
    case mpkFontName: return "fe";
    case mpkColor: return "ce";
    case mpkCodePage: return "cp";
    default: return nullptr;
    }
}

std::string RectText(const QRect& ARect)
{
    return std::to_string(ARect.x()) + "," + std::to_string(ARect.y()) + " " + std::to_string(ARect.width()) + " x " +
           std::to_string(ARect.height());
}

// The shown page of the settings window at the window's least size: every
// control on it (caption, field, button) stands whole within the page's
// visible area, or the page scrolls up or down to show it whole (never
// sideways); its caption is whole (a button as wide as its caption needs, a
// wrapped label with room for all its lines); no two controls overlap.
void ExpectTheShownSettingsPageWhole(TSOWindow& AWindow, const std::string& AStep)
{
    QWidget* page = AWindow.pc->currentWidget();
    SCOPED_TRACE(AStep + ", page " + page->objectName().toStdString());
    AWindow.resize(AWindow.minimumSize());
    SettleLayouts();
    ASSERT_EQ(AWindow.size(), AWindow.minimumSize());
    auto* area = qobject_cast<QScrollArea*>(page);
    QWidget* surface = area && area->widget() ? area->widget() : page;
    QWidget* visible = area ? area->viewport() : page;
    if (area) {
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    }
    const QRect seen(QPoint(0, 0), visible->size());

    std::vector<QWidget*> shown;
    for (QWidget* control : surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(page))
            continue;
        shown.push_back(control);
        SCOPED_TRACE(control->objectName().toStdString() + " \"" + ControlCaption(control) + "\"");
        // Scrolled to as a whole (ensureWidgetVisible would bring only an
        // edit's cursor into view).
        if (area) {
            const QRect rect = control->geometry();
            area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
        }
        const QRect at(control->mapTo(visible, QPoint(0, 0)), control->size());
        EXPECT_TRUE(seen.contains(at)) << RectText(at) << " in " << RectText(seen);
        EXPECT_EQ(CaptionCut(control), "");
    }
    EXPECT_GE(shown.size(), 4u);
    // A caption takes a second line only where on one it would come nearer
    // the right edge than the page's left margin.
    int margin = surface->width();
    for (const QWidget* control : shown)
        margin = std::min(margin, control->x());
    for (const QWidget* control : shown) {
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label || !label->wordWrap())
            continue;
        const QRect line =
            QFontMetrics(label->font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, label->text());
        if (label->x() + line.width() + margin <= surface->width()) {
            EXPECT_EQ(label->height(), line.height())
                << label->text().toStdString() << ": " << line.width() << " px from " << label->x() << " in "
                << surface->width();
        }
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->objectName().toStdString() << " overlaps " << shown[b]->objectName().toStdString();
}

// Every page of the settings window, each shown in turn at the window's least
// size, which is the same for all pages of a language (showing another page
// does not widen the window) and never below 500 x 300.
void ExpectEverySettingsPageWhole(TSOWindow& AWindow, const std::string& AStep)
{
    SettleLayouts();
    const QSize least = AWindow.minimumSize();
    EXPECT_GE(least.width(), 500);
    EXPECT_EQ(least.height(), 300);
    for (int page = 0; page < AWindow.pc->count(); ++page) {
        AWindow.pc->setCurrentIndex(page);
        SettleLayouts();
        EXPECT_EQ(AWindow.minimumSize(), least) << AStep << ", page " << page;
        ExpectTheShownSettingsPageWhole(AWindow, AStep);
    }
}

} // namespace

// Every output page opens without a message box; each value control has its
// caption above it, a control marked beside stands 325 pixels from the left
// on the row of the one before, and no two controls of a page overlap.
TEST_F(TMainWindowDialogsTest, OutputPagesAreLaidOutWithoutDiagnostics)
{
    Tprog prog;
    const auto pages = MainPages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(pages[p].Section);
        prog.SP->Settings().ShowSettingsDialog(static_cast<std::int32_t>(p));
        TSOWindow* window = SettingsWindow();
        ASSERT_NE(window, nullptr);
        QWidget* page = window->pc->currentWidget();
        ASSERT_EQ(page->objectName(), QStringLiteral("tab") + QString::number(p));
        EXPECT_TRUE(Recorder.Dialogs.empty()) << Recorder.Dialogs.front().Text;

        const QWidget* previousControl = nullptr;
        for (const TMainPageControlDef& c : pages[p].Controls) {
            if (c.ID == mpcNone)
                continue;
            const QString index = QString::number(prog.PageIndex(c.ID));
            SCOPED_TRACE(c.Key);
            if (const char* prefix = ValuePrefix(c.Kind)) {
                auto* label = page->findChild<QLabel*>(QStringLiteral("la") + index);
                auto* control = page->findChild<QWidget*>(QString::fromLatin1(prefix) + index);
                ASSERT_TRUE(label && control);
                EXPECT_EQ(label->text().toStdString(), SprTable[c.CaptionID]);
                EXPECT_EQ(label->x(), control->x());
                EXPECT_LT(label->geometry().bottom(), control->y());
                EXPECT_EQ(control->width(), 185);
                if (c.Beside) {
                    ASSERT_NE(previousControl, nullptr);
                    EXPECT_EQ(control->x(), 325);
                    EXPECT_EQ(control->y(), previousControl->y());
                }
                previousControl = control;
            } else if (c.Kind == mpkCheckBox) {
                auto* box = page->findChild<QCheckBox*>(QStringLiteral("cb") + index);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text().toStdString(), SprTable[c.CaptionID]);
            }
        }
        std::vector<QWidget*> shown;
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(page))
                shown.push_back(child);
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << shown[a]->objectName().toStdString() << " overlaps " << shown[b]->objectName().toStdString();
    }
}

// Exit closes the settings dialog and the help window with the main window,
// and the dialog's change is kept: it is in the start file the close writes.
TEST_F(TMainWindowDialogsTest, ExitClosesTheOtherWindowsAndKeepsTheirChanges)
{
    {
        Tprog prog;
        prog.SP->SetSettingsAutoSaveOnExit(true);
        prog.show();
        prog.SP->Settings().ShowSettingsDialog(1);
        prog.SP->InfoObject().ShowDialog(InfoPageIntroduction);
        TSOWindow* window = SettingsWindow();
        ASSERT_NE(window, nullptr);
        auto* fontSize =
            window->findChild<QLineEdit*>(QStringLiteral("ed") + QString::number(prog.PageIndex(mpcHTMLFontSize)));
        ASSERT_NE(fontSize, nullptr);
        fontSize->setText(QStringLiteral("14px"));
        ASSERT_NE(prog.SP->InfoObject().Dialog(), nullptr);
        EXPECT_TRUE(prog.SP->InfoObject().Dialog()->isVisible());
        EXPECT_TRUE(window->isVisible());
        prog.m_exit->trigger();
        EXPECT_TRUE(VisibleTopLevels().empty());
    }
    Tprog restarted;
    EXPECT_EQ(restarted.Pages().GetCustomValueText(mpcHTMLFontSize, ""), "14px");
}

// A close request shows the failure of the automatic save once, however the
// request comes twice: Alt+F4 leaves the menu bar watching every widget after
// the Alt key, and building the failure box makes it put its filter on the
// window again, which hands the same close event to the close query once more;
// or a second request reaches the window while the box is up. Each later
// request asks again. A folder in place of the start file makes the save fail.
TEST_F(TMainWindowDialogsTest, AFailedAutomaticSaveIsShownOnceForEachCloseRequest)
{
    enum TSecondRequest { srAltKeyBefore, srAnotherCloseDuringTheBox };
    for (const TSecondRequest second : {srAltKeyBefore, srAnotherCloseDuringTheBox}) {
        SCOPED_TRACE(second == srAltKeyBefore ? "Alt key before the close" : "another close during the box");
        Recorder.Dialogs.clear();
        const std::string start = Home.Path() + ".config/Pelgrave Works/Dorvane/start.dvs";
        std::filesystem::remove_all(start);
        Tprog prog;
        prog.SP->SetSettingsAutoSaveOnExit(true);
        prog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
        std::filesystem::create_directories(start);
        bool sentAnother = false;
        const TCodeDialogRunner recorder = SetCodeDialogRunner(nullptr);
        SetCodeDialogRunner([&](TCodeDialog& ADialog) {
            if (second == srAnotherCloseDuringTheBox && !sentAnother) {
                sentAnother = true;
                QCloseEvent again;
                QApplication::sendEvent(&prog, &again);
            }
            return recorder(ADialog);
        });
        if (second == srAltKeyBefore) {
            QTest::keyPress(&prog, Qt::Key_Alt, Qt::AltModifier);
        }
        EXPECT_TRUE(prog.close());
        ASSERT_EQ(Recorder.Dialogs.size(), 1u);
        EXPECT_EQ(Recorder.Dialogs[0].Text, "File could not be created. " + start + " Is a directory");
        EXPECT_FALSE(prog.isVisible());

        prog.show();
        EXPECT_TRUE(prog.close());
        EXPECT_EQ(Recorder.Dialogs.size(), 2u);
        SetCodeDialogRunner(recorder);
        std::filesystem::remove_all(start);
    }
}

// The storage-format box and every other choose-only box refuse typed text;
// only the two number boxes that take a typed level are editable.
TEST_F(TMainWindowDialogsTest, ChooseOnlyBoxesAreDropDownLists)
{
    Tprog prog;
    prog.show();
    EXPECT_EQ(prog.cb_storageformat->Style(), csDropDownList);
    EXPECT_EQ(prog.cb_storageformat->DropDownCount(), 12);
    prog.cb_storageformat->setFocus();
    QTest::keyClicks(prog.cb_storageformat, QStringLiteral("junk"));
    EXPECT_NE(prog.cb_storageformat->currentText(), QStringLiteral("junk"));
    EXPECT_EQ(prog.cb_storageformat->SelectedStrId(), "txt");

    std::set<QWidget*> typedLevels;
    for (const std::int32_t id : {22, 46})
        typedLevels.insert(prog.SC->ControlWidget(id));
    std::size_t editable = 0;
    for (QComboBox* box : prog.findChildren<QComboBox*>()) {
        if (!box->isEditable())
            continue;
        ++editable;
        EXPECT_EQ(typedLevels.count(box), 1U) << box->objectName().toStdString();
    }
    EXPECT_EQ(editable, typedLevels.size());

    prog.SP->Settings().ShowSettingsDialog(0);
    ASSERT_NE(SettingsWindow(), nullptr);
    for (QComboBox* box : SettingsWindow()->findChildren<QComboBox*>())
        EXPECT_FALSE(box->isEditable()) << box->objectName().toStdString();
}

// At the settings window's least size (500 x 300 whatever the pages needed)
// captions and the fields on the right ran past the pages' right edge with no
// scroll bar (the Save, HTML, Image, Print and System Integration pages in
// every language, CSV in German) and the Save page's "Load File..." button was
// cut to a sliver. In every language, started in it or picked on the language
// page, every page is whole at the least size or scrolls up and down to show
// what is lower.
TEST_F(TMainWindowDialogsTest, EverySettingsPageIsWholeAtTheWindowsLeastSizeInEveryLanguage)
{
    const char* const codes[] = {"en", "de", "da", "ptbr", "es", "zhsimp", "fr", "ru", "nl", "it", "ja", "sr", "pl"};
    const std::int32_t languages[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    const std::string folder = Home.Path() + ".config/Pelgrave Works/Dorvane/";
    std::filesystem::create_directories(folder);
    for (const std::int32_t language : languages) {
        WriteBytes(folder + "lang.cfg", std::string("lang=") + codes[language]);
        Tprog prog;
        ASSERT_EQ(prog.SP->Language(), language);
        prog.show();
        prog.SP->Settings().ShowSettingsDialog(0);
        TSOWindow* window = SettingsWindow();
        ASSERT_NE(window, nullptr);
        ExpectEverySettingsPageWhole(*window, std::string("started in ") + codes[language]);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::filesystem::remove(folder + "lang.cfg");
    Tprog prog;
    prog.show();
    prog.SP->Settings().ShowSettingsDialog(SettingsPageLanguage);
    TSOWindow* window = SettingsWindow();
    ASSERT_NE(window, nullptr);
    for (const std::int32_t language : {4, 1, 0, 2, 3, 5, 6, 7, 8, 9, 10, 12}) {
        window->pc->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tab_lang")));
        auto* radio = window->findChild<QRadioButton*>(QStringLiteral("rb_language_%1").arg(language));
        ASSERT_NE(radio, nullptr);
        radio->click();
        ASSERT_EQ(prog.SP->Language(), language);
        ExpectEverySettingsPageWhole(*window, std::string("picked ") + codes[language]);
    }
}
