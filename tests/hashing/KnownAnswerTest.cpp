// Known answers from the algorithms' standards (RFC 1319/1320/1321, FIPS 180-4
// and 202, the RIPEMD, GOST R 34.11-94 and Whirlpool reference values) and the
// checksum catalogue. Values not printed in a standard were computed with
// rhash, nettle-hash (MD2) or Python's hashlib/zlib and are marked so.
#include "HashTestSupport.h"

#include "foundation/KelErrors.h"

#include <gtest/gtest.h>

namespace {

// One check: the algorithm ID, the message as text, and the expected digest as uppercase hex with
// no dashes.
struct TKnownAnswer {
    std::int32_t ID;
    std::string Message;
    std::string Digest;
};

// Concatenates AText ACount times; a count of zero or less gives an empty string.
std::string Repeat(std::string_view AText, int ACount)
{
    std::string s;
    for (int i = 0; i < ACount; ++i)
        s += AText;
    return s;
}

// The 62-character letters-and-digits message used in the RFC 1319–1321 test suites.
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 10 digits repeated 8 times gives an 80-character message.
const std::string kDigits80 = Repeat("1234567890", 8);
// 14 groups of 4 make 56 bytes (448 bits). With 64-byte blocks, 56 + 1 padding byte + 8 length
// bytes = 65 bytes, so padding spills into a second block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 14 groups of 8 make 112 bytes (896 bits). For SHA2-384/512's 128-byte blocks, 112 + 1 + 16
// length bytes = 129, which forces an extra block.
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

const std::vector<TKnownAnswer>& KnownAnswers()
{
    // A function-local static is built on the first call, after the namespace-scope message
    // strings it copies have been initialized.
    static const std::vector<TKnownAnswer> table = {
        // Checksums: the catalogue's check value of "123456789"; Adler-32 from zlib.
        {haAdler32, "", "00000001"},
        {haAdler32, "123456789", "091E01DE"},
        {haCRC32_BZIP2_Reversed, "", "00000000"},
        {haCRC32_BZIP2_Reversed, "123456789", "181989FC"},
        {haCRC32_PKZIP, "", "00000000"},
        {haCRC32_PKZIP, "123456789", "CBF43926"},
        {haCRC32_PKZIP_Reversed, "", "00000000"},
        {haCRC32_PKZIP_Reversed, "123456789", "2639F4CB"},
        // RFC 1319 test suite.
        {haMD2, "", "8350E5A3E24C153DF2275C9F80692773"},
        {haMD2, "a", "32EC01EC4A6DAC72C0AB96FB34C0B5D1"},
        {haMD2, "abc", "DA853B0D3F88D99B30283A69E6DED6BB"},
        {haMD2, "message digest", "AB4F496BFB2A530B219FF33031FE06B0"},
        {haMD2, "abcdefghijklmnopqrstuvwxyz", "4E8DDFF3650292AB5A4108C3AA47940B"},
        {haMD2, kAlnum, "DA33DEF2A42DF13975352846C30338CD"},
        {haMD2, kDigits80, "D5976F79D83D3A0DC9806C3C66F3EFD8"},
        // RFC 1320 test suite.
        {haMD4, "", "31D6CFE0D16AE931B73C59D7E0C089C0"},
        {haMD4, "a", "BDE52CB31DE33E46245E05FBDBD6FB24"},
        {haMD4, "abc", "A448017AAF21D8525FC10AE87AA6729D"},
        {haMD4, "message digest", "D9130A8164549FE818874806E1C7014B"},
        {haMD4, "abcdefghijklmnopqrstuvwxyz", "D79E1C308AA5BBCDEEA8ED63DF412DA9"},
        {haMD4, kAlnum, "043F8582F241DB351CE627E153E7F0E4"},
        {haMD4, kDigits80, "E33B4DDC9C38F2199C3E7B164FCC0536"},
        // RFC 1321 test suite.
        {haMD5, "", "D41D8CD98F00B204E9800998ECF8427E"},
        {haMD5, "a", "0CC175B9C0F1B6A831C399E269772661"},
        {haMD5, "abc", "900150983CD24FB0D6963F7D28E17F72"},
        {haMD5, "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {haMD5, "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {haMD5, kAlnum, "D174AB98D277D9F5A5611C2C9F419D9F"},
        {haMD5, kDigits80, "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // RIPEMD (1992).
        {haRIPEMD, "", "9F73AA9B372A9DACFB86A6108852E2D9"},
        {haRIPEMD, "a", "486F74F790BC95EF7963CD2382B4BBC9"},
        {haRIPEMD, "abc", "3F14BAD4C2F9B0EA805E5485D3D6882D"},
        // RIPEMD-128/160/256/320 reference values.
        {haRIPEMD128, "", "CDF26213A150DC3ECB610F18F6B38B46"},
        {haRIPEMD128, "a", "86BE7AFA339D0FC7CFC785E72F578D33"},
        {haRIPEMD128, "abc", "C14A12199C66E4BA84636B0F69144C77"},
        {haRIPEMD128, "message digest", "9E327B3D6E523062AFC1132D7DF9D1B8"},
        {haRIPEMD160, "", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
        {haRIPEMD160, "a", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
        {haRIPEMD160, "abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {haRIPEMD160, "message digest", "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
        {haRIPEMD160, kAlnum, "B0E20B6E3116640286ED3A87A5713079B21F5189"},
        {haRIPEMD160, kDigits80, "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
        {haRIPEMD256, "", "02BA4C4E5F8ECD1877FC52D64D30E37A2D9774FB1E5D026380AE0168E3C5522D"},
        {haRIPEMD256, "a", "F9333E45D857F5D90A91BAB70A1EBA0CFB1BE4B0783C9ACFCD883A9134692925"},
        {haRIPEMD256, "abc", "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65"},
        {haRIPEMD320, "", "22D65D5661536CDC75C1FDF5C6DE7B41B9F27325EBC61E8557177D705A0EC880151C3A32A00899B8"},
        {haRIPEMD320, "a", "CE78850638F92658A5A585097579926DDA667A5716562CFCF6FBE77F63542F99B04705D6970DFF5D"},
        {haRIPEMD320, "abc", "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D"},
        // FIPS 180-4 examples.
        {haSHA1, "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {haSHA1, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {haSHA1, k448, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {haSHA2_224, "abc", "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
        {haSHA2_224, k448, "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525"},
        {haSHA2_256, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {haSHA2_256, k448, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {haSHA2_384, "abc",
         "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
        {haSHA2_384, k896,
         "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712FCC7C71A557E2DB966C3E9FA91746039"},
        {haSHA2_512, "abc",
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD"
         "454D4423643CE80E2A9AC94FA54CA49F"},
        {haSHA2_512, k896,
         "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433A"
         "C7D329EEB6DD26545E96E55B874BE909"},
        // FIPS 202 examples.
        {haSHA3_224, "", "6B4E03423667DBB73B6E15454F0EB1ABD4597F9A1B078E3F5B5A6BC7"},
        {haSHA3_224, "abc", "E642824C3F8CF24AD09234EE7D3C766FC9A3A5168D0C94AD73B46FDF"},
        {haSHA3_256, "", "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"},
        {haSHA3_256, "abc", "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
        {haSHA3_384, "abc",
         "EC01498288516FC926459F58E2C6AD8DF9B473CB0FC08C2596DA7CF0E49BE4B298D88CEA927AC7F539F1EDF228376D25"},
        {haSHA3_512, "abc",
         "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E10E116E9192AF3C91A7EC57647E3934057"
         "340B4CF408D5A56592F8274EEC53F0"},
        // GOST R 34.11-94 with the test parameters (rhash --gost94 for the longer texts).
        {haGost, "", "CE85B99CC46752FFFEE35CAB9A7B0278ABB4C2D2055CFF685AF4912C49490F8D"},
        {haGost, "abc", "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D"},
        {haGost, "message digest", "AD4434ECB18F2C99B60CBE59EC3D2469582B65273F48DE72DB2FDE16A4889A4D"},
        {haGost, kAlnum, "95C1AF627C356496D80274330B2CFF6A10C67B5F597087202F94D06D2338CF8E"},
        // Whirlpool (ISO/IEC 10118-3:2004 reference values).
        {haWhirlpool, "",
         "19FA61D75522A4669B44E39C1D2E1726C530232130D407F89AFEE0964997F7A73E83BE698B288FEBCF88E3E03C4F0757EA8964E5"
         "9B63D93708B138CC42A66EB3"},
        {haWhirlpool, "abc",
         "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C7181EEBDB6C57E277D0E34957114CBD6C797FC9D"
         "95D8B582D225292076D4EEF5"},
        {haWhirlpool, "message digest",
         "378C84A4126E2DC6E56DCC7458377AAC838D00032230F53CE1F5700C0FFB4D3B8421557659EF55C106B4B52AC5A4AAA692ED9200"
         "52838F3362E86DBD37A8903E"},
    };
    return table;
}

}  // namespace

TEST(HashKnownAnswers, StandardValues)
{
    // Each row builds a fresh algorithm, so one row's state cannot carry into the next.
    for (const TKnownAnswer& row : KnownAnswers()) {
        auto hash = CreateHashAlgorithm(row.ID);
        // An unknown ID stops the test here instead of dereferencing a null pointer.
        ASSERT_NE(hash, nullptr) << row.ID;
        // On failure, the message prints the algorithm name and the input text so the failing row
        // can be found.
        EXPECT_EQ(hash->ComputeString(row.Message).ToString(false), row.Digest)
            << hash->GetName() << " of \"" << row.Message << "\"";
    }
}

TEST(HashKnownAnswers, MillionTimesA)
{
    // FIPS 180-4 / FIPS 202 long-message examples; values from Python's hashlib.
    const std::string message(1000000, 'a');
    // Each case is an algorithm ID paired with the expected digest of one million 'a' bytes, a
    // message that runs through many thousands of blocks.
    const std::pair<std::int32_t, std::string> cases[] = {
        {haSHA1, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {haSHA2_256, "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
        {haSHA2_512, "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31B"
                     "EB009C5C2C49AA2E4EADB217AD8CC09B"},
        {haSHA3_256, "5C8875AE474A3634BA4FD55EC85BFFD661F32ACA75C6D699D0CDCB6C115891C1"},
    };
    // The ID is streamed on failure because the cases have no names.
    for (const auto& [id, digest] : cases)
        EXPECT_EQ(CreateHashAlgorithm(id)->ComputeString(message).ToString(false), digest) << id;
}

TEST(HashKnownAnswers, Sha0DiffersFromSha1OnlyByExpansion)
{
    // Both digests of "abc" are pinned, so SHA-0 cannot quietly produce SHA-1's output or the
    // other way round.
    THashSHA0 sha0;
    THashSHA1 sha1;
    EXPECT_EQ(sha0.ComputeString("abc").ToString(false), "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880");
    EXPECT_EQ(sha1.ComputeString("abc").ToString(false), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(HashKnownAnswers, WiderRipemdIsNotTheNarrowOneExtended)
{
    const std::string message = "abc";
    const std::string r128 = THashRIPEMD128().ComputeString(message).ToString(false);
    const std::string r160 = THashRIPEMD160().ComputeString(message).ToString(false);
    // Compares RIPEMD-256's first 32 hex digits (16 bytes) with RIPEMD-128's full digest, and the
    // next line does the same for RIPEMD-320's first 40 digits against RIPEMD-160.
    EXPECT_NE(THashRIPEMD256().ComputeString(message).ToString(false).substr(0, 32), r128);
    EXPECT_NE(THashRIPEMD320().ComputeString(message).ToString(false).substr(0, 40), r160);
}

TEST(HashKnownAnswers, GenericCrcOtherCatalogueEntries)
{
    // Check values of the CRC catalogue: widths below 8, 16 and 64 bits.
    struct TCrcCase {
        // These fields follow the catalogue's parameters: width in bits, polynomial, initial
        // value, input and output reflection, final XOR, and the check value for "123456789".
        std::int32_t Width;
        std::uint64_t Poly, Init;
        bool RefIn, RefOut;
        std::uint64_t XorOut, Check;
    };
    const TCrcCase cases[] = {
        {3, 0x3, 0x7, true, true, 0x0, 0x6},                                 // CRC-3/ROHC
        {5, 0x09, 0x09, false, false, 0x00, 0x00},                           // CRC-5/EPC-C1G2
        {5, 0x05, 0x1F, true, true, 0x1F, 0x19},                             // CRC-5/USB
        {8, 0x07, 0x00, false, false, 0x00, 0xF4},                           // CRC-8/SMBUS
        {16, 0x1021, 0xFFFF, false, false, 0x0000, 0x29B1},                  // CRC-16/IBM-3740
        {16, 0x8005, 0x0000, true, true, 0x0000, 0xBB3D},                    // CRC-16/ARC
        {32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xE3069283},    // CRC-32C
        {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000, 0x0376E6E7},  // CRC-32/MPEG-2
        {32, 0x04C11DB7, 0x00000000, false, false, 0xFFFFFFFF, 0x765E7680},  // CRC-32/CKSUM
        {32, 0x814141AB, 0x00000000, false, false, 0x00000000, 0x3010BF7F},  // CRC-32/AIXM
        {64, 0x42F0E1EBA9EA3693, 0, false, false, 0, 0x6C40DF5F0B497347},    // CRC-64/ECMA-182
        {64, 0x42F0E1EBA9EA3693, ~0ull, true, true, ~0ull, 0x995DC9BBDF1939FA},  // CRC-64/XZ
    };
    for (const TCrcCase& c : cases) {
        // The constructor takes the parameters in the same order as the struct, with a trailing
        // false that every case here passes.
        THashCRC crc(c.Width, c.Poly, c.Init, c.RefIn, c.RefOut, c.XorOut, false);
        const THashResult result = crc.ComputeString("123456789");
        std::uint64_t value = 0;
        // Folds the result bytes most significant first; for example, bytes {0x29, 0xB1} give
        // 0x29B1, comparable with the catalogue check.
        for (std::uint8_t b : result.GetBytes())
            value = (value << 8) | b;
        EXPECT_EQ(value, c.Check) << "width " << c.Width << " poly " << std::hex << c.Poly;
    }
    // Widths 3 and 64 work in the table above, while 2 and 65 throw.
    EXPECT_THROW(THashCRC(2, 1, 0, false, false, 0, false), EDorvaneError);
    EXPECT_THROW(THashCRC(65, 1, 0, false, false, 0, false), EDorvaneError);
}

TEST(HashKnownAnswers, Sha3SizesThatAreNotWholeLanesAreRefused)
{
    // The argument is the digest size in bytes, since 32 yields the SHA3-256 value. Sizes 21, 0
    // and 68 throw EUsageError.
    EXPECT_THROW(THashSHA3(21), EUsageError);
    EXPECT_THROW(THashSHA3(0), EUsageError);
    EXPECT_THROW(THashSHA3(68), EUsageError);
    // The expected value is the same digest of "abc" as the haSHA3_256 row in the known-answer
    // table.
    EXPECT_EQ(THashSHA3(32).ComputeString("abc").ToString(false),
              "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532");
}
