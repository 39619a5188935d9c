// The list's checksum records: the digests of the checksum columns, kept as
// their bytes. A million entries with MD5 and SHA-256 shown take 48 bytes of
// digests and two length bytes each, where the digest texts (32 and 64
// characters, each in a heap block of its own) took several times that. The
// text is made when a cell, a sort key or an output asks for it. Owned by
// the list core; GUI thread only.
#pragma once

#include "platform/PlatformLargeArrays.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Checksum slots, one per checksum column: MD5, CRC32, CRC32B, SHA1,
// SHA-224, SHA-256, SHA-384, SHA-512.
inline constexpr std::int32_t kCheckSumSlots = 8;
// The longest digest a slot keeps, in bytes.
inline constexpr std::size_t kMaxDigestBytes = 255;

// The records, indexed like the entries' CheckSumInfoIndex. Each slot of a
// record holds a digest or nothing (not made yet, or the file could not be
// read). The digests of a slot lie in one array of their own, made when the
// slot is first needed, so slots no column shows cost nothing.
class TFileListViewCheckSumInfoArray {
public:
    std::size_t size() const noexcept { return FCount; }
    bool empty() const noexcept { return FCount == 0; }
    // Drops every record and gives the memory back.
    void clear() noexcept;
    // Appends ACount records without digests; the index of the first.
    std::size_t Append(std::size_t ACount = 1);
    // Makes room for a digest of ASlot in every record at once, so the
    // hand-overs of a run never grow the slot's array piece by piece.
    void ReserveSlot(std::int32_t ASlot);

    bool Has(std::int32_t AIndex, std::int32_t ASlot) const noexcept { return !Digest(AIndex, ASlot).empty(); }
    // The digest's bytes; empty where the record or its digest is missing.
    std::span<const std::uint8_t> Digest(std::int32_t AIndex, std::int32_t ASlot) const noexcept;
    // The digest as its column shows it: upper-case hexadecimal, "" where
    // it is missing.
    std::string Text(std::int32_t AIndex, std::int32_t ASlot) const;
    // Stores a digest of up to kMaxDigestBytes bytes; an empty one leaves the
    // slot empty. Ignored for an index that names no record.
    void Set(std::int32_t AIndex, std::int32_t ASlot, std::span<const std::uint8_t> ADigest);
    // The same from hexadecimal text (either case); false, and nothing
    // stored, for a text that is not whole bytes of hexadecimal digits.
    bool SetText(std::int32_t AIndex, std::int32_t ASlot, std::string_view AHex);

private:
    struct TSlot {
        std::size_t Width = 0;             // bytes per record
        TLargeArray<std::uint8_t> Bytes;   // Width bytes per record
        TLargeArray<std::uint8_t> Lengths; // one per record; 0: no digest
    };
    void Widen(TSlot& ASlot, std::size_t AWidth);
    std::array<TSlot, kCheckSumSlots> FSlots;
    std::size_t FCount = 0;
};

// The bytes of a hexadecimal text (either case) appended to ABytes; false,
// and ABytes as it was, for a text that is not whole bytes of hexadecimal
// digits or longer than kMaxDigestBytes.
bool AppendDigestFromHex(std::string_view AHex, std::vector<std::uint8_t>& ABytes);
// Upper-case hexadecimal of the bytes.
std::string DigestToHex(std::span<const std::uint8_t> ADigest);
