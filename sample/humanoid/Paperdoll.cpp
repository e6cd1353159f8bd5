#include "sample/humanoid/Paperdoll.h"

#include "engine/scene/CompositeModelTemplate.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

namespace sample::humanoid {

namespace {

constexpr std::string_view kModelName = "hm";
constexpr std::string_view kTextureName = "hmtex";
constexpr std::string_view kKey = "k1";
constexpr std::string_view kPath = "model\\character\\hm_paperdoll.ros";

/// What the default rule asks each part for: a hand of code "a" takes a torso "a0", which calls for feet "a" and
/// legs "a0"; the rest answer to "x", and the hair to "a".
std::vector<std::string> CodesOf(Part part)
{
    switch (part) {
    case Part::Torso: return {"a0"};
    case Part::Hand: return {"a"};
    case Part::Leg: return {"a0"};
    case Part::Foot: return {"a"};
    case Part::Hair: return {"a"};
    default: return {"x"};
    }
}

std::string ModelFile(Part part)
{
    return std::string(kModelName) + "_" + std::string(NameOf(part)) + "_" + std::string(kKey) + "_" +
           CodesOf(part).front() + ".ros";
}

std::string TextureBase(Part part, std::string_view component)
{
    return std::string(kTextureName) + "_" + std::string(NameOf(part)) + "_" + std::string(kKey) + "_" +
           std::string(component);
}

bool IsDyed(Part part)
{
    return part == Part::Torso || part == Part::Leg;
}

/// The first dye covers the upper half of the texture, the second the lower.
platform::gfx::Image DyeLayer(const platform::gfx::Image& like, int layer)
{
    platform::gfx::Image mask(like.width, like.height, 0xFF000000);
    for (std::uint32_t y = 0; y < mask.height; ++y) {
        const bool upper = y < mask.height / 2;
        for (std::uint32_t x = 0; x < mask.width; ++x)
            mask.At(x, y) = (layer == 1) == upper ? 0xFFFFFFFF : 0xFF000000;
    }
    return mask;
}

} // namespace

SkRef<CSkPaperdollTemplate> MakePaperdollTemplate()
{
    std::string definition;
    for (std::size_t i = 0; i < kParts.size(); ++i)
        definition += std::to_string(i + 1) + " " + std::string(NameOf(kParts[i])) + " 0 0 0 0\n";
    const auto body = SkNew<CSkCompositeModelTemplate>();
    body->SetDefinition(definition);

    const auto result = SkNew<CSkPaperdollTemplate>();
    result->SetCompositeTemplate(body.Get());
    result->StoredNames() = {"humanoid", "hm"};
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        SkPaperdollPart& part = result->Parts().emplace_back();
        part.number = static_cast<std::int32_t>(i);
        auto model = std::make_unique<SkPaperdollModelEntry>();
        model->modelName = kModelName;
        model->itemCodes = CodesOf(kParts[i]);
        for (const std::string_view component : {kCloth, kLeather}) {
            auto textures = std::make_unique<SkPaperdollTextureEntry>();
            textures->textureName = kTextureName;
            model->textureSets.Insert(component, std::move(textures));
        }
        part.models.Insert(kKey, std::move(model));
    }
    return result;
}

std::string AddPaperdoll(PackageWriter& package)
{
    const Look cloth;
    Look leather;
    leather.tunic = 0xFF6B4A2E;
    leather.trousers = 0xFF4A3826;
    for (const Part part : kParts) {
        package.AddObject(ModelFile(part), *MakePart(part, TextureBase(part, kCloth)));
        for (const auto& [component, look] : {std::pair{kCloth, cloth}, std::pair{kLeather, leather}}) {
            const platform::gfx::Image texture = TextureOf(part, look);
            package.AddImage(TextureBase(part, component) + ".dds", MakeMipChain(texture));
            if (!IsDyed(part))
                continue;
            for (const int layer : {1, 2})
                package.AddImage(TextureBase(part, component) + "_layer" + std::to_string(layer) + ".dds",
                                 MakeMipChain(DyeLayer(texture, layer)));
        }
    }
    package.AddObject(kPath, *MakePaperdollTemplate());
    return std::string(kPath);
}

} // namespace sample::humanoid
