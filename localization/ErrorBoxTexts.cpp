#include "localization/ErrorBoxTexts.h"

#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"

#include <system_error>

namespace {

// General texts of the UI text table.
constexpr std::int32_t kTextError = 7;             // "Error"
constexpr std::int32_t kTextRegularExpression = 86; // "Regular Expression"
constexpr std::int32_t kTextLoadingFailed = 110;    // "Loading Failed"
constexpr std::int32_t kTextProcessingFailed = 111; // "Processing Failed"
constexpr std::int32_t kTextSavingFailed = 112;     // "Saving Failed"
// The program's text: "The picture would be too large to be created: ..."
constexpr std::int32_t kTextPictureTooLarge = 944;
constexpr std::int32_t kTextAtLeast = 946; // "At least", before a size

// The system's words for an errno value (in the language of the C locale
// the application set up); empty for 0.
std::string SystemReason(int AErrorCode)
{
    return AErrorCode != 0 ? std::generic_category().message(AErrorCode) : std::string();
}

void AddLine(std::string& AText, const std::string& ALine)
{
    if (ALine.empty())
        return;
    if (!AText.empty())
        AText += '\n';
    AText += ALine;
}

std::string FileErrorText(std::int32_t AWhat, const EFileError& AError)
{
    std::string text = SprTable[AWhat];
    AddLine(text, AError.Path);
    AddLine(text, SystemReason(AError.ErrorCode));
    return text;
}

} // namespace

TErrorBoxText GetErrorBoxText(const std::exception_ptr& AError)
{
    TErrorBoxText box;
    box.Caption = SprTable[kTextError];
    try {
        if (AError)
            std::rethrow_exception(AError);
        box.Text = SprTable[kTextProcessingFailed];
    } catch (const EFileWriteError& e) {
        box.Text = FileErrorText(kTextSavingFailed, e);
    } catch (const EFileError& e) {
        // Opening and reading: the file could not be loaded.
        box.Text = FileErrorText(kTextLoadingFailed, e);
    } catch (const EImageTooLargeError& e) {
        // The size follows as data: the limits are in the text. A picture
        // refused before it was measured whole is at least that large.
        box.Text = SprTable[kTextPictureTooLarge];
        if (e.Width > 0 && e.Height > 0) {
            const std::string size = std::to_string(e.Width) + " \xC3\x97 " + std::to_string(e.Height);
            AddLine(box.Text, e.AtLeast ? SprTable[kTextAtLeast] + " " + size : size);
        }
    } catch (const EReadCanceled&) {
        box.Text = SprTable[kTextLoadingFailed];
    } catch (const ERegExError& e) {
        box.Text = SprTable[kTextProcessingFailed];
        std::string line = SprTable[kTextRegularExpression];
        if (!e.Reason.empty())
            line += ": " + e.Reason;
        AddLine(box.Text, line);
    } catch (...) {
        // Usage errors, other failures of our own and foreign exceptions: the
        // user can act on none of their texts.
        box.Text = SprTable[kTextProcessingFailed];
    }
    return box;
}
