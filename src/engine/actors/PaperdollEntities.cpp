// The paperdoll operations on whole subtrees, declared with the other appearance settings.

#include "engine/actors/Mime.h"
#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/renderer/plugins/AlphaZ.h"
#include "platform/text/Ascii.h"

namespace {

/// Children first, then the entity. Answers what the visit answered for the root when it is a paperdoll, else true.
template <class Paperdoll, class Visit>
bool ForEachPaperdoll(CSkEntity& root, Visit visit)
{
    for (CSkEntity& child : root.Children())
        ForEachPaperdoll<Paperdoll>(child, visit);
    if (auto* const paperdoll = SkCast<Paperdoll>(&root))
        return visit(*paperdoll);
    return true;
}

} // namespace

bool SkEntity_SetPaperdollComponent(CSkEntity& root, std::string_view part, std::string_view component)
{
    return ForEachPaperdoll<ISkPaperdoll>(
        root, [&](ISkPaperdoll& paperdoll) { return paperdoll.SetComponent(part, component); });
}

bool SkEntity_SetPaperdollComponentColors(CSkEntity& root, std::string_view part, std::uint32_t first,
                                          std::uint32_t second)
{
    const ISkPaperdoll::Flags flags = {1, 1, 0, 0};
    const ISkPaperdoll::Colors colors = {first, second, 0xFFFFFFFF, 0xFFFFFFFF};
    return ForEachPaperdoll<ISkPaperdoll>(
        root, [&](ISkPaperdoll& paperdoll) { return paperdoll.SetComponentColors(part, flags, colors); });
}

bool SkEntity_BuildPaperdolls(CSkEntity& root, bool deferred)
{
    return ForEachPaperdoll<CSkPaperdoll>(root, [&](CSkPaperdoll& paperdoll) {
        if (!deferred)
            return paperdoll.BuildPaperdoll() != 0;
        paperdoll.SetBuildCallback([](ISkPaperdoll& built) { return std::int32_t{SkEntity_OnPaperdollBuilt(built)}; });
        return paperdoll.QueueBuild();
    });
}

bool SkEntity_IsPaperdollBuildPending(CSkEntity& root)
{
    bool pending = false;
    ForEachPaperdoll<ISkPaperdoll>(root, [&](ISkPaperdoll& paperdoll) {
        pending = pending || paperdoll.IsBuildPending();
        return true;
    });
    return pending;
}

bool SkEntity_OnPaperdollBuilt(CSkEntity& paperdoll)
{
    if (CSkEntity* const parent = paperdoll.GetParent())
        SkEntity_RegisterAlphaZ(*parent);
    if (CSkEntity* const skeleton =
            paperdoll.GetParent() ? SkEntity_FindHierarchyGR2Above(*paperdoll.GetParent()) : nullptr)
        SkEntity_BindSkinnedMeshes(*skeleton);
    return true;
}

bool SkFusion_SetBodyPartScale(CSkFusion_Mime* mime, std::string_view part, float value)
{
    struct BodyPart {
        const char* name;
        std::initializer_list<const char*> parameters;
        bool scalesAll; ///< The value goes to all three axes; else the first is 1.
    };
    static const BodyPart kParts[] = {
        {"Body", {"Body Scale"}, true},
        {"Head", {"Head Scale"}, true},
        {"Chest", {"Chest Scale"}, false},
        {"Pelvis", {"Butt Scale"}, false},
        {"Arms", {"Left Arm Scale", "Right Arm Scale"}, false},
        {"Forearm", {"Left Forearm Scale", "Right Forearm Scale"}, false},
        {"Hand", {"Left Hand Scale", "Right Hand Scale"}, false},
        {"Legs", {"Left Leg Scale", "Right Leg Scale"}, false},
        {"Calf", {"Left Calf Scale", "Right Calf Scale"}, false},
        {"Foot", {"Left Foot Scale", "Right Foot Scale"}, false},
        {"Breasts", {"Left Breast Scale", "Right Breast Scale"}, true},
    };
    if (!mime)
        return false;
    for (const BodyPart& entry : kParts) {
        if (!platform::EqualsIgnoreCase(entry.name, part))
            continue;
        for (const char* const parameter : entry.parameters)
            mime->SetParameter(parameter, entry.scalesAll ? value : 1.0f, value, value);
        break;
    }
    // Callers look at the mime's parameters, never at this answer, which is 0 in every case.
    return false;
}
