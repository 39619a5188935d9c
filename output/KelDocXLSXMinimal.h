// A minimal Office Open XML workbook with one worksheet: inline strings, no
// shared strings, a style sheet only when a column needs an alignment or a
// number format. Plain object owned by its creator, one thread.
#pragma once

#include "output/KelDocBaseSpreadsheetMinimal.h"

#include <string>

class TDocXLSXMinimal : public TDocBaseSpreadsheetMinimal {
public:
    // Writes the workbook to AFileName; an existing file is replaced only
    // once the new one is complete (see SavePackage).
    bool SaveToFile(const std::string& AFileName) const;

    void GetSheetXML(std::string& AText) const;
    void GetStylesXML(std::string& AText) const;
    // The fixed parts, for checks.
    std::string GetContentTypesXML() const;
    static std::string GetRelsXML();
    std::string GetWorkbookRelsXML() const;
    static std::string GetWorkbookXML();

private:
    std::function<TZipPieces()> SheetPieces() const;
};
