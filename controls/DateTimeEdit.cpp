#include "controls/DateTimeEdit.h"

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"

#include <QKeyEvent>

#include <limits>

namespace {

bool IsQuote(char AChar)
{
    return AChar == '\'' || AChar == '"';
}

char LowerAscii(char AChar)
{
    return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar - 'A' + 'a') : AChar;
}

// Every field gets fixed digit places (outside quotes): a single h, n or s
// becomes two letters, and a month name (mmm, mmmm) the two-digit month,
// since a name cannot be typed into digit places.
std::string FixFieldWidths(std::string_view APattern)
{
    std::string out;
    char quote = 0;
    std::size_t i = 0;
    while (i < APattern.size()) {
        const char c = APattern[i];
        const bool quoted = InQuotes(c, quote);
        std::size_t run = 1;
        while (!quoted && i + run < APattern.size() && APattern[i + run] == c)
            ++run;
        if (!quoted && (((c == 'h' || c == 'n' || c == 's') && run == 1) || (c == 'm' && run >= 3)))
            out.append(2, c);
        else
            out.append(run, c);
        i += run;
    }
    return out;
}

void AppendMaskLiteral(std::string& AMask, char AChar)
{
    // Characters Qt reads as mask commands stand escaped.
    static constexpr std::string_view kMaskCommands = "AaNnXx90Dd#HhBb><![]{}\\;";
    if (kMaskCommands.find(AChar) != std::string_view::npos)
        AMask += '\\';
    AMask += AChar;
}

} // namespace

void DateTimeEditPatternAndMask(std::string_view AShortDateFormat, std::string_view ALongTimeFormat,
                                std::string& APattern, std::string& AMask)
{
    std::string p = std::string(AShortDateFormat) + " " + std::string(ALongTimeFormat);
    // Flags 0: the first match only, case counts.
    if (p.find("dd") == std::string::npos)
        p = ReplaceTextEx(p, "d", "dd", 0);
    if (p.find("mm") == std::string::npos)
        p = ReplaceTextEx(p, "m", "mm", 0);
    if (p.find("yyyy") == std::string::npos)
        p = ReplaceTextEx(p, "yy", "yyyy", 0);
    if (p.find("yyyy") == std::string::npos)
        p = ReplaceTextEx(p, "y", "yyyy", 0);
    for (const std::string_view letter : {"M", "D", "Y", "H", "N", "S"})
        p = ReplaceTextEx(p, letter, AsciiLowerCase(letter), 0);
    // Without a half-day marker in the text the hour field must read 0-23.
    p = FixFieldWidths(Trim(StripAMPMFromFormat(p)));
    APattern = p;

    // The formatter writes quoted text without its quotes.
    AMask.clear();
    char quote = 0;
    for (char c : p) {
        if (quote == 0 && IsQuote(c)) {
            quote = c;
            continue;
        }
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                AppendMaskLiteral(AMask, c);
            continue;
        }
        const char lower = LowerAscii(c);
        if (lower == 'd' || lower == 'h' || lower == 'm' || lower == 'n' || lower == 's' || lower == 'y')
            AMask += '9';
        else
            AppendMaskLiteral(AMask, c);
    }
    AMask += ";_";
}

TDateTimeEdit::TDateTimeEdit(QWidget* AParent)
    : QLineEdit(AParent), FDateTime(std::numeric_limits<double>::quiet_NaN()), FEditStartDateTime(FDateTime)
{
    connect(this, &QLineEdit::textEdited, this, [this] { Change(); });
    FFormat = defDefault;
    setInputMask(QStringLiteral("99.99.9999 99:99:99;_"));
    SetFormat(defDefault);
    SetDateTime(NowDateTime());
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat AValue)
{
    FFormat = AValue;
    if (AValue != defDefault)
        return;
    std::string mask;
    DateTimeEditPatternAndMask(FormatSettings.ShortDateFormat, FormatSettings.LongTimeFormat, FPattern, mask);
    // A new mask keeps only what fits it; the text is not rewritten here.
    const QString text = QLineEdit::text();
    setInputMask(ToQ(mask));
    QLineEdit::setText(text);
}

void TDateTimeEdit::SetDateTime(TDateTime AValue)
{
    // NaN compares unequal to everything, so the first write always shows.
    if (AValue == FDateTime)
        return;
    FDateTime = AValue;
    FEditStartDateTime = AValue;
    setText(ToQ(FormatDateTime(FPattern, AValue)));
}

std::string TDateTimeEdit::DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const
{
    return DateTimeToStamp14(FDateTime);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view AStamp)
{
    SetDateTime(Stamp14ToDateTime(AStamp, FDateTime));
}

bool TDateTimeEdit::UpdateDateTimeFromText()
{
    if (FFormat != defDefault)
        return false;
    // An empty digit place would let a shorter number fill the field.
    if (!hasAcceptableInput())
        return false;
    const TDateTime value = ParseDateTimeByFormat(FromQ(text()), FPattern, FDateTime);
    if (value == FDateTime)
        return false;
    FDateTime = value;
    return true;
}

void TDateTimeEdit::Change()
{
    UpdateDateTimeFromText();
    emit OnChange();
}

void TDateTimeEdit::EditingDone()
{
    UpdateDateTimeFromText();
    // The text follows every keystroke, so what counts is the value the
    // editing started with.
    if (FDateTime != FEditStartDateTime) {
        FEditStartDateTime = FDateTime;
        emit OnDateTimeChange(FDateTime);
    }
    if (!isReadOnly())
        emit OnEditingDone();
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* AEvent)
{
    // Qt reports the end of editing only for a complete text; Enter ends it
    // in every case.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
        EditingDone();
    QLineEdit::keyPressEvent(AEvent);
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusOutEvent(AEvent);
    EditingDone();
}
