/*
 * Builds a message box with a Critical or Information icon by kind and one OK button, then hands
 * it to the runner set by SetShellMessageRunner, or runs its modal loop while no runner is set.
 */
#include "shell/ShellMessageBoxes.h"

#include "controls/KelTextMeasurer.h"
#include "localization/SprResGlobal.h"

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>

namespace {

TShellMessageRunner& Runner()
{
    static TShellMessageRunner runner;
    return runner;
}

} // namespace

TShellMessageRunner SetShellMessageRunner(TShellMessageRunner ARunner)
{
    // Moving out of the stored runner leaves it empty before the new one goes in, so passing an
    // empty runner brings back exec().
    TShellMessageRunner previous = std::move(Runner());
    Runner() = std::move(ARunner);
    return previous;
}

void ShowShellMessage(std::string_view ACaption, std::string_view AText, TShellMessageKind AKind)
{
    QMessageBox box(AKind == smkError ? QMessageBox::Critical : QMessageBox::Information, ToQ(ACaption),
                    ToQ(AText), QMessageBox::Ok, QApplication::activeWindow());
    if (QAbstractButton* ok = box.button(QMessageBox::Ok); ok && !SprTable[145].empty())
        ok->setText(ToQ(SprTable[145]));
    if (Runner())
        Runner()(box);
    else
        box.exec();
}
