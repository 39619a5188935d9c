/*
 * Runs dialogs through one replaceable function kept in a static, which is exec by default.
 * SetFileListDialogRunner swaps it and returns the old one. RunFileListDialog turns every result
 * except mrOK into mrCancel.
 */
#include "filelist/gui/FileListDialogRunner.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"

#include <QLabel>
#include <QPushButton>

namespace {

int RunModally(QDialog& ADialog)
{
    return ADialog.exec();
}

TFileListDialogRunner& Runner()
{
    // Created on first use, so it exists before any runner is swapped in.
    static TFileListDialogRunner runner = RunModally;
    return runner;
}

} // namespace

TFileListDialogRunner SetFileListDialogRunner(TFileListDialogRunner ARunner)
{
    TFileListDialogRunner previous = std::move(Runner());
    // An empty runner restores exec, so Runner never holds an empty function.
    Runner() = ARunner ? std::move(ARunner) : TFileListDialogRunner(RunModally);
    return previous;
}

int RunFileListDialog(QDialog& ADialog)
{
    // The buttons close with done(mrOK) or done(mrCancel); reject() gives
    // QDialog::Rejected (0), which is the cancel result too.
    const int result = Runner()(ADialog);
    return result == mrOK ? mrOK : mrCancel;
}

QPushButton* NewDialogButton(std::string_view ACaption, int AMinWidth)
{
    auto* button = new QPushButton(ToQ(ACaption));
    button->setMinimumWidth(AMinWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QLabel* NewDialogHeading(std::string_view ACaption)
{
    auto* label = new QLabel(ToQ(ACaption));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}
