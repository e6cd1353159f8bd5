#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class ObjDbFieldType : std::int32_t {
    Float = 0,
    Int = 1,
    Bool = 2, ///< Four bytes.
    ByteBool = 4,
    CharArray = 6,
    Blob = 9,
    DateText = 11,
    LocalText = 16,
    LocalText2 = 17,
};

struct ObjDbFieldDesc {
    std::int32_t Index = 0;
    std::string Name; ///< In lower case.
    std::int32_t Offset = 0;
    ObjDbFieldType Type = ObjDbFieldType::Int;
    std::int32_t Size = 0; ///< Mostly 0: the type or the next field implies it.
    std::int32_t Count = 1;
    std::int32_t Flag = 0;
};

/// The fields of one object kind as the data tools know them. It serves to check a file against the program, and to
/// find a record's localised texts. The tools' own bookkeeping fields lie beyond the end of our record.
class ObjDbSchema {
public:
    static constexpr std::size_t kTypeCodeCount = 22;

    /// A name that is there already is replaced in the map, and listed again. False for an unknown type code.
    bool AddField(std::string_view name, std::int32_t offset, ObjDbFieldType type, std::int32_t size = 0,
                  std::int32_t count = 1, std::int32_t flag = 0);
    /// Adds the fields by which the tools file a record.
    static void AddDirFields(std::int32_t baseOffset, ObjDbSchema& schema);

    const std::map<std::string, ObjDbFieldDesc, std::less<>>& GetFields() const { return m_fields; }
    /// These two keep the order of registration.
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<ObjDbFieldDesc>& GetFieldsOfType(ObjDbFieldType type) const
    {
        return m_fieldsByType.at(static_cast<std::size_t>(type));
    }

private:
    std::map<std::string, ObjDbFieldDesc, std::less<>> m_fields;
    std::vector<std::string> m_names;
    std::array<std::vector<ObjDbFieldDesc>, kTypeCodeCount> m_fieldsByType;
};
