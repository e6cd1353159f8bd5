#include "engine/gr2/Gr2Convert.h"

#include "engine/gr2/Gr2CurveFormat.h"

#include <algorithm>
#include <charconv>
#include <map>

using enum Gr2MemberType;

namespace {

/// A member of one object: its description and where its value lies.
struct Place {
    const Gr2TypeMember& member;
    Gr2Ptr at;
};

class Converter {
public:
    Converter(const Gr2Tree& source, Gr2TreeBuilder& builder, Gr2NamesEqual namesEqual)
        : m_source(source), m_builder(builder), m_namesEqual(namesEqual), m_limit(source)
    {}

    /// `groups` runs of `fromWidth` objects become as many runs of `toWidth`. Null when the source is damaged.
    Gr2Ptr ConvertObjects(const Gr2Type& fromType, Gr2Ptr from, const Gr2Type& toType, std::uint32_t groups = 1,
                          std::uint32_t fromWidth = 1, std::uint32_t toWidth = 1)
    {
        const auto [done, isNew] = m_converted.try_emplace({from, &toType, groups, fromWidth, toWidth});
        if (!isNew)
            return done->second;

        const std::uint64_t fromCount = std::uint64_t{groups} * fromWidth;
        const std::uint64_t toCount = std::uint64_t{groups} * toWidth;
        if (!m_limit.Charge(fromType, fromCount) || !m_limit.Charge(toType, toCount) ||
            !m_source.Holds(from, fromCount * Gr2TypeSize(&fromType)))
            return 0;

        const Gr2Ptr to = done->second = m_builder.NewObjects(toType, toCount);
        const bool ok = to != 0 && ForEachPair(groups, fromWidth, toWidth, [&](std::uint32_t i, std::uint32_t j) {
                            return ConvertMembers({m_source, &fromType, from + i * Gr2TypeSize(&fromType)}, toType,
                                                  to + j * Gr2TypeSize(&toType));
                        });
        return ok ? to : 0;
    }

private:
    /// Calls `convert(source index, destination index)` for the elements that both widths have.
    template <class Convert>
    bool ForEachPair(std::uint32_t groups, std::uint32_t fromWidth, std::uint32_t toWidth, const Convert& convert)
    {
        return m_limit.Descend([&] {
            const std::uint32_t width = std::min(fromWidth, toWidth);
            for (std::uint32_t group = 0; group < groups; ++group) {
                for (std::uint32_t i = 0; i < width; ++i) {
                    if (!convert(group * fromWidth + i, group * width + i))
                        return false;
                }
            }
            return true;
        });
    }

    const Gr2TypeMember* SourceMember(const Gr2Variant& from, const Gr2Type& toType, const Gr2TypeMember& wanted) const
    {
        if (from.Type() == &toType)
            return &wanted;
        const auto members = from.Type()->Members();
        const auto found = std::ranges::find_if(
            members, [&](const Gr2TypeMember& member) { return m_namesEqual(member.name, wanted.name); });
        return found != members.end() ? &*found : nullptr;
    }

    bool ConvertMembers(const Gr2Variant& from, const Gr2Type& toType, Gr2Ptr to)
    {
        if (!from)
            return false;
        for (const Gr2TypeMember& member : toType.Members()) {
            const Gr2TypeMember* const source = SourceMember(from, toType, member);
            const Gr2Ptr at = to + toType.OffsetOf(member);
            if (source && !ConvertMember({*source, from.AddressOf(*source)}, {member, at}))
                return false;
            if (member.type != VariantReferenceMember || member.name != kGr2CurveDataName)
                continue;
            if (source)
                RenumberCurveFormat(at);
            else if (!UpgradeOldCurve(from, {m_builder, Gr2CurveType(), at}))
                return false;
        }
        return true;
    }

    bool ConvertMember(Place from, Place to)
    {
        const Gr2MemberType kind = to.member.type;
        if (kind == StringMember)
            return ConvertTexts(from, to);
        if (kind != from.member.type) {
            if (to.member.IsNumber())
                ConvertNumbers(from, to);
            return true;
        }
        if (kind == InlineMember) {
            return !from.member.referenceType || !to.member.referenceType || m_limit.Descend([&] {
                return ConvertMembers({m_source, from.member.referenceType, from.at}, *to.member.referenceType, to.at);
            });
        }
        if (kind >= TransformMember) {
            const std::uint32_t size = std::min(Gr2MemberSize(from.member), Gr2MemberSize(to.member));
            m_builder.Tree().Write(to.at, m_source.View(from.at, size));
            return true;
        }
        return kind == RemovedMember || ConvertReference(from, to);
    }

    void ConvertNumbers(Place from, Place to)
    {
        const Gr2MemberType type = from.member.type;
        for (std::uint32_t i = 0; i < std::min(from.member.Width(), to.member.Width()); ++i) {
            const Gr2Ptr value = from.at + i * Gr2ValueSize(type);
            m_builder.StoreNumber(to.member.type, to.at + i * Gr2ValueSize(to.member.type),
                                  Gr2ReadReal(m_source, type, value), Gr2ReadInteger(m_source, type, value));
        }
    }

    bool ConvertTexts(Place from, Place to)
    {
        const Gr2MemberType type = from.member.type;
        if (from.member.IsNumber()) {
            char text[64];
            const bool isReal = type == Real32Member || Gr2NormalScale(type) != 0;
            const char* const end =
                isReal ? std::to_chars(text, std::end(text), Gr2ReadReal(m_source, type, from.at),
                                       std::chars_format::fixed, 6)
                             .ptr
                       : std::to_chars(text, std::end(text), Gr2ReadInteger(m_source, type, from.at)).ptr;
            m_builder.Tree().Link(to.at, m_builder.NewText({text, end}));
        } else if (type == StringMember) {
            for (std::uint32_t i = 0; i < std::min(from.member.Width(), to.member.Width()); ++i)
                m_builder.Tree().Link(to.at + i * kGr2PointerSize,
                                      Text(m_source.Follow(from.at + i * kGr2PointerSize)));
        }
        return m_builder.Ok();
    }

    Gr2Ptr Text(Gr2Ptr from)
    {
        Gr2Ptr& copy = m_texts[from];
        if (copy == 0 && from != 0)
            copy = m_builder.NewText(m_source.Text(from));
        return copy;
    }

    bool ConvertReference(Place from, Place to)
    {
        const Gr2MemberType kind = to.member.type;
        const Gr2ReferenceFields fields(kind);
        Gr2Target target = Gr2TargetOf(m_source, from.member, from.at);
        const Gr2Type* const toType = fields.isVariant ? target.type : to.member.referenceType;
        if (target.count == 0 || !toType) {
            m_builder.Refer(kind, to.at, toType, 0, 0);
            return true;
        }

        // Types of the same structure are taken member for member, whatever the members are called.
        if (SameStructure(target.type, toType))
            target.type = toType;

        const std::uint32_t fromWidth = fields.isCounted ? from.member.Width() : 1;
        const std::uint32_t toWidth = fields.isCounted ? to.member.Width() : 1;
        const auto groups = static_cast<std::uint32_t>(target.count / fromWidth);
        const Gr2Ptr first = kind == ArrayOfReferencesMember
                                 ? ConvertPointers(target, *toType, groups, fromWidth, toWidth)
                                 : ConvertObjects(*target.type, target.first, *toType, groups, fromWidth, toWidth);
        m_builder.Refer(kind, to.at, toType, first, groups);
        return first != 0;
    }

    Gr2Ptr ConvertPointers(const Gr2Target& from, const Gr2Type& toType, std::uint32_t groups, std::uint32_t fromWidth,
                           std::uint32_t toWidth)
    {
        const std::uint64_t toCount = std::uint64_t{groups} * toWidth;
        if (!m_limit.Charge({}, from.count) || !m_limit.Charge({}, toCount) ||
            !m_source.Holds(from.first, from.count * kGr2PointerSize))
            return 0;

        const Gr2Ptr to = m_builder.NewPointers(toCount);
        const bool ok = to != 0 && ForEachPair(groups, fromWidth, toWidth, [&](std::uint32_t i, std::uint32_t j) {
                            const Gr2Ptr object = m_source.Follow(from.first + i * kGr2PointerSize);
                            const Gr2Ptr copy = object != 0 ? ConvertObjects(*from.type, object, toType) : 0;
                            m_builder.Tree().Link(to + j * kGr2PointerSize, copy);
                            return object == 0 || copy != 0;
                        });
        return ok ? to : 0;
    }

    bool SameStructure(const Gr2Type* from, const Gr2Type* to)
    {
        const auto [known, isNew] = m_sameStructure.try_emplace({from, to});
        if (isNew)
            known->second = Gr2TypesMatch(from, to, nullptr, &Gr2CurveType());
        return known->second;
    }

    /// The writer may have numbered its formats differently; the type of the data says which one it is.
    void RenumberCurveFormat(Gr2Ptr variant)
    {
        Gr2Tree& tree = m_builder.Tree();
        if (const auto format = Gr2FindCurveFormat(tree.TypeAt(tree.Follow(variant))))
            tree.Write(tree.Follow(variant + kGr2PointerSize), BytesOf(*format));
    }

    bool UpgradeOldCurve(const Gr2Variant& old, const Gr2Node& curve)
    {
        const auto knots = old.Reals("Knots");
        auto controls = old.Reals("Controls");
        if (!knots || !controls || !m_limit.Charge({}, sizeof(float) * (knots->size() + controls->size())))
            return false;
        controls->resize(knots->empty() ? 0 : controls->size() / knots->size() * knots->size());

        Gr2NewCurveData(curve, Gr2CurveFormat::DaK32fC32f, static_cast<int>(old.Integer("Degree")))
            .SetReals("Knots", *knots)
            .SetReals("Controls", *controls);
        return true;
    }

    using ObjectKey = std::tuple<Gr2Ptr, const Gr2Type*, std::uint32_t, std::uint32_t, std::uint32_t>;

    const Gr2Tree& m_source;
    Gr2TreeBuilder& m_builder;
    const Gr2NamesEqual m_namesEqual;
    Gr2WalkLimit m_limit;
    std::map<ObjectKey, Gr2Ptr> m_converted;
    std::unordered_map<Gr2Ptr, Gr2Ptr> m_texts;
    std::map<std::pair<const Gr2Type*, const Gr2Type*>, bool> m_sameStructure;
};

} // namespace

std::optional<Gr2Node> Gr2ConvertTreeInPlace(Gr2TreeBuilder& builder, const Gr2Variant& source,
                                             const Gr2Type& destinationType, Gr2NamesEqual namesEqual)
{
    if (!source)
        return std::nullopt;
    Converter converter(source.Tree(), builder, namesEqual);
    const Gr2Ptr root = converter.ConvertObjects(*source.Type(), source.Address(), destinationType);
    if (root == 0 || !builder.Ok())
        return std::nullopt;
    return Gr2Node(builder, destinationType, root);
}

std::optional<Gr2OwnedTree> Gr2ConvertTree(const Gr2Type& destinationType, const Gr2Variant& source,
                                           Gr2NamesEqual namesEqual)
{
    Gr2TreeBuilder builder;
    const auto root = Gr2ConvertTreeInPlace(builder, source, destinationType, namesEqual);
    return root ? builder.Finish(*root) : std::nullopt;
}

std::size_t Gr2GetConvertedTreeSize(const Gr2Variant& source, const Gr2Type& destinationType)
{
    Gr2TreeBuilder builder;
    const std::size_t before = builder.Tree().Size();
    return Gr2ConvertTreeInPlace(builder, source, destinationType) ? builder.Tree().Size() - before : 0;
}
