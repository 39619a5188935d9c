// TComboBoxSpr: the language-aware ID combo box. It reads the captions of its
// text-ID entries from SprTable when they are added and again when its owner
// calls RefreshItemTexts after a language switch. GUI thread only.
#pragma once

#include "controls/IDComboBox.h"

#include <cstdint>
#include <optional>
#include <string_view>

class TComboBoxSpr : public TIDComboBoxBase {
    Q_OBJECT
public:
    explicit TComboBoxSpr(QWidget* AParent = nullptr);

    // Shows SprTable[ATextID] for a text ID of 0 or more (empty before the
    // first language switch), else ACaption. The new index.
    std::int32_t AddItem(std::int32_t ATextID, std::string_view ACaption, std::string_view AStrId,
                         std::int32_t AIntId);
    // A program text, numbered from ProgTextBase; no number adds nothing
    // and gives -1.
    std::int32_t AddProgramTextItem(std::optional<std::int32_t> AProgText, std::string_view AStrId,
                                    std::int32_t AIntId);
    // Re-reads every caption at its position; the IDs and the value stay.
    // Does nothing while the table is empty or when the shown items and the
    // entries disagree in number.
    void RefreshItemTexts();
};
