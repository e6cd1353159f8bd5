#pragma once

// Role sprites in a running engine: the sample figure stands for the villager and the wolf of the sample database, and
// a sword for the short sword and a bow.

#include "game/sprites/RoleSprite.h"

#include "engine/renderer/text/FontType.h"
#include "engine/renderer/text/Fonts.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/PackageWriter.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

inline constexpr std::int32_t kBow = 210101;
inline constexpr std::int32_t kSlowness = 500201;
inline constexpr std::int32_t kVolley = 490101;
inline constexpr std::int32_t kGiant = 110901; ///< What a transformation turns into: the villager at 150 percent.

inline constexpr const char* kSwordPath = "model\\sample\\sword.ros";

/// The sprite system for one test, and the database written into the engine's own folder.
class SpriteWorld {
public:
    explicit SpriteWorld(RunningEngine& engine)
    {
        sample::PackageWriter package;
        sample::humanoid::AddAnimations(package);
        const std::string villager = sample::humanoid::AddCharacter(package, "villager");
        package.AddObject(kSwordPath, *sample::humanoid::MakeSword());
        engine.AddPackage("fdb\\model.fdb", package);

        sample::GameDataSet data = sample::MakeSampleGameData();
        for (const std::int32_t id : {sample::id::kVillager, sample::id::kWolf})
            data.Object(sample::ImageIdOf(id)).Image.Alpha = 255;
        data.Object(sample::ImageIdOf(sample::id::kVillager)).Image.ActWorld.Assign(villager);
        data.Object(sample::ImageIdOf(sample::id::kWolf)).Image.ActWorld.Assign(villager);
        data.Object(sample::ImageIdOf(sample::id::kShortSword)).Image.ActWorld.Assign(kSwordPath);
        GameObjDbStructEx& bow = data.AddItem(ItemCategory::Weapon, kBow, "Yew Bow");
        bow.Item.WeaponType = static_cast<WeaponKind>(11);
        bow.ImageID = sample::ImageIdOf(sample::id::kShortSword);
        data.AddItem(ItemCategory::Item, 210521, "Arrow").ImageID = bow.ImageID; // what a bow's hand draws
        data.Object(sample::id::kVillager).NPC.Effect = -1;                      // every state allowed
        data.Add(ObjectKind::Magic, kSlowness, "Slowness").Magic.Effect = 0x200; // the walk override
        GameObjDbStructEx& volley = data.Add(ObjectKind::MagicCollect, kVolley, "Volley");
        volley.ImageID = sample::ImageIdOf(kVolley);
        data.Add(ObjectKind::Image, volley.ImageID).Image.ShootMotion.Assign("bow_release");
        GameObjDbStructEx& giant = data.Add(ObjectKind::NPC, kGiant, "Giant");
        giant.ImageID = sample::ImageIdOf(kGiant);
        ImageBody& giantImage = data.Add(ObjectKind::Image, giant.ImageID).Image;
        giantImage.ActWorld.Assign(villager);
        giantImage.ModelSize = 150;
        sample::SaveLooseFiles(data.Build(), engine.Folder().Path());
        EXPECT_TRUE(ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false));
        SpriteSystem_Init();
        SkFont_Initialize();
        SpriteSystem_SetTitleFont(CSkFontType::Create("DejaVu Sans Mono", 32));
        // Label heights are shares of 1024 lines of the screen; a small picture needs them larger to be read.
        SpriteSystem_SetTitleScale(3.0f);
    }
    ~SpriteWorld()
    {
        SpriteSystem_Shutdown();
        SkFont_Shutdown();
        ObjectDataClass::Release();
    }
};

inline CRoleSprite* MakeVillager(std::int32_t object, const char* name, const CSkVector3& position)
{
    auto* sprite = new CRoleSprite(true);
    EXPECT_TRUE(sprite->SetObject(object, false));
    sprite->SetName(name);
    sprite->SetPosition(position);
    sprite->SetFacing({0.0f, 0.0f, -1.0f}, true);
    return sprite;
}
