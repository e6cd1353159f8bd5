#include "engine/controllers/ControllerFixtures.h"
#include "engine/core/ByteWriter.h"
#include "engine/particles/EmitterController.h"
#include "engine/particles/EntityVisualizer.h"
#include "engine/particles/EnviroEmitter.h"
#include "engine/particles/LineEmitter.h"
#include "engine/particles/ParticleSprite.h"
#include "engine/particles/ParticleSystemController.h"
#include "engine/particles/SpriteVisualizer.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

// The class GUIDs as they lie in a stream.
const std::string kEmitterGuid = "FC7EC4AA 1645B23A D6F73690 97EB87EA";
const std::string kControllerGuid = "7130CC83 7E48F6FD 36BA4D91 4E7CE65D";
const std::string kSpritesGuid = "5411EEA0 A04B36B6 832753AD 31EA881B";
const std::string kEntitiesGuid = "CBC9A225 3C42A59D AF52E8BE F08D8714";

/// A track of one key at time 0.
template <class T>
ByteWriter& OneKey(ByteWriter& out, const T& value)
{
    return out.Write(std::int32_t{1}).Write(0.0f).Write(value);
}

} // namespace

TEST(ParticleStreamTest, AnEmitterReadsItsFieldsInTheirOrder)
{
    // Version 1, 10 particles, a local-space flag of 2 (which means world space), a box at (1, 2, 3) of (0.5, 0, 0),
    // radius 4, the reserved 7 and 0.25, rate 8, direction (0, 0, 1), deviation 0.5, lives 1 to 2, speeds 3 to 6,
    // forces (0, -1, 0) and (1, 0, 0).
    const auto bytes = Hex(kEmitterGuid + " 01000000  0A000000 02000000 01000000  0000803F 00000040 00004040"
                                          " 0000003F 00000000 00000000  00008040 07000000 0000803E 00000041"
                                          " 00000000 00000000 0000803F 0000003F  0000803F 00000040 00004040 0000C040"
                                          " 00000000 000080BF 00000000  0000803F 00000000 00000000");
    const auto emitter = ObjectFrom<CSkEntity_Particle_Emitter>(bytes);
    ASSERT_NE(emitter, nullptr);
    const CSkEntity_Particle_Emitter::Emission& e = emitter->GetEmission();
    EXPECT_EQ(e.maxParticles, 10);
    EXPECT_EQ(e.localSpace, 0);
    EXPECT_EQ(e.type, SkParticleEmitterType::Box);
    EXPECT_THAT(e.position, IsNear(CSkVector3(1, 2, 3)));
    EXPECT_EQ(e.reservedInt, 7);
    EXPECT_EQ(e.rate, 8);
    EXPECT_THAT(e.direction, IsNear(CSkVector3(0, 0, 1)));
    EXPECT_EQ(e.maxSpeed, 6);
    EXPECT_THAT(e.force1, IsNear(CSkVector3(1, 0, 0)));

    auto written = bytes;
    written[24] = 0; // the flag as it was understood
    EXPECT_EQ(BytesOf(*emitter), written);
    // A cut-off stream leaves the emitter as it was.
    EXPECT_FALSE(ReadInto(*emitter, ByteView(bytes).first(40)));
    EXPECT_EQ(emitter->GetEmission().maxParticles, 10);
}

TEST(ParticleStreamTest, AnOldControllerTakesItsBoundsFromItsFirstShape)
{
    // Version 4: the timing, the local-space flag, and tracks 0 to 21, of which Type is a box of (1, 4, 2).
    ByteWriter out;
    out.Bytes(Hex(kControllerGuid + " 04000000" + kTimingChunk + " 00000000"));
    out.Bytes(Hex("01000000 00000000 0A000000  01000000 00000000 01000000"));
    OneKey(out, CSkVector3(0, 0, 0));
    out.Bytes(Hex("01000000 00000000 0000803F 00008040 00000040"));
    for (int track = 4; track <= 17; ++track)
        track == 10 ? OneKey(out, CSkVector3(0, 0, 1)) : OneKey(out, 9.0f);
    for (int track = 18; track <= 21; ++track)
        OneKey(out, CSkVector3(0, -1, 0));
    const auto controller = ObjectFrom<CSkController_Particle_Emitter>(out.View());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetSettings().boundsRadius, 4);
    EXPECT_EQ(controller->GetSettings().localSpace, 0);
    EXPECT_EQ(controller->GetDuration(), 2);

    // Bound to an emitter, the tracks that the file lacked keep their defaults.
    const auto emitter = SkNew<CSkEntity_Particle_Emitter>();
    controller->SetTarget(emitter.Get());
    emitter->Update(0.03f);
    EXPECT_EQ(emitter->GetEmission().maxParticles, 10);
    EXPECT_EQ(emitter->GetEmission().rate, 9);
    EXPECT_THAT(emitter->GetEmission().force1, IsNear(CSkVector3(0, -1, 0)));
    EXPECT_THAT(emitter->GetEmission().direction, IsNear(CSkVector3(0, 0, 1)));
    EXPECT_EQ(emitter->GetBehaviour().strength, 0);
    EXPECT_EQ(emitter->GetBehaviour().boundsRadius, 4);

    // A sphere keeps to its radius instead.
    out.Patch(20 + 40 + 4 + 12 + 8, std::int32_t{3});
    EXPECT_EQ(ObjectFrom<CSkController_Particle_Emitter>(out.View())->GetSettings().boundsRadius, 9);
}

TEST(ParticleStreamTest, TheFirstSpriteVisualizersHadAStartAndAnEnd)
{
    // Version 1: alpha mode 2, the texture "dot", 8 by 4 cells, 3 frames a second, 5 frames, from half-transparent red
    // to white, from scale 1 to 2, and an emitter.
    ByteWriter out;
    out.Bytes(Hex(kSpritesGuid + " 01000000  02000000 04000000 'dot' 00  08000000 04000000 00004040 05000000"
                                 " 0000FF80 FFFFFFFF 0000803F 00000040  01000000"));
    out.Bytes(BytesOf(*SkNew<CSkEntity_Particle_Emitter>()));
    const auto sprites = ObjectFrom<CSkEntity_Particle_Visualizer_Sprite>(out.View());
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->GetLook().textureName, "dot");
    EXPECT_EQ(sprites->GetLook().frameCount, 5);
    EXPECT_EQ(sprites->GetLook().alphaMode, 2);
    EXPECT_THAT(*sprites->GetColorTrack().GetKeyValue(0), IsNear(CSkColor4(1, 0, 0, 128 / 255.0f)));
    EXPECT_FLOAT_EQ(*sprites->GetAlphaTrack().GetKeyValue(0), 128 / 255.0f);
    EXPECT_EQ(*sprites->GetScaleTrack().GetKeyValue(1), 2);
    EXPECT_EQ(*sprites->GetRotationSpeedTrack().GetKeyValue(1), 0);
    ASSERT_NE(sprites->GetEmitter(), nullptr);
    EXPECT_EQ(sprites->GetEmitter()->GetParent(), sprites.Get());

    // Version 6 has curves, and writes the emitter after them.
    const auto again = ObjectFrom<CSkEntity_Particle_Visualizer_Sprite>(BytesOf(*sprites));
    ASSERT_NE(again, nullptr);
    EXPECT_THAT(*again->GetColorTrack().GetKeyValue(0), IsNear(CSkColor4(1, 0, 0, 128 / 255.0f)));
    EXPECT_NE(again->GetEmitter(), nullptr);
}

TEST(ParticleStreamTest, ThirdVersionSpritesSpinInRadians)
{
    // Version 3: orientation mode 5, facing 2, alpha mode 0, no texture, 16 by 16 cells, one frame a second, one frame,
    // white to black, scale 1 to 1, pi radians a second, a reserved word, and no emitter.
    const auto bytes = Hex(kSpritesGuid + " 03000000  05000000 02000000 00000000 01000000 00"
                                          " 10000000 10000000 0000803F 01000000  FFFFFFFF 000000FF 0000803F 0000803F"
                                          " DB0F4940 00000000  00000000");
    const auto sprites = ObjectFrom<CSkEntity_Particle_Visualizer_Sprite>(bytes);
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->GetLook().orientationMode, 5);
    EXPECT_EQ(sprites->GetLook().facing, 2);
    EXPECT_NEAR(*sprites->GetRotationSpeedTrack().GetKeyValue(0), 180, 1e-3);
    EXPECT_NEAR(*sprites->GetRotationSpeedTrack().GetKeyValue(1), 180, 1e-3);
    EXPECT_THAT(*sprites->GetColorTrack().GetKeyValue(1), IsNear(CSkColor4(0, 0, 0, 1)));
    EXPECT_EQ(sprites->GetEmitter(), nullptr);
    // A version before the first reads nothing, and keeps the defaults.
    auto unknown = bytes;
    unknown[16] = 0;
    const auto defaults = ObjectFrom<CSkEntity_Particle_Visualizer_Sprite>(unknown);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetLook().orientationMode, 3);
}

TEST(ParticleStreamTest, TheFirstEntityVisualizersHadAStartAndAnEnd)
{
    const auto bytes = Hex(kEntitiesGuid + " 01000000  07000000 'a.ros' 00 00  05000000 'walk' 00"
                                           " 0000FF80 FFFFFFFF 0000803F 00004040  00000000");
    const auto copies = ObjectFrom<CSkEntity_Particle_Visualizer_Entity>(bytes);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->GetEntityName(), "a.ros");
    EXPECT_EQ(copies->GetMotionTrack().GetValueAt(0.5f), "walk");
    EXPECT_THAT(*copies->GetColorTrack().GetKeyValue(0), IsNear(CSkColor4(1, 0, 0, 128 / 255.0f)));
    EXPECT_FLOAT_EQ(*copies->GetAlphaTrack().GetKeyValue(0), 128 / 255.0f);
    EXPECT_EQ(*copies->GetScaleTrack().GetKeyValue(1), 3);
    EXPECT_EQ(copies->GetEmitter(), nullptr);
}

TEST(ParticleStreamTest, EveryReaderSurvivesDamage)
{
    const auto sprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
    sprites->SetEmitter(SkNew<CSkEntity_Particle_Emitter>().Get());
    const auto copies = SkNew<CSkEntity_Particle_Visualizer_Entity>();
    copies->SetEmitter(SkNew<CSkEntity_Particle_Emitter>().Get());
    copies->SetEntityName("a.ros");
    const auto enviro = SkNew<CSkEntity_Particle_Emitter_Enviro>();
    enviro->SetVisualizer(SkNew<CSkEntity_Particle_Visualizer_Sprite>().Get());
    const auto line = SkNew<CSkEntity_Particle_Emitter_Line>();
    line->SetVisualizer(SkNew<CSkEntity_Particle_Visualizer_Entity>().Get());
    const auto system = SkNew<CSkController_ParticleSystem>();
    system->SetSystemName("fire.ros");

    const SkRef<ISkObject> objects[] = {
        SkNew<CSkEntity_Particle_Emitter>(),
        SkNew<CSkController_Particle_Emitter>(),
        sprites,
        SkNew<CSkController_Particle_Visualizer_Sprite>(),
        SkNew<CSkEntity_Particle_Sprite>(),
        system,
        enviro,
        SkNew<CSkController_Particle_Emitter_Enviro>(),
        line,
        SkNew<CSkController_Particle_Emitter_Line>(),
        copies,
        SkNew<CSkController_Particle_Visualizer_Entity>(),
    };
    for (const SkRef<ISkObject>& object : objects) {
        SCOPED_TRACE(object->GetClassType().name);
        const ByteBuffer bytes = BytesOf(*object);
        const auto copy = ObjectFrom(bytes);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(&copy->GetClassType(), &object->GetClassType());
        EXPECT_EQ(BytesOf(*copy), bytes);
        ForEachDamagedCopy(bytes, [](ByteView damaged) {
            if (const auto entity = ObjectFrom<CSkEntity>(damaged)) {
                entity->Update(0.1f);
                entity->Update(0.1f);
            }
        });
    }
}
