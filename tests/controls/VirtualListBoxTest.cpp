/*
 * Checks the list-box ordering helpers and the widget built on them. It covers reordering items by
 * a list of IntIDs, computing and applying the permutation that drops selected lines onto a
 * target, the owner callbacks that can veto a rearrangement or a deletion, and the preferred
 * height and text colours of disabled lines. The helpers turn ID arrays into items and back, so
 * every expectation is a plain integer array.
 */
#include "controls/VirtualListBox.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Each item gets the ID as IntID and a caption built from it, so orders can be compared through
// IntIDs alone.
TVirtualListBoxItems ItemsWithIDs(const TIntArray& AIDs)
{
    TVirtualListBoxItems items;
    for (const std::int32_t id : AIDs) {
        TVirtualListBoxItem item;
        item.IntID = id;
        item.Caption = "item " + std::to_string(id);
        items.push_back(item);
    }
    return items;
}

TIntArray IntIDs(const TVirtualListBoxItems& AItems)
{
    TIntArray ids;
    for (const auto& item : AItems)
        ids.push_back(item.IntID);
    return ids;
}

} // namespace

TEST(VirtualListBox, OrderByIntIDs)
{
    struct Case {
        TIntArray IDs;
        bool Result;
        TIntArray Order;
        TIntArray CorrectedIDs;
    };
    // Each row holds the IDs passed in, the expected result, the resulting item order and the ID
    // list as the call leaves it. Missing IDs are appended in item order (30, 10 becomes 30, 10,
    // 20) and an unknown 99 is dropped. On false the items keep 10, 20, 30, yet the ID list may
    // still gain the missing IDs, as in the last row.
    const Case cases[] = {
        {{30, 10}, true, {30, 10, 20}, {30, 10, 20}},
        {{30, 99, 10, 20}, true, {30, 10, 20}, {30, 10, 20}},
        {{30, 99, 10}, false, {10, 20, 30}, {30, 99, 10}},
        {{}, true, {10, 20, 30}, {10, 20, 30}},
        {{20, 20, 10}, false, {10, 20, 30}, {20, 20, 10}},
        {{20, 20}, false, {10, 20, 30}, {20, 20, 10, 30}},
    };
    for (const auto& c : cases) {
        // Items are rebuilt per case so one reorder does not carry into the next.
        auto items = ItemsWithIDs({10, 20, 30});
        TIntArray ids = c.IDs;
        EXPECT_EQ(SetVirtualListBoxOrderByIntIDs(items, ids), c.Result);
        EXPECT_EQ(IntIDs(items), c.Order);
        EXPECT_EQ(ids, c.CorrectedIDs);
    }
}

TEST(VirtualListBox, DropAndApplyOrder)
{
    struct Case {
        TBooleanArray Selected;
        std::int32_t Target;
        TIntArray Order;
    };
    // Order[i] names the old position shown at new position i. Selected lines move before the
    // target line (rows 0 and 1 onto 3 give 2, 0, 1, 3) and a target of -1 appends them. A target
    // inside the selection, or an empty selection, leaves the identity.
    const Case cases[] = {
        {{true, true, false, false}, 3, {2, 0, 1, 3}},
        {{true, true, false, false}, -1, {2, 3, 0, 1}},
        {{false, false, true, false}, 0, {2, 0, 1, 3}},
        {{false, true, false, false}, 1, {0, 1, 2, 3}},
        {{false, false, false, false}, 1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualListBoxDropOrder(c.Selected, c.Target), c.Order);

    auto items = ItemsWithIDs({1, 2, 3});
    // New position i takes old item Order[i], so {2, 0, 1} on IDs 1, 2, 3 gives 3, 1, 2.
    // Duplicate, short or out-of-range orders are refused and leave the items as they were.
    EXPECT_TRUE(ApplyVirtualListBoxOrder(items, {2, 0, 1}));
    EXPECT_EQ(IntIDs(items), (TIntArray{3, 1, 2}));
    EXPECT_FALSE(ApplyVirtualListBoxOrder(items, {0, 0, 1}));
    EXPECT_FALSE(ApplyVirtualListBoxOrder(items, {0, 1}));
    EXPECT_FALSE(ApplyVirtualListBoxOrder(items, {0, 1, 3}));
    EXPECT_EQ(IntIDs(items), (TIntArray{3, 1, 2}));
}

TEST(VirtualListBox, DraggingAsksTheOwner)
{
    TVirtualListBox box;
    box.SetMultiSelect(true);
    for (int i = 0; i < 4; ++i)
        box.AddItem("line " + std::to_string(i), i, "", true, -1);
    box.selectionModel()->select(box.model()->index(0, 0), QItemSelectionModel::Select);
    box.selectionModel()->select(box.model()->index(1, 0), QItemSelectionModel::Select);
    bool allow = false;
    int done = 0;
    TIntArray proposed;
    // The init handler sees the proposed permutation and can veto it through ACan; a veto keeps
    // the order and raises no done event.
    box.OnRearrangingInit = [&](TVirtualListBox&, const TIntArray& AOrder, bool& ACan) {
        proposed = AOrder;
        ACan = allow;
    };
    box.OnRearrangingDone = [&](TVirtualListBox&) { ++done; };
    box.DropSelectedOn(3);
    EXPECT_EQ(proposed, (TIntArray{2, 0, 1, 3}));
    TIntArray ids;
    box.GetItemOrderAsIntIDs(ids);
    EXPECT_EQ(ids, (TIntArray{0, 1, 2, 3}));
    EXPECT_EQ(done, 0);
    allow = true;
    box.DropSelectedOn(3);
    box.GetItemOrderAsIntIDs(ids);
    EXPECT_EQ(ids, (TIntArray{2, 0, 1, 3}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(box.IndexOfIntID(1), 2);
    EXPECT_EQ(box.IndexOfIntID(9), -1);
}

TEST(VirtualListBox, DeleteKey)
{
    TVirtualListBox box;
    box.SetMultiSelect(true);
    for (int i = 0; i < 4; ++i)
        box.AddItem("line", i * 10, "s" + std::to_string(i), true, -1);
    int done = 0;
    // With no OnDeleteItem handler every selected line is deleted and OnDeletionDone fires once.
    box.OnDeletionDone = [&](TVirtualListBox&) { ++done; };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_TRUE(box.Items().empty());
    EXPECT_EQ(box.model()->rowCount(), 0);
    EXPECT_EQ(done, 1);

    // Asked once per selected line; refused lines stay.
    for (int i = 0; i < 4; ++i)
        box.AddItem("line", i * 10, "s" + std::to_string(i), true, -1);
    std::vector<std::string> asked;
    box.OnDeleteItem = [&](TVirtualListBox&, std::int32_t AIndex, std::int32_t AIntID, const std::string& AStrID,
                           bool& ACan) {
        asked.push_back(std::to_string(AIndex) + "/" + std::to_string(AIntID) + "/" + AStrID);
        ACan = AIntID != 20;
    };
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    // Each selected line is reported as index/IntID/StrID in row order. Only ID 20 is refused,
    // done still fires, and the selection is empty afterwards.
    EXPECT_EQ(asked, (std::vector<std::string>{"0/0/s0", "1/10/s1", "2/20/s2", "3/30/s3"}));
    TIntArray ids;
    box.GetItemOrderAsIntIDs(ids);
    EXPECT_EQ(ids, (TIntArray{20}));
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(box.selectionModel()->selectedIndexes().isEmpty());
}

TEST(VirtualListBox, PreferredHeightAndGreyDisabledLines)
{
    TVirtualListBox box;
    QFont font = box.font();
    // Without antialiasing the text pixels carry only the pen colours, so exact colour values can
    // be searched for.
    font.setStyleStrategy(QFont::NoAntialias);
    box.setFont(font);
    box.SetColorHighlight(QColor(0, 0, 200));
    for (int i = 0; i < 4; ++i)
        box.AddItem("WWWW", i, "", i != 1, -1);
    const int textHeight = QFontMetrics(font).height();
    // Four lines give five line heights, one more than the item count; with an item height of 30
    // that is 5 * 30 = 150.
    EXPECT_EQ(box.PreferredHeight(), 5 * textHeight);
    EXPECT_EQ(box.sizeHint().height(), 5 * textHeight);
    box.SetItemHeight(30);
    EXPECT_EQ(box.PreferredHeight(), 150);

    // A disabled line is grey, also when selected; an enabled one black.
    box.resize(200, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.selectionModel()->select(box.model()->index(1, 0), QItemSelectionModel::Select);
    const QImage image = box.viewport()->grab().toImage();
    // Collects the RGB values, alpha masked off, over the left 100 pixels of the given rows.
    const auto textColors = [&image](int ATop, int ABottom) {
        std::set<QRgb> colors;
        for (int y = ATop; y < ABottom; ++y)
            for (int x = 0; x < 100; ++x)
                colors.insert(image.pixel(x, y) & 0xFFFFFF);
        return colors;
    };
    const auto selected = textColors(30, 60);
    EXPECT_TRUE(selected.count(0x808080));
    // 0x0000C8 is the highlight colour QColor(0, 0, 200) set above, so the grey text is drawn on
    // the selection background.
    EXPECT_TRUE(selected.count(0x0000C8));
    EXPECT_FALSE(selected.count(0x000000));
    const auto enabled = textColors(0, 30);
    EXPECT_TRUE(enabled.count(0x000000));
    EXPECT_FALSE(enabled.count(0x808080));
}
