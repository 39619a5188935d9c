// A window that shows every control of the control library and opens each
// code-built dialog; for looking at them, not part of the product.
//
//   dorvane_controls_demo             the window; its buttons open the dialogs
//   dorvane_controls_demo --dialogs   also shows one of each dialog, modeless,
//                                     so that a screenshot catches them all
//   dorvane_controls_demo --narrow    a narrow window, to see captions wrap
//   dorvane_controls_demo --choosers  the combo boxes, date-time and button edits
//                                     (--choosers-open: the image list dropped down;
//                                     --fonts: the font dialog with its options)
//   dorvane_controls_demo --lists     the list, markup and picture controls
#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/ColumnLabel.h"
#include "controls/ImageCheckBox.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelControlArranger.h"
#include "controls/KelControlHelpers.h"
#include "controls/KelSysIcons.h"
#include "controls/OptionsPanel.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "controls/StyleSplitter.h"
#include "ChoosersDemo.h"
#include "ListsDemo.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Builds the left demo column: an open collapsible panel of wrapping check boxes and radio
// buttons, a closed one, and a three-column options panel whose checked IDs are mirrored in a
// label.
QWidget* BuildLeftColumn()
{
    auto* column = new TRawPanel;
    auto* layout = new QVBoxLayout(column);

    auto* include = new TCollapsiblePanel;
    include->SetCaption("Include");
    include->SetCaptionBorderSpacingLeft(5);
    include->SetCaptionBorderSpacingRight(10);
    include->SetCaptionBorderSpacingTop(10);
    include->SetCaptionBorderSpacingBottom(5);
    // The content layout goes on the panel's Tab() widget, not on the panel itself.
    auto* tabLayout = new QVBoxLayout(include->Tab());
    tabLayout->addWidget(new TCheckBoxML(QStringLiteral("Search subfolders of every folder that is added, however deep")));
    tabLayout->addWidget(new TCheckBoxML(QStringLiteral("Include hidden files and folders")));
    auto* radioA = new TRadioButtonML(QStringLiteral("Add only text files (decided by their content, not their name)"));
    radioA->setChecked(true);
    tabLayout->addWidget(radioA);
    tabLayout->addWidget(new TRadioButtonML(QStringLiteral("Add every file")));
    layout->addWidget(include);

    auto* storage = new TCollapsiblePanel;
    storage->SetCaption("Storage format");
    storage->SetCaptionBorderSpacingLeft(5);
    storage->SetCaptionBorderSpacingRight(10);
    storage->SetCaptionBorderSpacingTop(5);
    (new QVBoxLayout(storage->Tab()))->addWidget(new QLabel(QStringLiteral("(closed panel content)")));
    // The panel is closed after its content has been added.
    storage->SetOpen(false);
    layout->addWidget(storage);

    layout->addWidget(Heading(QStringLiteral("Options panel, 3 columns")));
    auto* options = new TOptionsPanel;
    options->SetColumns(3);
    options->SetOptionsFromText("Image, Audio", "Folder, Text, Image, Audio, Video, Document, Archive");
    layout->addWidget(options);
    auto* checked = new QLabel;
    // Rewrites the label from GetCheckedIDsAsText(","). It runs on each OnChange and once right
    // away, so the label already shows the starting state.
    const auto showChecked = [options, checked] {
        checked->setText(QStringLiteral("Checked: ") + QString::fromStdString(options->GetCheckedIDsAsText(",")));
    };
    QObject::connect(options, &TOptionsPanel::OnChange, checked, showChecked);
    showChecked();
    layout->addWidget(checked);
    layout->addStretch(1);
    return column;
}

// Builds the right demo column: a formatted column label, padding buttons and image check boxes,
// shell icons, the monospace font, and buttons that open the code-built dialogs and show their
// answers.
QWidget* BuildRightColumn()
{
    auto* column = new TRawPanel;
    auto* layout = new QVBoxLayout(column);

    layout->addWidget(Heading(QStringLiteral("Column label")));
    auto* columns = new TColumnLabel;
    columns->SetFormattingEnabled(true);
    // Rows are separated by "\r\n" and cells by tabs; formatting is switched on first, so the
    // codes inside the cells are applied.
    columns->SetCaption("Extension\tDescription\tState\r\n"
                        ".dvs\tDorvane settings\t\\b\\c007500 associated\r\n"
                        ".filelist\tFile list\t\\b\\c9B0000 not associated\r\n"
                        "#CLS#A spanning line that does not widen its column");
    layout->addWidget(columns);

    layout->addWidget(Heading(QStringLiteral("Padding buttons and image check boxes")));
    auto* row = new TRawPanel;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* add = new TPaddingButton(QStringLiteral("Add files..."));
    add->SetPaddingVertical(4);
    rowLayout->addWidget(add);
    auto* filter = new TPaddingButton(QStringLiteral("Filter"));
    filter->SetPaddingVertical(2);
    rowLayout->addWidget(filter);
    // Six image check boxes: each of the three icon types, once unchecked and once checked.
    for (auto type : {itArrow, itSquare, itCircle}) {
        for (bool state : {false, true}) {
            auto* box = new TImageCheckBox;
            box->SetIconType(type);
            box->SetChecked(state);
            rowLayout->addWidget(box);
        }
    }
    rowLayout->addStretch(1);
    layout->addWidget(row);

    layout->addWidget(Heading(QStringLiteral("Shell icons")));
    auto* icons = new TSysIconsImageList;
    auto* iconRow = new TRawPanel;
    auto* iconLayout = new QHBoxLayout(iconRow);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // Each entry pairs a label with the index the image list returns for a file name, the home
    // folder or the root path; Image(index) then gives the picture.
    const std::vector<std::pair<std::string, std::int32_t>> entries = {
        {"notes.txt", icons->GetFileIconIndex("notes.txt")},
        {"photo.png", icons->GetFileIconIndex("photo.png")},
        {"paper.pdf", icons->GetFileIconIndex("paper.pdf")},
        {"song.mp3", icons->GetFileIconIndex("song.mp3")},
        {"home folder", icons->GetFolderIconIndex(QDir::homePath().toStdString())},
        {"/", icons->GetPathIconIndex("/")},
    };
    for (const auto& [name, index] : entries) {
        auto* picture = new QLabel;
        picture->setPixmap(icons->Image(index));
        iconLayout->addWidget(picture);
        iconLayout->addWidget(new QLabel(QString::fromStdString(name)));
    }
    iconLayout->addStretch(1);
    layout->addWidget(iconRow);

    layout->addWidget(Heading(QStringLiteral("Monospace font")));
    std::string fontName;
    std::int32_t fontSize = 0;
    // GetMonospaceFont fills the name and size; a name that is the NUL marker is shown as
    // "(none)".
    GetMonospaceFont(column, fontName, fontSize);
    auto* mono = new QLabel(QStringLiteral("%1, %2 pt: 0123456789 iiii WWWW")
                                .arg(QString::fromStdString(IsNulMarker(fontName) ? "(none)" : fontName))
                                .arg(fontSize));
    SetMonospaceFont(mono);
    layout->addWidget(mono);

    layout->addWidget(Heading(QStringLiteral("Dialogs (placed by the control arranger)")));
    auto* dialogs = new TRawPanel;
    dialogs->setMinimumHeight(40);
    // The arranger places the buttons, which are parented to the panel and not added to any
    // layout, so the minimum height set above keeps room for them.
    TControlArranger arranger;
    arranger.SetStartPosition(0, 5);
    arranger.Restart();
    auto* message = new QPushButton(QStringLiteral("Message"), dialogs);
    auto* question = new QPushButton(QStringLiteral("Question"), dialogs);
    auto* input = new QPushButton(QStringLiteral("Input"), dialogs);
    auto* longText = new QPushButton(QStringLiteral("Long text"), dialogs);
    auto* radios = new QPushButton(QStringLiteral("Radio groups"), dialogs);
    arranger.AddRowAutoWidth(message, question, input, longText, radios);
    layout->addWidget(dialogs);
    auto* answer = new QLabel(QStringLiteral("Answer: -"));
    layout->addWidget(answer);
    // Shows a dialog's answer in the label, and prints a NUL-marker answer as "(NUL marker)"
    // rather than its raw value.
    const auto show = [answer](const std::string& AText) {
        answer->setText(QStringLiteral("Answer: ") + QString::fromStdString(IsNulMarker(AText) ? "(NUL marker)" : AText));
    };
    QObject::connect(message, &QPushButton::clicked, [] {
        ShowMessageDialog("Note", "The list was saved.\nIt holds 1,024 entries.", "OK");
    });
    QObject::connect(question, &QPushButton::clicked, [show] {
        // ButtonDialog returns a number, shown through std::to_string.
        show(std::to_string(ButtonDialog("Question", "The file exists already. Replace it?", "Yes", "No",
                                         "Cancel", "Do this for all files", true)));
    });
    QObject::connect(input, &QPushButton::clicked, [show] {
        show(InputDialogEdit("Profile", "Name of the new settings profile:", "OK", "Cancel", "Default", false));
    });
    QObject::connect(longText, &QPushButton::clicked,
                     [] { ShowTextMessage(std::string(30, ' ') + std::string(600, 'x')); });
    QObject::connect(radios, &QPushButton::clicked, [show] {
        show(InputDialog("Choose", "Pick a layout:", "OK", "Cancel", "Table||grid",
                         {"Table||plain", "Table||grid", "List||one per line"}, idmRadioGroups, false,
                         {"Cells in columns", "Values below each other"}));
    });

    layout->addStretch(1);
    return column;
}

} // namespace

// Starts the demo. --choosers (or --choosers-open) and --lists each show their own window in place
// of the main one, and --dialogs additionally shows modeless copies of four dialogs.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The application font is set before any widget is created, so every control is built with it.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dorvane controls"));
    auto* layout = new QVBoxLayout(&window);
    auto* splitter = new TStyleSplitter(Qt::Horizontal);
    splitter->setHandleWidth(8);
    splitter->SetStyle(ssStyleDots);
    splitter->addWidget(BuildLeftColumn());
    splitter->addWidget(BuildRightColumn());
    layout->addWidget(splitter);
    const bool narrow = app.arguments().contains(QStringLiteral("--narrow"));
    window.resize(narrow ? 620 : 900, 560);
    if (narrow)
        splitter->setSizes({210, 410});
    window.move(0, 0);
    // These own the optional top-level windows; declared after app, they are destroyed before the
    // QApplication.
    std::unique_ptr<QWidget> choosers;
    std::unique_ptr<QWidget> lists;
    // --choosers-open implies --choosers and also drops down the image format list.
    const bool chooserList = app.arguments().contains(QStringLiteral("--choosers-open"));
    if (chooserList || app.arguments().contains(QStringLiteral("--choosers"))) {
        choosers.reset(BuildChoosersWindow(chooserList));
        choosers->resize(620, 560);
        choosers->move(0, 0);
        choosers->show();
        // --fonts is checked only inside the choosers branch; the dialog opens 300 ms after the
        // event loop starts.
        if (app.arguments().contains(QStringLiteral("--fonts")))
            QTimer::singleShot(300, [] { ShowFontDialogWithOptions(); });
    } else if (app.arguments().contains(QStringLiteral("--lists"))) {
        lists.reset(BuildListsWindow());
        lists->resize(900, 720);
        lists->move(0, 0);
        lists->show();
    } else {
        window.show();
    }

    // Modeless copies of the dialogs, for a screenshot of all of them at once.
    std::vector<std::unique_ptr<TCodeDialogForm>> forms;
    if (app.arguments().contains(QStringLiteral("--dialogs"))) {
        auto message = std::make_unique<TMessageDialogForm>();
        message->Build("Note", "The list was saved.\nIt holds 1,024 entries.", "OK");
        auto question = std::make_unique<TButtonDialogForm>();
        question->Build("Question", "The file exists already. Replace it?", "Yes", "No", "Cancel",
                        "Do this for all files", true);
        auto input = std::make_unique<TInputDialogForm>();
        input->Build("Profile", "Name of the new settings profile:", "OK", "Cancel", "Default", {}, idmEdit, false,
                     {});
        auto radios = std::make_unique<TInputDialogForm>();
        radios->Build("Choose", "Pick a layout:", "OK", "Cancel", "Table||grid",
                      {"Table||plain", "Table||grid", "List||one per line"}, idmRadioGroups, false,
                      {"Cells in columns", "Values below each other"});
        // One place per form, in the order of the loop below.
        const QPoint places[] = {{0, 600}, {380, 600}, {920, 0}, {920, 200}};
        int i = 0;
        // Each form is cast to the shared TCodeDialogForm base, so one loop can place and show all
        // four.
        for (TCodeDialogForm* form :
             {static_cast<TCodeDialogForm*>(message.get()), static_cast<TCodeDialogForm*>(question.get()),
              static_cast<TCodeDialogForm*>(input.get()), static_cast<TCodeDialogForm*>(radios.get())}) {
            form->Form()->move(places[i++]);
            form->Form()->show();
        }
        forms.push_back(std::move(message));
        forms.push_back(std::move(question));
        forms.push_back(std::move(input));
        forms.push_back(std::move(radios));
    }
    return app.exec();
}
