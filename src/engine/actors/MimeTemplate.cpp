#include "engine/actors/MimeTemplate.h"

#include <initializer_list>

namespace {

/// Actions from `first` to `last`, both included.
struct Span {
    std::int32_t first;
    std::int32_t last;

    constexpr Span(std::int32_t one) : first(one), last(one) {}
    constexpr Span(std::int32_t from, std::int32_t to) : first(from), last(to) {}
};

struct SlotGroup {
    std::int32_t priority;
    SkMimeEndMode endMode;
    bool interrupter;
    float blendTime;
    std::int32_t followUp;
    std::initializer_list<Span> actions;
};

using enum SkMimeEndMode;

const SlotGroup kSlotGroups[] = {
    {0, Loop, false, FLT_MAX, 0, {{12, 19}, 142}},
    {0, Loop, true, FLT_MAX, 0, {11, {241, 244}}},
    {10,
     Once,
     false,
     FLT_MAX,
     0,
     {{1, 3},
      {21, 29},
      31,
      32,
      {34, 38},
      {40, 48},
      61,
      62,
      65,
      66,
      71,
      {73, 75},
      {77, 79},
      {81, 83},
      85,
      {111, 114},
      {161, 167},
      171}},
    {10, Loop, false, FLT_MAX, 0, {30, 33, 39, 72, 76, 80, 84}},
    {10, Emote, false, FLT_MAX, 0, {{201, 230}, {350, 357}, {360, 367}}},
    {10, Emote, true, FLT_MAX, 0, {149}},
    {20, Once, false, FLT_MAX, 0, {115, 116, 193, 195}},
    {20, Once, true, FLT_MAX, 0, {121}},
    {20, Loop, false, FLT_MAX, 0, {{101, 110}, {117, 120}, 122, {158, 160}, {168, 170}, {187, 189}, 194}},
    {20, PlayThrough, false, FLT_MAX, 0, {123}},
    {20, PlayThrough, true, 0.0f, 101, {147}},
    {20, PlayThrough, false, 0.0f, 101, {148}},
    {20, PlayThrough, true, 0.0f, 103, {150}},
    {20, PlayThrough, false, 0.0f, 103, {151}},
    {30, Once, false, FLT_MAX, 0, {124, 126, 127, 129, 130,        132, 133, 135, 136, 138, 139, 141, 144, 146, 152,
                                   154, 155, 157, 181, {183, 186}, 190, 191, 251, 253, 254, 256, 257, 259, 260, 262}},
    {30, Loop, false, FLT_MAX, 0, {20, 125, 128, 131, 134, 137, 140, 143, 145, 153, 156, 182, 192, 252, 255, 258, 261}},
    {40, Once, false, FLT_MAX, 0, {4, 91, 92}},
};

const Span kFlaggedActions[] = {{21, 48}, 61, 62, 65, 66, {71, 85}, 91, 92, {111, 114}, {161, 167}, 171};
const Span kHeavyNames[] = {11, 12, 19, {241, 244}};

struct SlotNames {
    std::initializer_list<Span> actions;
    std::initializer_list<const char*> names;
};

// clang-format off
const SlotNames kSlotNames[] = {
    {{1, 2}, {"hurt"}}, {{3}, {"dodge"}}, {{4}, {"spawn"}}, {{11}, {"stand_idle01"}}, {{12}, {"stand_idle02"}},
    {{13}, {"1h_idle"}}, {{14}, {"2h_idle"}}, {{15}, {"bow_idle"}}, {{16}, {"gun_idle"}}, {{17}, {"polearm_idle"}},
    {{18}, {"unarmed_idle"}}, {{19}, {"stand_idle03"}}, {{20}, {"dead_water"}},
    {{{21, 22}}, {"1h_attack01", "1h_attack02", "1h_attack03", "1h_attack04", "1h_attack05"}},
    {{23}, {"2h_attack01", "2h_attack02", "2h_attack03", "2h_attack04", "2h_attack05", "2h_slow_attack01"}},
    {{24}, {"2h_attack01", "2h_attack02", "2h_attack03", "2h_attack04", "2h_attack05"}},
    {{25}, {"polearm_attack01", "polearm_attack02", "polearm_attack03", "polearm_attack04", "polearm_attack05",
            "polearm_slow_attack01"}},
    {{26}, {"polearm_attack01", "polearm_attack02", "polearm_attack03", "polearm_attack04", "polearm_attack05"}},
    {{27}, {"unarmed_attack01", "unarmed_attack02", "unarmed_attack03", "unarmed_attack04", "unarmed_attack05",
            "unarmed_slow_attack01"}},
    {{28}, {"unarmed_attack01", "unarmed_attack02", "unarmed_attack03", "unarmed_attack04", "unarmed_attack05"}},
    {{29}, {"bow_ready"}}, {{30}, {"bow_channel"}}, {{31}, {"bow_release"}}, {{32}, {"gun_ready"}},
    {{33}, {"gun_channel"}}, {{34}, {"gun_release"}}, {{35}, {"oh_attack01"}}, {{36}, {"oh_pierce01"}},
    {{37}, {"1h_pierce01"}}, {{38}, {"bow_ready_sp"}}, {{39}, {"bow_channel_sp"}}, {{40}, {"bow_release_sp"}},
    {{41}, {"1h_parry"}}, {{42}, {"2h_parry"}}, {{43}, {"bow_parry"}}, {{44}, {"gun_parry"}},
    {{45}, {"polearm_parry"}}, {{46}, {"unarmed_parry"}}, {{47}, {"1h_sp02"}}, {{48}, {"1h_slow_attack01"}},
    {{61}, {"shield_bash"}}, {{62}, {"shield_block"}}, {{65}, {"use_item"}}, {{66}, {"throw"}},
    {{72}, {"continuous_buff"}}, {{{73, 74}}, {"buff01"}}, {{76}, {"casting_delay"}},
    {{77, 78, 81, 82}, {"cast01"}}, {{80}, {"continuous_cast"}}, {{83}, {"fishing_cast"}}, {{84}, {"fishing_idle"}},
    {{85}, {"fishing_reel"}}, {{91}, {"spinkick"}}, {{92}, {"spinslash"}}, {{101}, {"run_forward"}},
    {{102}, {"charge"}}, {{103}, {"run_back"}}, {{104}, {"walk_forward"}}, {{105}, {"swim_forward"}},
    {{106}, {"swim_back"}}, {{107}, {"swim_left"}}, {{108}, {"swim_right"}}, {{109}, {"swim_idle"}},
    {{110}, {"charge02"}}, {{111}, {"1h_weapon_holster"}}, {{112}, {"1h_weapon_unholster"}},
    {{113}, {"2h_weapon_holster"}}, {{114}, {"2h_weapon_unholster"}}, {{115}, {"shuffle_left"}},
    {{116}, {"shuffle_right"}}, {{117}, {"ride_idle01"}}, {{118}, {"sneak_forward"}}, {{119}, {"sneak_back"}},
    {{120}, {"ride_idle02"}}, {{121}, {"jump_down"}}, {{122}, {"jump_loop"}}, {{123}, {"jump_up"}},
    {{124}, {"emote_sleep_down"}}, {{125}, {"emote_sleep_idle"}}, {{126}, {"emote_sleep_up"}}, {{127}, {"sit"}},
    {{128}, {"sit_idle"}}, {{129}, {"stand_up"}}, {{130}, {"death"}}, {{131}, {"dead"}}, {{132}, {"revive"}},
    {{133}, {"crouch_down"}}, {{134}, {"crouch_idle"}}, {{135}, {"crouch_up"}}, {{136}, {"crafting_start"}},
    {{137}, {"crafting_idle"}}, {{138, 141}, {"crafting_end"}}, {{140}, {"mining_idle"}}, {{142}, {"dazed"}},
    {{143}, {"slumber"}}, {{144}, {"activate_begin"}}, {{145}, {"activate_loop"}}, {{146}, {"activate_end"}},
    {{{147, 148}}, {"jump_end_run"}}, {{149}, {"jump_inplace"}}, {{{150, 151}}, {"jump_end_back"}},
    {{152}, {"reading_start"}}, {{153}, {"reading_idle"}}, {{154}, {"reading_end"}}, {{155}, {"sit_chair_begin"}},
    {{156}, {"sit_chair_idle01"}}, {{157}, {"sit_chair_end"}}, {{158}, {"ride_idle03"}}, {{159}, {"ride_idle04"}},
    {{160}, {"ride_idle05"}}, {{161}, {"buff_sp01"}}, {{162}, {"buff_sp02"}}, {{163}, {"buff_sp03"}},
    {{164}, {"cast_sp01"}}, {{165}, {"cast_sp02"}}, {{166}, {"cast_sp03"}}, {{167}, {"debuff01"}},
    {{168}, {"walksp_forward"}}, {{169}, {"runsp_forward"}}, {{170}, {"runsp_backward"}}, {{171}, {"cast_sp04"}},
    {{181}, {"knockdown_start"}}, {{182}, {"knockdown_idle"}}, {{183}, {"knockdown_end"}},
    {{184}, {"knockdown_recover"}}, {{185}, {"emote_handstand"}}, {{186}, {"emote_rofl"}},
    {{187}, {"emote_sweep01"}}, {{188}, {"emote_sweep02"}}, {{189}, {"emote_sweep03"}}, {{190}, {"spiral_right"}},
    {{191}, {"spiral_left"}}, {{192}, {"spiral_loop"}}, {{193}, {"fly_begin"}}, {{194}, {"fly_loop"}},
    {{195}, {"fly_end"}}, {{201}, {"emote_angry"}}, {{202}, {"emote_applause"}}, {{203}, {"emote_approval"}},
    {{204}, {"emote_beg"}}, {{205}, {"emote_cry"}}, {{206}, {"emote_head_nod"}}, {{207}, {"emote_head_shake"}},
    {{208}, {"emote_laugh"}}, {{209}, {"emote_point"}}, {{210}, {"emote_provoke"}}, {{211}, {"emote_salute"}},
    {{212}, {"emote_speak01", "emote_speak02"}}, {{213}, {"emote_surrender"}}, {{214}, {"emote_threaten"}},
    {{215}, {"emote_victory"}}, {{216}, {"emote_wave"}}, {{217}, {"eat"}}, {{218}, {"drink"}},
    {{219}, {"idle02", "idle03", "idle04"}}, {{220}, {"idle02"}}, {{221}, {"idle03"}}, {{222}, {"idle04"}},
    {{223}, {"emote_dance01"}}, {{224}, {"emote_play_saxophone"}}, {{225}, {"emote_play_tambourine"}},
    {{226}, {"emote_play_guitar"}}, {{227}, {"jump_inplace"}}, {{228}, {"emote_belly"}},
    {{229}, {"emote_embraassed"}}, {{230}, {"emote_embrace"}}, {{241}, {"crouch_idle"}}, {{242}, {"dead"}},
    {{243}, {"sit_idle"}}, {{244}, {"emote_sleep_idle"}}, {{252}, {"lumberjack"}}, {{255}, {"gather"}},
    {{257}, {"loot_start"}}, {{258}, {"loot_idle"}}, {{259}, {"loot_end"}}, {{260}, {"carry_begin"}},
    {{261}, {"carry_loop"}}, {{262}, {"carry_end"}}, {{350}, {"emote_kiss"}}, {{351}, {"emote_salute02"}},
    {{352}, {"emote_cute01"}}, {{353}, {"emote_cute02"}}, {{354}, {"emote_stretch"}}, {{355}, {"emote_rock"}},
    {{356}, {"emote_kamehameha"}}, {{357}, {"emote_kick"}}, {{360}, {"emote_breakdance"}},
    {{361}, {"emote_tapdance"}}, {{362}, {"emote_tired"}}, {{363}, {"emote_fear"}}, {{364}, {"emote_amazed"}},
    {{365}, {"emote_think"}}, {{366}, {"emote_cute03"}}, {{367}, {"hangover"}},
};
// clang-format on

struct ScalerRow {
    const char* displayName;
    const char* bone;
    const char* rebuiltBone; ///< Where the rebuilt list differs.
    std::initializer_list<const char*> keptBones;
};

/// The entry "" in a kept list stands for the spine bone that the two variants disagree on.
const ScalerRow kScalers[] = {
    {"Head Scale", "Bip01 Head", nullptr, {}},
    {"Chest Scale",
     "Bip01 Spine2",
     "Bip01 Spine1",
     {"Bip01 Neck", "p_back_shield", "p_back_staff", "p_back_sword", "p_back_gun", "p_back_bow"}},
    {"Butt Scale", "Bip01 Pelvis", nullptr, {"", "Bip01 L Thigh", "Bip01 R Thigh"}},
    {"Right Arm Scale", "Bip01 R UpperArm", nullptr, {"Bip01 R Forearm"}},
    {"Left Arm Scale", "Bip01 L UpperArm", nullptr, {"Bip01 L Forearm"}},
    {"Right Forearm Scale", "Bip01 R Forearm", nullptr, {"Bip01 R Hand"}},
    {"Left Forearm Scale", "Bip01 L Forearm", nullptr, {"Bip01 L Hand"}},
    {"Right Hand Scale", "Bip01 R Hand", nullptr, {}},
    {"Left Hand Scale", "Bip01 L Hand", nullptr, {}},
    {"Right Leg Scale", "Bip01 R Thigh", nullptr, {"Bip01 R Calf"}},
    {"Left Leg Scale", "Bip01 L Thigh", nullptr, {"Bip01 L Calf"}},
    {"Right Calf Scale", "Bip01 R Calf", nullptr, {"Bip01 R Foot"}},
    {"Left Calf Scale", "Bip01 L Calf", nullptr, {"Bip01 L Foot"}},
    {"Right Foot Scale", "Bip01 R Foot", nullptr, {}},
    {"Left Foot Scale", "Bip01 L Foot", nullptr, {}},
    {"Right Breast Scale", "bone_breast_r", nullptr, {}},
    {"Left Breast Scale", "bone_breast_l", nullptr, {}},
};

template <class Visit>
void ForEachAction(std::initializer_list<Span> spans, Visit visit)
{
    for (const Span& span : spans) {
        for (std::int32_t action = span.first; action <= span.last; ++action)
            visit(action);
    }
}

template <class Visit, std::size_t N>
void ForEachAction(const Span (&spans)[N], Visit visit)
{
    for (const Span& span : spans) {
        for (std::int32_t action = span.first; action <= span.last; ++action)
            visit(action);
    }
}

} // namespace

CSkFusion_Mime_Template::CSkFusion_Mime_Template() : m_slots(kSkMimeAction_Count)
{
    BuildActionTable();
    InitDefaultBoneWeights();
    InitDefaultBoneScalers(false);
}

void CSkFusion_Mime_Template::BuildActionTable()
{
    for (const SlotGroup& group : kSlotGroups) {
        ForEachAction(group.actions, [&](std::int32_t action) {
            SkMimeActionSlot& slot = m_slots[action];
            slot.priority = group.priority;
            slot.endMode = group.endMode;
            slot.interrupter = group.interrupter;
            slot.blendTime = group.blendTime;
            slot.followUp = group.followUp;
        });
    }
    ForEachAction(kFlaggedActions, [&](std::int32_t action) { m_slots[action].isAction = true; });

    for (const SlotNames& row : kSlotNames) {
        ForEachAction(row.actions, [&](std::int32_t action) {
            for (const char* const name : row.names)
                AddMotionName(action, name, 1.0f);
        });
    }
    ForEachAction(kHeavyNames, [&](std::int32_t action) {
        for (float& weight : m_slots[action].nameWeights)
            weight = 10.0f;
    });
}

void CSkFusion_Mime_Template::InitDefaultBoneWeights()
{
    m_bodyBones.push_back({"Bip01", 1.0f});
    for (const char* const bone : {"Bip01 Spine1", "Bip01 Spine2", "Bip01 Neck", "Bip01 Head"})
        m_headBones.push_back({bone, 0.25f});
}

void CSkFusion_Mime_Template::SetDefaultBoneWeights()
{
    m_bodyBones.push_back({"Bip01", 1.0f});
    m_headBones.push_back({"Bip01 Spine1", 0.25f});
    m_headBones.push_back({"Bip01 Neck", 0.3f});
    m_headBones.push_back({"Bip01 Head", 0.3f});
}

void CSkFusion_Mime_Template::InitDefaultBoneScalers(bool rebuilt)
{
    const char* const spine = rebuilt ? "Bip01 Spine1" : "Bip01 Spine2";
    m_scalers.clear();
    for (const ScalerRow& row : kScalers) {
        auto scaler = std::make_unique<SkMimeBoneScaler>();
        scaler->displayName = row.displayName;
        scaler->bone = rebuilt && row.rebuiltBone ? row.rebuiltBone : row.bone;
        for (const char* const kept : row.keptBones)
            scaler->keptBones.emplace_back(*kept ? kept : spine);
        m_scalers.push_back(std::move(scaler));
    }
}

void CSkFusion_Mime_Template::BuildDefaults()
{
    InitDefaultBoneScalers(true);
}

std::size_t CSkFusion_Mime_Template::AddMotionName(std::int32_t action, std::string_view name, float weight)
{
    SkMimeActionSlot& slot = m_slots.at(action);
    slot.motionNames.emplace_back(name);
    slot.nameWeights.push_back(weight);
    return slot.motionNames.size() - 1;
}

std::string CSkFusion_Mime_Template::GetMotionName(std::int32_t action)
{
    const SkMimeActionSlot* const slot = FindSlot(action);
    if (!slot || slot->motionNames.empty())
        return {};
    return slot->motionNames[m_random.GenerateUInt32() % slot->motionNames.size()];
}

const SkMimeActionSlot* CSkFusion_Mime_Template::FindSlot(std::int32_t action) const
{
    return action >= 0 && action < kSkMimeAction_Count ? &m_slots[action] : nullptr;
}

std::int32_t CSkFusion_Mime_Template::GetPriority(std::int32_t action) const
{
    const SkMimeActionSlot* const slot = FindSlot(action);
    return slot ? slot->priority : 0;
}
