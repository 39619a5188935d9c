/*
 * Wraps the program's widgets in adapter objects that implement the settings object's host
 * interfaces, so the settings object can save, load, reset and translate them without knowing
 * their types. Each adapter holds a QPointer to its widget, so Alive() turns false once Qt
 * destroys it. Every call except Alive() dereferences that pointer directly and relies on the
 * caller having checked Alive() first; the columns-dialog adapter is the one that checks the
 * pointer itself. Where the widget's own methods take them, the adapters pass the call's Section
 * and SaveWindowSize through. The factory functions at the end create each adapter as a
 * shared_ptr; the widgets stay owned by their Qt parents.
 */
#include "settings/gui/SettingsHostAdapters.h"

#include "controls/KelCustomComboBox.h"
#include "controls/KelTextMeasurer.h"
#include "controls/SplitterPanel.h"
#include "controls/VirtualListView.h"
#include "filelist/gui/FileListViewSpr.h"
#include "settings/gui/SaveSettingsContainerSpr.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "settings/gui/TextComboBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>

namespace {

// Hands the whole option panel's save and load to the panel itself and ignores the
// TSettingsHostCall; a reset here only calls RefreshDefaultTexts.
class TSettingsContainerHost : public ISettingsHostControl {
public:
    explicit TSettingsContainerHost(TSettingsContainerSpr* APanel) : FPanel(APanel) {}
    bool Alive() const override { return !FPanel.isNull(); }
    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall&) override { FPanel->SaveSettings(ADocument); }
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall&) override
    {
        FPanel->LoadSettings(ADocument);
    }
    void ResetSettings(const TSettingsHostCall&) override { FPanel->RefreshDefaultTexts(); }
    void SetLanguage(std::int32_t ALanguage) override { FPanel->SetLanguage(ALanguage); }
    void BuildControls() override { FPanel->BuildControls(); }
    // Both views are copied into owned strings, because the panel keeps them after the call and
    // the viewed text need not outlive it.
    void SetURLAppendix(std::string_view AAppendix, std::string_view AAppendixForURLPart) override
    {
        FPanel->URLAppendix = std::string(AAppendix);
        FPanel->URLAppendixForURLPart = std::string(AAppendixForURLPart);
    }

private:
    QPointer<TSettingsContainerSpr> FPanel;
};

// Takes any QAbstractButton, so the same adapter serves check boxes and radio buttons.
class TCheckBoxHost : public TSettingsHostCheck {
public:
    explicit TCheckBoxHost(QAbstractButton* AButton) : FButton(AButton) {}
    bool Alive() const override { return !FButton.isNull(); }
    bool GetChecked() const override { return FButton->isChecked(); }
    void SetChecked(bool AValue) override
    {
        // A checked radio button refuses to be unchecked on its own; a
        // setting may still clear it.
        const bool exclusive = FButton->autoExclusive();
        FButton->setAutoExclusive(false);
        FButton->setChecked(AValue);
        // The saved flag is put back, so a user's click still unchecks the other buttons of a
        // radio group.
        FButton->setAutoExclusive(exclusive);
    }

private:
    QPointer<QAbstractButton> FButton;
};

// Stores a plain combo box's current text; the text is chosen differently on load depending on the
// box's kind.
class TComboBoxTextHost : public TSettingsHostComboText {
public:
    explicit TComboBoxTextHost(QComboBox* ACombo) : FCombo(ACombo) {}
    bool Alive() const override { return !FCombo.isNull(); }
    std::string GetText() const override { return FromQ(FCombo->currentText()); }
    void SetText(std::string_view AValue) override
    {
        // A TCustomComboBox sets its own text and an editable box takes the text into its edit.
        // Any other box selects the item that matches exactly and case-sensitively; with no match
        // findText answers -1, and setCurrentIndex(-1) leaves no item selected.
        if (auto* custom = qobject_cast<TCustomComboBox*>(FCombo.data()))
            custom->SetText(AValue);
        else if (FCombo->isEditable())
            FCombo->setEditText(ToQ(AValue));
        else
            FCombo->setCurrentIndex(FCombo->findText(ToQ(AValue), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

private:
    QPointer<QComboBox> FCombo;
};

// Stores the text as shown, placeholder words included, rather than GetTextReplaced; SetLanguage
// lets the combo box rewrite those words at a language switch.
class TTextComboBoxHost : public TSettingsHostTextCombo {
public:
    explicit TTextComboBoxHost(TTextComboBox* ACombo) : FCombo(ACombo) {}
    bool Alive() const override { return !FCombo.isNull(); }
    std::string GetTextRaw() const override { return FCombo->TextRaw(); }
    void SetTextRaw(std::string_view AValue) override { FCombo->SetTextRaw(AValue); }
    void SetLanguage(std::int32_t ALanguage) override { FCombo->SetLanguage(ALanguage); }

private:
    QPointer<TTextComboBox> FCombo;
};

// Passes the splitter position through unchanged, in the panel's permyriad units.
class TSplitterPanelHost : public TSettingsHostSplitter {
public:
    explicit TSplitterPanelHost(TSplitterPanel* APanel) : FPanel(APanel) {}
    bool Alive() const override { return !FPanel.isNull(); }
    std::int32_t GetPositionPermyriad() const override { return FPanel->GetSplitterPositionPermyriad(); }
    void SetPositionPermyriad(std::int32_t AValue) override { FPanel->SetSplitterPositionPermyriad(AValue); }

private:
    QPointer<TSplitterPanel> FPanel;
};

class TVirtualListViewHost : public TSettingsHostListView {
public:
    explicit TVirtualListViewHost(TVirtualListView* AList) : FList(AList) {}
    bool Alive() const override { return !FList.isNull(); }
    TStrArray2D GetRows() const override
    {
        TStrArray2D rows;
        FList->SaveToStrArray2D(false, false, false, rows);
        return rows;
    }
    // Loads with the same false flags that GetRows saves with, so a stored table reads back in the
    // shape it was written.
    void SetRows(const TStrArray2D& ARows) override { FList->LoadFromStrArray2D(false, false, ARows, false); }
    void Clear() override { FList->DeleteAllItems(); }

private:
    QPointer<TVirtualListView> FList;
};

// The file list saves with both the window-size flag and the section from the call, but loads with
// the section only.
class TFileListViewHost : public ISettingsHostControl {
public:
    explicit TFileListViewHost(TFileListView* AList) : FList(AList) {}
    bool Alive() const override { return !FList.isNull(); }
    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        FList->SaveSettings(ADocument, ACall.SaveWindowSize, ACall.Section);
    }
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        FList->LoadSettings(ADocument, ACall.Section);
    }
    void ResetSettings(const TSettingsHostCall&) override { FList->ResetSettings(); }
    // The language number is ignored, and a plain TFileListView is left as it is; only a
    // TFileListViewSpr has a SetLanguage to call.
    void SetLanguage(std::int32_t) override
    {
        // The list reads the text table, which the switch has already filled.
        if (auto* spr = qobject_cast<TFileListViewSpr*>(FList.data()))
            spr->SetLanguage();
    }

private:
    QPointer<TFileListView> FList;
};

class TFileListColumnsDialogHost : public ISettingsColumnsDialogHost {
public:
    explicit TFileListColumnsDialogHost(TFileListView* AList) : FList(AList) {}
    void ShowColumnsDialog() override
    {
        // Checks the pointer on each call because this adapter may be asked to open the dialog
        // after the list is gone.
        if (FList)
            FList->ShowColumnsDialog();
    }

private:
    QPointer<TFileListView> FList;
};

// Forwards save and load with the call's section; a reset calls the container's ResetOptions.
class TSaveSettingsContainerHost : public ISettingsHostControl {
public:
    explicit TSaveSettingsContainerHost(TSaveSettingsContainer* APanel) : FPanel(APanel) {}
    bool Alive() const override { return !FPanel.isNull(); }
    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        FPanel->SaveSettings(ADocument, ACall.Section);
    }
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        FPanel->LoadSettings(ADocument, ACall.Section);
    }
    void ResetSettings(const TSettingsHostCall&) override { FPanel->ResetOptions(); }
    void SetLanguage(std::int32_t ALanguage) override
    {
        // Only the TSaveSettingsContainerSpr subtype takes language switches; a plain container
        // ignores them.
        if (auto* spr = qobject_cast<TSaveSettingsContainerSpr*>(FPanel.data()))
            spr->SetLanguage(ALanguage);
    }

private:
    QPointer<TSaveSettingsContainer> FPanel;
};

} // namespace

// A null widget gives an adapter whose QPointer is null from the start, so its Alive() answers
// false.
std::shared_ptr<ISettingsHostControl> SettingsContainerHost(TSettingsContainerSpr* APanel)
{
    return std::make_shared<TSettingsContainerHost>(APanel);
}

std::shared_ptr<ISettingsHostControl> CheckBoxHost(QAbstractButton* AButton)
{
    return std::make_shared<TCheckBoxHost>(AButton);
}

std::shared_ptr<ISettingsHostControl> ComboBoxTextHost(QComboBox* ACombo)
{
    return std::make_shared<TComboBoxTextHost>(ACombo);
}

std::shared_ptr<ISettingsHostControl> TextComboBoxHost(TTextComboBox* ACombo)
{
    return std::make_shared<TTextComboBoxHost>(ACombo);
}

std::shared_ptr<ISettingsHostControl> SplitterPanelHost(TSplitterPanel* APanel)
{
    return std::make_shared<TSplitterPanelHost>(APanel);
}

std::shared_ptr<ISettingsHostControl> VirtualListViewHost(TVirtualListView* AList)
{
    return std::make_shared<TVirtualListViewHost>(AList);
}

std::shared_ptr<ISettingsHostControl> FileListViewHost(TFileListView* AList)
{
    return std::make_shared<TFileListViewHost>(AList);
}

std::shared_ptr<ISettingsColumnsDialogHost> FileListColumnsDialogHost(TFileListView* AList)
{
    return std::make_shared<TFileListColumnsDialogHost>(AList);
}

std::shared_ptr<ISettingsHostControl> SaveSettingsContainerHost(TSaveSettingsContainer* APanel)
{
    return std::make_shared<TSaveSettingsContainerHost>(APanel);
}
