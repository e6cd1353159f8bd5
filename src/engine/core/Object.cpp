#include "engine/core/Object.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/HashMap.h"
#include "engine/core/TernaryStringTree.h"

namespace {

constexpr std::int32_t kVersionNameOnly = 1;
constexpr std::int32_t kVersionWithProperties = 2;

/// The length of a name and a kind tag.
constexpr std::size_t kSmallestPropertySize = 2 * sizeof(std::int32_t);

std::unique_ptr<char[]> CopyText(std::string_view text)
{
    auto copy = std::make_unique<char[]>(text.size() + 1);
    text.copy(copy.get(), text.size());
    return copy;
}

std::unique_ptr<char[]> CopyText(const char* text)
{
    return text ? CopyText(std::string_view(text)) : nullptr;
}

std::int64_t TextFootprint(const char* text)
{
    return text ? static_cast<std::int64_t>(std::strlen(text)) + 1 : 0;
}

/// A property value together with the text or object that it points at.
class OwnedValue {
public:
    explicit OwnedValue(const SkPropertyValue& value) : m_value(value)
    {
        if (const auto text = value.TryGet<const char*>()) {
            m_text = CopyText(*text);
            m_value = static_cast<const char*>(m_text.get());
        }
        m_object = value.TryGet<ISkObject*>().value_or(nullptr);
    }

    const SkPropertyValue& Get() const { return m_value; }

private:
    SkPropertyValue m_value;
    std::unique_ptr<char[]> m_text;
    SkRef<ISkObject> m_object;
};

OwnedValue ReadValue(SkChunkReader& in)
{
    switch (in.Read<SkPropertyKind>()) {
    case SkPropertyKind::Int8: return OwnedValue(in.Read<std::int8_t>());
    case SkPropertyKind::Int16: return OwnedValue(in.Read<std::int16_t>());
    case SkPropertyKind::Int32: return OwnedValue(in.Read<std::int32_t>());
    case SkPropertyKind::Int64: return OwnedValue(in.Read<std::int64_t>());
    case SkPropertyKind::UInt8: return OwnedValue(in.Read<std::uint8_t>());
    case SkPropertyKind::UInt16: return OwnedValue(in.Read<std::uint16_t>());
    case SkPropertyKind::UInt32: return OwnedValue(in.Read<std::uint32_t>());
    case SkPropertyKind::UInt64: return OwnedValue(in.Read<std::uint64_t>());
    case SkPropertyKind::Float: return OwnedValue(in.Read<float>());
    case SkPropertyKind::Pointer: return OwnedValue(static_cast<void*>(nullptr));
    case SkPropertyKind::Color: return OwnedValue(in.Color());
    case SkPropertyKind::Object: return OwnedValue(in.ObjectIfKnown().Get());
    case SkPropertyKind::Text: return OwnedValue(in.String().c_str());
    }
    return OwnedValue(std::int32_t{0});
}

struct PayloadWriter {
    SkChunkWriter& out;

    void operator()(RawData auto number) const { out.Write(number); }
    void operator()(void*) const {}
    void operator()(CSkColor4 color) const { out.Color(color); }
    void operator()(ISkObject* object) const { out.Object(*object); }
    void operator()(const char* text) const { out.String(text); }
};

void WriteValue(SkChunkWriter& out, const SkPropertyValue& value)
{
    // A null object has no chunk to follow its tag. As a null pointer it keeps the reader in step.
    if (value.GetKind() == SkPropertyKind::Object && !value.Get<ISkObject*>()) {
        out.Write(SkPropertyKind::Pointer);
        return;
    }
    out.Write(value.GetKind());
    std::visit(PayloadWriter{out}, value.GetVariant());
}

} // namespace

struct ISkObject::Extras {
    CSkTernaryStringTree<OwnedValue> tree;
    CSkEvent<SkObjectEventArgs> cloneEvent;
    CSkEvent<SkObjectEventArgs> disposeEvent;
};

ISkObject::ISkObject() = default;

ISkObject::~ISkObject() = default;

void ISkObject::Dispose()
{
    if (m_extras)
        m_extras->disposeEvent.Trigger({{}, this});
}

CSkEvent<SkObjectEventArgs>& ISkObject::GetCloneEvent()
{
    return OwnExtras().cloneEvent;
}

CSkEvent<SkObjectEventArgs>& ISkObject::GetDisposeEvent()
{
    return OwnExtras().disposeEvent;
}

void ISkObject::SetResourceName(const char* name)
{
    m_resourceName = CopyText(name);
}

void ISkObject::SetResourceName(std::string_view name)
{
    m_resourceName = CopyText(name);
}

void ISkObject::SetObjectName(const char* name)
{
    m_objectName = CopyText(name);
}

void ISkObject::SetObjectName(std::string_view name)
{
    m_objectName = CopyText(name);
}

ISkObject::Extras& ISkObject::OwnExtras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

bool ISkObject::GetProperty(std::string_view name, SkPropertyValue& value) const
{
    const OwnedValue* found = m_extras ? m_extras->tree.Find(name) : nullptr;
    if (found)
        value = found->Get();
    return found != nullptr;
}

bool ISkObject::SetProperty(std::string_view name, const SkPropertyValue& value)
{
    OwnExtras().tree.Set(name, OwnedValue(value));
    return true;
}

bool ISkObject::CopyProperties(const ISkObject& source)
{
    if (!source.m_extras)
        return true;
    for (const std::string& name : source.m_extras->tree.GetKeys()) {
        const SkPropertyValue value = source.m_extras->tree.Find(name)->Get();
        ISkObject* object = value.TryGet<ISkObject*>().value_or(nullptr);
        if (!object)
            SetProperty(name, value);
        else if (const SkRef<ISkObject> clone = object->Clone())
            SetProperty(name, clone.Get());
    }
    return true;
}

SkRef<ISkObject> ISkObject::Clone(ISkObject* target)
{
    SkRef<ISkObject> copy = target ? SkRef(target) : SkNew<ISkObject>();
    if (m_resourceName)
        copy->SetResourceName(m_resourceName.get());
    if (m_objectName)
        copy->SetObjectName(m_objectName.get());
    copy->CopyProperties(*this);
    if (m_extras)
        m_extras->cloneEvent.Trigger({{}, this});
    return copy;
}

bool ISkObject::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid, GetClassGUID());
    if (version != kVersionNameOnly && version != kVersionWithProperties)
        return in.Ok();

    const std::string name = in.String();
    std::vector<std::pair<std::string, OwnedValue>> properties;
    const std::size_t count = version == kVersionWithProperties ? in.Count(kSmallestPropertySize) : 0;
    while (properties.size() < count && in.Ok()) {
        std::string key = in.String();
        properties.emplace_back(std::move(key), ReadValue(in));
    }
    if (!in.Ok())
        return false;

    SetObjectName(name);
    for (auto& [key, value] : properties)
        OwnExtras().tree.Set(key, std::move(value));
    return true;
}

bool ISkObject::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersionWithProperties).String(m_objectName ? m_objectName.get() : "");
    out.Count(m_extras ? m_extras->tree.GetCount() : 0);
    if (m_extras) {
        m_extras->tree.ForAllElements([&](const std::string& name, const OwnedValue& value) {
            out.String(name);
            WriteValue(out, value.Get());
        });
    }
    return out.Ok();
}

std::int64_t ISkObject::GetMemoryFootprint(SkVisitedSet* visited) const
{
    if (visited && !visited->Add(this))
        return kAlreadyCounted;
    return std::int64_t{sizeof(ISkObject)} + TextFootprint(GetResourceName()) + TextFootprint(GetObjectName());
}

std::int64_t SkFootprintOf(const ISkObject* object, SkVisitedSet* visited)
{
    const std::int64_t footprint = object ? object->GetMemoryFootprint(visited) : 0;
    return footprint > 0 ? footprint : 0;
}
