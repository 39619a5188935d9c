// The main window's own settings-dialog pages as a user opens them, the end
// of the program while other windows are open, and the choose-only boxes.
// Offscreen, with HOME and XDG_CONFIG_HOME in a temporary folder.
#include "mainwindow/MainWindow.h"

#include "controls/ComboBoxSpr.h"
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
