#include "output/KelDocDIF.h"

#include "foundation/KelTextFiles.h"
#include "output/KelDocBaseSpreadsheetMinimal.h"
#include "output/KelOutputText.h"

#include <algorithm>

void TDocDIF::SetData(const TStrArray2D& ATable)
{
    FData = ATable;
    PadTableRows(FData);
}

void TDocDIF::SetData(TStrArray2D&& ATable)
{
    FData = std::move(ATable);
    PadTableRows(FData);
}

void TDocDIF::GetText(std::string& AText) const
{
    const std::size_t rows = FData.size();
    const std::size_t columns = FData.empty() ? 0 : FData[0].size();
    std::size_t estimate = 64 + SheetName.size();
    for (const TStrArray& row : FData)
        for (const std::string& cell : row)
            estimate += cell.size() + 10;
    AText.clear();
    AText.reserve(estimate + rows * 12);
    AText += "TABLE\r\n0,1\r\n\"";
    AppendWithoutControls(AText, SheetName);
    AText += "\"\r\nVECTORS\r\n0,";
    AText += std::to_string(columns);
    AText += "\r\n\"\"\r\nTUPLES\r\n0,";
    AText += std::to_string(rows);
    AText += "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n-1,0\r\n";
    for (const TStrArray& row : FData) {
        AText += "BOT\r\n";
        for (const std::string& cell : row) {
            AText += "1,0\r\n\"";
            for (std::size_t start = 0; start <= cell.size();) {
                const std::size_t quote = std::min(cell.find('"', start), cell.size());
                AppendWithoutControls(AText, std::string_view(cell).substr(start, quote - start));
                if (quote < cell.size())
                    AText += "\"\"";
                start = quote + 1;
            }
            AText += "\"\r\n";
        }
        AText += "-1,0\r\n";
    }
    AText += "EOD";
}

bool TDocDIF::SaveToFile(const std::string& AFileName) const
{
    std::string text;
    GetText(text);
    return WriteTextFile(text, AFileName, Encoding, false, false);
}
