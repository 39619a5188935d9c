/*
 * Checks TDateTimeEdit, a masked text field for a date and time built from the global
 * FormatSettings short date and long time formats. Each test installs its formats through
 * TFormatSettingsScope before making an edit, and the previous global comes back when the scope
 * ends. The tests cover how the pattern and input mask are derived and the compact year-to-second
 * setters. They also cover the split between OnChange, raised for each text edit, and
 * OnDateTimeChange, raised only when editing ends with a new value.
 */
#include "controls/DateTimeEdit.h"
#include "controls/KelTextMeasurer.h"
#include "foundation/KelFormatSettings.h"
#include "tests/DateTimeTestSupport.h"

#include <QFocusEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// FormatSettings as the program fills them at start-up, from a given locale.
TFormatSettings SettingsOf(const QLocale& ALocale)
{
    // Starting from the defaults keeps every field except the two formats at its usual value. Qt's
    // patterns are converted into the program's own letters.
    TFormatSettings settings = DefaultFormatSettings();
    settings.ShortDateFormat = TranslateQtDatePattern(FromQ(ALocale.dateFormat(QLocale::ShortFormat)));
    settings.LongTimeFormat = TranslateQtDatePattern(FromQ(ALocale.timeFormat(QLocale::LongFormat)));
    return settings;
}

class TFormatSettingsScope {
public:
    // FSaved copies the global before it is overwritten, and the destructor puts it back even when
    // a test returns early.
    explicit TFormatSettingsScope(const TFormatSettings& ASettings) : FSaved(FormatSettings)
    {
        FormatSettings = ASettings;
    }
    ~TFormatSettingsScope() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

TFormatSettings GermanSettings()
{
    TFormatSettings settings = DefaultFormatSettings();
    // These are written in the program's letters directly (mm for the month, nn for minutes), so
    // the tests do not depend on installed locale data.
    settings.ShortDateFormat = "dd.mm.yyyy";
    settings.LongTimeFormat = "hh:nn:ss";
    return settings;
}

} // namespace

TEST(DateTimeEdit, PatternAndMaskFromTheLocale)
{
    struct Case {
        const char* Name;
        TFormatSettings Settings;
        const char* Pattern;
        const char* Mask;
    };
    TFormatSettings raw = DefaultFormatSettings();
    raw.ShortDateFormat = "dd.MM.yyyy";
    raw.LongTimeFormat = "hh:nn:ss";
    TFormatSettings halfDay = DefaultFormatSettings();
    halfDay.ShortDateFormat = "d/m/yy";
    halfDay.LongTimeFormat = "h:nn a/p";
    TFormatSettings quoted = DefaultFormatSettings();
    quoted.ShortDateFormat = "yyyy-mm-dd";
    quoted.LongTimeFormat = "hh'h'nn";
    const Case cases[] = {
        {"de_DE", SettingsOf(QLocale(QStringLiteral("de_DE"))), "dd.mm.yyyy hh:nn:ss", "99.99.9999 99:99:99;_"},
        // 12-hour clock: the marker goes and the hour gets two places.
        {"en_US", SettingsOf(QLocale(QStringLiteral("en_US"))), "mm/dd/yyyy hh:nn:ss", "99/99/9999 99:99:99;_"},
        // The locale's words stand before the hour.
        {"ko_KR", SettingsOf(QLocale(QStringLiteral("ko_KR"))), "yyyy. mm. dd. hh\xEC\x8B\x9C nn\xEB\xB6\x84 ss\xEC\xB4\x88",
         "9999. 99. 99. 99\xEC\x8B\x9C 99\xEB\xB6\x84 99\xEC\xB4\x88;_"},
        {"ja_JP", SettingsOf(QLocale(QStringLiteral("ja_JP"))), "yyyy/mm/dd hh\xE6\x99\x82nn\xE5\x88\x86ss\xE7\xA7\x92",
         "9999/99/99 99\xE6\x99\x82" "99\xE5\x88\x86" "99\xE7\xA7\x92;_"},
        // The C locale names the month: its number takes the place.
        {"C", SettingsOf(QLocale::c()), "dd mm yyyy hh:nn:ss", "99 99 9999 99:99:99;_"},
        // Only the first upper-case letter of a kind is lowered.
        {"raw letters", raw, "dd.mM.yyyy hh:nn:ss", "99.99.9999 99:99:99;_"},
        {"a/p", halfDay, "dd/mm/yyyy hh:nn", "99/99/9999 99:99;_"},
        // A quoted "h" is text, and a mask command, so it stands escaped.
        {"quoted", quoted, "yyyy-mm-dd hh'h'nn", "9999-99-99 99\\h99;_"},
    };
    // 19 h: the hour needs two places and a 24-hour clock.
    const TDateTime sample = MakeDate(2021, 2, 1, 19, 5, 0);
    // Each case is checked twice: first the derived strings, then a real edit built under those
    // settings.
    for (const Case& c : cases) {
        std::string pattern, mask;
        // The pattern joins the date and time formats with a space. The mask has a '9' for each
        // digit place, literal separators, and ";_", so unfilled places show as '_'.
        DateTimeEditPatternAndMask(c.Settings.ShortDateFormat, c.Settings.LongTimeFormat, pattern, mask);
        EXPECT_EQ(pattern, c.Pattern) << c.Name;
        EXPECT_EQ(mask, c.Mask) << c.Name;
        // The formatted text fills the mask exactly and reads back.
        TFormatSettingsScope scope(c.Settings);
        TDateTimeEdit edit;
        edit.SetDateTime(sample);
        EXPECT_TRUE(edit.hasAcceptableInput()) << c.Name << ": " << FromQ(edit.text());
        EXPECT_EQ(FromQ(edit.text()), FormatDateTime(pattern, sample)) << c.Name;
        // Reading the formatted text back must give no new value: the call returns false and
        // DateTime stays at the sample.
        EXPECT_FALSE(edit.UpdateDateTimeFromText()) << c.Name;
        EXPECT_EQ(edit.DateTime(), sample) << c.Name;
    }
}

TEST(DateTimeEdit, NewEditShowsNowAndSameValueKeepsTheText)
{
    TFormatSettingsScope scope(GermanSettings());
    const TDateTime before = NowDateTime();
    TDateTimeEdit edit;
    // A new edit starts at the current time, bracketed by two NowDateTime reads.
    EXPECT_GE(edit.DateTime(), before);
    EXPECT_LE(edit.DateTime(), NowDateTime());
    EXPECT_EQ(edit.Pattern(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(FromQ(edit.text()), FormatDateTime("dd.mm.yyyy hh:nn:ss", edit.DateTime()));

    edit.SetDateTime(MakeDate(2020, 11, 3, 14, 15, 16));
    // This changes the text behind the edit's back. Setting the value it already holds does not
    // rewrite the text.
    edit.setText(QStringLiteral("01.01.2000 00:00:00"));
    edit.SetDateTime(MakeDate(2020, 11, 3, 14, 15, 16));
    EXPECT_EQ(FromQ(edit.text()), "01.01.2000 00:00:00");
}

TEST(DateTimeEdit, Stamps)
{
    TFormatSettingsScope scope(GermanSettings());
    TDateTimeEdit edit;
    QSignalSpy changes(&edit, &TDateTimeEdit::OnChange);
    QSignalSpy dateChanges(&edit, &TDateTimeEdit::OnDateTimeChange);
    // The stamp is year, month, day, hour, minute and second as 14 digits.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20201103141516");
    EXPECT_EQ(edit.DateTime(), MakeDate(2020, 11, 3, 14, 15, 16));
    EXPECT_EQ(FromQ(edit.text()), "03.11.2020 14:15:16");
    // Completed with zeros on the right.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("2021020109");
    EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 1, 9, 0, 0));
    // A non-digit, a 15th digit, month 13, hour 25 and the empty string are all refused, and the
    // value stays.
    for (const char* refused : {"2020110314151x", "202011031415160", "20201303141516", "20201103251516", ""}) {
        edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(refused);
        EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 1, 9, 0, 0)) << refused;
    }
    edit.SetDateTime(MakeDate(2021, 2, 1, 9, 5, 0));
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20210201090500");
    // Neither the stamp setter nor SetDateTime raises OnChange or OnDateTimeChange.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(dateChanges.count(), 0);
}

TEST(DateTimeEdit, TypingFollowsAtTheLastDigitAndReportsAtTheEnd)
{
    TFormatSettingsScope scope(GermanSettings());
    TDateTimeEdit edit;
    const TDateTime start = MakeDate(2020, 11, 3, 14, 15, 16);
    edit.SetDateTime(start);
    QSignalSpy changes(&edit, &TDateTimeEdit::OnChange);
    QSignalSpy dateChanges(&edit, &TDateTimeEdit::OnDateTimeChange);
    QSignalSpy done(&edit, &TDateTimeEdit::OnEditingDone);

    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    // With everything deleted, the mask shows only blanks and the value is still the start.
    EXPECT_EQ(FromQ(edit.displayText()), "__.__.____ __:__:__");
    EXPECT_EQ(edit.DateTime(), start);
    edit.setCursorPosition(0);
    const std::string digits = "01022021090500";
    // The first 13 digits leave the value untouched, because the text stays incomplete until the
    // last place is filled.
    for (std::size_t i = 0; i + 1 < digits.size(); ++i) {
        QTest::keyClicks(&edit, QString(QChar(digits[i])));
        EXPECT_EQ(edit.DateTime(), start) << "after digit " << i + 1;
    }
    QTest::keyClicks(&edit, QString(QChar(digits.back())));
    EXPECT_EQ(FromQ(edit.text()), "01.02.2021 09:05:00");
    EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 1, 9, 5, 0));
    // That is 15 OnChange signals: one for the delete plus one per digit. OnDateTimeChange waits
    // for editing to end.
    EXPECT_EQ(changes.count(), 15);
    EXPECT_EQ(dateChanges.count(), 0);

    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(dateChanges.count(), 1);
    // The signal's first argument carries the new TDateTime as a double.
    EXPECT_EQ(dateChanges.at(0).at(0).toDouble(), MakeDate(2021, 2, 1, 9, 5, 0));
    EXPECT_EQ(done.count(), 1);
    // Leaving the field afterwards reports no second change.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(dateChanges.count(), 1);
    // Leaving the field ends editing again, so OnEditingDone reaches 2. The value was already
    // reported, so no second OnDateTimeChange follows.
    EXPECT_EQ(done.count(), 2);

    // Changed and changed back before the end: no new value.
    edit.setCursorPosition(0);
    // Typing over the first place turns day 01 into 21. The text is complete, so the value follows
    // at once.
    QTest::keyClicks(&edit, QStringLiteral("2"));
    EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 21, 9, 5, 0));
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("0"));
    QApplication::sendEvent(&edit, &focusOut);
    // The day is back to 01 before leaving, which equals the value last reported, so no
    // OnDateTimeChange fires.
    EXPECT_EQ(dateChanges.count(), 1);

    // An incomplete text ends the editing too, without a value.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, QStringLiteral("05"));
    QTest::keyClick(&edit, Qt::Key_Enter);
    // Enter on the incomplete text ends editing, bringing OnEditingDone to 4 after the earlier
    // focus-out made 3. It reports nothing and keeps the value.
    EXPECT_EQ(done.count(), 4);
    EXPECT_EQ(dateChanges.count(), 1);
    EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 1, 9, 5, 0));
    // A typed invalid date (31 February) keeps the last value.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, QStringLiteral("31022021090500"));
    // The mask only requires every place to be filled, so "31.02.2021" is acceptable input. The
    // date itself is invalid, and the value stays.
    EXPECT_TRUE(edit.hasAcceptableInput());
    EXPECT_EQ(edit.DateTime(), MakeDate(2021, 2, 1, 9, 5, 0));
}
