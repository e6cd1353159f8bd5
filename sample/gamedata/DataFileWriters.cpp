#include "sample/gamedata/DataFileWriters.h"

#include "gamedata/database/ObjDbFile.h"
#include "gamedata/database/StringTable.h"
#include "gamedata/schema/ObjDbSchema.h"

namespace sample {

DbFileWriter& DbFileWriter::AddRecord(ByteView record)
{
    m_records.emplace_back(record.begin(), record.end());
    return *this;
}

DbFileWriter& DbFileWriter::AddField(std::string_view name, std::int32_t offset)
{
    m_trailer.Write(static_cast<std::int32_t>(name.size() + 1)).Write(offset).TerminatedText(name);
    return *this;
}

DbFileWriter& DbFileWriter::AddFields(const ObjDbSchema& schema)
{
    for (const auto& [name, field] : schema.GetFields())
        AddField(name, field.Offset);
    return *this;
}

ByteBuffer DbFileWriter::Build() const
{
    std::size_t recordSize = sizeof(std::int32_t);
    for (const ByteBuffer& record : m_records)
        recordSize = std::max(recordSize, record.size());

    ObjDbFileHeader header{{},
                           ObjDbFileHeader::kVersion,
                           static_cast<std::int32_t>(m_records.size()),
                           static_cast<std::int32_t>(recordSize)};
    header.information.Assign(m_information);
    ByteWriter out;
    out.Write(header);
    for (const ByteBuffer& record : m_records)
        out.Bytes(record).Zeros(recordSize - record.size());
    return out.Bytes(m_trailer.View()).Take();
}

StringFileWriter& StringFileWriter::Add(std::string_view key, std::string_view text)
{
    m_out.FixedText(key, StringTable::kKeyFieldSize)
        .Write(static_cast<std::int32_t>(text.size() + 1))
        .TerminatedText(text);
    return *this;
}

} // namespace sample
