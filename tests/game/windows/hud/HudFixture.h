#pragma once

#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "engine/world/maps/Minimap.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "platform/files/Paths.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

/// A game main object whose sprite map the test fills, reached as the client reaches it.
class HudGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void Unregister(CRoleSprite& sprite)
    {
        m_sprites.byObjectId.erase(sprite.GetId());
        m_sprites.byDatabaseId.erase(sprite.GetDatabaseId());
    }
    /// Also by its database id, as a player's sprite is.
    void RegisterDatabaseId(CRoleSprite& sprite) { m_sprites.byDatabaseId[sprite.GetDatabaseId()] = sprite.GetId(); }
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
    std::unique_ptr<InterfaceManager> TakeInterface() { return std::move(m_interface.manager); }
    /// Into the sprite map only: the sprite system keeps and deletes the sprite.
    void Map(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void Unmap(CRoleSprite& sprite) { m_sprites.byObjectId.erase(sprite.GetId()); }
    void UseCamera(CSkCamera& camera) { m_camera.camera = &camera; }
    /// The engine's minimap picture, as entering a world makes it.
    void InstallMinimap() { m_world.minimap = SkNew<CSkFusion_Minimap>(); }
    /// As looking up the zone where the player stands would have found it.
    void SetMinimapLayer(std::int32_t layer) { m_world.minimapLayer = layer; }
    void SetInterfaceSize(float width, float height)
    {
        m_interface.width = width;
        m_interface.height = height;
    }
    /// A camera at `eye` that looks at `target`, as the device would have made it.
    void InstallCamera(const CSkVector3& eye, const CSkVector3& target)
    {
        m_camera.camera = SkNew<CSkCamera>();
        m_camera.camera->SetUp(CSkVector3::UnitY());
        m_camera.camera->SetPosition(eye);
        m_camera.camera->SetTarget(target);
    }
    void SetClock(double seconds) { m_frame.clock = seconds; }
    void SetMouse(std::int32_t x, std::int32_t y)
    {
        m_input.mouseX = x;
        m_input.mouseY = y;
    }
    bool IsCursorLocked() const { return m_input.cursorLock; }
};

/// A role sprite that can be given a plain body, which is all that makes it a target.
class TestSprite : public CRoleSprite {
public:
    TestSprite() : CRoleSprite(true) {}
    void GiveBody()
    {
        m_entity = SkNew<CSkEntity>();
        m_entity->SetTranslation(GetPosition());
    }
};

/// Runs in a folder of its own, with an engine, the sample's game data with what the test adds, a game main object
/// and the sprites of the player, a monster and another player.
class HudFixture : public ::testing::Test {
protected:
    explicit HudFixture(const sample::GameDataSet& data = sample::MakeSampleGameData()) : folder(data)
    {
        g_pGameMain = &game;
        int id = 0x10001;
        for (CRoleSprite* sprite : {&player, &monster, &other}) {
            sprite->SetId(id++);
            game.Register(*sprite);
        }
        player.SetObjectClass(1);
        player.SetName("Hero");
        other.SetObjectClass(1);
        other.SetName("Other");
        monster.SetObjectClass(2);
        monster.SetName("Wolf");
        game.SetPlayerSprite(&player);
    }

    ~HudFixture() override
    {
        for (CRoleSprite* sprite : {&player, &monster, &other}) {
            sprite->SetTarget(nullptr);
            sprite->SetMaster(nullptr, false);
            game.Unregister(*sprite);
        }
        game.SetPlayerSprite(nullptr);
        g_pGameMain = nullptr;
    }

    /// Runs the text and gives what it returns, each value through tostring and joined by blanks.
    static std::string Call(lua_State* lua, const std::string& text) { return CallLua(lua, text); }

    void Target(CRoleSprite* sprite) { player.SetTarget(sprite); }

    InTempFolder here;
    RunningEngine engine;
    GameDataFolder folder;
    HudGameMain game;
    TestSprite player;
    TestSprite monster;
    TestSprite other;
};
