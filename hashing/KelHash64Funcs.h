// KelHash64Funcs: every checksum and digest algorithm of the program, as a
// family of classes over one abstract base. Plain C++, no Qt.
//
// Threads: an algorithm object and a result object are used by one thread at
// a time; different threads use different objects. The constant tables are
// built at compile time (or, for the generic CRC, per object), so several
// reader threads may hash at the same time without any lock.
//
// Calling order of one digest: Initialize, TransformBytes any number of times,
// TransformFinal (which leaves the object initialised for the next digest).
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// --- Byte order ------------------------------------------------------------
// Inline: the block functions call them for every block.
inline constexpr bool IsLittleEndian()
{
    return std::endian::native == std::endian::little;
}

namespace hash_detail {

inline std::uint32_t ByteSwap(std::uint32_t AValue) { return __builtin_bswap32(AValue); }
inline std::uint64_t ByteSwap(std::uint64_t AValue) { return __builtin_bswap64(AValue); }

template <typename TWord>
inline void CopyOrder(bool ASwap, const std::uint8_t* ASource, std::size_t ASourceIndex, std::uint8_t* ADest,
                      std::size_t ADestIndex, std::size_t ACount)
{
    ASource += ASourceIndex;
    ADest += ADestIndex;
    if (!ASwap) {
        if (ACount > 0)
            std::memmove(ADest, ASource, ACount);
        return;
    }
    for (std::size_t i = 0; i + sizeof(TWord) <= ACount; i += sizeof(TWord)) {
        TWord w;
        std::memcpy(&w, ASource + i, sizeof(TWord));
        w = ByteSwap(w);
        std::memcpy(ADest + i, &w, sizeof(TWord));
    }
}

}  // namespace hash_detail

// Copy ACount bytes and convert each word between host order and the named
// order (a plain copy when the host already uses it). ACount is a multiple
// of the word size.
inline void CopyBigEndian32(const std::uint8_t* ASource, std::size_t ASourceIndex, std::uint8_t* ADest,
                            std::size_t ADestIndex, std::size_t ACount)
{
    hash_detail::CopyOrder<std::uint32_t>(IsLittleEndian(), ASource, ASourceIndex, ADest, ADestIndex, ACount);
}

inline void CopyBigEndian64(const std::uint8_t* ASource, std::size_t ASourceIndex, std::uint8_t* ADest,
                            std::size_t ADestIndex, std::size_t ACount)
{
    hash_detail::CopyOrder<std::uint64_t>(IsLittleEndian(), ASource, ASourceIndex, ADest, ADestIndex, ACount);
}

inline void CopyLittleEndian32(const std::uint8_t* ASource, std::size_t ASourceIndex, std::uint8_t* ADest,
                               std::size_t ADestIndex, std::size_t ACount)
{
    hash_detail::CopyOrder<std::uint32_t>(!IsLittleEndian(), ASource, ASourceIndex, ADest, ADestIndex, ACount);
}

inline void CopyLittleEndian64(const std::uint8_t* ASource, std::size_t ASourceIndex, std::uint8_t* ADest,
                               std::size_t ADestIndex, std::size_t ACount)
{
    hash_detail::CopyOrder<std::uint64_t>(!IsLittleEndian(), ASource, ASourceIndex, ADest, ADestIndex, ACount);
}

// --- Digest value ------------------------------------------------------------
// An immutable digest. Copies share the bytes.
class THashResult {
public:
    explicit THashResult(TBytes ABytes);
    explicit THashResult(std::uint8_t AValue);
    explicit THashResult(std::uint16_t AValue);  // most significant byte first
    explicit THashResult(std::uint32_t AValue);
    explicit THashResult(std::uint64_t AValue);

    const TBytes& GetBytes() const { return *FBytes; }
    // The bytes read as an integer, first byte most significant. Meant for a
    // digest of exactly the integer's width; other lengths use the bytes there
    // are (missing bytes count as zero, extra ones are ignored).
    std::uint8_t GetUInt8() const;
    std::uint16_t GetUInt16() const;
    std::uint32_t GetUInt32() const;
    std::int32_t GetInt32() const;
    std::uint64_t GetUInt64() const;
    // Upper-case hexadecimal, two digits per byte. With AGroup, digests of
    // more than two bytes are written in groups of four bytes joined by "-".
    std::string ToString(bool AGroup = false) const;
    std::string ToHexString() const;
    // Equality that does not stop at the first difference.
    bool CompareTo(const THashResult& AOther) const;
    std::int32_t GetHashCode() const;

private:
    std::shared_ptr<const TBytes> FBytes;
};

// --- Input stream --------------------------------------------------------------
// What TransformStream reads from. Read fills up to ACount bytes and returns
// how many it gave; fewer than asked means the end of the data. A failing read
// throws (EFileReadError for files), it never pretends the data ended.
class THashInputStream {
public:
    virtual ~THashInputStream() = default;
    virtual std::int64_t GetPosition() const = 0;
    virtual std::int64_t GetSize() const = 0;
    virtual std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) = 0;
};

// A stream over bytes the caller keeps alive.
class TMemoryHashStream : public THashInputStream {
public:
    explicit TMemoryHashStream(std::span<const std::uint8_t> AData) : FData(AData) {}
    std::int64_t GetPosition() const override { return static_cast<std::int64_t>(FPosition); }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(FData.size()); }
    std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) override;
    void SetPosition(std::size_t APosition) { FPosition = APosition; }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FPosition = 0;
};

// Hardware paths: SHA-1, SHA-224 and SHA-256 use the x86 SHA extensions when
// the processor has them, SHA-384 and SHA-512 use AVX2 with BMI2. The portable
// code stays the fallback and can be forced, for comparison, by
// SetHashPortableOnly(true) or by the environment variable
// DORVANE_HASH_PORTABLE=1 at start.
bool HashHardwareAvailable();  // the processor has the SHA extensions
bool HashAVX2Available();      // the processor and the system have AVX2 and BMI2
void SetHashPortableOnly(bool AValue);
bool HashPortableOnly();

// --- Framework -----------------------------------------------------------------
class THashBase {
public:
    THashBase(std::int32_t AHashSize, std::int32_t ABlockSize);
    virtual ~THashBase() = default;
    THashBase(const THashBase&) = delete;
    THashBase& operator=(const THashBase&) = delete;

    // Size of the chunks in which a stream is read (64 KiB unless changed).
    static constexpr std::int32_t kStreamChunkSize = 65536;
    std::int32_t BufferSize() const { return FBufferSize; }
    void SetBufferSize(std::int32_t AValue) { FBufferSize = AValue > 0 ? AValue : kStreamChunkSize; }

    virtual std::int32_t GetBlockSize() const { return FBlockSize; }
    virtual std::int32_t GetHashSize() const { return FHashSize; }
    virtual std::string GetName() const = 0;

    // The UTF-8 bytes of the text.
    THashResult ComputeString(std::string_view AText);
    THashResult ComputeBytes(std::span<const std::uint8_t> ABytes);
    // From the stream's current position; ALength -1 means to the end.
    THashResult ComputeStream(THashInputStream* AStream, std::int64_t ALength);
    void TransformStream(THashInputStream* AStream, std::int64_t ALength);

    // Feeds AData[AIndex .. AIndex + ALength - 1]; a range outside AData is a
    // usage error.
    void TransformBytes(std::span<const std::uint8_t> AData, std::size_t AIndex, std::size_t ALength);
    virtual void Initialize() = 0;
    virtual THashResult TransformFinal() = 0;

protected:
    virtual void SetBlockSize(std::int32_t AValue) { FBlockSize = AValue; }
    virtual void SetHashSize(std::int32_t AValue) { FHashSize = AValue; }
    // The range is already checked.
    virtual void DoTransformBytes(const std::uint8_t* AData, std::size_t ALength) = 0;

private:
    std::int32_t FBufferSize;
    std::int32_t FBlockSize;
    std::int32_t FHashSize;
};

// Buffering of byte ranges of any length into whole blocks.
class TBlockHash : public THashBase {
public:
    void Initialize() override;
    THashResult TransformFinal() override;

protected:
    // The buffer holds exactly one block.
    TBlockHash(std::int32_t AHashSize, std::int32_t ABlockSize);

    struct THashBuffer {
        TBytes Data;
        std::int32_t Position = 0;
        void Create(std::int32_t ASize);
        void Initialize();
        // Moves bytes from AData into the buffer, advancing AData, ALength
        // and AProcessed; true when the buffer is full.
        bool Feed(const std::uint8_t*& AData, std::size_t& ALength, std::int64_t& AProcessed);
    };

    void DoTransformBytes(const std::uint8_t* AData, std::size_t ALength) override;
    // Appends padding and length through TransformBytes (or, for SHA-3, into
    // the buffer).
    virtual void Finish() = 0;
    // Compresses BlockSize bytes from AData + AIndex.
    virtual void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) = 0;
    // ACount whole blocks in a row; one call lets a hardware path keep its
    // state in registers across them.
    virtual void TransformBlocks(const std::uint8_t* AData, std::size_t ACount);
    virtual TBytes GetResult() = 0;
    void FeedPadding(const TBytes& APadding) { DoTransformBytes(APadding.data(), APadding.size()); }

    THashBuffer Buffer;
    std::int64_t ProcessedBytes = 0;
};

// State, padding and little-endian output shared by MD4, MD5 and RIPEMD.
class THashMDBase : public TBlockHash {
public:
    void Initialize() override;

protected:
    THashMDBase(std::int32_t AStateWords, std::int32_t AHashSize);
    void Finish() override;
    TBytes GetResult() override;
    std::vector<std::uint32_t> State;
};

// --- Checksums -------------------------------------------------------------------
class THashAdler32 : public THashBase {
public:
    THashAdler32();
    std::string GetName() const override { return "THashAdler32"; }
    void Initialize() override;
    THashResult TransformFinal() override;

protected:
    void DoTransformBytes(const std::uint8_t* AData, std::size_t ALength) override;

private:
    std::uint32_t FA = 1;
    std::uint32_t FB = 0;
};

// A CRC of 3 to 64 bits by the parameters of the CRC catalogue (polynomial in
// normal form). A width outside that range is a usage error.
class THashCRC : public THashBase {
public:
    THashCRC(std::int32_t AWidth, std::uint64_t APolynomial, std::uint64_t AInit, bool AReflectIn,
             bool AReflectOut, std::uint64_t AXorOut, bool AReverseResultBytes);
    std::string GetName() const override { return "THashCRC"; }
    void Initialize() override;
    THashResult TransformFinal() override;

protected:
    void DoTransformBytes(const std::uint8_t* AData, std::size_t ALength) override;

private:
    void GenerateTable();
    std::int32_t FWidth;
    std::uint64_t FPolynomial, FInit, FXorOut;
    bool FReflectIn, FReflectOut, FReverseResultBytes;
    std::uint64_t FMask = 0, FHighBit = 0, FHash = 0;
    std::vector<std::uint64_t> FTable;  // empty until the first Initialize
    // For 32-bit CRCs in normal (not reflected) form: slicing-by-8 tables,
    // entry k of byte i being the register after i and k zero bytes.
    std::vector<std::uint32_t> FSliceTable;
};

// CRC-32/BZIP2 with the four result bytes least significant first.
class THashCRC32_BZIP2_REVERSED : public THashCRC {
public:
    THashCRC32_BZIP2_REVERSED();
    std::string GetName() const override { return "THashCRC32_BZIP2_REVERSED"; }
};

// CRC-32 (ISO-HDLC) by slicing-by-16 tables.
class THashCRC32Fast : public THashBase {
public:
    THashCRC32Fast();
    void Initialize() override;
    THashResult TransformFinal() override;

protected:
    std::uint32_t CurrentCRC = 0;
};

class THashCRC32_PKZIP : public THashCRC32Fast {
public:
    std::string GetName() const override { return "THashCRC32_PKZIP"; }

protected:
    void DoTransformBytes(const std::uint8_t* AData, std::size_t ALength) override;
};

class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
public:
    std::string GetName() const override { return "THashCRC32_PKZIP_REVERSED"; }
    THashResult TransformFinal() override;
};

// --- GOST R 34.11-94 (test parameters) and Whirlpool --------------------------
class THashGost : public TBlockHash {
public:
    THashGost();
    std::string GetName() const override { return "THashGost"; }
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    TBytes GetResult() override;

private:
    void Compress(const std::uint32_t* AMessage);
    std::uint32_t ControlSum[8] = {};
    std::uint32_t State[8] = {};
};

class THashWhirlPool : public TBlockHash {
public:
    THashWhirlPool();
    std::string GetName() const override { return "THashWhirlPool"; }
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    TBytes GetResult() override;

private:
    std::uint64_t State[8] = {};
};

// --- MD family ---------------------------------------------------------------------
class THashMD2 : public TBlockHash {
public:
    THashMD2();
    std::string GetName() const override { return "THashMD2"; }
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    TBytes GetResult() override;

private:
    TBytes State;
    TBytes Checksum;
};

class THashMD4 : public THashMDBase {
public:
    THashMD4() : THashMDBase(4, 16) {}
    std::string GetName() const override { return "THashMD4"; }

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

class THashMD5 : public THashMDBase {
public:
    THashMD5() : THashMDBase(4, 16) {}
    std::string GetName() const override { return "THashMD5"; }

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

// --- RIPEMD family ---------------------------------------------------------------------
// The original RIPEMD of 1992.
class THashRIPEMD : public THashMDBase {
public:
    THashRIPEMD() : THashMDBase(4, 16) {}
    std::string GetName() const override { return "THashRIPEMD"; }

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

class THashRIPEMD128 : public THashMDBase {
public:
    THashRIPEMD128() : THashMDBase(4, 16) {}
    std::string GetName() const override { return "THashRIPEMD128"; }

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

class THashRIPEMD160 : public THashMDBase {
public:
    THashRIPEMD160() : THashMDBase(5, 20) {}
    std::string GetName() const override { return "THashRIPEMD160"; }
    void Initialize() override;

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

class THashRIPEMD256 : public THashMDBase {
public:
    THashRIPEMD256() : THashMDBase(8, 32) {}
    std::string GetName() const override { return "THashRIPEMD256"; }
    void Initialize() override;

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

class THashRIPEMD320 : public THashMDBase {
public:
    THashRIPEMD320() : THashMDBase(10, 40) {}
    std::string GetName() const override { return "THashRIPEMD320"; }
    void Initialize() override;

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
};

// --- SHA-0, SHA-1, SHA-2 -------------------------------------------------------------
// SHA-0 of the 1993 FIPS 180; SHA-1 differs only in the message schedule
// (rotated by one bit), which each class's block function computes inside its
// rounds.
class THashSHA0 : public TBlockHash {
public:
    THashSHA0();
    std::string GetName() const override { return "THashSHA0"; }
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    TBytes GetResult() override;
    std::uint32_t State[5] = {};
};

class THashSHA1 : public THashSHA0 {
public:
    std::string GetName() const override { return "THashSHA1"; }

protected:
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    void TransformBlocks(const std::uint8_t* AData, std::size_t ACount) override;
};

class THashSHA2_256Base : public TBlockHash {
protected:
    explicit THashSHA2_256Base(std::int32_t AHashSize);
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    void TransformBlocks(const std::uint8_t* AData, std::size_t ACount) override;
    TBytes GetResult() override;  // the first HashSize bytes of the state
    std::uint32_t State[8] = {};
};

class THashSHA2_224 : public THashSHA2_256Base {
public:
    THashSHA2_224() : THashSHA2_256Base(28) {}
    std::string GetName() const override { return "THashSHA2_224"; }
    void Initialize() override;
};

class THashSHA2_256 : public THashSHA2_256Base {
public:
    THashSHA2_256() : THashSHA2_256Base(32) {}
    std::string GetName() const override { return "THashSHA2_256"; }
    void Initialize() override;
};

class THashSHA2_512Base : public TBlockHash {
protected:
    explicit THashSHA2_512Base(std::int32_t AHashSize);
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    void TransformBlocks(const std::uint8_t* AData, std::size_t ACount) override;
    TBytes GetResult() override;
    std::uint64_t State[8] = {};
};

class THashSHA2_384 : public THashSHA2_512Base {
public:
    THashSHA2_384() : THashSHA2_512Base(48) {}
    std::string GetName() const override { return "THashSHA2_384"; }
    void Initialize() override;
};

class THashSHA2_512 : public THashSHA2_512Base {
public:
    THashSHA2_512() : THashSHA2_512Base(64) {}
    std::string GetName() const override { return "THashSHA2_512"; }
    void Initialize() override;
};

// --- SHA-3 ---------------------------------------------------------------------------------
// The sponge over Keccak-f[1600]; the block is the rate, 200 - 2 x hash size.
class THashSHA3 : public TBlockHash {
public:
    explicit THashSHA3(std::uint8_t AHashSize);
    std::string GetName() const override { return "THashSHA3"; }
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const std::uint8_t* AData, std::int32_t ALength, std::size_t AIndex) override;
    TBytes GetResult() override;
    std::uint8_t PaddingByte = 0x06;

private:
    std::uint64_t State[25] = {};
    std::int32_t FHashSize;
    std::int32_t FRate;
};

class THashSHA3_224 : public THashSHA3 {
public:
    THashSHA3_224() : THashSHA3(28) {}
    std::string GetName() const override { return "THashSHA3_224"; }
};

class THashSHA3_256 : public THashSHA3 {
public:
    THashSHA3_256() : THashSHA3(32) {}
    std::string GetName() const override { return "THashSHA3_256"; }
};

class THashSHA3_384 : public THashSHA3 {
public:
    THashSHA3_384() : THashSHA3(48) {}
    std::string GetName() const override { return "THashSHA3_384"; }
};

class THashSHA3_512 : public THashSHA3 {
public:
    THashSHA3_512() : THashSHA3(64) {}
    std::string GetName() const override { return "THashSHA3_512"; }
};
