/*
 * Setters of TFileNameCreatorObj: the old file name is kept whole and split into its three public
 * parts, while each new part is stored trimmed.
 */
#include "settings/KelFileNameCreator.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"

void TFileNameCreatorObj::SetFileNameOld(std::string_view AValue)
{
    FFileNameOld = std::string(AValue);
    SplitPathNameExt(AValue, FolderOld, NameOld, ExtensionOld);
}

void TFileNameCreatorObj::SetFolderNew(std::string_view AValue)
{
    FFolderNew = Trim(AValue);
}

void TFileNameCreatorObj::SetNameNew(std::string_view AValue)
{
    FNameNew = Trim(AValue);
}

void TFileNameCreatorObj::SetExtensionNew(std::string_view AValue)
{
    FExtensionNew = Trim(AValue);
}
