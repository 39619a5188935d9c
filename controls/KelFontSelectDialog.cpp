/*
 * Builds, runs and tears down the font selection window around a font manager that lives as long
 * as the object. Execute builds the widgets if there is no window, sets the captions, hands the
 * window to the current runner, reads the name edit back into InitialFont and deletes the window,
 * clearing every control pointer. The list is owner-data: for each row it asks ListData for the
 * font name, sample text and styles by index into the manager's visible list. Edits to the filter
 * and toggles of the check boxes pass new criteria to the manager and then refill the list.
 */
#include "controls/KelFontSelectDialog.h"

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The default runner: a blocking modal loop that returns QDialog::Accepted or Rejected.
int RunModally(TFontSelectDialog& ADialog)
{
    return ADialog.Window->exec();
}

TFontSelectDialogRunner& Runner()
{
    // A function-local static, so the default is in place on first use whatever the order of
    // static initialization.
    static TFontSelectDialogRunner runner = RunModally;
    return runner;
}

QLabel* OptionLabel(const std::string& ACaption, bool AFirst)
{
    auto* label = new QLabel(ToQ(ACaption));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    // Every label but the first gets 15 pixels above it, which separates the option groups.
    label->setContentsMargins(0, AFirst ? 0 : 15, 0, 0);
    return label;
}

} // namespace

TFontSelectDialogRunner SetFontSelectDialogRunner(TFontSelectDialogRunner ARunner)
{
    // The current runner is moved out before it is overwritten; an empty ARunner puts back the
    // modal default, so Runner() never holds an empty function.
    TFontSelectDialogRunner previous = std::move(Runner());
    Runner() = ARunner ? std::move(ARunner) : TFontSelectDialogRunner(RunModally);
    return previous;
}

TFontSelectDialog::TFontSelectDialog(bool AShowAdvancedButton)
    : FShowAdvancedButton(AShowAdvancedButton), FFontManager(std::make_unique<TFontManager>())
{
    // Loading happens here and not in Execute, so drawing and classifying the families is done
    // once per object.
    FFontManager->LoadSystemFonts();
}

TFontSelectDialog::TFontSelectDialog(bool AShowAdvancedButton, const TStrArray& AFamilies,
                                     TFontClassifier AClassifier)
    : FShowAdvancedButton(AShowAdvancedButton), FFontManager(std::make_unique<TFontManager>())
{
    // The classifier is set before loading so that the entries LoadSystemFonts appends are
    // classified by it.
    FFontManager->Classifier = std::move(AClassifier);
    FFontManager->LoadSystemFonts(AFamilies);
}

TFontSelectDialog::~TFontSelectDialog()
{
    // Deleting a null pointer does nothing, so this is harmless after Execute has already freed
    // the window.
    delete Window;
}

bool TFontSelectDialog::Execute()
{
    // Execute leaves Window null when it finishes, so each call after the first builds fresh
    // widgets.
    if (!Window)
        BuildWindow();
    FormShow();
    const int result = Runner()(*this);
    // Whatever closed the window, the name edit's text is the answer.
    InitialFont = FromQ(FontNameEdit->text());
    // Deleting the dialog deletes the widgets its layouts reparented to it and ends the
    // connections made with Window as context; the pointers below would dangle, so they are
    // cleared.
    delete Window;
    Window = nullptr;
    FontNameEdit = FilterEdit = ExampleTextEdit = nullptr;
    FontList = nullptr;
    AdvancedPanel = nullptr;
    FilterLabel = ExampleTextLabel = TypeLabel = CharacterWidthLabel = LineWeightLabel = nullptr;
    SerifCheckBox = SansSerifCheckBox = OthersCheckBox = FixedWidthCheckBox = VariableWidthCheckBox = nullptr;
    ThinCheckBox = AverageCheckBox = ThickCheckBox = nullptr;
    OkButton = CancelButton = AdvancedButton = nullptr;
    return result == QDialog::Accepted;
}

void TFontSelectDialog::BuildWindow()
{
    Window = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint);
    Window->resize(400, 550);
    Window->setMinimumSize(350, 470);
    auto* outer = new QVBoxLayout(Window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The edit starts with InitialFont, which Execute overwrites on close, so the next Execute
    // opens at the name the last one closed with.
    FontNameEdit = new QLineEdit(ToQ(InitialFont));
    auto* top = new QVBoxLayout;
    top->setContentsMargins(10, 10, 10, 0);
    top->addWidget(FontNameEdit);
    outer->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 10, 0, 0);
    middle->setSpacing(0);
    FontList = new TFontListBox;
    FontList->SetShowFont(true);
    FontList->SetShowSubTitle(true);
    FontList->SetFontSize(16);
    // The list stores no names: it calls back for each row, and SetOwnerData with SetCount only
    // tells it how many rows exist.
    FontList->OnData = [this](TFontListBox&, std::string& AFontName, std::string& ATextFont,
                              std::string& ATextSubTitle, TFontStyles& AFontStyles, std::int32_t AIndex) {
        ListData(AFontName, ATextFont, ATextSubTitle, AFontStyles, AIndex);
    };
    FontList->OnSelectFont = [this](TFontListBox&, const std::string& AFontName) { ListSelectFont(AFontName); };
    FontList->SetOwnerData(true);
    FontList->SetCount(FFontManager->FontCountVisible());
    auto* listLayout = new QVBoxLayout;
    listLayout->setContentsMargins(10, 0, 10, 0);
    listLayout->addWidget(FontList);
    middle->addLayout(listLayout, 1);

    AdvancedPanel = new QWidget;
    auto* options = new QVBoxLayout(AdvancedPanel);
    options->setContentsMargins(10, 0, 10, 0);
    options->setSpacing(5);
    const auto addCheckBox = [options](const std::string& ACaption) {
        auto* box = new QCheckBox(ToQ(ACaption));
        box->setChecked(true);
        options->addWidget(box);
        return box;
    };
    ExampleTextLabel = OptionLabel(StrExampleText, true);
    options->addWidget(ExampleTextLabel);
    // ListData replaces %name% in each row's sample with that row's font name.
    ExampleTextEdit = new QLineEdit(QStringLiteral("%name%"));
    options->addWidget(ExampleTextEdit);
    FilterLabel = OptionLabel(StrFilter, false);
    options->addWidget(FilterLabel);
    FilterEdit = new QLineEdit(ToQ(FilterNameStr));
    FilterEdit->setToolTip(ToQ(StrFilterDesMultiCommaSemicolon));
    options->addWidget(FilterEdit);
    TypeLabel = OptionLabel(StrType, false);
    options->addWidget(TypeLabel);
    SerifCheckBox = addCheckBox(StrSerif);
    SansSerifCheckBox = addCheckBox(StrSansSerif);
    OthersCheckBox = addCheckBox(StrOthers);
    CharacterWidthLabel = OptionLabel(StrCharacterWidth, false);
    options->addWidget(CharacterWidthLabel);
    FixedWidthCheckBox = addCheckBox(StrFixedWidth);
    VariableWidthCheckBox = addCheckBox(StrVariableWidth);
    LineWeightLabel = OptionLabel(StrLineWeight, false);
    options->addWidget(LineWeightLabel);
    ThinCheckBox = addCheckBox(StrThin);
    AverageCheckBox = addCheckBox(StrAverage);
    ThickCheckBox = addCheckBox(StrThick);
    options->addStretch(1);
    AdvancedPanel->setMinimumWidth(200);
    // Hidden until AdvancedClick, which widens the window by the same 200 pixels given here as the
    // panel's minimum width.
    AdvancedPanel->setVisible(false);
    middle->addWidget(AdvancedPanel);
    outer->addLayout(middle, 1);

    // Hooked after the texts are set, so building fires nothing.
    QObject::connect(ExampleTextEdit, &QLineEdit::textChanged, Window, [this] { FontList->viewport()->update(); });
    QObject::connect(FilterEdit, &QLineEdit::textChanged, Window, [this] { FilterChange(); });
    // All eight boxes share one handler that rereads every box, so it does not matter which one
    // toggled.
    for (QCheckBox* box : {SerifCheckBox, SansSerifCheckBox, OthersCheckBox, FixedWidthCheckBox,
                           VariableWidthCheckBox, ThinCheckBox, AverageCheckBox, ThickCheckBox})
        QObject::connect(box, &QCheckBox::toggled, Window, [this] { CheckBoxChange(); });

    // From the right edge: Cancel, OK, Advanced.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(6);
    AdvancedButton = new QPushButton;
    AdvancedButton->setAutoDefault(false);
    AdvancedButton->setVisible(FShowAdvancedButton);
    OkButton = new QPushButton;
    // OK is the default button, so Enter accepts; auto-default is off on the others so that focus
    // on them does not take this role over.
    OkButton->setDefault(true);
    CancelButton = new QPushButton;
    CancelButton->setAutoDefault(false);
    for (QPushButton* button : {AdvancedButton, OkButton, CancelButton})
        button->setMinimumWidth(75);
    buttons->addStretch(1);
    buttons->addWidget(AdvancedButton);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    QObject::connect(OkButton, &QPushButton::clicked, Window, &QDialog::accept);
    QObject::connect(CancelButton, &QPushButton::clicked, Window, &QDialog::reject);
    QObject::connect(AdvancedButton, &QPushButton::clicked, Window, [this] { AdvancedClick(); });
}

void TFontSelectDialog::FormShow()
{
    Window->setWindowTitle(ToQ(StrCaption));
    OkButton->setText(ToQ(StrOk));
    CancelButton->setText(ToQ(StrCancel));
    AdvancedButton->setText(ToQ(StrAdvanced + "..."));
    FontNameEdit->setFocus();
}

void TFontSelectDialog::AdvancedClick()
{
    if (!Window)
        return;
    // The added width matches the panel's minimum width, so the list keeps its size; hiding the
    // button means this cannot run a second time.
    Window->resize(Window->width() + 200, Window->height());
    AdvancedPanel->setVisible(true);
    AdvancedButton->setVisible(false);
}

void TFontSelectDialog::CheckBoxChange()
{
    // The manager takes the three weight flags before the two width flags, unlike the order of the
    // boxes on screen.
    FFontManager->SetClassFilter(SerifCheckBox->isChecked(), SansSerifCheckBox->isChecked(),
                                 OthersCheckBox->isChecked(), ThinCheckBox->isChecked(), AverageCheckBox->isChecked(),
                                 ThickCheckBox->isChecked(), FixedWidthCheckBox->isChecked(),
                                 VariableWidthCheckBox->isChecked());
    RefillList();
}

void TFontSelectDialog::FilterChange()
{
    FFontManager->SetFilter(FromQ(FilterEdit->text()));
    RefillList();
}

void TFontSelectDialog::RefillList()
{
    FontList->SetCount(FFontManager->StyleFontCountVisible());
    // The same number of other fonts: measure and name them anew.
    FontList->ResetItems();
    // The scroll bar range and the painted rows are brought up to date with the new count.
    FontList->UpdateScrollBar();
    FontList->viewport()->update();
}

void TFontSelectDialog::ListData(std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                                 TFontStyles& AFontStyles, std::int32_t AIndex)
{
    const TFMFontRec entry = FFontManager->GetFont(AIndex);
    AFontName = entry.FontName;
    AFontStyles = entry.Styles;
    // Example: the text "%name% 123" gives "Arial 123" on the row of Arial.
    ATextFont = StrReplaceAll(FromQ(ExampleTextEdit->text()), "%name%", AFontName);
    ATextSubTitle = AFontName;
}

void TFontSelectDialog::ListSelectFont(const std::string& AFontName)
{
    // While the name edit has focus, a pick in the list does not overwrite the name the user is
    // typing.
    if (!FontNameEdit->hasFocus())
        FontNameEdit->setText(ToQ(AFontName));
}
