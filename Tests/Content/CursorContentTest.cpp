// The cursors drawn into the game folder read through the program's own reader.
#include "Engine/Shell/CursorFile.h"
#include "Engine/Shell/MouseCursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Builds the file name of each cursor kind in both the "co" and "bw" sets, loads it with the
// program's reader and checks its width and transparency.
TEST(CursorContentTest, EveryKindHasAColourAndABlackAndWhiteCursor)
{
    for (int32_t kind = 0; kind < MouseCursor::kKindCount; ++kind) {
        for (const char* set : {"co", "bw"}) {
            char name[512];
            // The file number is padded to two digits, so 3 in the colour set gives
            // "ms_co_03.cur".
            std::snprintf(name, sizeof name, "%s/data/cursors/ms_%s_%02d.cur", VELMORA_GAME_DIR, set,
                          int(MouseCursor::Kind(kind).cursorFile));
            CursorImage image;
            ASSERT_EQ(LoadCursorFile(name, image), CursorFileError::None) << name;
            EXPECT_EQ(image.width, 32) << name;
            bool visible = false, clear = false;
            for (uint32_t pixel : image.argb) {
                // The top byte is alpha. One fully opaque and one fully clear pixel are enough.
                visible = visible || (pixel >> 24) == 0xFF;
                clear = clear || (pixel >> 24) == 0;
            }
            EXPECT_TRUE(visible && clear) << name << ": a picture with a transparent surround";
        }
    }
}

} // namespace
