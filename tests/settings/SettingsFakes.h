// Fake host controls and prompts for the settings object: they record what
// the object asks of them and keep their values in memory.
#pragma once

#include "settings/KelSettingsObject.h"

#include <memory>
#include <string>
#include <vector>

using TCallLog = std::vector<std::string>;

// Kinds 0, 1 and 2: the object hands them the whole document.
class TFakePanel : public ISettingsHostControl {
public:
    // Log is held by reference, so the caller's vector must outlive the panel; several panels can
    // share one log, and their calls then appear in the order they were made.
    TFakePanel(std::string AName, TCallLog& ALog) : Name(std::move(AName)), Log(ALog) {}
    bool Alive() const override { return IsAlive; }
    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        // An empty section in the call falls back to the panel's name: a panel named "grid" saved
        // with no section writes value into [grid] and logs "grid:save:grid", with ":widths" added
        // when SaveWindowSize is set.
        const std::string section = ACall.Section.empty() ? Name : std::string(ACall.Section);
        ADocument.WriteString(section, "value", Value);
        Log.push_back(Name + ":save:" + section + (ACall.SaveWindowSize ? ":widths" : ""));
    }
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override
    {
        const std::string section = ACall.Section.empty() ? Name : std::string(ACall.Section);
        // The current Value is passed as the default, so a missing key leaves Value as it was
        // instead of resetting it.
        Value = ADocument.ReadString(section, "value", Value);
        Log.push_back(Name + ":load");
    }
    void ResetSettings(const TSettingsHostCall&) override
    {
        // Reset ignores the call and restores the same "default" text that Value starts with.
        Value = "default";
        Log.push_back(Name + ":reset");
    }
    void SetLanguage(std::int32_t ALanguage) override { Log.push_back(Name + ":lang" + std::to_string(ALanguage)); }
    void BuildControls() override { Log.push_back(Name + ":build"); }
    void SetURLAppendix(std::string_view A, std::string_view B) override
    {
        Log.push_back(Name + ":url:" + std::string(A) + ":" + std::string(B));
    }

    std::string Name;
    TCallLog& Log;
    std::string Value = "default";
    // Tests can clear IsAlive to make Alive report false.
    bool IsAlive = true;
};

class TFakeCheck : public TSettingsHostCheck {
public:
    bool GetChecked() const override { return Checked; }
    void SetChecked(bool AValue) override { Checked = AValue; }
    bool Checked = false;
};

class TFakeCombo : public TSettingsHostComboText {
public:
    std::string GetText() const override { return Text; }
    void SetText(std::string_view AValue) override { Text = std::string(AValue); }
    std::string Text;
};

class TFakeTextCombo : public TSettingsHostTextCombo {
public:
    std::string GetTextRaw() const override { return Text; }
    void SetTextRaw(std::string_view AValue) override { Text = std::string(AValue); }
    // Each language is kept in call order, so a test can check how often SetLanguage was called
    // and with which values.
    void SetLanguage(std::int32_t ALanguage) override { Languages.push_back(ALanguage); }
    std::string Text;
    std::vector<std::int32_t> Languages;
};

class TFakeSplitter : public TSettingsHostSplitter {
public:
    std::int32_t GetPositionPermyriad() const override { return Position; }
    void SetPositionPermyriad(std::int32_t AValue) override { Position = AValue; }
    std::int32_t Position = 0;
};

class TFakeList : public TSettingsHostListView {
public:
    TStrArray2D GetRows() const override { return Rows; }
    // SetRows appends to Rows instead of replacing them; only Clear empties Rows, so two sets
    // without a Clear in between leave both batches.
    void SetRows(const TStrArray2D& ARows) override { Rows.insert(Rows.end(), ARows.begin(), ARows.end()); }
    void Clear() override { Rows.clear(); }
    TStrArray2D Rows;
};

// Records messages; answers questions from queues (the NUL marker or an
// empty path when a queue is empty).
class TFakePrompts : public ISettingsObjPrompts {
public:
    void ShowMessage(std::string_view ACaption, std::string_view AText, bool AError) override
    {
        Messages.push_back((AError ? "error:" : "info:") + std::string(ACaption) + ":" + std::string(AText));
    }
    std::string InputEdit(std::string_view, std::string_view, std::string_view, std::string_view,
                          std::string_view) override
    {
        // With no queued answer, returns a string of one NUL character, the same answer tests
        // queue to stand for a cancelled prompt.
        return Next(Answers, std::string(1, '\0'));
    }
    std::string InputList(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
                          const TStrArray& AItems) override
    {
        // Only the items of the latest list prompt are kept.
        ListItems = AItems;
        return Next(Answers, std::string(1, '\0'));
    }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view, std::string_view AFilter) override
    {
        // Both file dialogs write to this one field, so Filter holds the filter of the last dialog
        // asked.
        Filter = std::string(AFilter);
        // An empty Paths queue answers with an empty path.
        return Next(Paths, "");
    }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view AFilter) override
    {
        Filter = std::string(AFilter);
        return Next(Paths, "");
    }

    TStrArray Messages;
    TStrArray Answers;
    TStrArray Paths;
    TStrArray ListItems;
    std::string Filter;

private:
    // Answers are taken from the front and removed. Queuing {"a", "b"} gives "a", then "b", then
    // ADefault on every later call.
    static std::string Next(TStrArray& AQueue, std::string ADefault)
    {
        if (AQueue.empty())
            return ADefault;
        std::string value = AQueue.front();
        AQueue.erase(AQueue.begin());
        return value;
    }
};
