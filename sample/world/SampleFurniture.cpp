#include "sample/world/SampleFurniture.h"

#include "engine/animation/Frame.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/Model.h"
#include "sample/gamedata/SampleHouse.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"

namespace sample {
namespace {

constexpr float kPotHeight = 5.0f;

SkRef<CSkEntity> ModelOf(const Shape& shape)
{
    auto model = SkNew<CSkModel>();
    model->AddMesh(*shape.ToMesh(), *MakeMaterial(""));
    return model;
}

/// A chest of red-painted boards with iron bands, its lid a little wider than its body.
Shape Chest()
{
    const Shape body = Shape::Box({12.0f, 6.0f, 7.0f}).Moved({0.0f, 3.0f, 0.0f}).Colored(0xFFC0282A);
    const Shape lid = Shape::Box({12.6f, 1.6f, 7.6f}).Moved({0.0f, 6.8f, 0.0f}).Colored(0xFF9A1E20);
    const Shape band = Shape::Box({0.8f, 8.0f, 7.8f}).Colored(0xFF404048);
    const Shape lock = Shape::Box({1.6f, 1.8f, 0.4f}).Moved({0.0f, 5.6f, -3.9f}).Colored(0xFFD8B040);
    return body + lid + band.Moved({-4.0f, 3.8f, 0.0f}) + band.Moved({4.0f, 3.8f, 0.0f}) + lock;
}

Shape Table()
{
    const Shape top = Shape::Box({16.0f, 1.2f, 10.0f}).Moved({0.0f, 8.0f, 0.0f}).Colored(0xFFC89A5A);
    const Shape leg = Shape::Box({1.2f, 7.4f, 1.2f}).Colored(0xFF8A6034);
    Shape table = top;
    for (const float x : {-7.0f, 7.0f})
        for (const float z : {-4.0f, 4.0f})
            table += leg.Moved({x, 3.7f, z});
    return table;
}

Shape Bed()
{
    const Shape frame = Shape::Box({12.0f, 3.0f, 22.0f}).Moved({0.0f, 1.5f, 0.0f}).Colored(0xFF6E4A2A);
    const Shape straw = Shape::Box({11.0f, 2.0f, 20.0f}).Moved({0.0f, 4.0f, 0.0f}).Colored(0xFFE0C870);
    const Shape pillow = Shape::Box({8.0f, 1.6f, 4.0f}).Moved({0.0f, 5.6f, 7.5f}).Colored(0xFFF2F0E8);
    const Shape head = Shape::Box({12.0f, 7.0f, 1.2f}).Moved({0.0f, 3.5f, 11.0f}).Colored(0xFF6E4A2A);
    return frame + straw + pillow + head;
}

/// A clothes hanger of dark wood on a cross of feet, with a blue cloak hanging from its bar.
Shape Hanger()
{
    const Shape foot = Shape::Box({9.0f, 0.8f, 1.2f}).Moved({0.0f, 0.4f, 0.0f}).Colored(0xFF4A3020);
    const Shape pole = Shape::Box({1.0f, 15.0f, 1.0f}).Moved({0.0f, 7.5f, 0.0f}).Colored(0xFF4A3020);
    const Shape bar = Shape::Box({8.0f, 0.8f, 0.8f}).Moved({0.0f, 14.6f, 0.0f}).Colored(0xFF4A3020);
    const Shape cloak = Shape::Box({6.0f, 8.0f, 0.6f}).Moved({0.0f, 10.0f, -0.9f}).Colored(0xFF2850E0);
    return foot + foot.Turned({0.0f, 1.0f, 0.0f}, 1.5708f) + pole + bar + cloak;
}

/// A clay pot, with a link point at its rim for what grows in it.
SkRef<CSkEntity> Pot()
{
    const Shape pot = Shape::TaperedCylinder(2.4f, 3.4f, kPotHeight, 12).Colored(0xFFB8643A) +
                      Shape::Cylinder(2.9f, 0.4f, 12).Moved({0.0f, kPotHeight - 0.6f, 0.0f}).Colored(0xFF4A3424);
    const auto root = SkNew<CSkEntity_Container_Impl>();
    root->AddChild(*ModelOf(pot));
    const auto rim = SkNew<CSkLinkFrame>("p_top");
    rim->SetTranslation({0.0f, kPotHeight, 0.0f});
    root->AddChild(*rim);
    return root;
}

/// A sunflower on its stem, which stands on its origin.
Shape Sunflower()
{
    const Shape stem = Shape::Cylinder(0.35f, 9.0f, 6).Colored(0xFF3C8A2C);
    const Shape leaf = Shape::Sphere(1.0f, 6).Scaled({2.0f, 0.3f, 0.9f}).Colored(0xFF4AA03A);
    const Shape petals = Shape::Cylinder(2.6f, 0.5f, 12).Turned({1.0f, 0.0f, 0.0f}, 1.5708f).Colored(0xFFF2C81E);
    const Shape heart = Shape::Cylinder(1.2f, 0.8f, 10).Turned({1.0f, 0.0f, 0.0f}, 1.5708f).Colored(0xFF5A3A18);
    return stem + leaf.Moved({1.6f, 4.0f, 0.0f}) + leaf.Moved({-1.6f, 6.0f, 0.0f}) + petals.Moved({0.0f, 10.0f, 0.0f}) +
           heart.Moved({0.0f, 10.0f, -0.3f});
}

} // namespace

std::vector<SampleModel> MakeFurnitureModels()
{
    return {{kChestModel, ModelOf(Chest())},    {kTableModel, ModelOf(Table())},
            {kBedModel, ModelOf(Bed())},        {kPotModel, Pot()},
            {kSeedModel, ModelOf(Sunflower())}, {kHangerModel, ModelOf(Hanger())}};
}

} // namespace sample
