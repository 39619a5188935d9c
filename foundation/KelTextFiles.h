// Text files in code pages: detecting a file's encoding and byte-order mark,
// reading a file into UTF-8, writing UTF-8 text in a chosen code page, and
// detecting, splitting at and counting line breaks.
//
// No state; every routine is safe to run in several threads at once (reader
// threads read while the GUI thread writes output files).
//
// Reading never opens FIFOs, sockets or devices: they count as missing files.
// A file that exists but cannot be opened raises EFileOpenError, a failing
// read EFileReadError. Writing never destroys the old file before the new one
// is complete (temporary file in the same folder, renamed over the target).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/KelBasic.h"
#include "foundation/KelUTF7.h"

class TPlatformCodePageDecoder;
class TPlatformInputFile;

// The content in the code page that DetectCodePage finds; empty for a missing file.
std::string ReadTextFile(std::string_view AFileName);
// The content converted from ACodePage to UTF-8, its mark skipped (see
// DecodeTextInCodePage); empty for a missing file.
std::string ReadTextFileInCodePage(std::string_view AFileName, std::int32_t ACodePage);

// Files that may hold at most AMaxBytes bytes (settings files). A larger
// file raises EFileTooLargeError: by its size before anything is read, or,
// when it grew after that, as soon as the read finds a byte beyond the
// limit; no more than AMaxBytes + 1 bytes are ever read or held. A missing
// file gives false, or the empty text. One that is there but cannot be read
// raises EFileOpenError or EFileReadError with the system's reason: no
// permission, an I/O error, a link whose target is gone (ENOENT), or no
// regular file (EISDIR for a folder, kPlatformNotRegularFile for a FIFO,
// socket or device; these are never opened).
// ABytes: the file's bytes as they are.
bool ReadFileWithinLimit(std::string_view AFileName, std::uint64_t AMaxBytes, std::string& ABytes);
// ReadTextFile of such a file: the code page is detected on the bytes read.
std::string ReadTextFileWithinLimit(std::string_view AFileName, std::uint64_t AMaxBytes);

// Writes AText converted to ACodePage, with the code page's byte-order mark
// when AWithBOM is set (65002 always has one). Without AAppend an existing
// file is replaced; missing folders are created. False when the folder or the
// file cannot be created or opened (the old file stays as it was); a failure
// while writing, flushing, closing or renaming raises EFileWriteError and
// also leaves the old file as it was.
bool WriteTextFile(std::string_view AText, std::string_view AFileName, std::int32_t ACodePage, bool AAppend,
                   bool AWithBOM);

// The text's producer hands its pieces to this; each piece ends where a
// character ends.
using TTextPieceWriter = std::function<void(std::string_view)>;
// WriteTextFile without AAppend for a text made in pieces: AProduce is called
// once and passes every piece in order to the writer it gets. Encodings that
// convert each character on its own (all but UTF-7) are written piece by
// piece through the safe replacing file; UTF-7 is collected and written
// whole, so the bytes are the same as WriteTextFile's for the joined text.
// Fails as WriteTextFile does.
bool WriteTextFileInPieces(std::string_view AFileName, std::int32_t ACodePage, bool AWithBOM,
                           const std::function<void(const TTextPieceWriter&)>& AProduce);

// The code page of a file: by its byte-order mark or signature (plus 100000
// when AAddMarkFlag is set), else 0 for 7-bit text, 65001 for well-formed
// UTF-8, 1 (ANSI) otherwise. 0 for a missing file or one of fewer than 2 bytes.
std::int32_t DetectCodePage(std::string_view AFileName, bool AAddMarkFlag);
// The code page of the byte-order mark or signature a text starts with; 0
// when it starts with none.
std::int32_t CodePageOfTextMark(std::string_view AText);
// DetectCodePage split into the code page and whether a mark was found.
// Always true.
bool DetectCodePageAndBOM(std::string_view AFileName, std::int32_t& ACodePage, bool& AHasBOM);
// DetectCodePageAndBOM for the text statistics, on the file they count (so
// that a file replaced meanwhile cannot give the code page of another), read
// from its start and rewound to it afterwards. A file without a mark is read
// only up to its first binary control character (ContainsBinaryChars), which
// gives 5 (BINARY) at once, since the text of such a file keeps that
// character whatever its code page turns out to be. Tested before every
// chunk against AStop (set from another thread): raises EReadCanceled soon
// after it is set.
bool DetectTextCodePageAndBOM(TPlatformInputFile& AFile, const std::string& AFileName, std::int32_t& ACodePage,
                              bool& AHasBOM, const std::atomic<bool>& AStop);
// True when the text ReadTextFile gives holds a binary control character
// (ContainsBinaryChars). The file is read and decoded in pieces up to the
// first such character; without a mark the raw bytes decide.
bool IsBinaryFile(std::string_view AFileName);
// The same, asking AStopRequested before every piece after the first (a long
// scan on the GUI thread lets the message loop run there): raises
// EReadCanceled when it gives true.
bool IsBinaryFile(std::string_view AFileName, const std::function<bool()>& AStopRequested);

// Byte conversions behind the file routines, for text that is not in a file.
std::string DecodeTextInCodePage(std::string_view ABytes, std::int32_t ACodePage);
std::string EncodeTextInCodePage(std::string_view AText, std::int32_t ACodePage, bool AWithBOM);

// DecodeTextInCodePage for bytes handed in pieces, as a file is read: the
// joined results equal DecodeTextInCodePage of the joined bytes, wherever
// they are cut. What a piece ends in the middle of (a mark, a unit, half of a
// surrogate pair, a UTF-7 run, a sequence of the system's converter) waits for
// the next piece. One thread.
class TTextDecoder {
public:
    explicit TTextDecoder(std::int32_t ACodePage);
    ~TTextDecoder();
    TTextDecoder(const TTextDecoder&) = delete;
    TTextDecoder& operator=(const TTextDecoder&) = delete;

    // Appends the UTF-8 text of ABytes to AText.
    void Decode(std::string_view ABytes, std::string& AText);
    // After the last piece: appends what was held back (a lone high
    // surrogate as U+FFFD; a part of a unit is dropped).
    void Finish(std::string& AText);

private:
    void DecodeBody(std::string_view ABytes, std::string& AText);
    void PutUnit(char16_t AUnit, std::string& AText);

    std::int32_t FKind = 0;
    std::string_view FMark;
    bool FMarkPending = false;
    std::string FHead;
    std::string FCarry;
    char16_t FHighSurrogate = 0;
    TUTF7DecodeState FUTF7;
    std::u16string FUnits;
    std::unique_ptr<TPlatformCodePageDecoder> FConverter;
};

// --- Line breaks ---------------------------------------------------------
// The first kind found in the order CRLF, LF, CR, NL (U+0015), FF, NEL, LS,
// PS, VT; 0 when the text has none.
std::int32_t DetectLineBreak(std::string_view AText);
// The characters of the detected kind; CR LF for a text without line breaks.
std::string DetectLineBreakStr(std::string_view AText);
// Splits at the detected kind only; appends the pieces to ALines (passed
// empty) and gives their number. A text without line breaks is one piece.
std::int32_t SplitAtDetectedLineBreak(TStrArray& ALines, std::string_view AText);
// Splits at CR LF, LF and CR alike (CR LF counts as one break), for files
// edited by hand where one line may end in another style than the rest. A
// text with none of the three is split at its detected kind. Appends the
// pieces to ALines (passed empty) and gives their number.
std::int32_t SplitTextFileLines(TStrArray& ALines, std::string_view AText);
// The same pieces, handed one by one to AVisit without building a list (a
// file of empty lines costs no string per line).
void ForEachLineAtAnyBreak(std::string_view AText, const std::function<void(std::string_view)>& AVisit);
// Hands over one line; false stops the reading.
using TTextLineVisitor = std::function<bool(std::string_view ALine)>;
// The lines of ReadTextFile's text as ForEachLineAtAnyBreak splits them,
// read and decoded a piece at a time, so memory stays bounded whatever the
// file's size. A line longer than AMaxLine bytes (UTF-8) is passed over,
// never held whole. AGoOn, when set, is asked before every piece of about a
// MiB (detection included) and stops the reading with false. False when
// AGoOn or AVisit stopped it; a missing file has no lines.
bool ForEachTextFileLine(std::string_view AFileName, std::size_t AMaxLine, const TTextLineVisitor& AVisit,
                         const std::function<bool()>& AGoOn);
// Test seam: the size of ForEachTextFileLine's pieces, so that small texts
// are cut at every place; 0 restores about a MiB. Not while it runs.
void SetTextLinePieceSizeForTest(std::size_t ABytes);
// How often the characters of ALineBreakID occur (each search restarts one
// byte after the start of the previous hit).
std::int32_t CountLineBreaks(std::string_view AText, std::int32_t ALineBreakID);

// --- UTF-16 --------------------------------------------------------------
// Swaps the bytes of every unit in place, up to the first unit that is 0.
void SwapUTF16ByteOrder(char16_t* AText);
// One unit up to U+FFFF, a surrogate pair up to U+10FFFF, "?" for the
// surrogate values themselves and for values beyond U+10FFFF.
std::u16string CodePointToUTF16(std::uint32_t ACodePoint);
// UTF-8 to UTF-16; a byte that begins no valid sequence stands for the code
// point of its own value.
std::u16string UTF8ToUTF16(std::string_view AText);
// UTF-16 to UTF-8; surrogate pairs are joined, a lone surrogate becomes U+FFFD.
std::string UTF16ToUTF8(std::u16string_view AText);
