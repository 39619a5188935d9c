// What the user does to the list directly: the selection, keys, clicks, the
// cell under the mouse, the pop-up menu and its actions, and files dropped in
// from other programs.

#include "filelist/gui/FileListView.h"

#include "desktop/DesktopClipboard.h"
#include "controls/KelCodeDialogs.h"
#include "desktop/DesktopFileProperties.h"
#include "desktop/DesktopOpen.h"
#include "platform/PlatformFiles.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace {

// Kinds of the pop-up menu's items; custom items are 100 + their index.
enum : int {
    // Each kind is stored on its action as a property. An action without that property reads back
    // as 0, so it counts as popSeparator. Status sub-items also use 0 for their first status, but
    // they sit in a sub-menu, which the loops over the top-level actions never walk.
    popSeparator = 0,
    popOpen = 1,
    popOpenFolder = 2,
    popRemoveAll = 3,
    popRemoveSelected = 4,
    popRemoveNotSelected = 5,
    popRemoveWithStatus = 6,
    popRemoveWithoutStatus = 7,
    popCopy = 8,
    popProperties = 9,
    popAddFiles = 10,
    popAddFolder = 11,
    popExport = 12,
    popImport = 13,
    popFilter = 14,
    popColumns = 15,
    // Custom item i of PopUpCustomItems gets kind 100 + i; for example, the item at index 2 is
    // kind 102. The default branches below subtract popCustom and check the index against
    // PopUpCustomItems before using it.
    popCustom = 100,
};

// Name of the QAction property that carries an item's kind; BuildPopUpMenu writes it and KindOf
// reads it.
const char* const kKindProperty = "dorvanePopUpKind";

int KindOf(const QAction* AAction)
{
    // toInt on an absent property yields 0, which is popSeparator.
    return AAction->property(kKindProperty).toInt();
}

// Menu captions are plain text: "&" is no mnemonic.
QString MenuCaption(const std::string& AText)
{
    // Every "&" is doubled, so "Save & Close" becomes "Save && Close". QMenu shows that as a
    // single "&" with no underlined shortcut letter.
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())).replace(QLatin1Char('&'),
                                                                                      QStringLiteral("&&"));
}

// Compares case-insensitively in ASCII, lowering only the text side, so APrefix must already be
// lowercase.
bool StartsWithNoCase(std::string_view AText, std::string_view APrefix)
{
    if (AText.size() < APrefix.size())
        return false;
    // The cast to unsigned char keeps bytes above 127 within the range std::tolower accepts.
    for (std::size_t i = 0; i < APrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(AText[i])) != APrefix[i])
            return false;
    return true;
}

} // namespace

// --- Selection ---------------------------------------------------------------------

void TFileListView::DoGetRowSelection(TBooleanArray& ARows) const
{
    // Uses the core's row count, clamped at 0, so a negative count yields an empty array instead
    // of a huge one.
    const int rows = std::max(RowCount(), 0);
    ARows.assign(static_cast<std::size_t>(rows), false);
    // By ranges: a list of every selected index is quadratic in large lists.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Each range is clipped to rows 0 to rows - 1, so a selection the model still holds beyond
        // the core's count writes nothing past the array's end.
        const int top = std::max(range.top(), 0);
        const int bottom = std::min(range.bottom(), rows - 1);
        for (int row = top; row <= bottom; ++row)
            ARows[static_cast<std::size_t>(row)] = true;
    }
}

std::int32_t TFileListView::GetFirstSelectedRow() const
{
    // Stays -1 without a selection. Every range is checked and the smallest top is kept, so ranges
    // with tops 7 and 3 give 3 whatever their order.
    int first = -1;
    const int rows = RowCount();
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.top() >= 0 && range.top() < rows && (first < 0 || range.top() < first))
            first = range.top();
    return first;
}

void TFileListView::DoSelectAll()
{
    selectAll();
}

void TFileListView::DoClearSelection()
{
    clearSelection();
}

// --- Keys and mouse ----------------------------------------------------------------

void TFileListView::keyPressEvent(QKeyEvent* AEvent)
{
    // The keypad flag is dropped, and the rest must be exactly Ctrl or exactly Meta, so
    // Ctrl+Shift+A does not select all.
    const Qt::KeyboardModifiers shift = AEvent->modifiers() & ~Qt::KeypadModifier;
    if (AEvent->key() == Qt::Key_A && (shift == Qt::ControlModifier || shift == Qt::MetaModifier)) {
        SelectAll();
        // Qt's own handling would take Meta+A for a type-ahead search and
        // select the row starting with "a" instead.
        AEvent->accept();
        return;
    }
    // Delete removes the selected entries and then still passes the key to QTableView below.
    if (AEvent->key() == Qt::Key_Delete && AllowDelKey)
        RemoveSelected();
    QTableView::keyPressEvent(AEvent);
}

void TFileListView::mousePressEvent(QMouseEvent* AEvent)
{
    // The in-place editor closes before the base handler moves the current cell.
    CloseCellEditor();
    QTableView::mousePressEvent(AEvent);
}

void TFileListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    CloseCellEditor();
    // The cell under the click only decides whether the click belongs to an editable cell. The
    // entry acted on comes from the first selected row.
    TFileListViewCellInfo cell;
    const QPoint at = AEvent->position().toPoint();
    GetCellInfoAt(at.x(), at.y(), cell);
    const std::int32_t row = GetFirstSelectedRow();
    const std::int32_t entry = GetEntryIndexOfRow(row);
    // A double-click on a cell with an edit type does not open the file, so the cell's edit can
    // take it.
    const bool editableCell = cell.Row >= 0 && cell.EditType != flvEditNone;
    if (!editableCell && OpenFileOnDoubleClick && entry >= 0) {
        const auto& item = Items()[static_cast<std::size_t>(entry)];
        // OpenPath opens nothing unless the path still exists as the same kind, folder or file.
        OpenPath(item.FilePath, item.IsFolder);
    }
    if (OnDblClickItem && entry >= 0) {
        // A copy: the handler may change the list.
        const TFileListViewItem item = Items()[static_cast<std::size_t>(entry)];
        OnDblClickItem(*this, row, entry, item.ID, item.FilePath);
    }
    // The base handler runs after the list's own handling.
    QTableView::mouseDoubleClickEvent(AEvent);
}

void TFileListView::resizeEvent(QResizeEvent* AEvent)
{
    QTableView::resizeEvent(AEvent);
    // Only widths are asked for, with no captions or structure, so auto-sized columns follow the
    // new width.
    if (ColumnAutoSize)
        UpdateColumns(false, true, false);
}

void TFileListView::scrollContentsBy(int ADX, int ADY)
{
    QTableView::scrollContentsBy(ADX, ADY);
    // Scrolling moves the cells away from an open editor, so the editor closes after the base has
    // scrolled.
    CloseCellEditor();
}

void TFileListView::GetCellInfoAt(std::int32_t AX, std::int32_t AY, TFileListViewCellInfo& AInfo) const
{
    const std::int32_t row = rowAt(AY);
    // Header columns from the left edge, shifted by the horizontal scroll.
    std::int32_t header = -1;
    // Worked example: with offset 50 and widths 100 and 80, right is 50 after column 0 and 130
    // after column 1. So AX = 60 lands in column 1, and an AX past every column leaves -1. The sum
    // is 64-bit so large widths cannot overflow.
    std::int64_t right = -std::max(horizontalHeader()->offset(), 0);
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        right += columnWidth(c);
        if (right > AX) {
            header = c;
            break;
        }
    }
    // rowAt gives -1 below the last row. That row and the header column found here go to
    // FillCellInfo through a non-const this.
    const_cast<TFileListView*>(this)->FillCellInfo(row, header, AInfo);
}

void TFileListView::SetShowFileIcons(bool AValue)
{
    ShowFileIcons = AValue;
    viewport()->update();
}

// --- Actions on the selection ------------------------------------------------------

void TFileListView::OpenPath(const std::string& APath, bool AIsFolder)
{
    TPlatformFileInfo info;
    // An empty path, a path that is gone, or a folder entry whose path now names a file (or the
    // reverse) returns without a message.
    if (APath.empty() || !PlatformGetFileInfo(APath, info) || info.Kind != (AIsFolder ? pfkFolder : pfkFile))
        return;
    if (!Opener)
        return;
    // The box may come after the list is gone: it keeps its own texts.
    const auto report = [caption = Texts.Error, intro = Texts.CannotOpenFile, ok = Texts.OK,
                         APath](const std::string& AReason) {
        ShowMessageDialog(caption, OpenFailureText(intro, APath, AReason), ok);
    };
    // A false return means nothing started; the failure is reported at once with an empty reason.
    if (!Opener(APath, report))
        report(std::string());
}

void TFileListView::OpenSelected()
{
    for (std::int32_t entry : GetSelectedEntries()) {
        const auto& item = Items()[static_cast<std::size_t>(entry)];
        OpenPath(item.FilePath, item.IsFolder);
    }
}

void TFileListView::OpenContainingFolders()
{
    // Each folder opens once: two selected files in the same folder open it one time. Entries
    // whose own path no longer exists are skipped before their folder is looked up.
    std::set<std::string> opened;
    for (std::int32_t entry : GetSelectedEntries()) {
        const auto& item = Items()[static_cast<std::size_t>(entry)];
        TPlatformFileInfo info;
        if (!PlatformGetFileInfo(item.FilePath, info))
            continue;
        const std::string folder = GetContainingFolder(entry);
        if (folder.empty() || !opened.insert(folder).second)
            continue;
        OpenPath(folder, true);
    }
}

void TFileListView::CopySelectedToClipboard()
{
    TStrArray paths;
    for (std::int32_t entry : GetSelectedEntries())
        paths.push_back(Items()[static_cast<std::size_t>(entry)].FilePath);
    // With nothing selected, the clipboard is left untouched.
    if (!paths.empty())
        CopyFilesToClipboard(paths, kDropEffectNone);
}

void TFileListView::ShowPropertiesOfSelected()
{
    // Entries whose file went away after listing are named, not passed over;
    // a long selection names its first few.
    constexpr std::size_t kNamedAtMost = 10;
    // Worked example with 12 missing entries: the first 10 are named, the 11th adds "..." once,
    // and the 12th adds nothing.
    std::string missing;
    std::size_t missingCount = 0;
    for (std::int32_t entry : GetSelectedEntries()) {
        const auto& item = Items()[static_cast<std::size_t>(entry)];
        TPlatformFileInfo info;
        if (PlatformGetFileInfo(item.FilePath, info)) {
            ShowFileProperties(item.FilePath);
        } else if (++missingCount <= kNamedAtMost) {
            missing += "\r\n" + item.FilePath;
        } else if (missingCount == kNamedAtMost + 1) {
            missing += "\r\n...";
        }
    }
    // One box after all property windows, listing the missing paths under the not-found text.
    if (missingCount > 0)
        ShowMessageDialog(Texts.Error, Texts.FileNotFound + "\r\n" + missing, Texts.OK);
}

// --- Pop-up menu -------------------------------------------------------------------

void TFileListView::SetShowStandardPopUpMenu(bool AValue)
{
    ShowStandardPopUpMenu = AValue;
    if (AValue) {
        BuildPopUpMenu();
    } else {
        // The QPointer turns null when the menu is deleted; the explicit assignment keeps the
        // state plain.
        delete FPopUpMenu.data();
        FPopUpMenu = nullptr;
    }
}

void TFileListView::BuildPopUpMenu()
{
    // A rebuild deletes the old menu first, and its actions and their connections go with it.
    delete FPopUpMenu.data();
    auto* menu = new QMenu(this);
    FPopUpMenu = menu;
    connect(menu, &QMenu::aboutToShow, this, &TFileListView::PopUpMenuAboutToShow);
    // Every item is created with empty text and its kind stored. On a click it hands itself to
    // PopUpItemClicked, which reads that kind back.
    const auto add = [this, menu](int AKind) {
        QAction* action = menu->addAction(QString());
        action->setProperty(kKindProperty, AKind);
        connect(action, &QAction::triggered, this, [this, action] { PopUpItemClicked(action); });
    };
    const auto separator = [menu] { menu->addSeparator()->setProperty(kKindProperty, popSeparator); };
    // Adds, in list order, the custom items of one group; each gets kind 100 plus its index in
    // PopUpCustomItems.
    const auto customs = [&](std::int32_t AGroup) {
        for (std::size_t i = 0; i < PopUpCustomItems.size(); ++i)
            if (PopUpCustomItems[i].Group == AGroup)
                add(popCustom + static_cast<int>(i));
    };
    // The sub-menu's own action carries the menu kind, and each sub-item carries its status index
    // s, which goes straight to RemoveByStatus. The two sub-menus differ only in AEqual.
    const auto statusMenu = [this, menu](int AKind, bool AEqual) {
        auto* sub = menu->addMenu(QString());
        sub->menuAction()->setProperty(kKindProperty, AKind);
        for (int s = 0; s < static_cast<int>(Texts.StatusTexts.size()); ++s) {
            QAction* action = sub->addAction(QString());
            action->setProperty(kKindProperty, s);
            connect(action, &QAction::triggered, this, [this, s, AEqual] { RemoveByStatus(s, AEqual); });
        }
    };
    // Group 0 custom items come first; group 1 items come last, behind a separator only when at
    // least one exists.
    customs(0);
    add(popOpen);
    separator();
    add(popAddFiles);
    add(popAddFolder);
    separator();
    add(popRemoveSelected);
    add(popRemoveNotSelected);
    statusMenu(popRemoveWithStatus, true);
    statusMenu(popRemoveWithoutStatus, false);
    add(popRemoveAll);
    separator();
    add(popImport);
    add(popExport);
    separator();
    add(popCopy);
    add(popOpenFolder);
    separator();
    add(popProperties);
    add(popFilter);
    add(popColumns);
    if (std::any_of(PopUpCustomItems.begin(), PopUpCustomItems.end(),
                    [](const TFileListViewPopUpCustomItemRec& AItem) { return AItem.Group == 1; })) {
        separator();
        customs(1);
    }
    // Captions are filled last, because every action was created with empty text.
    SetPopUpMenuCaptions();
}

void TFileListView::SetPopUpMenuCaptions()
{
    if (!FPopUpMenu)
        return;
    // The dots mark items that lead on to a dialog or another step.
    const std::string dots = "...";
    for (QAction* action : FPopUpMenu->actions()) {
        const int kind = KindOf(action);
        std::string caption;
        switch (kind) {
        // Separators keep no text; the status sub-menus are found through their menu action's
        // kind.
        case popSeparator: continue;
        case popOpen: caption = Texts.PopUpOpen + dots; break;
        case popOpenFolder: caption = Texts.PopUpOpenFolder; break;
        case popRemoveAll: caption = Texts.PopUpRemoveAll; break;
        case popRemoveSelected: caption = Texts.PopUpRemoveSelected; break;
        case popRemoveNotSelected: caption = Texts.PopUpRemoveNotSelected; break;
        case popRemoveWithStatus: caption = Texts.PopUpRemoveWithStatus; break;
        case popRemoveWithoutStatus: caption = Texts.PopUpRemoveWithoutStatus; break;
        case popCopy: caption = Texts.PopUpCopy; break;
        case popProperties: caption = Texts.PopUpProperties + dots; break;
        case popAddFiles: caption = Texts.AddFiles + dots; break;
        case popAddFolder: caption = Texts.SearchFolder + dots; break;
        case popExport: caption = Texts.PopUpExport + dots; break;
        case popImport: caption = Texts.PopUpImport + dots; break;
        case popFilter: caption = Texts.Filter + dots; break;
        case popColumns: caption = Texts.PopUpColumns + dots; break;
        default: {
            const auto index = static_cast<std::size_t>(kind - popCustom);
            if (kind >= popCustom && index < PopUpCustomItems.size())
                caption = PopUpCustomItems[index].Caption;
            break;
        }
        }
        action->setText(MenuCaption(caption));
        if ((kind == popRemoveWithStatus || kind == popRemoveWithoutStatus) && action->menu()) {
            const QList<QAction*> subItems = action->menu()->actions();
            // Sub-item captions are set only while the sub-menu still has one item per status
            // text. If StatusTexts changed size, the menu must be rebuilt.
            if (static_cast<std::size_t>(subItems.size()) == Texts.StatusTexts.size())
                for (qsizetype s = 0; s < subItems.size(); ++s)
                    subItems[s]->setText(MenuCaption(Texts.StatusTexts[static_cast<std::size_t>(s)]));
        }
    }
}

void TFileListView::PopUpMenuAboutToShow()
{
    if (!FPopUpMenu)
        return;
    const bool hasEntries = GetItemCount() > 0;
    const bool hasSelection = HasSelection();
    const bool statusShown = IsColumnKindShown(flvColStatus);
    // Records which statuses 0 to 9 occur among the entries, for the status sub-menus. Statuses
    // outside that range are not counted.
    std::array<bool, 10> present{};
    if (hasEntries && statusShown)
        for (const auto& item : Items())
            if (item.Status >= 0 && item.Status < static_cast<std::int32_t>(present.size()))
                present[static_cast<std::size_t>(item.Status)] = true;

    // No separator first, last or twice in a row.
    bool nothingSinceSeparator = true;
    // Separators met since the last visible item are collected; a following visible item clears
    // the list, and any left at the end are hidden.
    std::vector<QAction*> pendingSeparators;
    for (QAction* action : FPopUpMenu->actions()) {
        const int kind = KindOf(action);
        if (action->isSeparator()) {
            // A separator with nothing visible above it since the start or since the last
            // separator is hidden. For example, if Open, Add files and Add folder are all hidden,
            // both separators around them stay hidden.
            action->setVisible(!nothingSinceSeparator);
            nothingSinceSeparator = true;
            pendingSeparators.push_back(action);
            continue;
        }
        bool visible = true;
        switch (kind) {
        case popOpen: visible = ShowPopUpMenuOpenFile && hasSelection; break;
        case popOpenFolder:
        case popRemoveSelected:
        case popRemoveNotSelected:
        case popCopy:
        case popProperties: visible = hasSelection; break;
        case popRemoveAll: visible = hasEntries; break;
        case popRemoveWithStatus:
        case popRemoveWithoutStatus: visible = hasEntries && statusShown; break;
        case popAddFiles:
        case popAddFolder:
        case popFilter: visible = ShowPopUpMenuFileAddingOptions; break;
        case popExport: visible = AllowFileListExport && hasEntries; break;
        case popImport: visible = AllowFileListImport; break;
        case popColumns: visible = AllowColumnCustomization; break;
        default: {
            const auto index = static_cast<std::size_t>(kind - popCustom);
            if (kind >= popCustom && index < PopUpCustomItems.size()) {
                const auto& custom = PopUpCustomItems[index];
                // NeedsSelection is checked before NeedsItems; a custom item needing neither is
                // always shown.
                visible = custom.NeedsSelection ? hasSelection : custom.NeedsItems ? hasEntries : true;
            }
            break;
        }
        }
        action->setVisible(visible);
        if (visible) {
            nothingSinceSeparator = false;
            pendingSeparators.clear();
        }
        // Sub-items are shown only for statuses some entry has. When the sub-menu itself is
        // hidden, the sub-items are left as they were.
        if ((kind == popRemoveWithStatus || kind == popRemoveWithoutStatus) && hasEntries && statusShown &&
            action->menu()) {
            const QList<QAction*> subItems = action->menu()->actions();
            if (static_cast<std::size_t>(subItems.size()) == Texts.StatusTexts.size())
                for (qsizetype s = 0; s < subItems.size(); ++s)
                    subItems[s]->setVisible(present[static_cast<std::size_t>(s)]);
        }
    }
    if (nothingSinceSeparator)
        for (QAction* separator : pendingSeparators)
            separator->setVisible(false);
}

void TFileListView::PopUpItemClicked(QAction* AAction)
{
    const int kind = KindOf(AAction);
    switch (kind) {
    case popOpen: OpenSelected(); break;
    case popOpenFolder: OpenContainingFolders(); break;
    case popRemoveAll: RemoveAll(); break;
    case popRemoveSelected: RemoveSelected(); break;
    case popRemoveNotSelected: RemoveNotSelected(); break;
    case popCopy: CopySelectedToClipboard(); break;
    case popProperties: ShowPropertiesOfSelected(); break;
    case popAddFiles: ShowAddFilesDialog(); break;
    case popAddFolder: ShowAddFolderDialog(); break;
    case popExport: ShowExportFileListDialog(); break;
    case popImport: ShowImportFileListDialog(); break;
    case popFilter: ShowFilterOptionsDialog(); break;
    case popColumns: ShowColumnsDialog(); break;
    default: {
        const auto index = static_cast<std::size_t>(kind - popCustom);
        // Without a handler, or for an unknown kind, a click does nothing.
        if (kind < popCustom || index >= PopUpCustomItems.size() || !OnPopUpClick)
            break;
        const std::int32_t id = PopUpCustomItems[index].ID;
        std::string fileName;
        // These starting values match the -1, -1, 0, "" that OnPopUpClick documents for no
        // selection.
        std::int32_t entryID = 0, entry = -1, row = -1;
        if (GetSelectedItemInfo(fileName, entryID, entry, row))
            OnPopUpClick(AAction, id, row, entry, entryID, fileName);
        else
            OnPopUpClick(AAction, id, -1, -1, 0, std::string());
        break;
    }
    }
}

void TFileListView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    // With a menu, Qt's default context menu handling is skipped.
    if (FPopUpMenu) {
        FPopUpMenu->popup(AEvent->globalPos());
        AEvent->accept();
        return;
    }
    QTableView::contextMenuEvent(AEvent);
}

// --- Files from other programs -----------------------------------------------------

TStrArray TFileListView::PathsFromUriList(const QByteArray& AUriList)
{
    TStrArray paths;
    // Lines are split on "\n" and a trailing "\r" is trimmed, so both CRLF and LF lists are read.
    // A last line without a newline is still taken.
    std::string_view rest(AUriList.constData(), static_cast<std::size_t>(AUriList.size()));
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Comments, and URLs that are not files, are left out.
        if (line.empty() || line.front() == '#' || !StartsWithNoCase(line, "file:"))
            continue;
        // Drops the five characters of "file:".
        line.remove_prefix(5);
        if (line.substr(0, 2) == "//") {
            line.remove_prefix(2);
            const auto slash = line.find('/');
            if (slash == std::string_view::npos)
                continue;
            const std::string_view host = line.substr(0, slash);
            // The size check means only exactly "localhost", in any case, counts as this machine;
            // "localhostx" is rejected.
            if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
                continue; // a file on another machine
            line.remove_prefix(slash);
        }
        // A query or fragment is cut off; a "?" or "#" inside a file name arrives percent-encoded
        // and is kept.
        line = line.substr(0, line.find_first_of("?#"));
        // Only absolute paths remain; what is left after the scheme and host must start with "/".
        if (line.empty() || line.front() != '/')
            continue;
        // Byte for byte: a name that is not UTF-8 comes back as it was.
        std::string path = QByteArray::fromPercentEncoding(
                               QByteArray(line.data(), static_cast<qsizetype>(line.size())))
                               .toStdString();
        // Percent escapes are decoded to raw bytes, so "a%20b" gives "a b".
        paths.push_back(std::move(path));
    }
    return paths;
}
