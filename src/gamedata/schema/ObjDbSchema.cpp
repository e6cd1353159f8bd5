#include "gamedata/schema/ObjDbSchema.h"

#include "platform/text/Ascii.h"

bool ObjDbSchema::AddField(std::string_view name, std::int32_t offset, ObjDbFieldType type, std::int32_t size,
                           std::int32_t count, std::int32_t flag)
{
    const auto typeCode = static_cast<std::size_t>(type);
    if (typeCode >= kTypeCodeCount)
        return false;
    const ObjDbFieldDesc field{
        static_cast<std::int32_t>(m_fields.size()), platform::AsciiLower(name), offset, type, size, count, flag};
    m_fields[field.Name] = field;
    m_names.push_back(field.Name);
    m_fieldsByType[typeCode].push_back(field);
    return true;
}

void ObjDbSchema::AddDirFields(std::int32_t baseOffset, ObjDbSchema& schema)
{
    schema.AddField("DirZoneID", baseOffset + 71488, ObjDbFieldType::Int);
    schema.AddField("DirVersionID", baseOffset + 71496, ObjDbFieldType::Int);
    schema.AddField("DirTagID", baseOffset + 71492, ObjDbFieldType::Int);
    schema.AddField("Translate", baseOffset + 71500, ObjDbFieldType::ByteBool);
}
