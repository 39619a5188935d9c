// Pinned separators and patterns that differ from the defaults ("," decimal,
// "." thousands, "dd.mm.yyyy", "hh:nn:ss"), so a text that ignores them
// shows. A list made inside the test builds its date pattern from them.
#pragma once

#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

class TPinnedFormatTest : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        FormatSettings.DecimalSeparator = ",";
        FormatSettings.ThousandSeparator = ".";
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        FormatSettings.LongTimeFormat = "hh:nn:ss";
    }
    void TearDown() override { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};
