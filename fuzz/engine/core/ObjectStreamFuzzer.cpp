// An object's stream through the factory, which makes whatever class it names: then the object is copied, updated,
// measured and written again, as the client does with what it loads.

#include "Fuzzer.h"

#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"
#include "engine/scene/Entity.h"
#include "sample/creature/Creature.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/models/Materials.h"
#include "sample/world/SampleObjects.h"

namespace {

ByteBuffer StreamOf(const ISkObject& object)
{
    CSkMemoryStream stream;
    FuzzCheck(object.SerializeTo(stream), "a sample object can be written");
    return {stream.View().begin(), stream.View().end()};
}

} // namespace

void FuzzSetUp()
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    namespace humanoid = sample::humanoid;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"sword", StreamOf(*humanoid::MakeSword())});
    seeds.push_back({"skeleton", StreamOf(*humanoid::MakeSkeleton())});
    seeds.push_back({"template", StreamOf(*humanoid::MakeTemplate("skeleton.gr2"))});
    seeds.push_back({"boar-skeleton", StreamOf(*sample::creature::MakeBoarSkeleton())});
    seeds.push_back({"material", StreamOf(*sample::MakeMaterial("texture\\grass"))});
    for (const humanoid::Part part : humanoid::kParts)
        seeds.push_back(
            {"part-" + std::to_string(static_cast<int>(part)), StreamOf(*humanoid::MakePart(part, "skin"))});
    const sample::SampleZone zone;
    for (const sample::SampleModel& model : sample::SampleObjects(zone).MakeModels()) {
        ByteBuffer bytes = StreamOf(*model.entity);
        // The larger models add nothing that the small ones lack but time.
        if (bytes.size() < 64 * 1024)
            seeds.push_back({"model-" + model.name, std::move(bytes)});
    }
    for (FuzzSeed& seed : seeds)
        for (char& c : seed.name)
            if (c == '\\' || c == '/' || c == ' ')
                c = '_';
    return seeds;
}

void FuzzInput(ByteView input)
{
    CSkMemoryStream stream(input);
    const SkRef<ISkObject> object = CSkObjectFactory::GetInstance().CreateObjectFromStream(stream);
    if (!object)
        return;
    CSkMemoryStream written;
    object->SerializeTo(written);
    if (const auto entity = SkCast<CSkEntity>(object)) {
        const auto clone = SkClone(*entity);
        clone->Update(1);
        clone->GetWorldBounds();
    }
}
