// TDirSelectDialogSpr: the folder dialog with its captions from the UI text
// table. GUI thread only.
#pragma once

#include "filelist/gui/KelDirSelectDialog.h"

class TDirSelectDialogSpr : public TDirSelectDialog {
public:
    explicit TDirSelectDialogSpr(bool AFileSearchDialog);

    // Captions from the current UI text table; nothing while it is empty.
    // The text-only box keeps its caption.
    void SetLanguage();
};
