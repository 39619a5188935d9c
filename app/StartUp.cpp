/*
 * Fits start-up state to the user and the chosen language. FillFormatSettingsFromLocale copies
 * separators, translated date and time patterns, AM/PM texts and month and day names from a
 * QLocale into the global FormatSettings. InstallQtTranslations chains LanguageHookWithQt onto
 * LanguageChangeHook, so each language switch also runs SwitchQtTranslations, which replaces the
 * single QTranslator kept in a file-level static.
 */
#include "app/StartUp.h"

#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include "localization/SprConsts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Runs before Qt's texts are switched, so the program's own texts change first.
TLanguageChangeHook PreviousLanguageHook = nullptr;
// Installed in the application object; this module deletes it when it is replaced.
QTranslator* QtTranslator = nullptr;

// Qt's catalogue names the languages by locale; Serbian has no catalogue.
const char* QtCatalogueLocale(std::int32_t ALanguageNumber)
{
    // Any number not listed, 0 and 11 among them, yields null, and Qt's built-in English texts
    // stay.
    switch (ALanguageNumber) {
    case 1: return "de";
    case 2: return "da";
    case 3: return "pt_BR";
    case 4: return "es";
    case 5: return "zh_CN";
    case 6: return "fr";
    case 7: return "ru";
    case 8: return "nl";
    case 9: return "it";
    case 10: return "ja";
    case 12: return "pl";
    default: return nullptr;
    }
}

void LanguageHookWithQt(std::int32_t ALanguageNumber)
{
    if (PreviousLanguageHook)
        PreviousLanguageHook(ALanguageNumber);
    SwitchQtTranslations(ALanguageNumber);
}

} // namespace

void InstallQtTranslations()
{
    // Without this guard a second call would store LanguageHookWithQt as its own previous hook,
    // and every switch would recurse without end.
    if (LanguageChangeHook == &LanguageHookWithQt)
        return;
    PreviousLanguageHook = LanguageChangeHook;
    LanguageChangeHook = &LanguageHookWithQt;
}

void SwitchQtTranslations(std::int32_t ALanguageNumber)
{
    if (!QCoreApplication::instance())
        return;
    // The old translator is removed even when the new language has no catalogue, so switching to
    // English drops the previous language's Qt texts.
    if (QtTranslator) {
        QCoreApplication::removeTranslator(QtTranslator);
        delete QtTranslator;
        QtTranslator = nullptr;
    }
    const char* locale = QtCatalogueLocale(ALanguageNumber);
    if (!locale)
        return;
    // qt_xx is Qt's meta catalogue: it pulls in qtbase_xx and the others.
    auto translator = std::make_unique<QTranslator>();
    // On a failed load nothing stays installed and the unique_ptr deletes the unused translator.
    if (!translator->load(QStringLiteral("qt_") + QLatin1String(locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    QtTranslator = translator.release();
}

void FillFormatSettingsFromSystem()
{
    FillFormatSettingsFromLocale(QLocale::system());
}

void FillFormatSettingsFromLocale(const QLocale& ALocale)
{
    const QLocale& locale = ALocale;
    FormatSettings.DecimalSeparator = locale.decimalPoint().toStdString();
    FormatSettings.ThousandSeparator = locale.groupSeparator().toStdString();
    const std::string date = TranslateQtDatePattern(locale.dateFormat(QLocale::ShortFormat).toStdString());
    const std::string time = TranslateQtDatePattern(locale.timeFormat(QLocale::LongFormat).toStdString());
    // An empty translated pattern keeps the format already set instead of blanking it.
    if (!date.empty())
        FormatSettings.ShortDateFormat = date;
    if (!time.empty())
        FormatSettings.LongTimeFormat = time;
    if (!locale.amText().isEmpty())
        FormatSettings.TimeAMString = locale.amText().toStdString();
    if (!locale.pmText().isEmpty())
        FormatSettings.TimePMString = locale.pmText().toStdString();
    for (int month = 1; month <= 12; ++month) {
        FormatSettings.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        FormatSettings.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    // Qt counts days from Monday (1) to Sunday (7), the program from Sunday.
    for (int day = 1; day <= 7; ++day) {
        // Index day % 7 puts Qt's Sunday (7) at 0 and Monday (1) at 1.
        FormatSettings.ShortDayNames[day % 7] = locale.dayName(day, QLocale::ShortFormat).toStdString();
        FormatSettings.LongDayNames[day % 7] = locale.dayName(day, QLocale::LongFormat).toStdString();
    }
}
