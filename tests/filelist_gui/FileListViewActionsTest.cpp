/*
 * Drives TFileListView as a user would: key and mouse clicks, drag-and-drop events built by hand,
 * and pop-up menu actions looked up by their "dorvanePopUpKind" property. Message boxes are
 * captured through a code-dialog runner instead of being shown. TListFixture builds four entries,
 * three files and their folder, with IDs 10 to 13, so that each report can be traced back to an
 * entry. TOpenCatcher replaces the view's opener and records the paths it is given. Tests that
 * change global hooks, the dialog runner or PATH, put them back afterwards. One test needs a
 * private D-Bus session and skips itself when none is available.
 */
#include "filelist/gui/FileListView.h"

#include "controls/KelCodeDialogs.h"
#include "desktop/DesktopClipboard.h"
#include "tests/foundation/TempFolder.h"

#include "tests/desktop/PrivateSessionBus.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QDBusConnection>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Catches what the list hands to its opener, in place of the desktop's.
struct TOpenCatcher {
    // The lambda captures this, so the catcher must outlive any open the view performs. Returning
    // true reports every open as succeeded.
    explicit TOpenCatcher(TFileListView& AView)
    {
        AView.Opener = [this](const std::string& APath, const std::function<void(const std::string&)>&) {
            Paths.push_back(APath);
            return true;
        };
    }
    std::vector<std::string> Paths;
};

// Entries a.txt b.txt c.txt in sub/ and the folder sub itself, IDs 10 + index.
struct TListFixture {
    TTempFolder Temp;
    TFileListView View;
    // Initialised after Temp because it is declared after it; swapping the two declarations would
    // read an unbuilt folder.
    std::string Sub = Temp.File("sub");

    TListFixture()
    {
        fs::create_directory(Sub);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteBytes(Sub + "/" + name, name);
        // With folders added as entries and their files not expanded, AddFile(Sub) adds one entry
        // for the folder, giving four entries in all.
        View.AddFolders = true;
        View.AddFilesFromFolders = false;
        View.AddPaths({Sub + "/a.txt", Sub + "/b.txt", Sub + "/c.txt"}, true);
        View.AddFile(Sub, true);
        // IDs follow entry order: a.txt 10, b.txt 11, c.txt 12, sub 13.
        for (std::size_t i = 0; i < View.Items().size(); ++i)
            View.Items()[i].ID = 10 + static_cast<std::int32_t>(i);
        View.resize(700, 300);
    }
    TStrArray Names() const
    {
        TStrArray names;
        for (const auto& item : View.Items())
            names.push_back(item.FileName);
        return names;
    }
    void Select(std::initializer_list<int> ARows)
    {
        // Clearing first makes Select replace the selection instead of extending it; the Rows flag
        // widens each column-0 index to its whole row.
        View.clearSelection();
        for (int row : ARows)
            View.selectionModel()->select(View.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int SelectedCount() const
    {
        const TBooleanArray rows = View.GetRowSelection();
        // Counts the rows GetRowSelection marks as true.
        return static_cast<int>(std::count(rows.begin(), rows.end(), true));
    }
};

// Returns the first non-separator action of the given kind, or null. An action without the
// property reads as 0.
QAction* FindKind(QMenu* AMenu, int AKind)
{
    for (QAction* action : AMenu->actions())
        if (!action->isSeparator() && action->property("dorvanePopUpKind").toInt() == AKind)
            return action;
    return nullptr;
}

// The visible top-level items: kinds, "|" for separators, "c<index>" for custom items.
std::string VisibleItems(QMenu* AMenu)
{
    std::string text;
    for (QAction* action : AMenu->actions()) {
        if (!action->isVisible())
            continue;
        if (!text.empty())
            text += ",";
        const int kind = action->property("dorvanePopUpKind").toInt();
        // Kinds from 100 up are custom items, printed by offset: kind 100 prints as c0, and kind
        // 102 as c2.
        text += action->isSeparator() ? "|" : kind >= 100 ? "c" + std::to_string(kind - 100) : std::to_string(kind);
    }
    return text;
}

} // namespace

TEST(FileListViewActions, KeysSelectAllAndDelete)
{
    struct TCase {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool AllowDelKey;
        int Selected;       // rows selected after the key, from row 1 selected
        std::size_t Kept;   // entries after the key
    };
    // Row 1 starts selected. Ctrl+A and Meta+A select all four rows; Ctrl+Shift+A and plain A
    // change nothing. Delete and Shift+Delete remove b.txt unless AllowDelKey is off.
    const TCase cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true, 4, 4},
        {"Meta+A", Qt::Key_A, Qt::MetaModifier, true, 4, 4},
        {"Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true, 1, 4},
        {"A", Qt::Key_A, Qt::NoModifier, true, 1, 4},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, true, 0, 3},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, true, 0, 3},
        {"Delete, not allowed", Qt::Key_Delete, Qt::NoModifier, false, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TListFixture f;
        f.View.AllowDelKey = c.AllowDelKey;
        f.View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.View));
        f.Select({1});
        QTest::keyClick(&f.View, c.Key, c.Modifiers);
        EXPECT_EQ(f.SelectedCount(), c.Selected);
        EXPECT_EQ(f.View.Items().size(), c.Kept);
        // Only the delete cases keep three entries, and in each one the removed entry is b.txt
        // from row 1.
        if (c.Kept == 3) {
            EXPECT_EQ(f.Names(), (TStrArray{"a.txt", "c.txt", "sub"}));
        }
    }
}

TEST(FileListViewActions, DoubleClickOpensAndReports)
{
    TListFixture f;
    TOpenCatcher catcher(f.View);
    f.View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.View));
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string>> reports;
    // The report carries the visible row, the entry index, the ID and the path. Unfiltered, row 2
    // is entry 2 with ID 12.
    f.View.OnDblClickItem = [&](TFileListViewCore&, std::int32_t ARow, std::int32_t AIndex, std::int32_t AID,
                                const std::string& AFileName) { reports.emplace_back(ARow, AIndex, AID, AFileName); };
    // As a user double-clicks: a press selects the row, then the double-click.
    const auto doubleClick = [&](const QPoint& AAt) {
        // The single click selects the row first, as a real press does before the double-click.
        QTest::mouseClick(f.View.viewport(), Qt::LeftButton, Qt::NoModifier, AAt);
        QTest::mouseDClick(f.View.viewport(), Qt::LeftButton, Qt::NoModifier, AAt);
    };
    const QRect cell = f.View.visualRect(f.View.model()->index(2, 0));
    doubleClick(cell.center());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_tuple(2, 2, 12, f.Sub + "/c.txt"));
    EXPECT_EQ(catcher.Paths, (std::vector<std::string>{f.Sub + "/c.txt"}));

    // Not opened when switched off, or when the file is gone; still reported.
    f.View.OpenFileOnDoubleClick = false;
    doubleClick(cell.center());
    f.View.OpenFileOnDoubleClick = true;
    fs::remove(f.Sub + "/c.txt");
    doubleClick(cell.center());
    // Three reports but still one open: the double-click with opening switched off and the one on
    // the deleted file are reported but not opened.
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(catcher.Paths.size(), 1u);

    // Through the view filter: row 0 shows entry 1.
    f.View.ViewFilters = {{flvColPath, "b.txt", flvFilterMatchContains, false, 0}};
    f.View.SetFilterOn(true);
    const QRect filtered = f.View.visualRect(f.View.model()->index(0, 0));
    doubleClick(filtered.center());
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[3], std::make_tuple(0, 1, 11, f.Sub + "/b.txt"));
    EXPECT_EQ(catcher.Paths.back(), f.Sub + "/b.txt");
}

TEST(FileListViewActions, PopUpVisibilityAndSeparators)
{
    struct TCase {
        const char* Name;
        bool Entries, Selection, StatusShown, AddingOptions, Import, Export, Columns, Customs;
        std::string Visible;
    };
    // Each string lists kinds as VisibleItems prints them; the custom items take the place of c0,
    // c1 and c2 where they apply.
    const TCase cases[] = {
        {"empty list", false, false, false, true, true, true, false, false, "10,11,|,13,|,14"},
        {"entries", true, false, false, true, true, true, false, false, "10,11,|,3,|,13,12,|,14"},
        {"selection and status", true, true, true, true, true, true, true, true,
         "c0,1,|,10,11,|,4,5,6,7,3,|,13,12,|,8,2,|,9,14,15,|,c1"},
        // Separators that would end the menu are hidden.
        {"only remove all", true, false, false, false, false, false, false, false, "3"},
        {"custom items without entries", false, false, false, false, false, true, false, true, "c2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TListFixture f;
        if (c.Customs)
            f.View.PopUpCustomItems = {{70, "Mine", 0, 0, true, false},
                                       {71, "Below", 0, 1, false, true},
                                       {72, "Always", 0, 1, false, false}};
        f.View.ShowPopUpMenuFileAddingOptions = c.AddingOptions;
        f.View.AllowFileListImport = c.Import;
        f.View.AllowFileListExport = c.Export;
        f.View.AllowColumnCustomization = c.Columns;
        f.View.SetShowStandardPopUpMenu(true);
        if (!c.Entries)
            f.View.RemoveAll();
        if (c.Selection)
            f.Select({0});
        if (c.StatusShown)
            f.View.SetVisibleColumnTypes({flvColName, flvColStatus});
        QMenu* menu = f.View.PopUpMenu();
        ASSERT_NE(menu, nullptr);
        // Emitted by hand so the menu updates which items are visible without being shown on
        // screen.
        emit menu->aboutToShow();
        std::string visible = VisibleItems(menu);
        // "Always" (c2) stands beside "Below" (c1) when there are entries.
        if (c.Customs && c.Entries) {
            EXPECT_EQ(visible, c.Visible + ",c2");
        } else {
            EXPECT_EQ(visible, c.Visible);
        }
    }
}

TEST(FileListViewActions, StatusSubmenusShowThePresentStatuses)
{
    TListFixture f;
    f.View.Items()[0].Status = 2;
    f.View.Items()[1].Status = 7;
    f.View.Items()[2].Status = 2;
    // Entries 0 and 2 share status 2; status 12 has no text and gets no menu item.
    f.View.Items()[3].Status = 12; // no status text: ignored
    f.View.SetShowStandardPopUpMenu(true);
    f.View.SetVisibleColumnTypes({flvColName, flvColStatus});
    QMenu* menu = f.View.PopUpMenu();
    emit menu->aboutToShow();
    for (int kind : {6, 7}) {
        SCOPED_TRACE(kind);
        QAction* parent = FindKind(menu, kind);
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(parent->menu(), nullptr);
        const auto subItems = parent->menu()->actions();
        // Each submenu holds ten items, but only those for statuses present in the list are
        // visible, in item order.
        ASSERT_EQ(subItems.size(), 10);
        std::string visible;
        for (QAction* item : subItems)
            if (item->isVisible())
                visible += item->text().toStdString() + ";";
        EXPECT_EQ(visible, "Not Changed;Error - Loading Failed;");
    }
    EXPECT_EQ(FindKind(menu, 6)->text(), "Remove Files with Status");
    EXPECT_EQ(FindKind(menu, 7)->text(), "Remove Files with not Status");
    // Choosing a status removes by it: "with" keeps the others, "not" keeps the status.
    FindKind(menu, 6)->menu()->actions()[2]->trigger();
    EXPECT_EQ(f.Names(), (TStrArray{"b.txt", "sub"}));
    // The "not" variant removes every entry without the chosen status; only b.txt, which has
    // status 7, stays.
    FindKind(menu, 7)->menu()->actions()[7]->trigger();
    EXPECT_EQ(f.Names(), TStrArray{"b.txt"});
}

TEST(FileListViewActions, PopUpItemsAndTheirEffects)
{
    TListFixture f;
    TOpenCatcher catcher(f.View);
    f.View.SetShowStandardPopUpMenu(true);
    QMenu* menu = f.View.PopUpMenu();
    EXPECT_EQ(FindKind(menu, 1)->text(), "Open...");
    EXPECT_EQ(FindKind(menu, 2)->text(), "Open containing Folder");
    EXPECT_EQ(FindKind(menu, 11)->text(), "Search Folder...");
    EXPECT_EQ(FindKind(menu, 14)->text(), "Filter...");

    // Open: every selected entry that exists, in entry order.
    fs::remove(f.Sub + "/b.txt");
    // b.txt is deleted and rows 3, 0, 1 are selected. Opens go in entry order, a.txt then the
    // folder, and the missing b.txt is skipped.
    f.Select({3, 0, 1});
    FindKind(menu, 1)->trigger();
    EXPECT_EQ(catcher.Paths, (std::vector<std::string>{f.Sub + "/a.txt", f.Sub}));
    // Containing folders: each once, entries that are gone skipped.
    catcher.Paths.clear();
    // Entries a.txt and c.txt share Sub, which is opened once. The folder entry sub opens its
    // parent, and the deleted b.txt adds nothing.
    f.Select({0, 1, 2, 3});
    FindKind(menu, 2)->trigger();
    // Temp.Path ends with a slash; dropping it gives the form the list reports for the parent.
    const std::string parent = f.Temp.Path().substr(0, f.Temp.Path().size() - 1);
    EXPECT_EQ(catcher.Paths, (std::vector<std::string>{f.Sub, parent}));

    // Copy: the clipboard's file list.
    f.Select({0, 2});
    // Copy puts a text/uri-list on the clipboard with one file URI per selected entry, each
    // followed by CRLF.
    FindKind(menu, 8)->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")).toStdString(),
              FilePathToUri(f.Sub + "/a.txt") + "\r\n" + FilePathToUri(f.Sub + "/c.txt") + "\r\n");

    // Remove not selected, remove selected, remove all.
    f.Select({0, 2});
    // Kind 5 removes the unselected entries, keeping a.txt and c.txt.
    FindKind(menu, 5)->trigger();
    EXPECT_EQ(f.Names(), (TStrArray{"a.txt", "c.txt"}));
    // After that removal, row 1 is c.txt; kind 4 removes it.
    f.Select({1});
    FindKind(menu, 4)->trigger();
    EXPECT_EQ(f.Names(), TStrArray{"a.txt"});
    FindKind(menu, 3)->trigger();
    EXPECT_TRUE(f.Names().empty());
}

TEST(FileListViewActions, CustomItemsReportTheSelection)
{
    TListFixture f;
    f.View.PopUpCustomItems = {{77, "Mine", 0, 0, false, false}};
    f.View.SetShowStandardPopUpMenu(true);
    std::vector<std::tuple<QAction*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string>> clicks;
    f.View.OnPopUpClick = [&](QAction* ASender, std::int32_t AItemID, std::int32_t ARow, std::int32_t AIndex,
                              std::int32_t AID, const std::string& AFileName) {
        clicks.emplace_back(ASender, AItemID, ARow, AIndex, AID, AFileName);
    };
    QAction* mine = FindKind(f.View.PopUpMenu(), 100);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->text(), "Mine");
    // With nothing selected the click is reported with row and index -1, ID 0 and an empty name.
    mine->trigger();
    f.Select({2, 1});
    // Rows 2 and 1 are selected in that order, yet the report names row 1, the first selected row
    // in list order.
    mine->trigger();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_tuple(mine, 77, -1, -1, 0, std::string()));
    EXPECT_EQ(clicks[1], std::make_tuple(mine, 77, 1, 1, 11, f.Sub + "/b.txt"));
}

TEST(FileListViewActions, MenuSwitchedOnOffOn)
{
    TListFixture f;
    // No menu exists until the standard menu is switched on.
    EXPECT_EQ(f.View.PopUpMenu(), nullptr);
    f.View.SetShowStandardPopUpMenu(true);
    QPointer<QMenu> first = f.View.PopUpMenu();
    ASSERT_FALSE(first.isNull());
    f.View.SetShowStandardPopUpMenu(false);
    // Switching off deletes the menu, which the QPointer sees as null.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(f.View.PopUpMenu(), nullptr);
    f.View.BuildPopUpMenu(); // a rebuild with no menu touches nothing freed
    f.View.SetShowStandardPopUpMenu(false);
    // Off twice and then on again builds a new, working menu; the removal below proves its actions
    // are connected.
    f.View.SetShowStandardPopUpMenu(true);
    ASSERT_NE(f.View.PopUpMenu(), nullptr);
    f.Select({0});
    emit f.View.PopUpMenu()->aboutToShow();
    FindKind(f.View.PopUpMenu(), 4)->trigger();
    EXPECT_EQ(f.View.Items().size(), 3u);
}

TEST(FileListViewActions, PropertiesOnThePrivateBus)
{
    if (!TPrivateSessionBus::Installed())
        GTEST_SKIP() << "dbus-daemon is not installed";
    TPrivateSessionBus daemon;
    ASSERT_TRUE(daemon.Start());
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The session bus connection is made once per process, so a connection opened before the
    // private daemon started cannot reach it.
    if (!bus.isConnected())
        GTEST_SKIP() << "the session bus was opened earlier in this process; run this test alone";
    // The fake file manager registers on the private bus and records the URIs it is asked to show.
    TFakeFileManager fake;
    ASSERT_TRUE(fake.Register());

    TListFixture f;
    fs::remove(f.Sub + "/b.txt");
    f.Select({0, 1, 3});
    std::vector<std::string> messages;
    // Records each box's text from its "lb_text" label and answers mrOK without showing the box.
    const TCodeDialogRunner previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        messages.push_back(ADialog.findChild<QLabel*>(QStringLiteral("lb_text"))->text().toStdString());
        return int(mrOK);
    });
    f.View.ShowPropertiesOfSelected();
    // The previous runner is put back before waiting, so later tests see it.
    SetCodeDialogRunner(previous);
    // Waits for the two existing entries, a.txt and the folder; the deleted b.txt goes to the
    // message box instead.
    fake.WaitFor(2);
    EXPECT_EQ(fake.Received, (QStringList{QString::fromStdString(FilePathToUri(f.Sub + "/a.txt")),
                                          QString::fromStdString(FilePathToUri(f.Sub))}));
    EXPECT_EQ(messages, (std::vector<std::string>{"File not found.\n\n" + f.Sub + "/b.txt"}));
}

// A file deleted after listing: the user is told, once for the whole selection.
TEST(FileListViewActions, PropertiesOfVanishedFilesSaySo)
{
    TListFixture f;
    fs::remove(f.Sub + "/b.txt");
    fs::remove(f.Sub + "/c.txt");
    f.Select({1, 2});
    std::vector<std::pair<std::string, std::string>> messages;
    const TCodeDialogRunner previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        messages.emplace_back(ADialog.windowTitle().toStdString(),
                              ADialog.findChild<QLabel*>(QStringLiteral("lb_text"))->text().toStdString());
        return int(mrOK);
    });
    f.View.ShowPropertiesOfSelected();
    SetCodeDialogRunner(previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Error");
    // The missing paths follow "File not found." and a blank line, one per line, all in a single
    // box.
    EXPECT_EQ(messages[0].second, "File not found.\n\n" + f.Sub + "/b.txt\n" + f.Sub + "/c.txt");
}

TEST(FileListViewActions, FilesDroppedFromOtherPrograms)
{
    TTempFolder temp;
    const std::string blank = temp.File("a b.txt");
    const std::string latin1 = temp.File("caf\xE9.txt"); // not UTF-8
    WriteBytes(blank, "1");
    WriteBytes(latin1, "2");
    WriteBytes(temp.File("not dropped.txt"), "3");
    TFileListView view;
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QMimeData data;
    const std::string uris = FilePathToUri(blank) + "\r\n# a comment\r\nhttp://example.org/x.txt\r\n" +
                             "file://otherhost" + temp.Path() + "not%20dropped.txt\r\n" +
                             "file://localhost" + FilePathToUri(latin1).substr(7) + "\r\n";
    data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uris));
    const QPoint at(50, 50);

    // The source asks for a move: the list answers with a copy.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    int added = 0;
    // Set before the drop so that it counts the entries the drop adds.
    view.OnAddingDone = [&](TFileListViewCore&, const TIntArray& AAdded) { added += static_cast<int>(AAdded.size()); };
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    TStrArray paths;
    for (const auto& item : view.Items())
        paths.push_back(item.FilePath);
    EXPECT_EQ(paths, (TStrArray{blank, latin1}));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(view.model()->rowCount(), 2);

    // A source that offers only a move is refused.
    QDragEnterEvent moveOnly(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
}

TEST(FileListViewActions, UriListDecoding)
{
    const TStrArray paths = TFileListView::PathsFromUriList(
        "file:///a%20b/c%E9\r\nfile:/plain/path\nFILE://LocalHost/x%2\r\nfile://host/y\r\nfile:relative\r\n"
        "file:///q?query#frag\r\n");
    // Percent escapes become raw bytes, and "file:/" with one slash is accepted. The scheme and
    // "localhost" match in any case, and an incomplete escape stays literal. Other hosts and
    // relative forms are dropped, and the query and fragment are cut.
    EXPECT_EQ(paths, (TStrArray{"/a b/c\xE9", "/plain/path", "/x%2", "/q"}));
}

TEST(FileListViewActions, AutoSizedHeader)
{
    TFileListView view;
    view.resize(525, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.width(), 525);
    const auto setWidth = [&](TFileListViewColumnType AKind, std::int32_t AWidth) {
        const std::int32_t index = view.FindColumnInfo(AKind, 0, false);
        const auto& info = view.ColumnInfos()[static_cast<std::size_t>(index)];
        view.SetColumnInfo(index, info.Caption, AWidth, info.ColumnData, info.Alignment, info.EditType,
                           info.FormatType, info.DropDownValues, info.Selectable, info.Visible);
    };
    // The column infos hold 100 and 300 pixels, 400 in all.
    setWidth(flvColName, 100);
    setWidth(flvColPath, 300);
    view.SetVisibleColumnTypes({flvColName, flvColPath});
    EXPECT_EQ(view.columnWidth(0), 100);
    view.SetColumnAutoSize(true);
    // Auto-size scales the widths to fill the room inside the view: with 500 pixels of room, 100
    // and 300 become 125 and 375.
    EXPECT_EQ(view.columnWidth(0), 125);
    EXPECT_EQ(view.columnWidth(1), 375);
    // Every resize scales again; the column infos keep their widths.
    view.resize(1025, 200);
    // At 1025 wide the room is 1000 pixels, so the same ratio gives 250 and 750.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.columnWidth(0) == 250; }, 5000));
    EXPECT_EQ(view.columnWidth(1), 750);
    // Scaling touches only the header, and the stored width stays 100.
    EXPECT_EQ(view.ColumnInfos()[0].Width, 100);
    view.SetColumnAutoSize(false);
    // Switching auto-size off brings back the stored widths.
    EXPECT_EQ(view.columnWidth(1), 300);
}

TEST(FileListViewActions, CellUnderAPointAndColumnChanges)
{
    TListFixture f;
    f.View.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    f.View.resize(300, 200);
    f.View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.View));
    // Name 150, Date 135, Size 100, Path 300.
    const int y = f.View.visualRect(f.View.model()->index(1, 0)).center().y();
    TFileListViewCellInfo info;
    // x 160 lies in Date, which spans 150 to 284 in content coordinates.
    f.View.GetCellInfoAt(160, y, info);
    EXPECT_EQ(info.HeaderIndex, 1);
    EXPECT_EQ(info.Index, 1);
    EXPECT_EQ(info.ID, 11);
    // Scrolled by 100, a view x maps to content x + 100. So 49 is Name's last pixel (149), 50
    // starts Date (150), and 185 starts Size (285). 584 is Path's last pixel (684), and 585 lies
    // past every column.
    f.View.horizontalScrollBar()->setValue(100);
    ASSERT_EQ(f.View.horizontalHeader()->offset(), 100);
    struct TCase {
        int X;
        std::int32_t Header;
        TFileListViewColumnType Kind;
    };
    for (const TCase c : {TCase{10, 0, flvColName}, TCase{49, 0, flvColName}, TCase{50, 1, flvColDate},
                          TCase{185, 2, flvColSize}, TCase{584, 3, flvColPath}, TCase{585, -1, flvColNone}}) {
        SCOPED_TRACE(c.X);
        f.View.GetCellInfoAt(c.X, y, info);
        EXPECT_EQ(info.HeaderIndex, c.Header);
        EXPECT_EQ(info.ColumnType, c.Kind);
        EXPECT_EQ(info.Index, 1);
    }
    // y 190 is below the last row: no row, index or text, but the column under x is still
    // reported.
    f.View.GetCellInfoAt(10, 190, info); // below the rows
    EXPECT_EQ(info.Index, -1);
    EXPECT_EQ(info.Row, -1);
    EXPECT_EQ(info.Text, "");
    EXPECT_EQ(info.HeaderIndex, 0);
    // Through the view filter: row 0 shows c.txt.
    f.View.horizontalScrollBar()->setValue(0);
    f.View.ViewFilters = {{flvColPath, "c.txt", flvFilterMatchContains, false, 0}};
    f.View.SetFilterOn(true);
    // With only c.txt visible, the list finds row 0 and maps it to entry index 2.
    const int firstRow = f.View.visualRect(f.View.model()->index(0, 0)).center().y();
    f.View.GetCellInfoAt(5, firstRow, info);
    EXPECT_EQ(info.Row, 0);
    EXPECT_EQ(info.Index, 2);
    EXPECT_EQ(info.Text, "c.txt");
    f.View.SetFilterOn(false);

    // Adding and removing a column keeps the selection and the header widths.
    f.Select({1, 3});
    f.View.SetVisibleColumnTypes({flvColName, flvColDate, flvColSize, flvColPath, flvColStatus});
    EXPECT_EQ(f.View.horizontalHeader()->count(), 5);
    EXPECT_EQ(f.SelectedCount(), 2);
    // The Status column added here takes its width from its column info, found through
    // ShownColumns.
    EXPECT_EQ(f.View.columnWidth(4), f.View.ColumnInfos()[static_cast<std::size_t>(f.View.ShownColumns[4])].Width);
    f.View.SetVisibleColumnTypes({flvColName, flvColSize});
    EXPECT_EQ(f.View.horizontalHeader()->count(), 2);
    EXPECT_EQ(f.View.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
    EXPECT_EQ(f.View.columnWidth(1), 100);
    const TBooleanArray rows = f.View.GetRowSelection();
    // Rows 1 and 3 are still selected after both column changes.
    EXPECT_EQ(rows, (TBooleanArray{false, true, false, true}));
}

// As on every desktop form: Tab and Shift+Tab go to the next and previous
// control, the arrow keys move within the list.
TEST(FileListViewActions, TabLeavesTheListAndArrowsMoveWithinIt)
{
    // Widgets are created in the order line edit, list, button, which sets Tab order to that
    // order.
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* list = new TFileListView(&window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(list);
    layout->addWidget(after);
    TTempFolder temp;
    TStrArray paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        WriteBytes(temp.File(name), name);
        paths.push_back(temp.File(name));
    }
    list->AddPaths(paths, true);
    ASSERT_EQ(list->model()->rowCount(), 3);
    ASSERT_GT(list->model()->columnCount(), 1);
    window.resize(600, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct TCase {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        QWidget* Expected;
    };
    for (const TCase& c : {TCase{"Tab", Qt::NoModifier, after}, TCase{"Shift+Tab", Qt::ShiftModifier, before}}) {
        SCOPED_TRACE(c.Name);
        list->setFocus(Qt::TabFocusReason);
        // The list has more than one column and a current cell, the case where an item view could
        // use Tab to move between cells instead of leaving.
        list->setCurrentIndex(list->model()->index(0, 0));
        ASSERT_EQ(QApplication::focusWidget(), list);
        // Shift+Tab arrives as Key_Backtab, so that is the key sent.
        QTest::keyClick(list, c.Modifiers == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.Expected);
    }
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    // Down moves the current row from 0 to 1, and focus stays in the list.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 1);
}


// Opening from the list goes through the desktop's opener (xdg-open; here a
// stand-in on PATH that answers as xdg-open does for a kind of file no
// program opens): its failure and its words reach a message box, for files
// and folders, from the pop-up menu and by double-click.
TEST(FileListViewActions, OpenThatFailsSaysWhy)
{
    TTempFolder bin;
    const std::string binFolder = bin.Path().substr(0, bin.Path().size() - 1);
    const std::string opener = binFolder + "/xdg-open";
    // The script writes the opener's message for its first argument to stderr and exits with 3.
    WriteBytes(opener, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    ::chmod(opener.c_str(), 0755);
    const QByteArray oldPath = qgetenv("PATH");
    // Prepending the folder makes this script the xdg-open found first, which the assert after the
    // guard confirms.
    qputenv("PATH", QByteArray::fromStdString(binFolder) + ":" + oldPath);
    // The guard restores PATH however the test ends, including an early return from a failed
    // ASSERT.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    ASSERT_EQ(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString(), opener);

    TListFixture f;
    f.View.SetShowStandardPopUpMenu(true);
    f.View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.View));
    std::vector<std::pair<std::string, std::string>> messages;
    const TCodeDialogRunner previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        messages.emplace_back(ADialog.windowTitle().toStdString(),
                              ADialog.findChild<QLabel*>(QStringLiteral("lb_text"))->text().toStdString());
        return int(mrOK);
    });
    // Restores the runner on every exit path, as the PATH guard does.
    const auto restoreRunner = qScopeGuard([&] { SetCodeDialogRunner(previous); });
    const std::string parent = f.Temp.Path().substr(0, f.Temp.Path().size() - 1);
    struct TCase {
        const char* Name;
        int Row;
        std::function<void()> Act;
        std::string Path;
    };
    const TCase cases[] = {
        {"Open on a file", 0, [&] { FindKind(f.View.PopUpMenu(), 1)->trigger(); }, f.Sub + "/a.txt"},
        {"Open on a folder", 3, [&] { FindKind(f.View.PopUpMenu(), 1)->trigger(); }, f.Sub},
        {"Open containing Folder", 3, [&] { FindKind(f.View.PopUpMenu(), 2)->trigger(); }, parent},
        {"double-click", 1,
         [&] {
             const QPoint at = f.View.visualRect(f.View.model()->index(1, 0)).center();
             QTest::mouseDClick(f.View.viewport(), Qt::LeftButton, Qt::NoModifier, at);
         },
         f.Sub + "/b.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.clear();
        f.Select({c.Row});
        c.Act();
        // The opener runs on its own; its end is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
        EXPECT_EQ(messages[0].first, "Error");
        // The box adds the path, then the opener's stderr, which names the file URI of the same
        // path. This holds for folders and for the parent folder too.
        EXPECT_EQ(messages[0].second, "The file could not be opened. Perhaps no program is set up to open files "
                                      "of this kind.\n\n" +
                                          c.Path + "\n\nxdg-open: no method available for opening '" +
                                          FilePathToUri(c.Path) + "'");
    }
}

// Dragging a selection within the list moves entries by the selection, so the
// drag needs no texts; formatting every cell of a large selection (and every
// role of each) stalled the window as the drag began. The list still takes
// its own payload.
TEST(FileListViewActions, ADragWithinTheListCarriesNoCellTexts)
{
    TListFixture f;
    f.View.SetVisibleColumnTypes({flvColName, flvColPath});
    f.Select({0, 1, 2, 3});
    const QModelIndexList indexes = f.View.selectionModel()->selectedIndexes();
    // Four rows times two visible columns give eight indexes.
    ASSERT_EQ(indexes.size(), 8);
    std::unique_ptr<QMimeData> data(f.View.model()->mimeData(indexes));
    ASSERT_NE(data, nullptr);
    const QStringList types = f.View.model()->mimeTypes();
    ASSERT_FALSE(types.isEmpty());
    EXPECT_TRUE(data->hasFormat(types.first()));
    // Every format the payload carries is empty, so no cell text is formatted for the drag.
    for (const QString& format : data->formats())
        EXPECT_TRUE(data->data(format).isEmpty()) << format.toStdString();
    // The payload without texts is still accepted as a move within the list.
    EXPECT_TRUE(f.View.model()->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
}
