#pragma once

#include "gamedata/database/RuleTables.h"

#include <string>

class ObjDbFile;

/// The tables that belong to one database. A map without a remark is keyed by the first column of its rows.
struct DataTables {
    static constexpr std::size_t kRaceCount = 4;
    static constexpr std::size_t kMaxColorsPerRace = 80;
    /// By race. A colour has its three bytes at the top of the word.
    using ColorTables = std::array<std::vector<std::uint32_t>, kRaceCount>;

    CreateRoleInfo createRole{};
    ColorTables skinColors;
    ColorTables hairColors;
    std::array<std::vector<std::int32_t>, 2> allClasses; ///< By the kind of the entry.
    std::array<std::vector<std::int32_t>, 2> offeredClasses;

    std::vector<MotionRow> motions;
    std::vector<TeachRow> teachings;
    std::vector<ColoringShopRow> coloringShop;
    std::vector<WorldMapInfoStruct> worldMaps;
    std::vector<PlainRow<140>> mapPoints;
    std::map<std::int32_t, std::int32_t> sysKeyFunctions;
    std::map<std::string, std::int32_t, std::less<>> sysKeyValues;
    std::array<std::vector<PlainRow<16>>, 11> relationMagic; ///< By the first column, then by the second.

    std::vector<PlainRow<32>> accountShop;
    std::vector<LotteryInfoRow> lottery;
    std::vector<PlainRow<204>> inherentRates;
    std::vector<PlainRow<40>> powerRates;
    std::vector<PlainRow<92>> rentFunctions;
    std::map<IdPair, std::int32_t> runeFusions;
    std::vector<GambleRow> gambles;
    std::map<std::int32_t, ProductVariantRow> productVariants;

    std::vector<GuildLevelRow> guildLevels;
    std::vector<std::string> guildFlagInsignias;
    std::vector<std::string> guildFlagBanners;
    std::map<std::int32_t, PlainRow<300>> guildBuildings;
    std::vector<PlainRow<44>> guildBaseBuildings;
    std::vector<PlainRow<36>> guildHousePageCosts; ///< By the second column.
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> guildNpcReplacements;
    std::map<std::int32_t, PlainRow<36>> guildNpcReplacementCosts;

    std::vector<PetSkillRow> petSkills; ///< In order of skill, then of level.
    std::vector<PetCraftRow> petCrafts;
    std::vector<std::int32_t> petBook;

    std::vector<PlainRow<20>> houseShop;
    std::map<std::int32_t, std::vector<PlainRow<20>>> plantProducts;
    std::vector<PlainRow<608>> servantEvents;
    /// For each column after the first, its positive values.
    std::array<std::map<std::int32_t, std::vector<std::int32_t>>, 7> servantHire;
    std::map<std::int32_t, PlainRow<80>> servantStartValues;
    std::vector<std::int32_t> servantIds;      ///< The first column of the start values, in the order of the file.
    std::vector<std::int32_t> servantColumn18; ///< In the same order.
};

/// Copies the rows of the loaded table files to where they belong.
void ReadTables(ObjDbFile& rows, DataTables& tables, RuleTables& rules);
