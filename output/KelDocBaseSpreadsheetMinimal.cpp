/*
 * Implements the helpers and the spreadsheet base that both writers share. SetData pads the table
 * to a rectangle, and the column getters lay the specification records over per-column starting
 * values. RowPieces turns the row source into a producer of zip pieces of about 64 KiB each.
 * SavePackage packs every part into a zip in a fresh work folder, then moves that zip over the
 * target. A guard object removes the work folder whichever way the save ends.
 */
#include "output/KelDocBaseSpreadsheetMinimal.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace {

// A function-local static holds the test replacement for the zip step; while it is empty,
// SavePackage calls the real Zip.
std::function<bool(TZipperFilelist&)>& ZipStepForTest()
{
    static std::function<bool(TZipperFilelist&)> step;
    return step;
}

// Removes the work folder however the save ends.
class TWorkFolderGuard {
public:
    explicit TWorkFolderGuard(std::string AFolder) : FFolder(std::move(AFolder)) {}
    // This runs on every exit from SavePackage, the early false returns and stack unwinding
    // included.
    ~TWorkFolderGuard() { PlatformRemoveFolderTree(FFolder); }
    TWorkFolderGuard(const TWorkFolderGuard&) = delete;
    TWorkFolderGuard& operator=(const TWorkFolderGuard&) = delete;

private:
    std::string FFolder;
};

} // namespace

void SetSpreadsheetZipStepForTest(std::function<bool(TZipperFilelist&)> AStep)
{
    ZipStepForTest() = std::move(AStep);
}

void PadTableRows(TStrArray2D& ATable)
{
    // Rows of 2, 3 and 1 cells become three rows of 3, and resize appends empty strings; an empty
    // table stays unchanged.
    std::size_t longest = 0;
    for (const TStrArray& row : ATable)
        longest = std::max(longest, row.size());
    for (TStrArray& row : ATable)
        if (row.size() != longest)
            row.resize(longest);
}

void AppendXMLValue(std::string& AOut, std::string_view AText)
{
    std::size_t i = 0;
    while (i < AText.size()) {
        const auto c = static_cast<unsigned char>(AText[i]);
        // Bytes below 0x80 are handled one at a time; the default branch drops control bytes other
        // than TAB, LF and CR, and drops DEL.
        if (c < 0x80) {
            switch (c) {
            case '&':
                AOut += "&amp;";
                break;
            case '<':
                AOut += "&lt;";
                break;
            case '>':
                AOut += "&gt;";
                break;
            case '\'':
                AOut += "&apos;";
                break;
            case '"':
                AOut += "&quot;";
                break;
            case '\t':
                AOut += "&#9;";
                break;
            case '\n':
                AOut += "&#10;";
                break;
            case '\r':
                AOut += "&#13;";
                break;
            default:
                if (c >= 0x20 && c != 0x7F)
                    AOut += static_cast<char>(c);
                break;
            }
            ++i;
            continue;
        }
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(AText, i, len);
        // A byte of 0x80 or above that decodes with length 1 starts no valid multi-byte sequence,
        // so it becomes a blank. Code points 0x80 to 0x9F, U+FFFE and U+FFFF are skipped, and i
        // still advances by len.
        if (len == 1) {
            AOut += ' ';
        } else if (cp > 0x9F && cp != 0xFFFE && cp != 0xFFFF) {
            AOut.append(AText.substr(i, len));
        }
        i += len;
    }
}

bool IsIntegerText(std::string_view AText)
{
    std::int32_t value = 0;
    return TryStrToInt32(AText, value);
}

bool IsNumberText(std::string_view AText)
{
    std::string_view digits = AText;
    // from_chars rejects a leading '+', so it is cut from the parsed text; a '-' stays for
    // from_chars to read and is skipped only for the first-character check. The first-character
    // check rejects "inf", "nan" and leading blanks. For example, "+1e3" parses as 1000, while
    // "+-5" and "1,5" are rejected (the latter because ptr stops at ',').
    if (!AText.empty() && AText.front() == '+') {
        AText.remove_prefix(1);
        digits = AText;
    } else if (!AText.empty() && AText.front() == '-') {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
        return false;
    double value = 0;
    const auto res = std::from_chars(AText.data(), AText.data() + AText.size(), value, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == AText.data() + AText.size() && std::isfinite(value);
}

std::string FloatToGeneralText(double AValue)
{
    char buffer[64];
    // With 15 significant digits, 0.1 + 0.2 gives "0.3" rather than its last-bit noise; 64 bytes
    // hold any double at this precision.
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::general, 15);
    return std::string(buffer, res.ptr);
}

void TDocBaseSpreadsheetMinimal::SetData(const TStrArray2D& ATable)
{
    FData = ATable;
    PadTableRows(FData);
}

void TDocBaseSpreadsheetMinimal::SetData(TStrArray2D&& ATable)
{
    FData = std::move(ATable);
    PadTableRows(FData);
}

void TDocBaseSpreadsheetMinimal::GetColumnDataTypes(TCSDataTypeArr& ATypes) const
{
    // Records override the starting type only where their DataType is not default, and records
    // past ColumnCount are ignored. For example, 3 columns, DynamicCellFormat on and one
    // csDataDate record give {Date, Dynamic, Dynamic}.
    ATypes.assign(static_cast<std::size_t>(ColumnCount()), DynamicCellFormat ? csDataDynamic : csDataDefault);
    const auto n = std::min(ATypes.size(), static_cast<std::size_t>(FColumnSpecifications.Count()));
    for (std::size_t i = 0; i < n; ++i)
        if (FColumnSpecifications.Columns()[i].DataType != csDataDefault)
            ATypes[i] = FColumnSpecifications.Columns()[i].DataType;
}

void TDocBaseSpreadsheetMinimal::GetColumnAlignments(TCSAlignmentArr& AAligns) const
{
    AAligns.assign(static_cast<std::size_t>(ColumnCount()), csAlignDefault);
    const auto n = std::min(AAligns.size(), static_cast<std::size_t>(FColumnSpecifications.Count()));
    for (std::size_t i = 0; i < n; ++i)
        if (FColumnSpecifications.Columns()[i].Alignment != csAlignDefault)
            AAligns[i] = FColumnSpecifications.Columns()[i].Alignment;
}

bool TDocBaseSpreadsheetMinimal::TryGetNumberText(std::string_view AText, std::string& ANumberText)
{
    ANumberText.clear();
    double value = 0;
    // Every '%' is removed and the value is divided by 100, so "12.5 %" becomes "12.5", then
    // 0.125, then "0.125".
    if (AText.find('%') != std::string_view::npos) {
        if (!TryStrToFloatAnySep(Trim(StrReplaceAll(AText, "%", "")), value))
            return false;
        value /= 100;
    } else if (!TryStrToFloatAnySep(Trim(AText), value)) {
        return false;
    }
    ANumberText = FloatToGeneralText(value);
    return true;
}

std::int32_t TDocBaseSpreadsheetMinimal::ColumnCount() const
{
    // The count comes from Rows(), so after SetRows it follows that source and not FData.
    return static_cast<std::int32_t>(Rows().ColumnCount());
}

bool TDocBaseSpreadsheetMinimal::ColumnSectionWanted() const
{
    return DynamicColumnWidth || FColumnSpecifications.HasWidthSpecifications() ||
           FColumnSpecifications.HasAlignmentSpecifications();
}

TCSWidthType TDocBaseSpreadsheetMinimal::ColumnWidthType(std::int32_t AColumn, double& AWidth) const
{
    TCSWidthType type = csWidthDefault;
    // Without a record the switch decides the type; a record whose own type is csWidthDefault
    // keeps it, since GetColumnWidth then returns true.
    if (!FColumnSpecifications.GetColumnWidth(AColumn, type, AWidth))
        type = DynamicColumnWidth ? csWidthDynamic : csWidthDefault;
    return type;
}

std::vector<std::size_t> TDocBaseSpreadsheetMinimal::LongestCellLengths() const
{
    std::vector<std::size_t> longest(static_cast<std::size_t>(ColumnCount()), 0);
    Rows().ForEachRow([&longest](const TStrArray& ARow) {
        // Cells beyond ColumnCount are ignored, and lengths are measured by Utf8Length, not in
        // bytes.
        for (std::size_t c = 0; c < ARow.size() && c < longest.size(); ++c)
            longest[c] = std::max(longest[c], Utf8Length(ARow[c]));
    });
    return longest;
}

std::function<TZipPieces()> TDocBaseSpreadsheetMinimal::RowPieces(
    std::function<void(std::string&)> AHead, std::function<void(std::string&, std::size_t, const TStrArray&)> ARow,
    std::function<void(std::string&)> AEnd) const
{
    // Each call of the returned factory starts a new walk, so a part can be produced again from
    // its first row. The walk lives in a shared object, so copies of the piece function continue
    // one position instead of each restarting.
    return [this, AHead = std::move(AHead), ARow = std::move(ARow), AEnd = std::move(AEnd)]() -> TZipPieces {
        constexpr std::size_t kPieceBytes = 64 * 1024;
        // The state of one walk, shared by the copies libzip's caller may make.
        struct TWalk {
            std::unique_ptr<TTableRowCursor> Cursor;
            TStrArray Row;
            std::size_t Number = 0;
            bool Started = false;
        };
        auto walk = std::make_shared<TWalk>();
        return [this, walk, AHead, ARow, AEnd](std::string& AOut) {
            if (!walk->Started) {
                walk->Started = true;
                AHead(AOut);
                walk->Cursor = Rows().OpenRows();
            }
            const std::size_t columns = static_cast<std::size_t>(ColumnCount());
            // The limit is measured from AOut's current size and checked before each row, so a
            // piece can run past 64 KiB by one row's text.
            const std::size_t stop = AOut.size() + kPieceBytes;
            while (AOut.size() < stop) {
                // When the rows run out, the end text is appended and false signals that this was
                // the last piece.
                if (!walk->Cursor->Next(walk->Row)) {
                    AEnd(AOut);
                    return false;
                }
                // Short rows are padded with empty cells; longer rows pass unchanged.
                if (walk->Row.size() < columns)
                    walk->Row.resize(columns);
                ARow(AOut, ++walk->Number, walk->Row);
            }
            return true;
        };
    };
}

void TDocBaseSpreadsheetMinimal::AppendAll(std::string& AOut, const std::function<TZipPieces()>& AOpen)
{
    const TZipPieces pieces = AOpen();
    // Each call appends one piece; the call that returns false has already appended the end.
    while (pieces(AOut)) {
    }
}

bool TDocBaseSpreadsheetMinimal::SavePackage(const std::string& AFileName, const std::vector<TPackagePart>& AParts,
                                             bool AFirstEntryStored) const
{
    std::string work;
    // If the work folder cannot be made, the save returns false before anything is written and
    // AFileName is untouched.
    if (!PlatformMakeWorkFolder(AFileName, work))
        return false;
    TWorkFolderGuard guard(work);

    // The package lies in the work folder, which holds nothing else.
    const std::string package = work + "/package.zip";
    TZipperFilelist zipper(package, {});
    for (const TPackagePart& part : AParts) {
        if (part.Text) {
            // A small part is built at once, with the three UTF-8 BOM bytes prepended when asked.
            zipper.AddEntry(part.Name, (part.WithBOM ? std::string("\xEF\xBB\xBF") : std::string()) + part.Text());
            continue;
        }
        // The producer captures the part by reference, which holds because Zip runs before
        // SavePackage returns. The BOM wrapper writes the mark once, before the first piece.
        zipper.AddEntry(part.Name, [&part]() -> TZipPieces {
            if (!part.WithBOM)
                return part.Open();
            return [pieces = part.Open(), mark = true](std::string& AOut) mutable {
                if (mark) {
                    AOut += "\xEF\xBB\xBF";
                    mark = false;
                }
                return pieces(AOut);
            };
        });
    }
    zipper.FirstEntryStored = AFirstEntryStored;
    const bool zipped = ZipStepForTest() ? ZipStepForTest()(zipper) : zipper.Zip();
    if (!zipped)
        return false;
    // Only pfsOk counts as success. If the replace fails, the guard still removes the work folder
    // with the package in it.
    return PlatformReplaceFileWith(package, AFileName).Status == pfsOk;
}
