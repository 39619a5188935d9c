#include "controls/CollapsiblePanel.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget* FillTab(TCollapsiblePanel& APanel, int AHeight)
{
    auto* layout = new QVBoxLayout(APanel.Tab());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setFixedHeight(AHeight);
    layout->addWidget(content);
    return content;
}

} // namespace

TEST(CollapsiblePanel, CreatedWithItsTabAndDefaults)
{
    QPointer<TCollapsiblePanelTab> tab;
    {
        TCollapsiblePanel panel;
        tab = panel.Tab();
        ASSERT_FALSE(tab.isNull());
        EXPECT_EQ(tab->parentWidget(), &panel);
        EXPECT_EQ(panel.Caption(), "CollapsiblePanel");
        EXPECT_TRUE(panel.CaptionBold());
        EXPECT_TRUE(panel.CaptionLabel()->font().bold());
        EXPECT_TRUE(panel.Open());
        EXPECT_TRUE(panel.Arrow()->Checked());
        EXPECT_EQ(panel.Arrow()->IconSize(), 10);
        EXPECT_EQ(panel.size(), QSize(150, 100));
        panel.SetCaption("Storage format");
        EXPECT_EQ(panel.CaptionLabel()->text(), "Storage format");
        panel.SetCaptionBold(false);
        EXPECT_FALSE(panel.CaptionLabel()->font().bold());
    }
    EXPECT_TRUE(tab.isNull()); // freed with the panel
}

TEST(CollapsiblePanel, HeightClosedAndOpen)
{
    QWidget window;
    TCollapsiblePanel* panel = new TCollapsiblePanel(&window);
    panel->SetCaptionBorderSpacingLeft(5);
    panel->SetCaptionBorderSpacingRight(10);
    panel->SetCaptionBorderSpacingTop(5);
    FillTab(*panel, 80);
    panel->SetAutoSize(true);
    window.show();
    QApplication::processEvents();
    const int headerHeight = panel->Header()->sizeHint().height();
    EXPECT_EQ(headerHeight, panel->CaptionLabel()->sizeHint().height() + 5);
    EXPECT_EQ(panel->height(), headerHeight + 80);

    int arrowChanges = 0;
    QObject::connect(panel->Arrow(), &TImageCheckBox::OnChange, [&arrowChanges] { ++arrowChanges; });
    panel->SetOpen(false);
    EXPECT_EQ(panel->height(), headerHeight);
    EXPECT_FALSE(panel->Tab()->isVisible());
    EXPECT_FALSE(panel->Arrow()->Checked());
    EXPECT_EQ(arrowChanges, 1);
    panel->SetOpen(false); // unchanged: nothing happens
    EXPECT_EQ(arrowChanges, 1);

    // A press on the header, on the caption or on the arrow toggles.
    QTest::mousePress(panel->Header(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(panel->Open());
    EXPECT_EQ(panel->height(), headerHeight + 80);
    EXPECT_TRUE(panel->Tab()->isVisible());
    QTest::mousePress(panel->CaptionLabel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(panel->Open());
    QTest::mouseClick(panel->Arrow(), Qt::LeftButton);
    EXPECT_TRUE(panel->Open());
    EXPECT_TRUE(panel->Arrow()->Checked());
}
