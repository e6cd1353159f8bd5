#include "support/engine/DressableBody.h"

#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "sample/humanoid/Humanoid.h"
#include "support/engine/RunningEngine.h"

#include <string>

void AddDressableBody(RunningEngine& engine, std::string_view path, std::string_view name)
{
    const std::string stem(path.substr(0, path.rfind('.')));
    const std::string skeletonPath = stem + "_skeleton.ros";
    const std::string paperdollPath = stem + "_paperdoll.ros";
    ISkEngine_ResourceManager& resources = engine.Resources();
    resources.AddEntity(skeletonPath, sample::humanoid::MakeSkeleton().Get());

    std::string definition;
    for (std::size_t i = 0; i < kDressableParts.size(); ++i)
        definition += std::to_string(i + 1) + " " + std::string(kDressableParts[i]) + " 0 0 0 0\n";
    const auto body = SkNew<CSkCompositeModelTemplate>();
    body->SetDefinition(definition);
    const auto paperdoll = SkNew<CSkPaperdollTemplate>();
    paperdoll->SetCompositeTemplate(body.Get());
    paperdoll->StoredNames() = {std::string(name), "body"};
    for (std::size_t i = 0; i < kDressableParts.size(); ++i)
        paperdoll->Parts().emplace_back().number = static_cast<std::int32_t>(i);
    resources.AddEntity(paperdollPath, paperdoll.Get());

    const auto figure = SkNew<CSkACTTemplate>();
    for (const std::string& file : {skeletonPath, paperdollPath}) {
        const auto node = SkNew<CSkACTTemplateNode>();
        node->SetResourcePath(file);
        figure->AddNode(*node);
    }
    figure->SetObjectName(name);
    resources.AddEntity(path, figure.Get());
}
