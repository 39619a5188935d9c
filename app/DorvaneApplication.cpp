/*
 * Every event goes through notify inside a try block, so an exception thrown while Qt delivers it
 * is caught and passed to ShowError, which builds the box from GetErrorBoxText and ignores any
 * failure of its own.
 */
#include "app/DorvaneApplication.h"

#include "controls/KelCodeDialogs.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/SprResGlobal.h"

namespace {
// Index in SprTable of the text of the box's single button.
constexpr std::int32_t kTextOK = 145;
} // namespace

TDorvaneApplication::TDorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TDorvaneApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        ShowError(std::current_exception());
    }
    // Reached only after a caught exception, so such an event counts as not handled.
    return false;
}

void TDorvaneApplication::ShowError(const std::exception_ptr& AError) noexcept
{
    try {
        const TErrorBoxText box = GetErrorBoxText(AError);
        ShowMessageDialog(box.Caption, box.Text, SprTable[kTextOK]);
    } catch (...) {
        // No box can be shown (out of memory): the program goes on without it.
    }
}
