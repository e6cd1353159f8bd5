#include "sample/humanoid/Paperdoll.h"

#include "engine/scene/CompositeModelTemplate.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

#include <algorithm>
#include <array>
#include <optional>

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
    case Part::Helmet: return {"a"};
    default: return {"x"};
    }
}

bool IsDyed(Part part)
{
    return part == Part::Torso || part == Part::Leg || part == Part::Helmet;
}

/// The first dye of a pair covers the upper half of the texture, the second the lower.
platform::gfx::Image DyeLayer(const platform::gfx::Image& like, bool first)
{
    platform::gfx::Image mask(like.width, like.height, 0xFF000000);
    for (std::uint32_t y = 0; y < mask.height; ++y) {
        const bool upper = y < mask.height / 2;
        for (std::uint32_t x = 0; x < mask.width; ++x)
            mask.At(x, y) = first == upper ? 0xFFFFFFFF : 0xFF000000;
    }
    return mask;
}

/// A layer that dyes nothing: every material asks for all four, whether its part takes dyes or not.
platform::gfx::Image BlankLayer()
{
    return platform::gfx::Image(4, 4, 0xFF000000);
}

/// The component mask that the client would otherwise build from the four layers: the top four bits of each layer's
/// red, layer 1 in the mask's red, 2 in its green, 3 in its blue and 4 in its alpha, each stretched back to a byte.
platform::gfx::Image ComponentMask(const std::array<platform::gfx::Image, 4>& layers)
{
    constexpr std::array<int, 4> kShift{16, 8, 0, 24};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const platform::gfx::Image& layer : layers) {
        width = std::max(width, layer.width);
        height = std::max(height, layer.height);
    }
    platform::gfx::Image mask(width, height, 0);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const platform::gfx::Image& layer = layers[i];
        for (std::uint32_t y = 0; y < std::min(height, layer.height); ++y)
            for (std::uint32_t x = 0; x < std::min(width, layer.width); ++x) {
                const std::uint32_t nibble = layer.At(x, y) >> 20 & 0xF;
                mask.At(x, y) |= nibble * 17 << kShift[i];
            }
    }
    return mask;
}

/// A look under a component name of the paperdoll.
struct Outfit {
    std::string_view component;
    Look look;
    /// What the figure wears when nothing is worn there; a helmet has no such look.
    bool bare = false;
    /// A style of one part alone, as the hair or the face, which the other parts have no textures for.
    std::optional<Part> only = std::nullopt;
};

/// The files of one figure's paperdoll: its model and texture names, and the looks of its components.
struct Figure {
    std::string modelName;
    std::string textureName;
    std::vector<Part> parts;
    std::vector<Outfit> outfits;
    /// The look that shapes the parts.
    Look shape;
    /// The dye layers that the torso and the legs have, counted from 1: the first two take the skin's and the hair's
    /// colours, the last two the main and second colours of what is worn.
    std::array<int, 2> dyeLayers{1, 2};
    /// Whether the hair takes the hair's colour over the whole of it, as a figure whose hair can be dyed does.
    bool dyedHair = false;
};

/// Whether the part has that outfit's textures.
bool Shows(Part part, const Outfit& outfit)
{
    if (outfit.only)
        return part == *outfit.only;
    return part != Part::Helmet || !outfit.bare;
}

/// The hair's colour is the second dye of every part.
constexpr std::size_t kHairDyeLayer = 2;

SkRef<CSkPaperdollTemplate> MakeTemplateOf(const Figure& figure)
{
    std::string definition;
    for (std::size_t i = 0; i < figure.parts.size(); ++i)
        definition += std::to_string(i + 1) + " " + std::string(NameOf(figure.parts[i])) + " 0 0 0 0\n";
    const auto body = SkNew<CSkCompositeModelTemplate>();
    body->SetDefinition(definition);

    const auto result = SkNew<CSkPaperdollTemplate>();
    result->SetCompositeTemplate(body.Get());
    result->StoredNames() = {"humanoid", "hm"};
    for (std::size_t i = 0; i < figure.parts.size(); ++i) {
        SkPaperdollPart& part = result->Parts().emplace_back();
        part.number = static_cast<std::int32_t>(i);
        auto model = std::make_unique<SkPaperdollModelEntry>();
        model->modelName = figure.modelName;
        model->itemCodes = CodesOf(figure.parts[i]);
        for (const Outfit& outfit : figure.outfits) {
            if (!Shows(figure.parts[i], outfit))
                continue;
            auto textures = std::make_unique<SkPaperdollTextureEntry>();
            textures->textureName = figure.textureName;
            model->textureSets.Insert(outfit.component, std::move(textures));
        }
        part.models.Insert(kKey, std::move(model));
    }
    return result;
}

void AddFilesOf(PackageWriter& package, const Figure& figure, std::string_view path)
{
    const auto base = [&](Part part, std::string_view component) {
        return figure.textureName + "_" + std::string(NameOf(part)) + "_" + std::string(kKey) + "_" +
               std::string(component);
    };
    for (const Part part : figure.parts) {
        const std::string file = figure.modelName + "_" + std::string(NameOf(part)) + "_" + std::string(kKey) + "_" +
                                 CodesOf(part).front() + ".ros";
        const auto first = std::ranges::find_if(figure.outfits, [part](const Outfit& o) { return Shows(part, o); });
        package.AddObject(file, *MakePart(part, base(part, first->component), figure.shape));
        for (const Outfit& outfit : figure.outfits) {
            if (!Shows(part, outfit))
                continue;
            const platform::gfx::Image texture = TextureOf(part, outfit.look);
            const std::string name = base(part, outfit.component);
            package.AddImage(name + ".dds", MakeMipChain(texture));
            std::array<platform::gfx::Image, 4> layers{BlankLayer(), BlankLayer(), BlankLayer(), BlankLayer()};
            if (IsDyed(part))
                for (const int layer : figure.dyeLayers)
                    layers[static_cast<std::size_t>(layer - 1)] = DyeLayer(texture, layer == figure.dyeLayers[0]);
            if (part == Part::Hair && figure.dyedHair)
                layers[kHairDyeLayer - 1] = platform::gfx::Image(texture.width, texture.height, 0xFFFFFFFF);
            for (std::size_t layer = 0; layer < layers.size(); ++layer)
                package.AddImage(name + "_layer" + std::to_string(layer + 1) + ".dds", MakeMipChain(layers[layer]));
            package.AddImage(name + "_compmask.dds", MakeMipChain(ComponentMask(layers)));
        }
    }
    package.AddObject(path, *MakeTemplateOf(figure));
}

/// The sample's own paperdoll, in its two outfits.
Figure SampleFigure()
{
    Look leather;
    leather.tunic = 0xFF6B4A2E;
    leather.trousers = 0xFF4A3826;
    return {std::string(kModelName),
            std::string(kTextureName),
            {kParts.begin(), kParts.end()},
            {{kCloth, Look{}}, {kLeather, leather}},
            Look{}};
}

} // namespace

SkRef<CSkPaperdollTemplate> MakePaperdollTemplate()
{
    return MakeTemplateOf(SampleFigure());
}

std::string AddPaperdoll(PackageWriter& package)
{
    AddFilesOf(package, SampleFigure(), kPath);
    return std::string(kPath);
}

std::string AddDressableCharacter(PackageWriter& package, const std::string& name, const Look& look)
{
    // The outfits keep the figure's face, hair and colours but for the tunic and the trousers.
    Look cloth = look;
    cloth.tunic = Look{}.tunic;
    cloth.trousers = Look{}.trousers;
    Look leather = look;
    leather.tunic = 0xFF6B4A2E;
    leather.trousers = 0xFF4A3826;
    // The styles of the appearance shop: streaks through the hair, paint under the eyes.
    Look streaked = look;
    streaked.streaks = 0xFFF2D27A;
    Look keen = look;
    keen.facePaint = 0xFF2A4FD0;
    // Clothes take the colours that they are dyed with, and the hair the hair's colour; the skin keeps its own.
    constexpr std::array kClothesDyes{3, 4};
    const Figure figure{name,
                        name + "tex",
                        {kDressedParts.begin(), kDressedParts.end()},
                        {{"body000-001", look, true},
                         {"type01", look, true},
                         {"", look, true},
                         {kCloth, cloth},
                         {kLeather, leather},
                         {kStreakedHair, streaked, false, Part::Hair},
                         {kKeenFace, keen, false, Part::Head}},
                        look,
                        kClothesDyes,
                        true};
    const std::string stem = "model\\character\\" + name + "\\" + name;
    AddFilesOf(package, figure, stem + "_paperdoll.ros");
    package.AddObject(stem + "_skeleton.ros", *MakeSkeleton());
    package.AddObject(stem + ".ros", *MakeTemplate(stem + "_skeleton.ros", stem + "_paperdoll.ros"));
    return stem + ".ros";
}

} // namespace sample::humanoid
