// TDirTreeView: a tree of folders. Its top level shows the desktop folder,
// the home folder and "/" (or one folder, Root); a node's subfolders are
// read from disk each time it is expanded, one listing plus one probe per
// subfolder, so the tree never walks on its own and a link loop opens one
// level per expansion. Path translates between nodes and folder paths.
//
// Nodes keep their names' bytes, so paths of names that are not UTF-8 come
// back as they are on disk; captions show them as well as Qt can. The tree
// owns its nodes and its icon list. GUI thread only.
#pragma once

#include <QIcon>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSysIconsImageList;

class TDirTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // The desktop and home folders from the user's folders.
    explicit TDirTreeView(QWidget* AParent = nullptr);
    // The same with given desktop and home folders ("" leaves a node out).
    TDirTreeView(const std::string& ADesktopPath, const std::string& AProfilePath, QWidget* AParent = nullptr);
    ~TDirTreeView() override;

    // Clears the tree and adds the top level: "Desktop" (when that folder
    // exists), the home folder under its last name, and "/".
    void FillRoots();

    const std::string& Root() const { return FRoot; }
    // A folder to root the tree at (kept as an absolute path, the node
    // captioned as given); empty for the desktop-and-"/" view.
    void SetRoot(const std::string& AValue);

    bool ShowFileIcons() const { return FShowFileIcons; }
    void SetShowFileIcons(bool AValue);

    // The folder of the selected node; empty when nothing is selected.
    std::string Path() const;
    // Expands down to an existing folder and selects its node; the deepest
    // node matched (byte for byte) stays selected. A folder that does not
    // exist changes nothing.
    void SetPath(const std::string& AValue);

    // The folder a node stands for ("" for no node). Top-level nodes end in "/".
    std::string NodePath(const QTreeWidgetItem* ANode) const;
    // The bytes of a node's caption.
    static std::string NodeName(const QTreeWidgetItem* ANode);

    const std::string& DesktopPath() const { return FDesktopPath; }
    const std::string& ProfilePath() const { return FProfilePath; }
    const std::string& ProfileName() const { return FProfileName; }

    // An absolute path of AValue, resolved against the process's current
    // folder, with ".", ".." and repeated "/" worked out as text.
    static std::string ExpandFolderPath(std::string_view AValue);

    // The selected node changed.
    std::function<void(TDirTreeView& ASender)> OnSelectionChanged;

private:
    void Init();
    QTreeWidgetItem* NewNode(const std::string& AName, const std::string& AFolder, bool AHasChildren);
    void NodeExpanded(QTreeWidgetItem* ANode);
    // Replaces a node's children by the subfolders of its folder; false when
    // it has none.
    bool LoadChildren(QTreeWidgetItem* ANode);
    // Matches AParts from AFrom on, the first among AFirst and its following
    // siblings, then below each match; expands and selects as it goes.
    void SelectParts(QTreeWidgetItem* AFirst, const std::vector<std::string>& AParts, std::size_t AFrom);
    std::string RootPath() const;
    std::string TopLevelFolder(const QTreeWidgetItem* ANode) const;
    QIcon IconOf(std::int32_t AIndex);

    std::unique_ptr<TSysIconsImageList> FIcons;
    bool FShowFileIcons = true;
    std::string FRoot;
    std::string FDesktopPath;
    std::string FProfilePath;
    std::string FProfileName;
    bool FLoading = false;
    std::int32_t FFolderIconIndex = -1;
    QIcon FFolderIcon;
};
