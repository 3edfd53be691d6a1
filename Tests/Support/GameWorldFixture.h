#pragma once
// A running game with a world to stand on, for the tests of world objects: a World with a Scene,
// the session of SessionFixture on its 33 x 33 map, the map's terrain made (flat, height 0) as the
// World's ground, a pack system that makes models from the game folder's "data\3D\" (the sample
// models, markers and textures and whatever files the test adds first), and the particle effects of the
// sample particle definitions. Objects the test leaves on the terrain are destroyed with it.

#include "Support/LanguageFixture.h"
#include "Support/SessionFixture.h"

#include "Engine/Render/Scene.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class PackSystem;

using ModelFiles = std::vector<std::pair<std::string, std::string>>;

class GameWorldFixture {
public:
    // `files` go into "data\3D\" beside the sample models before the packs are scanned, with a
    // plain texture for each of `textures`.
    explicit GameWorldFixture(const ModelFiles& files = {}, const std::vector<std::string>& textures = {},
                              const LanguageEntries& texts = {});
    ~GameWorldFixture();
    GameWorldFixture(const GameWorldFixture&) = delete;
    GameWorldFixture& operator=(const GameWorldFixture&) = delete;

    SessionFixture& Game() { return *mSession; }
    GameSession& Session() { return mSession->Session(); }
    World& GetWorld() { return mWorld; }
    Scene& GetScene() { return mScene; }
    MouseDevice& Mouse() { return mMouse; }

private:
    World mWorld;
    Scene mScene;
    MouseDevice mMouse;
    std::unique_ptr<SessionFixture> mSession;
    PackSystem* mPacks = nullptr;
};
