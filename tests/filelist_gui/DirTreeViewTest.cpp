#include "filelist/gui/DirTreeView.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A tree made for each test:
//   desk/                      the desktop folder
//   home/user/                 the home folder
//   t/a/b/c                    nested folders
//   t/hiddenOnly/.git/objects  only a hidden subfolder
//   t/loop/self -> .           a link back to loop
//   t/Mixed, t/mixed           names that differ only in case
//   t/gone/sub                 removed between expansions in some tests
struct TTreeFixture {
    TTempFolder Temp;
    std::string Base = Temp.Path().substr(0, Temp.Path().size() - 1);
    std::string T = Base + "/t";

    TTreeFixture()
    {
        for (const char* dir : {"desk", "home/user", "t/a/b/c", "t/hiddenOnly/.git/objects", "t/loop", "t/Mixed",
                                "t/mixed", "t/gone/sub"})
            fs::create_directories(Base + "/" + dir);
        WriteBytes(T + "/a/b/file.txt", "x");
        fs::create_directory_symlink(".", T + "/loop/self");
    }
};

QTreeWidgetItem* Child(QTreeWidgetItem* ANode, const std::string& AName)
{
    for (int i = 0; i < ANode->childCount(); ++i)
        if (TDirTreeView::NodeName(ANode->child(i)) == AName)
            return ANode->child(i);
    return nullptr;
}

std::vector<std::string> ChildNames(QTreeWidgetItem* ANode)
{
    std::vector<std::string> names;
    for (int i = 0; i < ANode->childCount(); ++i)
        names.push_back(TDirTreeView::NodeName(ANode->child(i)));
    return names;
}

bool ShowsExpander(const QTreeWidgetItem* ANode)
{
    return ANode->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || ANode->childCount() > 0;
}

TEST(DirTreeView, TopLevelShowsDesktopHomeAndSlashWithExpanders)
{
    TTreeFixture f;
    TDirTreeView tree(f.Base + "/desk", f.Base + "/home/user/");
    EXPECT_EQ(tree.topLevelItemCount(), 0); // empty until filled
    tree.FillRoots();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "Desktop");
    EXPECT_EQ(tree.topLevelItem(1)->text(0).toStdString(), "user");
    EXPECT_EQ(tree.topLevelItem(2)->text(0).toStdString(), "/");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ShowsExpander(tree.topLevelItem(i)));
        EXPECT_EQ(tree.topLevelItem(i)->childCount(), 0); // nothing read yet
    }
    EXPECT_EQ(tree.NodePath(tree.topLevelItem(0)), f.Base + "/desk/");
    EXPECT_EQ(tree.NodePath(tree.topLevelItem(1)), f.Base + "/home/user/");
    EXPECT_EQ(tree.NodePath(tree.topLevelItem(2)), "/");
    EXPECT_EQ(tree.Path(), ""); // nothing selected

    // A desktop folder that does not exist gets no node; nor does an empty home.
    TDirTreeView noDesktop(f.Base + "/missing-desktop", "");
    noDesktop.FillRoots();
    ASSERT_EQ(noDesktop.topLevelItemCount(), 1);
    EXPECT_EQ(noDesktop.topLevelItem(0)->text(0).toStdString(), "/");

    // Below the desktop node, paths go through the desktop folder.
    tree.topLevelItem(0)->setExpanded(true);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded()); // an empty folder refuses to open
    EXPECT_FALSE(ShowsExpander(tree.topLevelItem(0)));
}

TEST(DirTreeView, ExpandersFollowTheSubfoldersAndExpansionRereads)
{
    TTreeFixture f;
    TDirTreeView tree("", "");
    tree.FillRoots();
    tree.SetPath(f.T);
    QTreeWidgetItem* t = tree.currentItem();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tree.Path(), f.T);
    EXPECT_TRUE(t->isExpanded());
    EXPECT_EQ(ChildNames(t), (std::vector<std::string>{"a", "gone", "hiddenOnly", "loop", "Mixed", "mixed"}));

    EXPECT_TRUE(ShowsExpander(Child(t, "a")));
    EXPECT_TRUE(ShowsExpander(Child(t, "loop")));
    EXPECT_FALSE(ShowsExpander(Child(t, "hiddenOnly"))); // only a hidden subfolder
    EXPECT_FALSE(ShowsExpander(Child(t, "Mixed")));

    // Collapsed and expanded again, the folder is read afresh.
    fs::create_directory(f.T + "/new");
    t->setExpanded(false);
    t->setExpanded(true);
    ASSERT_NE(Child(t, "new"), nullptr);

    // A folder whose subfolders vanished loses its expander when expanded.
    QTreeWidgetItem* gone = Child(t, "gone");
    gone->setExpanded(true);
    EXPECT_EQ(ChildNames(gone), std::vector<std::string>{"sub"});
    gone->setExpanded(false);
    fs::remove(f.T + "/gone/sub");
    gone->setExpanded(true);
    EXPECT_FALSE(gone->isExpanded());
    EXPECT_EQ(gone->childCount(), 0);
    EXPECT_FALSE(ShowsExpander(gone));

    // A folder removed altogether is a node that cannot be listed: no children.
    QTreeWidgetItem* a = Child(t, "a");
    fs::remove_all(f.T + "/a");
    a->setExpanded(true);
    EXPECT_FALSE(a->isExpanded());
    EXPECT_EQ(a->childCount(), 0);
}

TEST(DirTreeView, LinkLoopOpensOneLevelPerExpansion)
{
    TTreeFixture f;
    TDirTreeView tree("", "");
    tree.FillRoots();
    tree.SetPath(f.T + "/loop");
    QTreeWidgetItem* loop = tree.currentItem();
    ASSERT_NE(loop, nullptr);
    QTreeWidgetItem* self = Child(loop, "self");
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(ShowsExpander(self));
    EXPECT_EQ(self->childCount(), 0); // nothing below is read before the user opens it
    self->setExpanded(true);
    QTreeWidgetItem* again = Child(self, "self");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->childCount(), 0);
    EXPECT_EQ(tree.NodePath(again), f.T + "/loop/self/self");

    // The path through the link names the link, not its target.
    tree.SetPath(f.T + "/loop/self/self/self/");
    EXPECT_EQ(tree.Path(), f.T + "/loop/self/self/self");
}

TEST(DirTreeView, PathRoundTripsAndMissingOrCaseMismatchedPaths)
{
    TTreeFixture f;
    TDirTreeView tree("", "");
    tree.FillRoots();

    tree.SetPath(f.T + "/a/b/c");
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");
    EXPECT_EQ(tree.currentItem()->text(0).toStdString(), "c");
    EXPECT_TRUE(tree.currentItem()->parent()->isExpanded());

    // A path that does not exist leaves the selection where it was.
    tree.SetPath(f.T + "/a/b/nope");
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");
    tree.SetPath("");
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");

    // Names are matched byte for byte: of two names that differ only in
    // case, each path selects its own folder.
    tree.SetPath(f.T + "/mixed");
    EXPECT_EQ(tree.Path(), f.T + "/mixed");
    tree.SetPath(f.T + "/Mixed");
    EXPECT_EQ(tree.Path(), f.T + "/Mixed");

    // ".", ".." and doubled slashes are worked out before matching.
    tree.SetPath(f.T + "//a/./b/../b");
    EXPECT_EQ(tree.Path(), f.T + "/a/b");

    // A relative path is resolved against the current folder.
    const std::string before = fs::current_path().string();
    fs::current_path(f.T + "/a");
    tree.SetPath("b/c");
    fs::current_path(before);
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");

    // A name that is not UTF-8 comes back as its bytes.
    const std::string odd = f.T + "/caf\xe9";
    fs::create_directory(odd);
    tree.SetPath(f.T);
    tree.currentItem()->setExpanded(false);
    tree.SetPath(odd);
    EXPECT_EQ(tree.Path(), odd);
}

TEST(DirTreeView, RootedTreeMatchesBelowItsRoot)
{
    TTreeFixture f;
    TDirTreeView tree("", "");
    const fs::path before = fs::current_path();
    fs::current_path(f.Base);
    tree.SetRoot("t/a");
    fs::current_path(before);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "t/a"); // captioned as given
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"b"});
    EXPECT_EQ(tree.Root(), f.T + "/a");

    tree.SetPath(f.T + "/a/b/c");
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");
    tree.SetPath(f.T + "/Mixed"); // outside the root: ignored
    EXPECT_EQ(tree.Path(), f.T + "/a/b/c");
    tree.SetPath(f.T + "/a");
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_EQ(tree.Path(), f.T + "/a/");

    tree.SetRoot("");
    ASSERT_EQ(tree.topLevelItemCount(), 1); // no desktop or home folder given
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "/");
}

TEST(DirTreeView, SelectionChangesAreReported)
{
    TTreeFixture f;
    TDirTreeView tree("", "");
    tree.FillRoots();
    std::vector<std::string> seen;
    tree.OnSelectionChanged = [&](TDirTreeView& ASender) { seen.push_back(ASender.Path()); };
    tree.SetPath(f.T + "/a");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), f.T + "/a");
    tree.SetShowFileIcons(false);
    EXPECT_TRUE(tree.currentItem()->icon(0).isNull());
}

} // namespace
