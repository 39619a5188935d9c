// The option panel with two groups and one control of every kind it builds,
// in the language whose code is the first argument ("EN", "DE", "FR" ...);
// for looking at it, not part of the product.
#include "controls/KelTextMeasurer.h"
#include "localization/SprConsts.h"
#include "settings/gui/SettingsContainerSpr.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <cstdint>
#include <string>

namespace {

// Scans language numbers 0 to 12 for the one whose code matches. An unknown code falls back to 0,
// so the demo still starts.
std::int32_t LanguageNumberOf(const std::string& ACode)
{
    for (std::int32_t n = 0; n <= 12; ++n)
        if (GetLanguageCode(n) == ACode)
            return n;
    return 0;
}

// Column one: the first group; column two: the second group and a header tab.
void BuildSchema(TSettingsContainerSpr& ASc, std::int32_t AFirstTab)
{
    // Only the first tab takes AFirstTab; every later tab passes -1 in that place. The handle of
    // each tab is the first argument of the controls that belong to it.
    const auto all = ASc.AddTab(14, "demo_general", AFirstTab, true, true, scTabTypeLabel, 1, 1, true, false, false);
    const auto format = ASc.AddTab(233, "demo_format", -1, true, true, scTabTypeCheckBox, 0, 1, false, false, false);
    ASc.AddLabel(format, 73, false);
    ASc.AddCheckBox(format, "matchcase", true, 82, -1, false);
    ASc.AddCaptionedEdit(format, "name", "", 468, -1, 189, false);
    // The radio buttons below pass this group handle together with their tab, each with its own
    // index 0 to 2 and key.
    const auto group = ASc.AddRadioGroup(format, "side", 1, -1);
    ASc.AddRadioButtonByTextID(format, group, 0, "left", 514);
    ASc.AddRadioButtonByTextID(format, group, 1, "right", 515);
    ASc.AddRadioButtonByTextID(format, group, 2, "center", 520);
    ASc.AddAlignmentComboBox(format, "align", 2, 518, -1, true);
    ASc.AddSizeTypeComboBox(format, "unit", sizeTypeKB, 290, -1);
    ASc.AddNumberComboBox(format, "width", 120, 0, 400, 20, 533, -1, true, false);
    // The default ID 2 and text "bold" match the second item added below, so the default names an
    // existing item.
    const auto font = ASc.AddIDComboBox(format, "font", 2, "bold", 493, -1, false, false);
    ASc.AddIDComboBoxItem(font, 1, "normal", 17);
    ASc.AddIDComboBoxItem(font, 2, "bold", 499);
    const auto encoding = ASc.AddTab(99, "demo_encoding", -1, false, false, scTabTypeCheckBox, 0, 1, false, false, false);
    ASc.AddCodePageComboBox(encoding, "codepage", 65001, true, false, 234, -1, false);
    ASc.AddLineBreakComboBox(encoding, "linebreak", 1310, false, false, false, false, 101, -1, false);
    ASc.AddFileFormatComboBox(encoding, "fileformat", "png", 2, true, 233, -1, false);
    ASc.AddDateTimeEdit(encoding, "since", "20240102030405", true, 87, -1, false);
    // The first schema ends its group after the last tab. The second schema adds a header tab
    // after EndTabGroup, which puts that tab outside the group.
    ASc.EndTabGroup();
    (void)all;
}

void BuildSecondSchema(TSettingsContainerSpr& ASc)
{
    ASc.AddTab(19, "demo_options", 0, true, true, scTabTypeLabel, 1, 1, true, false, false);
    const auto columns = ASc.AddTab(481, "demo_columns", -1, true, true, scTabTypeCheckBox, 0, 1, false, false, false);
    // Each list box item names both the tab and the list box, with its own ID and key.
    const auto order = ASc.AddListBox(columns, "order", true, -1, false);
    ASc.AddListBoxItem(columns, order, 1, "columns", 481);
    ASc.AddListBoxItem(columns, order, 2, "comment", 598);
    ASc.AddListBoxItem(columns, order, 3, "advanced", 20);
    ASc.AddText(columns, 468, "", -1, false);
    ASc.AddColumnLabel(columns, 254, -1, false);
    ASc.AddHTMLPanel(columns, 74, -1, true);
    ASc.AddComboBox(columns, "sort", "Name", {"Name", "Size", "Date"}, 97, -1, false);
    ASc.AddStandaloneRadioButton(columns, "single", true, 17, -1, false);
    ASc.AddButton(columns, 429, -1, true);
    const auto comment = ASc.AddTab(598, "demo_comment", -1, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
    ASc.AddMemo(comment, "text", "", 598, 60, -1, 468, false);
    ASc.AddEditWithButton(comment, "folder", "/home", 197, -1, false);
    // The list view and the two bare controls are created separately. The two are then attached as
    // the list view's Children by editing its entry through EditControl.
    const auto view = ASc.AddControl(scCtrlListView, comment, -1, "", false, "", -1, 0, "", true);
    const auto c1 = ASc.AddControl(scCtrlNone, comment, 189, "", false, "", -1, 0, "", false);
    const auto c2 = ASc.AddControl(scCtrlNone, comment, 192, "", false, "", -1, 0, "", false);
    ASc.EditControl(view).Children = {c1, c2};
    ASc.EndTabGroup();
    const auto header = ASc.AddTab(20, "demo_advanced", -1, true, true, scTabTypeHeader, 0, 1, true, false, false);
    ASc.AddCaptionedEdit(header, "title", "Dorvane", 593, -1, -1, false);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The language code defaults to "EN". SwitchLanguage sets the texts before any panel is
    // created.
    const std::int32_t language = LanguageNumberOf(argc > 1 ? argv[1] : "EN");
    SwitchLanguage(language);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Option panel"));
    auto* layout = new QHBoxLayout(&window);
    auto* first = new TSettingsContainerSpr(&window);
    auto* second = new TSettingsContainerSpr(&window);
    // Only the first panel turns OpenWithCheckBox off; the second keeps its default, so both
    // states appear side by side.
    first->OpenWithCheckBox = false;
    BuildSchema(*first, 0);
    BuildSecondSchema(*second);
    // Both schemas are filled before this loop. Each panel then creates its controls, sets its
    // defaults and takes the language, in that order, before joining the layout.
    for (TSettingsContainerSpr* sc : {first, second}) {
        sc->BuildControls();
        sc->ResetToDefaults();
        sc->SetLanguage(language);
        layout->addWidget(sc);
    }
    window.resize(900, 760);
    window.move(0, 0);
    window.show();
    return app.exec();
}
