/*
 * Shows folders as a tree that is filled only when needed. FillRoots or SetRoot sets up the top
 * level. Each expansion reaches NodeExpanded, and LoadChildren then replaces that node's children
 * with the subfolders listed for its NodePath. Every node keeps its caption's bytes under
 * kNameRole, and top-level nodes also keep their folder, so NodePath rebuilds a path by walking up
 * the parents. SetPath makes a path absolute, splits it into parts and has SelectParts match them
 * level by level, with each expansion loading the next level.
 */
#include "filelist/gui/DirTreeView.h"

#include "controls/KelSysIcons.h"
#include "foundation/KelFileAndDirFuncs.h"

#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <unistd.h>

namespace {

// The caption's bytes and, for top-level nodes, the folder they stand for.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

QByteArray Bytes(const std::string& AText)
{
    return QByteArray(AText.data(), static_cast<qsizetype>(AText.size()));
}

std::string WithTrailingSlash(std::string APath)
{
    if (APath.empty() || APath.back() != '/')
        APath += '/';
    return APath;
}

// Trailing slashes are dropped first: "/home/kel/" gives "kel", "/" or "///" gives "", and a name
// without "/" comes back whole.
std::string LastName(std::string APath)
{
    while (APath.size() > 1 && APath.back() == '/')
        APath.pop_back();
    if (APath == "/")
        return std::string();
    const auto slash = APath.rfind('/');
    return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

// "/" parts of a path: "/" first for an absolute path, no empty parts.
std::vector<std::string> SplitParts(std::string_view APath)
{
    std::vector<std::string> parts;
    if (!APath.empty() && APath.front() == '/')
        parts.emplace_back("/");
    std::size_t start = 0;
    // Leading, doubled and trailing slashes give empty parts, which are skipped, so "/usr//lib/"
    // gives "/", "usr", "lib". The last pass runs with start equal to the size, where find gives
    // npos.
    while (start <= APath.size()) {
        const auto end = APath.find('/', start);
        const std::string_view part = APath.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty())
            parts.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

TDirTreeView::TDirTreeView(QWidget* AParent)
    : TDirTreeView(GetSpecialFolderByKind(0), GetSpecialFolderByKind(1), AParent)
{
}

TDirTreeView::TDirTreeView(const std::string& ADesktopPath, const std::string& AProfilePath, QWidget* AParent)
    : QTreeWidget(AParent), FIcons(std::make_unique<TSysIconsImageList>()), FDesktopPath(ADesktopPath),
      FProfilePath(AProfilePath), FProfileName(LastName(AProfilePath))
{
    Init();
}

TDirTreeView::~TDirTreeView() = default;

void TDirTreeView::Init()
{
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TDirTreeView::NodeExpanded);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged(*this);
    });
}

QIcon TDirTreeView::IconOf(std::int32_t AIndex)
{
    if (AIndex < 0)
        return QIcon();
    if (AIndex == FFolderIconIndex)
        return FFolderIcon;
    return QIcon(FIcons->Image(AIndex));
}

QTreeWidgetItem* TDirTreeView::NewNode(const std::string& AName, const std::string& AFolder, bool AHasChildren)
{
    auto* node = new QTreeWidgetItem;
    // The caption is decoded from UTF-8 for display only; kNameRole keeps the raw bytes that paths
    // and matching use.
    node->setText(0, QString::fromUtf8(AName.data(), static_cast<qsizetype>(AName.size())));
    node->setData(0, kNameRole, Bytes(AName));
    if (!AFolder.empty())
        node->setData(0, kFolderRole, Bytes(AFolder));
    // An arrow shown before any children are loaded is what lets the user expand the node and
    // start the load.
    node->setChildIndicatorPolicy(AHasChildren ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicator);
    return node;
}

void TDirTreeView::FillRoots()
{
    clear();
    const auto addTop = [this](const std::string& ACaption, const std::string& AFolder) {
        QTreeWidgetItem* node = NewNode(ACaption, AFolder, true);
        if (FShowFileIcons)
            node->setIcon(0, IconOf(FIcons->GetPathIconIndex(AFolder)));
        addTopLevelItem(node);
    };
    // The desktop folder need not exist on Linux; a node for it would lead nowhere.
    if (!FDesktopPath.empty() && FolderExistsByFind(FDesktopPath))
        addTop("Desktop", FDesktopPath);
    if (!FProfilePath.empty())
        addTop(FProfileName, FProfilePath);
    // "/" is always added, with name and folder both "/"; SetPath opens paths from this node.
    addTop("/", "/");
}

void TDirTreeView::SetRoot(const std::string& AValue)
{
    // Equal values, two empty ones included, leave the tree as it is. A relative value never
    // equals the absolute FRoot, so it always rebuilds.
    if (AValue == FRoot)
        return;
    clear();
    FRoot = AValue.empty() ? std::string() : ExpandFolderPath(AValue);
    if (FRoot.empty()) {
        FillRoots();
        return;
    }
    QTreeWidgetItem* node = NewNode(AValue, FRoot, true);
    if (FShowFileIcons)
        node->setIcon(0, IconOf(FIcons->GetPathIconIndex(FRoot)));
    addTopLevelItem(node);
    // Expanding emits itemExpanded, so the root's subfolders are loaded at once.
    node->setExpanded(true);
}

void TDirTreeView::SetShowFileIcons(bool AValue)
{
    if (AValue == FShowFileIcons)
        return;
    FShowFileIcons = AValue;
    // The iterator visits collapsed nodes too. Top-level nodes take the icon of their folder, the
    // others the folder icon of their path.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (!AValue)
            node->setIcon(0, QIcon());
        else if (!node->parent())
            node->setIcon(0, IconOf(FIcons->GetPathIconIndex(TopLevelFolder(node))));
        else
            node->setIcon(0, IconOf(FIcons->GetFolderIconIndex(NodePath(node))));
    }
}

std::string TDirTreeView::NodeName(const QTreeWidgetItem* ANode)
{
    if (!ANode)
        return std::string();
    return ANode->data(0, kNameRole).toByteArray().toStdString();
}

std::string TDirTreeView::RootPath() const
{
    return FRoot.empty() ? std::string() : WithTrailingSlash(FRoot);
}

std::string TDirTreeView::TopLevelFolder(const QTreeWidgetItem* ANode) const
{
    // Under a root, the single top-level node stands for the root. Otherwise the stored folder is
    // used, or the caption when none was stored, with "/" added: "/home/kel/Desktop" becomes
    // "/home/kel/Desktop/".
    if (!FRoot.empty())
        return RootPath();
    const QVariant folder = ANode->data(0, kFolderRole);
    return WithTrailingSlash(folder.isValid() ? folder.toByteArray().toStdString() : NodeName(ANode));
}

std::string TDirTreeView::NodePath(const QTreeWidgetItem* ANode) const
{
    if (!ANode)
        return std::string();
    std::string path;
    // The path is built upwards. For "/" > "usr" > "lib", the steps give "lib", then "usr/lib",
    // then "/usr/lib". Only ancestors get a "/" after their name, so a child's path has no
    // trailing slash while a top-level node's path does.
    for (const QTreeWidgetItem* node = ANode; node; node = node->parent()) {
        if (!node->parent())
            path.insert(0, TopLevelFolder(node));
        else if (node == ANode)
            path.insert(0, NodeName(node));
        else
            path.insert(0, NodeName(node) + "/");
    }
    if (path.empty() || path.front() != '/')
        path.insert(0, RootPath());
    return path;
}

std::string TDirTreeView::Path() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? std::string() : NodePath(selected.front());
}

void TDirTreeView::NodeExpanded(QTreeWidgetItem* ANode)
{
    // Expansions that arrive while a load is under way are ignored, so one load never starts
    // another.
    if (FLoading)
        return;
    FLoading = true;
    const bool any = LoadChildren(ANode);
    // A folder without subfolders is collapsed again; LoadChildren has already removed its arrow.
    if (!any)
        ANode->setExpanded(false);
    FLoading = false;
}

bool TDirTreeView::LoadChildren(QTreeWidgetItem* ANode)
{
    // Old children are deleted on every expansion, so the disk is read again and deeper expansions
    // below this node are lost.
    const QList<QTreeWidgetItem*> old = ANode->takeChildren();
    qDeleteAll(old);
    TDirInfoRecArr folders;
    ListSubfolders(NodePath(ANode), folders);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(folders.size()));
    for (const auto& folder : folders) {
        QTreeWidgetItem* node = NewNode(folder.Name, std::string(), folder.HasChildren);
        if (FShowFileIcons) {
            const std::int32_t index = FIcons->GetFolderIconIndex(folder.Path);
            // A valid index that differs from the cached one becomes the new cache, so nodes with
            // that index share one QIcon.
            if (index != FFolderIconIndex && index >= 0) {
                FFolderIconIndex = index;
                FFolderIcon = QIcon(FIcons->Image(index));
            }
            node->setIcon(0, IconOf(index));
        }
        nodes.push_back(node);
    }
    ANode->addChildren(nodes);
    ANode->setChildIndicatorPolicy(nodes.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                   : QTreeWidgetItem::ShowIndicator);
    return !nodes.isEmpty();
}

std::string TDirTreeView::ExpandFolderPath(std::string_view AValue)
{
    std::string path(AValue);
    // A relative path is joined to the current folder. getcwd with a null buffer allocates the
    // string freed here, and "/" is used when it fails.
    if (path.empty() || path.front() != '/') {
        std::string cwd;
        if (char* here = ::getcwd(nullptr, 0)) {
            cwd = here;
            ::free(here);
        }
        path = WithTrailingSlash(cwd.empty() ? std::string("/") : cwd) + path;
    }
    std::vector<std::string> kept;
    // Dots are resolved as text, without following links: "a/../b/./c" with current folder "/home"
    // gives "/home/b/c", and ".." above "/" stays at "/".
    for (std::string& part : SplitParts(path)) {
        if (part == "/" || part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    std::string result;
    for (const auto& part : kept)
        result += "/" + part;
    return result.empty() ? std::string("/") : result;
}

void TDirTreeView::SelectParts(QTreeWidgetItem* AFirst, const std::vector<std::string>& AParts, std::size_t AFrom)
{
    QTreeWidgetItem* node = AFirst;
    for (std::size_t i = AFrom; i < AParts.size() && node; ++i) {
        QTreeWidgetItem* parent = node->parent();
        const int count = parent ? parent->childCount() : topLevelItemCount();
        // The search starts at the node's own position among its siblings, skips hidden ones and
        // compares bytes exactly.
        int index = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
        QTreeWidgetItem* match = nullptr;
        const QByteArray wanted = Bytes(AParts[i]);
        for (; index < count; ++index) {
            QTreeWidgetItem* sibling = parent ? parent->child(index) : topLevelItem(index);
            if (!sibling->isHidden() && sibling->data(0, kNameRole).toByteArray() == wanted) {
                match = sibling;
                break;
            }
        }
        if (!match)
            break;
        match->setExpanded(true);
        setCurrentItem(match);
        // The next part is looked for from the match's first visible child. When there is none,
        // the loop ends and the match stays current.
        node = nullptr;
        for (int c = 0; c < match->childCount(); ++c)
            if (!match->child(c)->isHidden()) {
                node = match->child(c);
                break;
            }
    }
}

void TDirTreeView::SetPath(const std::string& AValue)
{
    if (AValue.empty() || !FolderExistsByFind(AValue))
        return;
    const std::string full = ExpandFolderPath(AValue);
    setUpdatesEnabled(false);
    if (FRoot.empty()) {
        if (topLevelItemCount() > 0)
            SelectParts(topLevelItem(0), SplitParts(full), 0);
    } else if (topLevelItemCount() > 0) {
        QTreeWidgetItem* rootNode = topLevelItem(0);
        const std::string rootPath = RootPath();
        if (full == FRoot || full + "/" == rootPath) {
            setCurrentItem(rootNode);
        } else if (full.compare(0, rootPath.size(), rootPath) == 0) {
            // Only folders inside the root; the rest of the path is matched below its node.
            rootNode->setExpanded(true);
            // The prefix keeps the root's trailing "/", so root "/home/kel" does not take
            // "/home/kel2". The rest, e.g. "docs/a", is matched from the root's first child; paths
            // outside the root change no selection.
            if (rootNode->childCount() > 0)
                SelectParts(rootNode->child(0), SplitParts(full.substr(rootPath.size())), 0);
        }
    }
    setUpdatesEnabled(true);
    if (QTreeWidgetItem* current = currentItem())
        scrollToItem(current);
}
