/*
 * Gives the folder dialog its captions from the UI text table as it is constructed, so the base
 * class's English texts remain only while the table is empty.
 */
#include "filelist/gui/KelDirSelectDialogSpr.h"

#include "localization/SprResGlobal.h"

TDirSelectDialogSpr::TDirSelectDialogSpr(bool AFileSearchDialog) : TDirSelectDialog(AFileSearchDialog)
{
    SetLanguage();
}

void TDirSelectDialogSpr::SetLanguage()
{
    if (SprTable.IsEmpty())
        return;
    // The file-search form and the plain form take different caption entries.
    StrCaption = SprTable[FileSearchDialog ? 430 : 420];
    StrSearchSubDirs = SprTable[250];
    StrOk = SprTable[145];
    StrCancel = SprTable[153];
    StrFilter = SprTable[71];
    StrName = SprTable[189];
    StrInterpretAsRegex = SprTable[85];
    StrExtension = SprTable[237];
    StrFilterDesMultiCommaSemicolon = SprTable[73];
    StrOptionen = SprTable[19];
    StrIncludeHiddenFilesAndFolders = SprTable[274];
    StrFormat = SprTable[233];
    StrMatchCase = SprTable[82];
}
