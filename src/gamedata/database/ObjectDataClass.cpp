#include "gamedata/database/ObjectDataClass.h"

#include "engine/resources/ResourceManager.h"
#include "gamedata/database/Countries.h"
#include "gamedata/database/DataFiles.h"
#include "gamedata/schema/ObjectSchemas.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/window/MessageBox.h"

#include <mutex>

namespace {

constexpr std::string_view kLogTag = "ObjectDataClass";
constexpr std::int32_t kMaxTagId = 1000;
constexpr std::size_t kFirstItemSchemaSlot = 27;
/// A quest NPC may stand on another. Only damaged data has a chain as long as this.
constexpr int kMaxInheritanceDepth = 32;

struct Code {
    const char* text;
    std::int32_t id;
};

constexpr Code kLanguages[] = {
    {"QX", -1}, {"TW", 0},  {"CN", 1},  {"ENUS", 2}, {"DE", 3},    {"ENEU", 4},  {"JP", 5},    {"KR", 6},
    {"BR", 7},  {"TR", 8},  {"VN", 9},  {"RU", 10},  {"TH", 11},   {"FR", 12},   {"ID", 13},   {"ES", 14},
    {"PH", 15}, {"AE", 16}, {"PL", 17}, {"PT", 18},  {"SAES", 19}, {"ENAR", 20}, {"SAPT", 21}, {"IT", 22},
};

using namespace country;

constexpr Code kCountries[] = {
    {"QX", kUnrestricted}, {"TW", kTW}, {"CN", kCN}, {"ENUS", kENUS}, {"DE", kDE}, {"ENEU", kENEU}, {"JP", kJP},
    {"KR", kKR},           {"BR", kBR}, {"TR", kTR}, {"VN", kVN},     {"RU", kRU}, {"SG", kSG},     {"FR", kFR},
    {"ID", kID},           {"ES", kES}, {"NL", kNL}, {"PH", kPH},     {"RO", kRO}, {"PT", kPT},     {"PL", kPL},
    {"TH", kTH},           {"AE", kAE}, {"SA", kSA}, {"AUS", kAUS},   {"IT", kIT},
};

std::unique_ptr<ObjectDataClass> g_instance;
std::int32_t g_currentCountryId = 0;
std::int32_t g_currentLanguageId = 0;
std::string g_startUpError;
std::mutex g_lookupLock;

std::int32_t IdOf(std::span<const Code> codes, std::string_view text)
{
    for (const Code& code : codes) {
        if (platform::EqualsIgnoreCase(code.text, text))
            return code.id;
    }
    return 0;
}

const char* CodeOf(std::span<const Code> codes, std::int32_t id)
{
    for (const Code& code : codes) {
        if (code.id == id)
            return code.text;
    }
    return "TW";
}

bool FailStartUp(std::string text)
{
    platform::ShowMessageBox(text, "");
    g_startUpError = std::move(text);
    return false;
}

/// The path of a file in the data folder. When it is missing the user is told.
std::optional<std::string> RequireFile(std::string_view name)
{
    std::string path = FormatText("data\\%s", name);
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources && resources->FileExists(path))
        return path;
    LogPrint(5, kLogTag, "[Init] LoadFile failed = %s\n", path);
    FailStartUp(FormatText("ObjectDataClass [Init] LoadFile failed = %s", path));
    return std::nullopt;
}

std::unique_ptr<cFileObj> LoadIfPresent(std::string_view path)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources && resources->FileExists(path) ? resources->LoadStream(path) : nullptr;
}

/// Negative for a kind that has no slot.
std::int64_t SchemaSlot(ObjectKind kind, ItemCategory itemClass)
{
    if (kind == ObjectKind::Item)
        return kFirstItemSchemaSlot + static_cast<std::uint32_t>(itemClass);
    return kind <= ObjectKind::Phantom ? static_cast<std::int64_t>(kind) : -1;
}

void SetQuestNpcDefaults(NpcBody& npc)
{
    npc.Race = npc.Sex = npc.ExpRate = 0;
    npc.Vocation = npc.Level = npc.LevelRange = 1;
    npc.STR = npc.STA = npc.INT = npc.MND = npc.AGI = 10;
    npc.MoveSpeed = 100;
    npc.SearchRange = 15;
    npc.FollowRange = 100;
    npc.DropMoney_Base = npc.DropMoney_Rand = 0;
    npc.Brave = npc.LinkType = npc.EscapeType = 0;
    npc.Effect = npc.Effect1 = 0;
    npc.OrgWeaponType = npc.OrgArmorType = 0;
}

/// Makes `npc` a copy of `model` but for what is a quest NPC's own.
void InheritBody(NpcBody& npc, const NpcBody& model)
{
    const NpcBody own = npc;
    npc = model;
    std::memcpy(npc.MainHandEq, own.MainHandEq, sizeof npc.MainHandEq);
    std::memcpy(npc.SecHandEq, own.SecHandEq, sizeof npc.SecHandEq);
    std::memcpy(npc.iQuestID, own.iQuestID, sizeof npc.iQuestID);
    npc.iQuestMode = own.iQuestMode;
    npc.szQuestNpcText = own.szQuestNpcText;
    npc.szQuestDoingText = own.szQuestDoingText;
    npc.iQuestNPCRefID = own.iQuestNPCRefID;
    npc.szLuaScript = own.szLuaScript;
    npc.TitleName = own.TitleName;
    npc.ZoneID = own.ZoneID;
    npc.X = own.X;
    npc.Y = own.Y;
    npc.Z = own.Z;
    npc.szLuaInitScript = own.szLuaInitScript;
    npc.OtherFlag = own.OtherFlag;
    npc.szLuaDisplayScript = own.szLuaDisplayScript;
    npc.NpcMode = own.NpcMode;
    npc.SearchGroupID = own.SearchGroupID;
}

} // namespace

ObjectDataClass& GameData()
{
    if (g_instance)
        return *g_instance;
    static ObjectDataClass empty;
    return empty;
}

bool ObjectDataClass::Init(std::string_view, std::string_view countryCode, std::string_view languageCode, bool loadAll)
{
    g_currentCountryId = GetCountryId(countryCode);
    g_currentLanguageId = GetLanguageId(languageCode);
    std::unique_ptr<ObjectDataClass> database(new ObjectDataClass(countryCode, languageCode, loadAll));
    if (!database->m_loaded)
        return false;
    g_instance = std::move(database);
    return true;
}

bool ObjectDataClass::Release()
{
    return std::exchange(g_instance, nullptr) != nullptr;
}

ObjectDataClass* ObjectDataClass::GetInstance()
{
    return g_instance.get();
}

const std::string& ObjectDataClass::GetStartUpError()
{
    return g_startUpError;
}

ObjectDataClass::ObjectDataClass() : m_objects(std::make_unique<ObjDbFile>())
{
    static std::uint64_t s_lastSerial = 0;
    m_serial = ++s_lastSerial;
    m_objects->SetPostLoadHook(OnObjectLoaded, this);
}

ObjectDataClass::ObjectDataClass(std::string_view countryCode, std::string_view languageCode, bool loadAll)
    : ObjectDataClass()
{
    m_countryCode = countryCode;
    m_languageCode = languageCode;
    m_countryId = GetCountryId(countryCode);
    m_loaded = LoadObjectTables(loadAll) && LoadDataTables() && LoadStringTable();
    if (!m_loaded)
        return;

    LoadDisableTagFile();
    BuildSchemaTable();
    LoadSysKeyConstants();

    LogPrint(2, kLogTag, "[Init] Setting other link\n");
    BuildKeyItemLists();
    BuildLearnMagicLinks();
    BuildRuneTable();
    BuildTitleLists();
    BuildBodyLists();
    LogPrint(2, kLogTag, "[Init] Linked\n");

    BuildAccountStoreTypes();
    BuildTipList();
    BuildCreateRoleTable();
    LogPrint(2, kLogTag, "[Init] ObjectDataClass Loaded\n");
}

ObjectDataClass::~ObjectDataClass() = default;

std::int32_t ObjectDataClass::GetCountryId(std::string_view code)
{
    return IdOf(kCountries, code);
}

std::int32_t ObjectDataClass::GetLanguageId(std::string_view code)
{
    return IdOf(kLanguages, code);
}

const char* ObjectDataClass::GetCountryCode(std::int32_t id)
{
    return CodeOf(kCountries, id);
}

const char* ObjectDataClass::GetLanguageCode(std::int32_t id)
{
    return CodeOf(kLanguages, id);
}

std::int32_t ObjectDataClass::GetCurrentCountryId()
{
    return g_currentCountryId;
}

std::int32_t ObjectDataClass::GetCurrentLanguageId()
{
    return g_currentLanguageId;
}

bool ObjectDataClass::LoadObjectTables(bool loadAll)
{
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        resources->LoadPackage("fdb\\data.fdb", true);
    for (const ObjectFile& file : GetObjectFiles()) {
        const auto path = RequireFile(file.name);
        if (!path)
            return false;
        m_objects->Load(*path, loadAll ? ObjDbLoadMode::WholeFile : file.mode, &file.schema());
    }
    return true;
}

bool ObjectDataClass::LoadDataTables()
{
    ObjDbFile rows;
    for (const char* name : GetTableFiles()) {
        const auto path = RequireFile(name);
        if (!path)
            return false;
        rows.LoadTable(*path, ObjDbLoadMode::WholeFile);
    }
    ReadTables(rows, m_tables, GetRuleTables());
    return true;
}

bool ObjectDataClass::LoadStringTable()
{
    if (m_languageCode.empty())
        return true;
    LogPrint(2, kLogTag, "[Init] Loading String table\n");
    const std::string path = FormatText("data\\string_%s.db", GetLanguageCode(GetLanguageId(m_languageCode)));
    const auto file = LoadIfPresent(path);
    if (!file)
        return FailStartUp("Open string file error");
    if (!m_strings.Load(file->View()))
        platform::DebugOutput("Skipped damaged entries of " + path);
    return true;
}

bool ObjectDataClass::LoadDisableTagFile()
{
    LogPrint(2, kLogTag, "[Init] Loading Disable Tag File\n");
    const auto file = LoadIfPresent(FormatText("data\\DisableTag_%s.Ini", GetCountryCode(m_countryId)));
    if (!file)
        return false;

    for (std::string_view text = AsText(file->View()); !text.empty();) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const std::int32_t tag = platform::ParseInt(line);
        if (tag > kMaxTagId) {
            LogPrint(5, kLogTag, "LoadDisableTagFile Error ID > 1000");
            return false;
        }
        if (tag <= 0)
            continue;
        m_disabledTags.resize(std::max<std::size_t>(m_disabledTags.size(), tag + 1));
        m_disabledTags[tag] = true;
        LogPrint(5, "LoadDisableTagFile", " TagID=%d %s", tag, GetString(FormatText("DIR_TAGID_%03d", tag)));
    }
    return true;
}

void ObjectDataClass::BuildSchemaTable()
{
    for (const ObjectFile& file : GetObjectFiles())
        m_schemas[SchemaSlot(file.kind, file.itemClass)] = &file.schema();
    m_schemas[SchemaSlot(ObjectKind::Kind25, {})] = &GetKind25Schema();
}

const GameObjDbStructEx* ObjectDataClass::GetObj(std::int32_t id) const
{
    const ObjDbEntry* entry = m_objects->FindPrepared(id);
    if (!entry) {
        const std::scoped_lock lock(g_lookupLock);
        entry = m_objects->Find(id);
    }
    if (!entry)
        return nullptr;
    const auto* record = static_cast<const GameObjDbStructEx*>(entry->record);
    return !IsTagDisabled(record->TagID) && IsShownInCountry(*record) ? record : nullptr;
}

bool ObjectDataClass::IsShownInCountry(const GameObjDbStructEx& record) const
{
    return m_countryId == kUnrestricted || (record.OutputLanguage >> m_countryId & 1) != 0;
}

GameObjDbStructEx* ObjectDataClass::GetPinnedObj(std::int32_t id)
{
    if (!GetObj(id))
        return nullptr;
    ObjDbEntry& entry = *m_objects->Find(id);
    m_objects->Pin(entry);
    return static_cast<GameObjDbStructEx*>(entry.record);
}

ObjectDataClass::RecordList ObjectDataClass::GetRecordsInMemory()
{
    RecordList records;
    m_objects->Next(true);
    for (std::size_t i = 0; i < m_objects->GetCount(); ++i) {
        if (const void* record = m_objects->Next(false))
            records.push_back(static_cast<const GameObjDbStructEx*>(record));
    }
    return records;
}

void ObjectDataClass::OnObjectLoaded(void* owner, void* record)
{
    auto& database = *static_cast<ObjectDataClass*>(owner);
    auto& loaded = *static_cast<GameObjDbStructEx*>(record);
    database.LinkObjectStrings(loaded);
    database.InheritQuestNpc(loaded);
}

void ObjectDataClass::LinkObjectStrings(GameObjDbStructEx& record) const
{
    const ObjDbSchema* schema = ValueOr(EntryAt(m_schemas, SchemaSlot(record.Kind, record.Item.ItemClass)));
    if (!schema)
        return;
    for (const ObjDbFieldType type : {ObjDbFieldType::LocalText, ObjDbFieldType::LocalText2}) {
        for (const ObjDbFieldDesc& field : schema->GetFieldsOfType(type)) {
            const LocalText text = LocalText::Intern(GetString(FormatText("Sys%d_%s", record.GUID, field.Name)));
            std::memcpy(WritableBytesOf(record).data() + field.Offset, &text, sizeof text);
        }
    }
}

void ObjectDataClass::InheritQuestNpc(GameObjDbStructEx& record)
{
    if (!IsQuestNPC(&record) || m_inheritanceDepth == kMaxInheritanceDepth)
        return;
    if (record.NPC.iQuestNPCRefID == 0) {
        SetQuestNpcDefaults(record.NPC);
        return;
    }
    ++m_inheritanceDepth;
    const ObjDbEntry* model = m_objects->Find(record.NPC.iQuestNPCRefID);
    --m_inheritanceDepth;
    if (model)
        InheritBody(record.NPC, static_cast<const GameObjDbStructEx*>(model->record)->NPC);
}
