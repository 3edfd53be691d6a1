#pragma once
// The map editor in a running game for tests: a World with a Scene whose picked terrain point the
// test sets, the session of SessionFixture on its 33 x 33 map, the input and window managers, the
// mouse cursor and the game window, with small layouts of the palette and the tool panels (each
// choice a button with its mark above it) and the terrain painter's palette of ground textures. Events go through the window manager as input would.

#include "Support/SessionFixture.h"

#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/UIEvent.h"

#include <gtest/gtest.h>

#include <memory>

class GameWindow;
class Window;
class WorldMap;

// The colour of the terrain painter's ground texture 0-31 in the fixture's palette.
uint32_t EditorPaletteColour(int32_t texture);

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts the editor's panels show, beside the ones the test adds.
    virtual LanguageEntries Texts() const;

    SessionFixture& Game() { return *mSession; }
    WorldMap& Map();
    GameWindow& GameWin() { return *mGameWindow; }
    Window* Panel() const;
    Scene& GetScene() { return mScene; }

    // The terrain point under the pointer, in cells; or none.
    void PickAt(float x, float z);
    void PickNothing();
    // A press (202) or click (203) of the control; the dispatch result.
    int32_t Press(int32_t id, uint32_t flags = 0, float pointerY = 0.5f);
    int32_t Click(int32_t id);
    // A stroke's press on the 3D view at the picked point, and a pointer move.
    int32_t PressView(float pointerY = 0.5f, uint32_t flags = 0);
    int32_t Move(float pointerY = 0.5f);
    // The last move offered again, as after the 3D view claimed it for its hover.
    int32_t RepeatMove();
    int32_t Idle();
    // Holds or lets go of the left Shift key.
    void HoldShift(bool held);
    // The mark of the choice (the first control of the id from the top) is shown.
    static bool Marked(const Window* window, int32_t id);
    // The help text of the button of the id (the bottom control of the id).
    static const char* HelpOf(const Window* window, int32_t id);

private:
    World mWorld;
    Scene mScene;
    std::unique_ptr<SessionFixture> mSession;
    GameWindow* mGameWindow = nullptr;
    int32_t mMoves = 0;
    UIEvent mLastMove;
};
