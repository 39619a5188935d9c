// What a user does to the typed combo boxes, for the tests: a pick from the
// list goes the way Qt sends it (select, then activated); typing goes through
// key events into the box's edit. Also a recorder of event order.
#pragma once

#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

inline void UserPick(QComboBox& ABox, int AIndex)
{
    ABox.setCurrentIndex(AIndex);
    emit ABox.activated(AIndex);
}


// Replaces a line edit's text by typing, as a user who selects all first.
inline void UserInputTypeInto(QLineEdit* AEdit, const QString& AText)
{
    AEdit->selectAll();
    QTest::keyClicks(AEdit, AText);
}

// The same in an editable combo box's edit.
inline void UserType(QComboBox& ABox, const QString& AText)
{
    UserInputTypeInto(ABox.lineEdit(), AText);
}

// The events of a control in the order they came.
using TEventLog = std::vector<std::string>;

// Every test that switches the language starts and ends with an empty table
// and no translations.
class TLanguageScope {
public:
    TLanguageScope() { Reset(); }
    ~TLanguageScope() { Reset(); }
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;

private:
    static void Reset()
    {
        SprTable.Clear();
        LanguageChangeHook = nullptr;
        SetGeneralTranslation(1, {});
    }
};
