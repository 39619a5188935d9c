// TDateTimeEdit: one date with time of day, typed into a fixed mask of digit
// places laid out by the user's short date and long time formats. The value
// is a TDateTime, also readable and writable as a 14-digit stamp, the form
// the option panel stores. GUI thread only.
#pragma once

#include "foundation/KelDateTime.h"

#include <QLineEdit>

#include <cstdint>
#include <string>
#include <string_view>

enum TDateTimeEditFormat : std::int32_t {
    defDefault = 0, // the text follows FormatSettings
};

// The pattern (the program's date letters) and the Qt input mask for a short
// date format and a long time format. Every field gets fixed digit places:
// two for day, month, hour, minute and second, four for the year (a month
// name becomes the month's number); AM/PM markers go, so the clock has 24
// hours.
void DateTimeEditPatternAndMask(std::string_view AShortDateFormat, std::string_view ALongTimeFormat,
                                std::string& APattern, std::string& AMask);

class TDateTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    // Shows the current date and time.
    explicit TDateTimeEdit(QWidget* AParent = nullptr);

    TDateTimeEditFormat Format() const { return FFormat; }
    // Rebuilds pattern and mask from FormatSettings; the text is not
    // rewritten.
    void SetFormat(TDateTimeEditFormat AValue);
    const std::string& Pattern() const { return FPattern; }

    // Follows every complete, valid text.
    TDateTime DateTime() const { return FDateTime; }
    // Shows the value; the current value does nothing. No event.
    void SetDateTime(TDateTime AValue);
    // "yyyymmddhhnnss".
    std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
    // Shorter stamps are completed with zeros; a stamp that is no date and
    // time leaves the value.
    void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view AStamp);

    // Reads the text into DateTime when it is complete and valid; whether
    // DateTime changed.
    bool UpdateDateTimeFromText();
    // The end of editing (Enter, leaving the field): OnDateTimeChange when the
    // value differs from the one the editing started with, then
    // OnEditingDone.
    void EditingDone();

signals:
    // Every change of the text by the user.
    void OnChange();
    void OnDateTimeChange(TDateTime ADateTime);
    void OnEditingDone();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void Change();

    TDateTimeEditFormat FFormat = defDefault;
    TDateTime FDateTime;
    // The value editing started from: the last reported or written one.
    TDateTime FEditStartDateTime;
    std::string FPattern;
};
