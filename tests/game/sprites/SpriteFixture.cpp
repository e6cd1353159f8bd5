#include "SpriteFixture.h"

#include "sample/effects/Effects.h"
#include "sample/package/PackageWriter.h"

std::vector<SpriteTest::Event> SpriteTest::s_events;

SpriteTest::SpriteTest()
{
    sample::PackageWriter package;
    m_effect = sample::effects::AddEffect(package, "glow", 0xFFFFC040, 2.0f, sample::effects::SpellMotions());
    m_plain = sample::effects::AddEffect(package, "plain", 0xFF40C0FF, 2.0f, {});
    m_dummy = sample::effects::AddDummy(package, "dummy", 0xFF808080, 30.0f);
    m_scene.Engine().AddPackage("fdb\\sprites.fdb", package);
    SpriteSystem_Init();
    s_events.clear();
    SpriteEventCallback = [](IBaseSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b) {
        s_events.push_back({sprite, code, a, b});
    };
}

SpriteTest::~SpriteTest()
{
    SpriteSystem_Shutdown();
}

IBaseSprite* SpriteTest::MakeDummy(const CSkVector3& position)
{
    auto* sprite = new IBaseSprite(true);
    EXPECT_TRUE(sprite->LoadModel(m_dummy.c_str(), false, 1.0f));
    sprite->SetPosition(position);
    return sprite;
}
