#include <gtest/gtest.h>

#include "foundation/KelTextFiles.h"
#include "foundation/KelUTF7.h"

#include <vector>

namespace {

std::string Encode(std::u16string_view AText)
{
    return UTF16ToUTF7(AText);
}

struct TPythonCase {
    const char* Text;
    const char* UTF7;
};

const TPythonCase kPythonCases[] = {
#include "KelUTF7Cases.inc"
};

} // namespace

TEST(KelUTF7, EncodingEdgeCases)
{
    EXPECT_EQ(Encode(u""), "");
    EXPECT_EQ(Encode(u"+"), "+-");
    EXPECT_EQ(Encode(u"a+b"), "a+-b");
    EXPECT_EQ(Encode(u"\u00E9"), "+AOk");
    EXPECT_EQ(Encode(u"\u00E9 "), "+AOk ");
    EXPECT_EQ(Encode(u"\u00E9a"), "+AOk-a");
    EXPECT_EQ(Encode(u"\u00E9-"), "+AOk--");
    EXPECT_EQ(Encode(u"!#\t\r\n"), "!#\t\r\n");
    EXPECT_EQ(Encode(u"\\"), "+AFw");
    EXPECT_EQ(Encode(u"~"), "+AH4");
    EXPECT_EQ(Encode(u"\uFEFFA"), "+/v8-A");
}

TEST(KelUTF7, EncoderFlags)
{
    const std::u16string text = u"\u00E9!";
    std::string out(text.size() * 7, '\0');
    const char16_t* src = text.data();
    char* dst = out.data();
    UTF7EncodeBuffer(src, text.data() + text.size(), dst, true, false);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    // The safe form encodes "!" too; every run is closed.
    EXPECT_EQ(out, "+AOkAIQ-");
}

TEST(KelUTF7, DecodingEdgeCases)
{
    EXPECT_EQ(UTF7ToUTF16("+AOk-"), u"\u00E9");
    EXPECT_EQ(UTF7ToUTF16("+AOk"), u"\u00E9");
    EXPECT_EQ(UTF7ToUTF16("+-"), u"+");
    EXPECT_EQ(UTF7ToUTF16("+"), u"");
    EXPECT_EQ(UTF7ToUTF16(""), u"");
    EXPECT_EQ(UTF7ToUTF16("\xE9"), u"\u00E9");
    EXPECT_EQ(UTF7ToUTF16("a+AOk a"), u"a\u00E9 a");
    // A pair split over the digits of one run is one character again.
    EXPECT_EQ(UTF16ToUTF8(UTF7ToUTF16("+2D3eAA-")), "\xF0\x9F\x98\x80");
}

// Expected bytes from Python's utf-7 codec (tools/gen_utf7_cases.py).
TEST(KelUTF7, AgreesWithPythonOnRandomText)
{
    for (const auto& c : kPythonCases) {
        const std::u16string units = UTF8ToUTF16(c.Text);
        std::string python = c.UTF7;
        std::string ours = UTF16ToUTF7(units);
        // Python closes the last run with "-", we leave it open.
        if (python.size() == ours.size() + 1 && python.back() == '-')
            python.pop_back();
        EXPECT_EQ(ours, python) << c.Text;
        EXPECT_EQ(UTF16ToUTF8(UTF7ToUTF16(c.UTF7)), c.Text);
        EXPECT_EQ(UTF16ToUTF8(UTF7ToUTF16(ours)), c.Text);
    }
}

// Decoding in pieces with one state gives the units of the joined bytes
// wherever they are cut: inside a run, between its digits, at "+" and "-".
TEST(KelUTF7, DecodingInPiecesEqualsTheWhole)
{
    std::vector<std::string> inputs = {"+2D3eAA-x", "a+AOk-+-b+AOkA6QDp", "++-+", "+AOk-\xE9-+"};
    for (const auto& c : kPythonCases)
        inputs.push_back(c.UTF7);
    for (const auto& bytes : inputs) {
        std::u16string whole(bytes.size(), u'\0');
        const char* src = bytes.data();
        char16_t* dst = whole.data();
        UTF7DecodeBuffer(src, bytes.data() + bytes.size(), dst);
        whole.resize(static_cast<std::size_t>(dst - whole.data()));
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            std::u16string pieces(bytes.size(), u'\0');
            TUTF7DecodeState state;
            const char* source = bytes.data();
            char16_t* target = pieces.data();
            UTF7DecodeBuffer(source, bytes.data() + cut, target, state);
            UTF7DecodeBuffer(source, bytes.data() + bytes.size(), target, state);
            pieces.resize(static_cast<std::size_t>(target - pieces.data()));
            EXPECT_EQ(pieces, whole) << bytes << " cut at " << cut;
        }
    }
}
