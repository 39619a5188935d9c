/*
 * Edits a copy of the file list's column set. SetColumns turns each visibility entry into a row
 * with caption and category taken from the list. Execute builds the window once and fills its
 * check-box list view from those rows. GetColumns reads the order and check states back from the
 * view, and ResetClick loads the list's defaults through SetColumns. The caller applies the
 * result.
 */
#include "filelist/gui/KelFileListViewColumnsDialog.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"
#include "controls/VirtualListView.h"
#include "filelist/FileListViewCore.h"
#include "filelist/gui/FileListDialogRunner.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListViewCore& AList) : FList(AList) {}

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() = default;

void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray& AVisInfo)
{
    // Rows are rebuilt from scratch, so entries from an earlier call or a reset do not linger.
    FRows.clear();
    const auto& infos = FList.ColumnInfos();
    for (const auto& element : AVisInfo) {
        TFileListViewColumnsDialogColInfoRec row;
        row.Index = element.Index;
        row.Visible = element.Visible;
        // An index the list does not know keeps its place with empty texts.
        if (element.Index >= 0 && static_cast<std::size_t>(element.Index) < infos.size()) {
            const auto& info = infos[static_cast<std::size_t>(element.Index)];
            row.ColumnType = info.ColumnType;
            row.Caption = info.Caption;
            // The list fills Title from the column's kind; it shows in the view's second column.
            FList.GetColumnTypeTitle(info.ColumnType, row.Title);
        }
        FRows.push_back(std::move(row));
    }
    // Before the window exists the rows only wait; Execute fills the view from them when it builds
    // the window.
    if (FWindow)
        FillColumnList();
}

int TFileListViewColumnsDialog::Execute()
{
    // Only the first call builds and fills the view. A later Execute shows it as the user left it,
    // with reordered rows and changed checks, unless SetColumns or Reset refilled it in between.
    if (!FWindow) {
        BuildWindow();
        FillColumnList();
    }
    // Focus returns to OK each time the window is run.
    OkButton->setFocus();
    return RunFileListDialog(*FWindow);
}

void TFileListViewColumnsDialog::GetColumns(TFileListViewColumnVisInfoArray& AVisInfo) const
{
    AVisInfo.clear();
    // Without a view the rows are the only state, so they are returned as set.
    if (!ColumnList) {
        for (const auto& row : FRows)
            AVisInfo.push_back({row.Index, row.Visible});
        return;
    }
    // Walks the displayed rows top to bottom, so the returned order is the order the view shows
    // now. ItemIndexOfRow maps a shown row back to its item, and a negative result is skipped.
    for (std::int32_t row = 0; row < ColumnList->RowCount(); ++row) {
        const std::int32_t index = ColumnList->ItemIndexOfRow(row);
        if (index < 0)
            continue;
        // The item's ID goes out as the column index and Checked as its visibility.
        const auto& item = ColumnList->Items()[static_cast<std::size_t>(index)];
        AVisInfo.push_back({item.ID, item.Checked});
    }
}

void TFileListViewColumnsDialog::ResetClick()
{
    TFileListViewColumnVisInfoArray defaults;
    // The defaults go through SetColumns, so an open window's view is refilled at once while the
    // window stays open. Cancel still discards them.
    FList.GetDefaultColumnVisInfo(defaults);
    SetColumns(defaults);
}

void TFileListViewColumnsDialog::BuildWindow()
{
    FWindow = std::make_unique<QDialog>(nullptr, kFileListDialogFlags);
    QDialog* window = FWindow.get();
    window->setWindowTitle(ToQ(StrColumns));
    window->resize(480, 430);
    window->setMinimumSize(350, 350);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(10, 10, 10, 0);
    ColumnList = new TVirtualListView;
    ColumnList->SetCheckboxes(true);
    ColumnList->CheckboxViaRow = false;
    ColumnList->AddColumn(vlvColCustomStr, 0, StrColumn, 190, 0);
    ColumnList->AddColumn(vlvColCustomStr, 1, StrCategory, 190, 1);
    content->addWidget(ColumnList);
    outer->addLayout(content, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(6);
    OkButton = NewDialogButton(StrOk, 75);
    OkButton->setDefault(true);
    CancelButton = NewDialogButton(StrCancel, 75);
    // Cancel and Reset are not auto-default, so Enter stays with OK even when one of them has
    // focus.
    CancelButton->setAutoDefault(false);
    ResetButton = NewDialogButton(StrReset, 75);
    ResetButton->setAutoDefault(false);
    ResetButton->setToolTip(ToQ(StrResetToDefault));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(ResetButton);
    outer->addLayout(buttons);
    // OK and Cancel end the modal run with the result that Execute returns. Reset only refills the
    // view and leaves the window open.
    QObject::connect(OkButton, &QPushButton::clicked, window, [window] { window->done(mrOK); });
    QObject::connect(CancelButton, &QPushButton::clicked, window, [window] { window->done(mrCancel); });
    QObject::connect(ResetButton, &QPushButton::clicked, window, [this] { ResetClick(); });
}

void TFileListViewColumnsDialog::FillColumnList()
{
    ColumnList->BeginUpdate();
    // The items are cleared first, so a refill replaces the items instead of appending, and the
    // new items follow FRows in order.
    ColumnList->ClearItems();
    for (const auto& row : FRows)
        ColumnList->AddItem(row.Visible, row.Index, row.Caption, row.Title);
    ColumnList->EndUpdate();
}
