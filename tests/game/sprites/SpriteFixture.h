#pragma once

#include "game/sprites/BaseSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A running engine with the sprite system started, and models to show: effects with the spell motions, a plain
/// ball without motions, and a dummy body with attach points.
class SpriteTest : public testing::Test {
protected:
    struct Event {
        IBaseSprite* sprite;
        std::int32_t code;
        std::intptr_t a;
        std::intptr_t b;
    };

    SpriteTest();
    ~SpriteTest() override;

    /// Loaded at once, standing at the point.
    IBaseSprite* MakeDummy(const CSkVector3& position = {});
    /// One update pass.
    static void Pass(float seconds) { SpriteSystem_UpdateAll(seconds); }

    TestScene m_scene;
    std::string m_effect; ///< With the spell motions.
    std::string m_plain;  ///< Without motions.
    std::string m_dummy;  ///< A body 30 high.
    static std::vector<Event> s_events;
};
