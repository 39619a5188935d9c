/*
 * Builds the demo window of typed choosers in a form layout, where each chooser reports its
 * changes to one shared "Last event" label, and runs the font dialog with its options opened. The
 * program texts, the language and the global date and time formats are set before any widget is
 * built, so the date-time edit picks up the German pattern. The font helper installs a custom
 * runner for the modal dialog, executes the dialog and then removes the runner again.
 */
#include "ChoosersDemo.h"

#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/ComboBoxSpr.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/FileFormatComboBox.h"
#include "controls/FontNameEditSpr.h"
#include "controls/IDComboBox.h"
#include "controls/KelFontSelectDialogSpr.h"
#include "controls/LineBreakComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"
#include "foundation/KelDateTime.h"
#include "localization/ProgSprConsts.h"
#include "foundation/KelFormatSettings.h"
#include "localization/SprConsts.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Str(const std::string& AText)
{
    return QString::fromStdString(AText);
}

} // namespace

QWidget* BuildChoosersWindow(bool AOpenImageList)
{
    // The texts are installed and the language switched before the combo boxes fill their captions
    // from the text table.
    InstallProgramTexts();
    SwitchLanguage(0);
    // A German layout, so that the date-time edit shows a regional pattern.
    const QLocale german(QStringLiteral("de_DE"));
    // The Qt locale patterns are translated into the pattern form that FormatSettings uses; these
    // are global settings and stay in effect after this window is built.
    FormatSettings.ShortDateFormat = TranslateQtDatePattern(german.dateFormat(QLocale::ShortFormat).toStdString());
    FormatSettings.LongTimeFormat = TranslateQtDatePattern(german.timeFormat(QLocale::LongFormat).toStdString());

    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Dorvane choosers"));
    auto* form = new QFormLayout(window);
    auto* events = new QLabel(QStringLiteral("Last event: -"));
    // The lambda keeps only the label pointer; each connection below passes the label as context,
    // so it ends when the label is destroyed.
    const auto report = [events](const QString& AText) { events->setText(QStringLiteral("Last event: ") + AText); };

    auto* formats = new TComboBoxSpr;
    formats->SetStyle(csDropDownList);
    formats->SetDropDownCount(12);
    // Item i takes program text 80 + i, the string ID keys[i] and the integer ID i; for example
    // "html" gets text 85 and integer ID 5, which is the item selected below.
    const char* keys[] = {"txt", "bmp", "png", "jpg", "csv", "html", "xlsx", "ods", "dif"};
    for (int i = 0; i < 9; ++i)
        formats->AddProgramTextItem(80 + i, keys[i], i);
    formats->SetSelectedStrId("html");
    QObject::connect(formats, &TComboBoxSpr::OnSelectionChange, events,
                     [report](const std::string& AStrId, std::int32_t AIntId) {
                         report(QStringLiteral("storage format %1 (%2)").arg(Str(AStrId)).arg(AIntId));
                     });
    form->addRow(QStringLiteral("Storage format (text IDs)"), formats);

    auto* ids = new TIDComboBox;
    ids->SetAllowEditing(false);
    for (const auto& [caption, id] : {std::pair{"Ascending", 0}, std::pair{"Descending", 1}})
        ids->SetItemText(ids->AddItem(-1, caption, caption, id), caption);
    // Integer ID 1 selects "Descending".
    ids->SetSelectedIntId(1);
    form->addRow(QStringLiteral("ID combo box (captions set by owner)"), ids);

    auto* alignment = new TAlignmentComboBox;
    alignment->SetAlignment(taCenter);
    QObject::connect(alignment, &TAlignmentComboBox::OnSelectionChange, events,
                     [alignment, report] { report(QStringLiteral("alignment ") + Str(alignment->AlignmentAsText())); });
    form->addRow(QStringLiteral("Alignment"), alignment);
    auto* vertical = new TAlignmentVerticalComboBox;
    vertical->SetAlignment(tavBottom);
    form->addRow(QStringLiteral("Vertical alignment"), vertical);
    auto* sizes = new TSizeTypeComboBox;
    sizes->SetSizeType(sizeTypeMB);
    form->addRow(QStringLiteral("Size unit"), sizes);

    auto* number = new TNumberComboBox;
    number->SetValueMax(72);
    number->SetValueMin(6);
    number->SetValueInterval(2);
    number->SetAllowEditing(true);
    number->SetValue(12);
    QObject::connect(number, &TNumberComboBox::OnChange, events,
                     [number, report] { report(QStringLiteral("number ") + Str(number->ValueAsString())); });
    form->addRow(QStringLiteral("Number 6 to 72, step 2, typable"), number);

    auto* codePage = new TCodePageComboBox;
    codePage->NameRoutine = &GetCodePageDisplayName;
    codePage->SetShowItemAutoDetect(true);
    codePage->SetCodePage(1252);
    QObject::connect(codePage, &TCodePageComboBox::OnSelectionChange, events,
                     [codePage, report] { report(QStringLiteral("code page ") + Str(codePage->CodePageAsString())); });
    form->addRow(QStringLiteral("Encoding"), codePage);
    auto* lineBreak = new TLineBreakComboBox;
    lineBreak->NameRoutine = &GetLineBreakDisplayName;
    lineBreak->SetShowItemSystem(true);
    lineBreak->SetLineBreak(10);
    form->addRow(QStringLiteral("Line break"), lineBreak);

    auto* image = new TFileFormatComboBox;
    image->SetProfile(ffpImgAllNew);
    image->ApplyLanguage(1);
    image->SetExtension("png");
    form->addRow(QStringLiteral("Image format (German descriptions)"), image);
    auto* text = new TFileFormatComboBox;
    text->SetProfile(ffpTextDefNew);
    text->SetExtension("csv");
    form->addRow(QStringLiteral("Text format (typed csv)"), text);

    auto* date = new TDateTimeEdit;
    date->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20201103141516");
    QObject::connect(date, &TDateTimeEdit::OnDateTimeChange, events, [date, report] {
        report(QStringLiteral("date-time ") + Str(date->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator()));
    });
    // The caption reads Pattern() after FormatSettings was set above, so it shows the translated
    // German pattern.
    form->addRow(QStringLiteral("Date and time (") + Str(date->Pattern()) + QStringLiteral(")"), date);

    auto* folder = new TEditWithButton;
    folder->SetValue(QDir::homePath().toStdString());
    QObject::connect(folder, &TEditWithButton::OnButtonClick, events,
                     [report] { report(QStringLiteral("folder button")); });
    form->addRow(QStringLiteral("Folder"), folder);
    auto* colour = new TColorEdit;
    // The two colour edits get a hex value with and without the leading "#".
    colour->SetColorAsHexColor("#2E6FBA");
    QObject::connect(colour, &TColorEdit::OnChange, events,
                     [colour, report] { report(QStringLiteral("colour ") + Str(colour->ColorAsHexColor())); });
    form->addRow(QStringLiteral("Colour (dark)"), colour);
    auto* light = new TColorEdit;
    light->SetColorAsHexColor("F5E663");
    form->addRow(QStringLiteral("Colour (light)"), light);
    auto* font = new TFontNameEditSpr;
    font->SetFontName("DejaVu Serif");
    QObject::connect(font, &TFontNameEditSpr::OnChange, events,
                     [font, report] { report(QStringLiteral("font ") + Str(font->FontName())); });
    form->addRow(QStringLiteral("Font name"), font);
    form->addRow(events);
    if (AOpenImageList)
        QTimer::singleShot(500, image, [image] { image->showPopup(); });
    return window;
}

// Installs a runner that opens the advanced options, fills the example text, moves the window to
// the corner and runs it modally. The runner is cleared after Execute returns, so that later font
// dialogs run without it.
void ShowFontDialogWithOptions()
{
    // The modal runner, after the options are opened.
    SetFontSelectDialogRunner([](TFontSelectDialog& ADialog) {
        ADialog.AdvancedClick();
        ADialog.ExampleTextEdit->setText(QStringLiteral("%name% 123"));
        ADialog.Window->move(0, 0);
        return ADialog.Window->exec();
    });
    TFontSelectDialogSpr dialog(true);
    dialog.InitialFont = "DejaVu Sans";
    dialog.Execute();
    SetFontSelectDialogRunner(nullptr);
}
