// The object store of a PDF read as the document reader reads it, for what
// its results do not show: rows, references, trailers.
#pragma once

#include "readers/KelByteReader.h"
#include "readers/PdfObjectStore.h"

#include <string>
#include <string_view>

struct TPdfStoreOf {
    // Over AData, which must outlive it.
    explicit TPdfStoreOf(std::string_view AData) : Reader(AData), Store(Reader) { Store.ReadCrossReferences(); }
    struct TFile {};
    TPdfStoreOf(TFile, const std::string& AFileName) : Store(Reader)
    {
        Reader.OpenFile(AFileName);
        Store.ReadCrossReferences();
    }

    TByteReader Reader;
    TPdfObjectStore Store;
};
