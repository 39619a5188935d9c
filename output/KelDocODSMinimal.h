// A minimal OpenDocument spreadsheet with one table: the media type, the
// content and the manifest, every cell's value in an attribute. Plain
// object owned by its creator, one thread.
#pragma once

#include "output/KelDocBaseSpreadsheetMinimal.h"

#include <string>

class TDocODSMinimal : public TDocBaseSpreadsheetMinimal {
public:
    // Writes the spreadsheet to AFileName; an existing file is replaced only
    // once the new one is complete (see SavePackage).
    bool SaveToFile(const std::string& AFileName) const;

    void GetContentXML(std::string& AText) const;
    void GetManifestXML(std::string& AText) const;

private:
    std::function<TZipPieces()> ContentPieces() const;
};
