#pragma once

#include "engine/core/ByteReader.h"
#include "game/packets/commerce/AuctionPackets.h"
#include "game/packets/commerce/MailPackets.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/packets/login/GSrvConnectPackets.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/SocialBlock.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct PlayerStore;
struct RoleBaseBlock;

namespace sample {

class ScriptedServer;
struct GamePacket;

/// The players' ids carry the meadow's zone in their upper half, as the client reads the zone that a unit is in from
/// its id: the maps draw a party member on the maps of that zone's world only.
inline constexpr std::int32_t kMeadowPlayerIds = 1 << 16;

/// When the scripted server breaks the connection, once, so that the client's way back to the login screen can be
/// tried. The next login goes through.
enum class ZoneCut { None, Login, Loading, Play };

struct ZoneOptions {
    /// The characters have seen the newcomer's guide, which then does not start on their first entry.
    bool guideSeen = false;
    /// With a password, a login with another one is refused.
    std::optional<std::string> password;
    ZoneCut cut = ZoneCut::None;
    /// How long after its arrival in the world a cut in play comes.
    std::uint32_t playCutMs = 8000;
    /// The characters that the account has at the start, by name.
    std::vector<std::string> characters;
    /// Villagers added to the zone's own NPCs, wandering in an arc before the player's place of arrival, so that
    /// a crowd is in view from the start.
    int crowd = 0;
    /// How long the player camps after asking to log out, before the zone lets it go to the character screen.
    std::int32_t campSeconds = 5;
    /// The class of the characters that the account has at the start: a warrior unless asked for.
    std::int32_t characterClass = 1;
    /// A sparring partner stands by the shore, who duels and, a while after the player's arrival, challenges it.
    bool sparring = false;
    /// The crafting corner: a mine, an anvil, a smith who sells recipes and a rune exchanger stand round the place
    /// of arrival, and the player carries ore and the gear that the rune windows work on.
    bool crafting = false;
    /// The post: a mailbox by the place of arrival with two mails waiting, and Tam, another player, who trades.
    bool post = false;
    /// The chat server, and Alda, another player by the place of arrival, who is on the player's friends list, joins
    /// and invites to parties and answers "/who".
    bool social = false;
    /// With the chat server, Alda whispered while the player was away: her line waits for the login's entry.
    bool awayWhisper = false;
    /// With the chat server, the account's characters start in no guild: the leader of the Meadow Wardens of the
    /// other account may invite them into it.
    bool guildless = false;
    /// The signatures that a petition guild gathers before it becomes a guild.
    std::int32_t petitionSignatures = 1;
    /// The character's looks and titles: titles to choose, a custom one, a wardrobe with pieces, the ancillary titles
    /// with a title item, and two partners in the bag to collect.
    bool character = false;
    /// The player's companions: three cubs in the pet places with the cub's food and tool, two phantoms and the cards
    /// of the wolf and the villager.
    bool companions = false;
    /// The login bonus: two rewards a day, one claimable at once and one after a minute in the world.
    bool loginBonus = false;
    /// The character screens' choices: three parallel zones, the last one full; beside the characters named above,
    /// one waiting to be deleted, one that must take a new name, one that is locked and one whose zone is closed;
    /// a name kept for the account, and a limit of six characters.
    bool loginChoices = false;
    /// The appearance shop: a white helmet worn to dye, a painted horse in the bag to recolour, and the traveller, a
    /// player in view who may be inspected.
    bool appearance = false;
    /// The suits: the warden's hood and gloves and the traveller's breeches in the bag, whose runes the scribe reads
    /// to teach their suit skills.
    bool suits = false;
    /// With the chat server, a bunk for the guild house in the bag, which a member puts among the house's furniture.
    bool guildFurniture = false;
    /// The siege ballista beside the place of arrival, which the player mans to shoot at the wolf from its bar.
    bool ballista = false;
    /// How long a fallen unit's corpse lies before it goes; the unit is back at its home a few seconds later.
    std::uint32_t corpseMs = 60000;
    /// Who the player is in the zone, and the key of the account's first character. A second account served beside
    /// the first takes others, so that the two players can meet.
    std::int32_t playerGItemId = kMeadowPlayerIds + 5001;
    std::int32_t playerWorldGuid = 7001;
    std::int32_t firstCharacterKey = 101;
    /// How far to the side of the usual place the player arrives, so that two players do not stand in one spot.
    float arrivalAside = 0.0f;
    /// The file in which the account's characters, the interface data that they stored and what each has reached
    /// (its quests, the newcomer's guide's tips, its recipes and titles) outlive the server; with none they are kept
    /// in memory only. Once the file holds them, the characters named above are not added; those of the choices are
    /// added at every start, and never kept.
    std::string accountFile = {};
    /// The account's second password. With one, the master asks for it before a character enters the world, and
    /// again before one is deleted; with an empty one the account has none yet, and the master first asks the player
    /// to choose one. Without, it asks nothing.
    std::optional<std::string> secondPassword = std::nullopt;
    /// How many players wait before the account when a character enters the world: each few seconds one goes in.
    int queue = 0;
    /// The account's troubles at the server list: the first login finds its play time over, the second finds it not
    /// activated yet, the third is told to change its password, and the next goes through.
    bool accountTroubles = false;
    /// The age of the account's holder that the server list tells, in years; 0 tells none, as in the regions that
    /// keep no ages. The busier realm takes players from kAshfieldsAge on.
    std::int32_t accountAge = 0;
    /// The password of the voice account that the master server hands out to the client of the account that logged
    /// in, when its voice chat is turned on.
    std::string voicePassword = "Harp4Wren";
};

/// The age from which the busier realm takes players, and that which the sample account has where the region keeps
/// ages: a year too young for it.
constexpr std::int32_t kAshfieldsAge = 16;
constexpr std::int32_t kSampleAccountAge = kAshfieldsAge - 1;
/// How long the locked character of the character screens' choices stays locked, in minutes.
constexpr std::int32_t kLockedMinutes = 30;

/// A step of the player as its client reported it: where it is, which way it faces, in degrees, and how fast it
/// goes in the world's axes, in units a second.
struct ZoneMove {
    float x = 0, y = 0, z = 0;
    float direction = 0;
    float vx = 0, vy = 0, vz = 0;
    /// 0 a move, 1 in the air, 2 a stop, 3 on something that carries it, 6 the position while it goes on as before.
    std::int32_t kind = 0;
};

/// One unit of the zone as the server keeps it.
struct ZoneUnit {
    std::int32_t gItemId = 0;
    std::int32_t worldGuid = 0;
    std::int32_t objectId = 0;
    std::string name;
    float x = 0, y = 0, z = 0;
    float direction = 0; ///< Degrees.
    std::int32_t hp = 0;
    std::int32_t maxHp = 0;
    std::int32_t level = 1;
    /// A player's experience in its class.
    std::int32_t experience = 0;
    /// The class of a player.
    std::int32_t job = 0;
    /// Wanders round its home.
    bool wanders = false;
    /// Can be attacked, and then strikes back.
    bool fights = false;
    /// Comes into view unseen: only a game master who shows hidden objects sees it.
    bool hidden = false;
    bool dead = false;
    /// Its side in the zone's table of camps.
    std::int32_t camp = 0;
    /// Another player, shown by the name it has here, with its character's key; -1 for the zone's NPCs.
    std::int32_t dbid = -1;
    /// The title a player wears over its name: 0 none, -1 its own text.
    std::int32_t title = 0;
    /// The health at which a hit stops short: a unit that only spars never falls.
    std::int32_t yieldHp = 0;
    /// How much health a unit that fights takes from the player with each of its answers.
    std::int32_t bite = 12;
    float homeX = 0, homeZ = 0;
    std::uint32_t nextMoveMs = 0;
    /// When its corpse goes, once it has fallen, and when it is back after that; 0 while neither waits.
    std::uint32_t removeCorpseMs = 0;
    std::uint32_t respawnMs = 0;
};

class ZoneFeature;

/// A character of the account: its key and its 1636-byte record.
struct ZoneCharacter {
    std::int32_t key = 0;
    ByteBuffer record;

    /// The name that the record holds.
    std::string Name() const;
};

/// The player's things as the zone keeps them: the bag's body slots, the bank, what is worn and the stored sets.
/// The trader's attribute gamble while it is open: the roll that waits to be taken or given up, and how many rolls
/// were made of the item placed, the first of which costs in full.
struct ZoneGamble {
    bool open = false;
    std::int32_t rolls = 0;
    std::int32_t position = -1;
    std::int32_t slot = -1;
    std::int32_t ability = 0;
};

struct ZoneItems {
    static constexpr std::size_t kBodyCount = 240;
    static constexpr std::size_t kBankCount = 300;
    static constexpr std::size_t kWornCount = 22;
    static constexpr std::size_t kSetCount = 5;
    /// The first body slot that the bag shows.
    static constexpr std::size_t kBagFirst = 60;

    std::array<ItemFieldStruct, kBodyCount> body{};
    std::array<ItemFieldStruct, kBankCount> bank{};
    std::array<ItemFieldStruct, kWornCount> worn{};
    std::array<std::array<ItemFieldStruct, kWornCount>, kSetCount> sets{};
    std::int32_t money = 0;
    std::int32_t accountMoney = 0;
    std::int32_t nextSerial = 1;
    /// Whether the player's things were given; they are given once, at the first entry.
    bool given = false;
    ZoneGamble gamble;
    /// The minutes left of each rent time of the role data, -1 where nothing is rented; set once, at the first entry.
    std::array<std::int32_t, 30> rents{};
    bool rentsGiven = false;
    /// What the bag's magic box can still do, and whether it was given its energy.
    std::int32_t boxEnergy = 0;
    bool boxGiven = false;
    /// The bag place of the stone whose merge window is open, or -1.
    std::int32_t mergeStone = -1;
    /// The game bar's free spins left, and whether they were given.
    std::int32_t freeSpins = 0;
    bool freeSpinsGiven = false;
    /// Whether the guild house's bunk was put in the bag.
    bool bunkGiven = false;
};

/// A spell that the player is casting until its time is up.
struct ZoneCast {
    std::int32_t magicId = 0;
    std::int32_t target = 0;
    std::int32_t serial = 0;
    std::uint32_t endsMs = 0;
};

/// A buff on a unit, until the time it runs out.
struct ZoneBuff {
    std::int32_t unit = 0;
    std::int32_t magicId = 0;
    std::uint32_t endsMs = 0;
    /// When a buff that heals or harms over time next does, for as long as it lasts.
    std::optional<std::uint32_t> nextTickMs;
};

/// The player's spells as the zone keeps them: the cast under way, the cooldowns, the buffs, and the skill levels
/// and training points of its classes.
struct ZoneSkills {
    std::int32_t nextSerial = 1;
    std::optional<ZoneCast> cast;
    /// When each skill may be cast again.
    std::map<std::int32_t, std::uint32_t> readyMs;
    std::vector<ZoneBuff> buffs;
    /// The skill levels of each class, by the skill's place in the class's list.
    std::map<std::int32_t, std::map<std::int32_t, float>> levels;
    std::uint32_t tp = 0;
    std::int32_t totalTp = 0;
    /// Whether the player's skills were given; they are given once, at the first entry.
    bool given = false;
    /// The pet's skills that it casts by itself, as the player set them.
    std::set<std::int32_t> petAutoCast;
    /// The second class that the player plays beside the main one, -1 for none; the main one is the player's job.
    std::int32_t subJob = -1;
};

/// The duel with the sparring partner, or with the other real player.
struct ZoneDuel {
    enum class Phase { None, Counting, Fighting };
    Phase phase = Phase::None;
    std::uint32_t startsMs = 0;
    std::uint32_t nextBlowMs = 0;
    /// When the partner challenges the player: a while after its first arrival since it entered the world.
    std::optional<std::uint32_t> challengeMs;
    /// The partner has challenged the player since it entered the world; he does not ask again until the next entry,
    /// whatever the answer was, and arrivals in other places keep it.
    bool partnerAsked = false;
    /// The partner has challenged the player and waits for the answer.
    bool challenged = false;
    /// The other real player, by its GItemID, who challenged the player and waits for the answer; 0 for none.
    std::int32_t challengedBy = 0;
    /// The other real player whom the player duels, by its GItemID, while the duel is one with it; 0 otherwise.
    std::int32_t opponent = 0;
};

/// An item sold to the merchant, which the player may buy back for what it fetched.
struct ZoneBuyback {
    ItemFieldStruct item{};
    std::int32_t price = 0;
};

/// What the merchant and the banker keep for the player, and which of their windows the client has open.
struct ZoneTrade {
    static constexpr std::size_t kShopSlots = 30;
    static constexpr std::size_t kMaxBuyback = 10;

    /// How many of each shop slot's goods the merchant has left; filled when the player first enters.
    std::array<std::int32_t, kShopSlots> stock{};
    bool stocked = false;
    /// Oldest first.
    std::vector<ZoneBuyback> buyback;
    bool shopOpen = false;
    bool bankOpen = false;
    /// The account bag's entries by their ids; filled when the player first enters.
    std::vector<std::pair<std::int32_t, ItemFieldStruct>> accountBag;
    bool accountBagGiven = false;
    bool accountBagOpen = false;
    /// Items on their way into the bag, the front first.
    std::deque<ItemFieldStruct> queue;
    /// What the script that asks for items was given: the bag positions of the last answer, in order.
    std::optional<std::array<std::int32_t, 4>> given;
    bool giveOpen = false;
    /// Whether the web shop's one delivery went to the bag.
    bool webBagDelivered = false;
    /// Runestones bought on the web that the account has not been told of yet.
    std::int32_t webRunestones = 0;
    /// The web sessions that the client was given, by their type.
    std::map<std::int32_t, std::int32_t> webSessions;
    /// What was bought on the web shop, by object and count, until the client's poll of the web bag takes it.
    std::deque<std::pair<std::int32_t, std::int32_t>> webBag;
};

/// The crafting corner: a gathering under way, what was made, and which of the rune windows the client has open.
struct ZoneCraft {
    /// The mine being worked and when the ore comes out.
    std::int32_t gatherTarget = 0;
    std::optional<std::uint32_t> gatherEndsMs;
    /// Things made so far; every second one comes out of high quality when it does not stack.
    int crafted = 0;
    bool runesOpen = false;
    bool fusionOpen = false;
    /// The recipe key items that the player owns.
    std::set<std::int32_t> knownKeys;
    /// Whether the player's gear for the corner was given; it is given once, at the first entry.
    bool given = false;
};

/// One auction of the house: the record as the client sees it, its seller, its highest bidder (a character key, 0 for
/// none), and for the player's own when it ends.
struct ZoneAuctionLot {
    AuctionRecord record{};
    std::string seller;
    std::int32_t bidder = 0;
    std::uint32_t endsMs = 0;
};

/// The auctioneer's house: the auctions that a search finds, in their order, and the player's own.
struct ZoneAuction {
    std::vector<ZoneAuctionLot> lots;
    /// The places in `lots` of what the last search found, in order.
    std::vector<std::size_t> found;
    bool stocked = false;
    std::vector<ZoneAuctionLot> sales;
    std::int32_t nextId = 9001;
    bool open = false;
};

/// The lottery keeper's lottery: the one that tickets are sold for, and whether it was drawn.
struct ZoneLottery {
    std::int32_t version = 0;
    bool drawn = false;
};

/// One mail of the player's mailbox as the zone keeps it: the record as the client reads it, and its text.
struct ZoneMail {
    std::int32_t id = 0;
    MailRecord record{};
    std::string text;
};

/// A character's mailbox: the mails in it, in their order, whether the client has it open, and the mails that the
/// character sent, as their receivers got them.
struct ZoneMailbox {
    std::vector<ZoneMail> mails;
    std::vector<ZoneMail> sent;
    std::int32_t nextId = 1;
    bool open = false;
    /// Whether the two mails of the start were put in; they are put in once, at the character's first entry.
    bool given = false;
    /// Mail came while the character was out of the world: it is told so when it arrives.
    bool cameWhileAway = false;
};

/// A trade with Tam, the other player by the place of arrival, or with the other real player, and what Tam holds.
struct ZonePlayerTrade {
    /// Asking: the player asked the other real player, who has not answered yet.
    enum class Phase { None, Asking, Invited, Open };
    Phase phase = Phase::None;
    /// The trade is one with the other real player, not with Tam.
    bool withPeer = false;
    /// The bag positions that the player offers, by trade slot; -1 for none.
    std::array<std::int32_t, 8> offered{-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t money = 0;
    bool ready = false;
    bool accepted = false;
    /// Tam's things: what he offers comes from them, and what the player gives goes to them.
    std::vector<ItemFieldStruct> partnerItems;
    std::int32_t partnerMoney = 0;
    /// Whether Tam's things were given; they are given once, at the first entry.
    bool given = false;
    /// Trades that both sides agreed to.
    int done = 0;
};

/// The teleport book as the zone keeps it, and the lakeside encounter.
struct ZoneMaps {
    static constexpr std::int32_t kBookSize = 50;
    static constexpr std::int32_t kLakeside = 1;
    static constexpr std::int32_t kLakesidePhase = 1;
    static constexpr std::int32_t kWolvesObjective = 1;
    static constexpr std::int32_t kBellObjective = 2;
    static constexpr std::int32_t kWolvesToDriveOff = 3;
    /// What each wolf driven off adds to the encounter's score.
    static constexpr std::int32_t kScorePerWolf = 10;
    /// How long the lakeside's bell takes to ring.
    static constexpr std::int32_t kBellMs = 10 * 60 * 1000;

    std::array<TeleportRecord, kBookSize> book{};
    /// Whether the book's first place, the rune and the stone were given; they are given once, at the first entry.
    bool given = false;
    /// The encounter counts the wolves that fall while it runs.
    bool running = false;
    std::int32_t wolvesDriven = 0;
    /// When the round under way began: the bell rings kBellMs later, and a round that it ends begins afresh.
    std::uint32_t roundStartMs = 0;
    /// The fallen wolves whose deaths were counted, by their GItemIDs, until they are back on their feet.
    std::set<std::int32_t> counted;

    /// The instances of the week: an entry costs a ticket and one of its group's credits, which a reset fills again
    /// for runestones, more with each reset of the week; tickets are bought for runestones.
    static constexpr std::int32_t kFullCredit = 3;
    static constexpr std::int32_t kResetCost = 20;
    static constexpr std::int32_t kTopupCost = 10;
    static constexpr std::int32_t kTopupTickets = 5;
    static constexpr std::int32_t kFirstTickets = 2;
    bool weekGiven = false;
    std::int32_t tickets = 0;
    std::int32_t resets = 0;
    /// By group, from the first: the credits left this week.
    std::array<std::int32_t, 100> credits{};
    /// The instance whose entry waits for the player's confirmation, and the one the player is in; 0 for none.
    std::int32_t confirming = 0;
    std::int32_t inside = 0;
};

/// The player's quests as the zone keeps them: its log of 30 entries, each with its kill counts, and the quests done.
struct ZoneQuests {
    static constexpr std::size_t kLogCount = 30;
    static constexpr std::size_t kKillCount = 5;

    struct Entry {
        std::int32_t questId = 0; ///< 0 for a free entry.
        std::array<std::int32_t, kKillCount> kills{};
    };

    std::array<Entry, kLogCount> log{};
    /// Handed in, for good; and the daily quests handed in today.
    std::vector<std::int32_t> done;
    std::vector<std::int32_t> doneToday;
    /// The quest object that the player is using, by its GItemID, 0 for none.
    std::int32_t usingObject = 0;
    /// The tips of the newcomer's guide that the player has seen, as its client last saved them.
    std::array<std::uint8_t, 32> tutorialFlags{};
};

/// The NPC that the player talks to through the server, and the page of its talk that the speak frame shows.
struct ZoneTalk {
    std::int32_t npc = 0;
    std::int32_t page = 0;
    /// The options of the page shown, in order: what each does when chosen.
    std::vector<std::function<std::vector<ByteBuffer>()>> options;
};

/// The party that the player is in with Alda, and what Alda says by herself after the player's arrival.
struct ZoneSocial {
    /// The party's id, 0 while the player is in none, and whether the player leads it.
    std::int32_t partyId = 0;
    bool playerLeads = false;
    /// The other real player in the party, empty while the party is one with Alda or there is none.
    std::string partner;
    /// The other real player who invited the player into a party, until the answer.
    std::string invitedBy;
    /// The other real player who asked to join the player's party, until the player answers; and the one who took
    /// the player's own request to join, until the player joins its party.
    std::string askedBy;
    std::string joinTakenBy;
    /// Alda invited the player, or asked to join its party, and waits for the answer.
    bool aldaInvited = false;
    bool aldaAsked = false;
    /// Alda rides her horse with its second seat; she has asked the player to take it and waits for the answer; the
    /// player sits behind her.
    bool aldaRides = false;
    bool aldaOffersRide = false;
    bool ridesWithAlda = false;
    /// The traveller took the seat behind Alda that she had offered the player as well.
    bool travellerRidesWithAlda = false;
    /// When Alda's note that she is on line goes out, once after the login's first arrival; and whether that
    /// arrival came, after which the friends on line stay so through the zones the player passes.
    std::optional<std::uint32_t> onlineNoteMs;
    bool arrivedOnce = false;
    /// The party's kind (0 a party, 1 a raid) and its instances' level, which the leader sets.
    std::int32_t partyType = 0;
    std::int16_t instanceLevel = 0;
    /// The places in the raid (0..35, six to a group) of the player and of the other member, and the roles that each
    /// holds there.
    std::int32_t playerPlace = 0;
    std::int32_t partnerPlace = 1;
    std::uint8_t playerRoles = 0;
    std::uint8_t partnerRoles = 0;
    /// Alda agreed to have the player as her teacher in this world: she turns a second request down.
    bool aldaTaught = false;
    /// The parallel zone that Alda stands in, counted from 0: her raid of the party board gathers in the second, which
    /// is full.
    std::int32_t aldaChannel = 0;
    /// Alda's raid post is on the party board.
    bool aldaPosted = false;
};

/// A chat room of the chat server: a channel behind a password, with its owner and members. The two real players'
/// zones each keep a copy of every room, changed together.
struct ZoneChatRoom {
    std::int32_t id = 0;
    std::string name;
    std::string password;
    std::string owner;
    std::vector<std::string> members;
    /// The owner lets nobody more join.
    bool locked = false;
};

/// How the party, with Alda or with the other real player, shares what falls, and the items that the chat server
/// handed out and that wait for the members' rolls or for the master looter's word.
struct ZonePartyLoot {
    /// An item handed out: to be rolled for by both members, or assigned by the master looter.
    struct Share {
        std::int32_t lootId = 0;
        ItemFieldStruct item{};
        bool assign = false;
        /// In a party of the two real players, what each member rolled, by its character's key, in the order rolled.
        std::vector<std::pair<std::int32_t, std::int32_t>> rolls;
    };
    /// The party that the rule below belongs to: a new party starts with the rule that it was formed with.
    std::int32_t partyId = 0;
    std::int32_t method = 2; ///< in turn, as the party is formed
    std::int32_t threshold = 1;
    std::string assigner;
    std::vector<Share> shares;
    std::int32_t nextLootId = 1;
};

/// The social data of each of the account's characters, by its key, as the client last edited it: the friend, hate
/// and family lists go back to it at every entry.
struct ZoneFriends {
    std::map<std::int32_t, std::unique_ptr<SocialBlock>> blocks;
};

/// The battleground that the player queues for, is invited to, enters and leaves.
struct ZoneBattle {
    /// The battleground queued for or fought in: the arena or the race.
    std::int32_t zoneKey = 0;
    /// Queued, and when the invitation comes.
    std::optional<std::uint32_t> inviteMs;
    bool invited = false;
    /// In the arena, and whether its teams and scores went out since the arrival there.
    bool inside = false;
    bool reported = false;
    /// The winner once the battle is over, 0 while it runs.
    std::int32_t winner = 0;
    /// Where the player stood before it went into the arena, and goes back to.
    ZoneUnit outside;
    /// In the arena: whether the player took Alda's invitation into its party, and when she asks again after the
    /// player turned her down.
    bool inParty = false;
    std::optional<std::uint32_t> inviteAgainMs;
    /// In the arena: when the player, out of the battle in the lake, is taken out of it.
    std::optional<std::uint32_t> strayEndMs;
    /// When the standing invitation is reported again.
    std::uint32_t nextReportMs = 0;
    /// In the race: the standings told so far, and when the next are told.
    int raceUpdates = 0;
    std::uint32_t nextRaceMs = 0;
};

/// The player's arena record of the pairs' arena, which the battles that it ends add to.
struct ZoneArenaRecord {
    std::int32_t matches = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    /// The battle whose outcome is counted already, so that asking again counts it once.
    bool counted = false;
};

/// The player house that the player visits: whether the player is inside, and where it stood before.
struct ZoneHouse {
    static constexpr std::int32_t kHouseDbid = 1;
    static constexpr const char* kPassword = "1234";
    /// The furniture's DBIDs follow the chest's; what lies in the chest has DBIDs from kStoredDbid.
    static constexpr std::int32_t kChestDbid = 9001;
    static constexpr std::int32_t kStoredDbid = 9101;
    static constexpr std::int32_t kHangerDbid = kChestDbid + 4;

    bool inside = false;
    /// The DBID of the house the player is in, set on entering; the owner's check compares it with the sample's one
    /// house, kHouseDbid.
    std::int32_t visitedDbid = 0;
    std::string name = "Lakeside Cottage";
    /// The house's type, one of the sample's house types.
    std::int32_t type = 1;
    ZoneUnit outside;
    /// Where the player arrived in the house, from which its pieces stand.
    ZoneUnit arrival;
    /// The hire id of the servant in each of the house's six places, none in an empty one.
    std::array<std::optional<std::int32_t>, 6> servants;
    /// What the house's friends may do with each piece of furniture, as layout flags, by the piece's DBID.
    std::map<std::int32_t, std::uint32_t> friendRights;
    /// Where the owner last set each piece of furniture, taken up or standing, by the piece's DBID; a piece sent back
    /// into the chest lies there under its own DBID instead.
    std::map<std::int32_t, HouseItemLayout> layouts;
    /// What lies in the chest, by its place, with its DBID; filled once, at the first look inside, and kept while
    /// the player is in the zone.
    struct Stored {
        std::int32_t dbid = 0;
        ItemFieldStruct item{};
    };
    std::map<std::int32_t, Stored> chest;
    bool chestFilled = false;
    /// What the clothes hanger keeps, by its place, filled once as the chest is.
    std::map<std::int32_t, Stored> hanger;
    bool hangerFilled = false;
    std::int32_t nextStoredDbid = kStoredDbid;
    /// The password as the owner last set it.
    std::string password = kPassword;
    /// The house's friends by their DBIDs, and what the friends did with the house's things.
    std::vector<std::int32_t> friends;
    std::vector<HouseItemLogEntry> itemLog;
    /// The owner's words to visitors.
    std::string greeting = "Welcome!";
    /// The house's space, its energy, and the functions bought for it.
    std::int32_t space = 20;
    std::int32_t energy = 50;
    std::set<std::int32_t> functions;
    /// The pot: whether the sunflower grows in it, whether it is locked, and how often it was tended.
    bool planted = true;
    bool potLocked = false;
    std::int32_t tended = 0;
    /// How content each servant is, from 0 to 100, by place.
    std::array<std::int32_t, 6> contentment{};
    /// What tends the pot lies in the bag from the first arrival on.
    bool waterGiven = false;
};

/// The guild house of the player's guild: whether the player is inside, and where it stood before.
struct ZoneGuildHouse {
    /// The player's guild, the Meadow Wardens, whose house it is.
    static constexpr std::int32_t kGuildId = 10;
    /// The Oakshield, Brann's guild, whose house is closed to visitors and where the guild house war is fought.
    static constexpr std::int32_t kClosedGuildId = 20;
    /// Another guild of the realm, whose house takes visitors.
    static constexpr std::int32_t kOpenGuildId = 50;
    static constexpr const char* kOpenGuildName = "Riverwatch";
    /// The pages of the guild's bank at first, and at most.
    static constexpr std::int32_t kBankPages = 2;
    static constexpr std::int32_t kMostBankPages = 10;

    bool inside = false;
    /// The guild whose house this record holds, 0 until the player first enters one.
    std::int32_t guildId = 0;
    ZoneUnit outside;
    /// In the house of the player's own guild, whose buildings, bank, furniture and style are the guild's to change;
    /// a visitor of another guild's house only looks.
    bool Owned() const { return inside && guildId == kGuildId; }
    /// The pages that the guild has, bought ones among them; kept while the player is in the zone.
    std::int32_t pages = kBankPages;
    /// The guild's buildings by their DBIDs, whether each is switched on, and the DBID of the next one raised.
    std::map<std::int32_t, GuildBuilding> buildings;
    std::map<std::int32_t, bool> active;
    std::int32_t nextBuildingDbid = 1;
    /// What lies in the bank, by page x 100 + place; filled as the player enters.
    std::map<std::int32_t, GuildBankItem> bank;
    /// The house's furniture by its furniture position: the first places stand in the house, from
    /// `kFirstStoragePlace` on the pieces are kept in its storage. Filled as the player enters.
    static constexpr std::int32_t kHousePlaces = 4;
    static constexpr std::int32_t kFirstStoragePlace = 100;
    static constexpr std::int32_t kStoragePlaces = 2;
    std::map<std::int32_t, GuildHouseItem> furniture;
    /// The house's style, bought from the guild's coffers; set as the player enters.
    std::int32_t style = 0;
    /// What each rank may do with each page of the bank, by page, once the leader set it.
    std::map<std::int32_t, GuildBankStoreConfig> storeConfigs;
    /// The bank's moves made while the player is in the zone, the oldest first, and the pages whose log the client
    /// has asked for, which are then told of each new entry.
    std::vector<GuildBankLogEntry> log;
    std::set<std::int32_t> logsAsked;
};

/// The guild house war as the zone runs it: its phase and when the phase ends by itself, whether the player's guild
/// is registered and the player fights in it, the war's scores, and the wars fought since the server started.
struct ZoneHouseWar {
    enum class Phase { Open, Preparing, Fighting };
    /// A war that was fought: the scores of the player's guild and of the Oakshield, and when it ended, in days
    /// from 1 January 1900.
    struct Fought {
        std::int32_t own = 0;
        std::int32_t enemy = 0;
        std::int32_t felled = 0;
        float date = 0.0f;
    };

    Phase phase = Phase::Open;
    std::uint32_t phaseEndsMs = 0;
    bool registered = false;
    /// In the war's place, the Oakshield's hall, and where the player stood before it went in; once the war has
    /// ended, when the player is sent back there.
    bool inside = false;
    ZoneUnit outside;
    std::uint32_t returnMs = 0;
    std::int32_t ownScore = 0;
    std::int32_t enemyScore = 0;
    /// The foes that the player felled in the running war.
    std::int32_t felled = 0;
    std::vector<Fought> fought;
};

/// The ballista as the zone keeps it: whether the player mans it, and when each of its shots may be loosed again.
struct ZoneBallista {
    bool manned = false;
    std::map<std::int32_t, std::uint32_t> readyMs;
};

/// The character's titles, wardrobe, suit pages, ancillary titles and partners as the zone keeps them.
/// The suit skills that the player has learned and its skill plate, as the zone keeps them.
struct ZoneSuits {
    static constexpr std::size_t kPlateSlots = 10;
    /// How many of the plate's places the player may use.
    static constexpr std::int32_t kUnlockedSlots = 4;
    bool given = false;
    /// Whether the skills that every character starts with were given, at the first entry.
    bool started = false;
    std::vector<std::int32_t> learned;
    std::array<std::int32_t, kPlateSlots> plate{};
    bool open = false;
};

struct ZoneLooks {
    static constexpr std::size_t kWardrobeSize = 500;
    static constexpr std::size_t kSuitPages = 10;
    static constexpr std::size_t kPartnerCount = 100;

    std::set<std::int32_t> titles;
    std::int32_t title = 0;
    std::array<std::int32_t, kWardrobeSize> wardrobe{};
    std::array<CoolSuitRecord, kSuitPages> suits{};
    std::int32_t wornPage = 0;
    /// When each request to wear a page came, in order.
    std::vector<std::uint32_t> pageRequestsMs;
    std::array<std::int32_t, 4> ancillary{};
    std::int32_t titleLevel = 1;
    std::int32_t titleExperience = 0;
    /// The account's 1024 flags, of which the bought wardrobe and suit pages are some.
    std::array<std::uint8_t, 128> accountFlags{};
    float fame = 0;
    std::vector<std::int32_t> partners1;
    std::vector<PartnerEntry> partners2;
    /// Whether the looks and the bag's title item and partners were given; they are given once, at the first entry.
    bool given = false;
};

/// The player's pets, phantoms and cards as the zone keeps them, given once at the first entry.
struct ZoneCompanions {
    std::array<CultivatePet, PlayerStore::kPetCount> pets{};
    std::array<PhantomRecord, PlayerStore::kPhantomCount> phantoms{};
    std::array<std::int32_t, 2> phantomPair{};
    /// A pet at work, and when its ore is dug up.
    std::int32_t craftingPet = -1;
    std::uint32_t craftEndsMs = 0;
    /// The pet book's entries that the player collected.
    std::bitset<8> petBook;
    /// The cards that the player took out of the card book, back into their items.
    std::vector<std::int32_t> cardsTakenOut;
    bool given = false;
};

/// The login bonus rewards that the player claimed, by their ids.
struct ZoneLoginBonus {
    std::set<std::int32_t> claimed;
    /// When the client was first given today's page: the wait of the later reward runs from then, as the page told
    /// the client, even when the page went out while the client was still loading the world.
    std::optional<std::uint32_t> shownMs;
};

/// What the appearance shop changed: the requests that it took, in order, and whether its things were given.
struct ZoneAppearance {
    int looksBought = 0;
    int shapesBought = 0;
    int horsesPainted = 0;
    /// The body shape that the last request asked for, in the order of the wire.
    std::array<std::uint8_t, 15> shape{};
    /// The hair and the face bought last, and their colours; 0 for the figure's own.
    std::int32_t hairStyle = 0;
    std::int32_t faceStyle = 0;
    std::uint32_t hairColor = 0;
    std::uint32_t skinColor = 0;
    /// The body place of the horse, in the bag; 0 while it has none.
    std::size_t horsePlace = 0;
    /// Whether the helmet and the horse were given; they are given once, at the first entry.
    bool given = false;
};

/// The player's death: while it lies dead, until it comes back at the village or where it fell.
struct ZoneDeath {
    /// How long a dead player lies before the village takes it back by itself.
    static constexpr std::int32_t kLieSeconds = 90;
    bool dead = false;
    /// When the village takes the player back, and when Alda, in the player's party, offers to raise it.
    std::uint32_t returnMs = 0;
    std::optional<std::uint32_t> offerMs;
    /// Alda offered to raise the player where it fell, and the offer stands.
    bool offered = false;
};

/// What the player made of its guild and the guilds it founds, in this run of the zone.
struct ZoneGuildAffairs {
    struct Post {
        std::int32_t id = 0;
        std::string poster;
        std::string title;
        std::string text;
        std::int32_t time = 0;
        std::int32_t flags = 0;
    };
    std::string name = "Meadow Wardens";
    /// What the guild says of itself, which its officers may write anew.
    std::string introduce = "Keepers of the lakeside.";
    std::int32_t level = 1;
    std::int32_t money = 5000;
    std::int32_t flags[6] = {3, 2, 5, 1, 0, 0};
    std::vector<Post> posts;
    std::int32_t nextPostId = 1;
    bool renamed = false;
    bool aldaRemoved = false;
    /// The player left the Meadow Wardens or disbanded them.
    bool gone = false;
    /// The guilds on which the player's guild declared war.
    std::set<std::int32_t> declaredOn;
    /// The petition guild that the player founded, while it stands: its name and who signed it.
    std::int32_t petitionId = 0;
    std::string petitionName;
    std::vector<std::string> signers;
    /// Brann's petition, once the player was asked to sign it.
    bool askedToSign = false;
    /// The key of the other player whose petition the player was asked to sign, until the answer.
    std::int32_t petitionAskedBy = 0;
    /// The player's petition gathered its signatures and is a guild now.
    bool founded = false;
    /// The key of the other player whose petition the player signed, while the signature stands; and whether that
    /// petition became a guild, of which the player is then a member.
    std::int32_t signedFor = 0;
    bool inFoundedGuild = false;
    /// The fight auction for the lake's crystal, while it runs: the price bid last and whether it is the player's.
    bool auctionOpen = false;
    std::int32_t auctionPrice = 0;
    bool auctionLeading = false;
};

/// Everything the zone knows, in one place: its features keep nothing of their own.
/// What the master knows of the account's second password in this login.
struct ZoneSecondPassword {
    /// As the player chose it, in capitals, as the client sends it for a check.
    std::string stored;
    /// It was given for entering the world in this login.
    bool given = false;
    /// The characters whose entry and whose deletion wait for it.
    std::optional<std::int32_t> entryAsked;
    std::optional<std::int32_t> deletionAsked;
    /// Wrong answers in a row, as the master reports them.
    std::int32_t errors = 0;
};

/// The queue before the world: the character that waits, its place, and when the next one ahead goes in.
struct ZoneQueue {
    std::optional<std::int32_t> waitingKey;
    std::int32_t place = 0;
    std::uint32_t nextMs = 0;
};

/// What game masters keep of the zone: the units' patrol paths, the map's flags in their groups, which are laid
/// round the player when they are first asked for, and the players' reports to them.
struct ZoneGmEdits {
    std::map<std::int32_t, std::vector<ObjPathPoint>> paths;
    /// What the GM commands and the object editor set of a unit beyond its place, facing and name: its mode bits,
    /// orienting axis, quest, PID and plot, sent back with the unit's record.
    std::map<std::int32_t, GmObjectRecord> records;
    /// A path on its way, one packet per point.
    std::vector<ObjPathPoint> incoming;
    std::optional<std::vector<MapMarkerFlag>> flags;
    struct Report {
        std::string kind, text, place;
    };
    std::vector<Report> reports;
};

struct ZoneState {
    ZoneOptions options;
    ZoneSecondPassword secondPassword;
    ZoneQueue queue;
    std::vector<ZoneCharacter> characters;
    std::int32_t nextKey = 101;

    bool inWorld = false;
    std::int32_t currentKey = 0;
    int clientDataRequests = 0;
    std::optional<std::uint32_t> arrivedMs;
    std::uint32_t nowMs = 0;
    ZoneUnit player;
    /// The player's last step that said how fast it goes, which a report of its place alone keeps.
    ZoneMove going;
    std::vector<ZoneUnit> units;
    std::vector<std::string> said;
    ZoneGmEdits gm;

    std::int32_t attackTarget = 0;
    std::uint32_t nextSwingMs = 0;
    /// When a camp that the player asked for ends.
    std::optional<std::uint32_t> campEndsMs;
    /// The parallel zone of the meadow that the player stands in, counted from 0; and a move into another that waits
    /// for its time: where to, and when it is made.
    std::int32_t channel = 0;
    std::int32_t channelAsked = -1;
    std::optional<std::uint32_t> channelMoveMs;
    ZoneItems items;
    ZoneTrade trade;
    /// What the fallen wolf's corpse still holds, and whether the client was told that it can be looted.
    std::vector<ItemFieldStruct> loot;
    bool lootShown = false;
    /// Whether the player has the corpse's loot window open: the corpse stays while it is.
    bool lootOpen = false;
    ZoneSkills skills;
    ZoneSuits suits;
    ZoneBallista ballista;
    ZoneDuel duel;
    ZoneCraft craft;
    ZoneAuction auction;
    ZoneLottery lottery;
    ZoneMaps maps;
    ZoneQuests quests;
    ZoneTalk talk;
    /// The mailbox of the character whose key `mailboxKey` is, the one that entered the world last; the other
    /// characters' mailboxes, by their keys, with what came for them.
    ZoneMailbox mailbox;
    std::int32_t mailboxKey = 0;
    std::map<std::int32_t, ZoneMailbox> otherMailboxes;
    ZonePlayerTrade playerTrade;
    ZoneSocial social;
    ZonePartyLoot partyLoot;
    std::vector<ZoneChatRoom> chatRooms;
    ZoneFriends friends;
    ZoneBattle battle;
    ZoneArenaRecord arena;
    ZoneHouse house;
    ZoneGuildHouse guildHouse;
    /// The houses of the other guilds that the player visited and left, by their guilds' ids, kept while the player
    /// is in the zone; the house entered is taken out of here into `guildHouse`.
    std::map<std::int32_t, ZoneGuildHouse> otherGuildHouses;
    ZoneHouseWar houseWar;
    ZoneCompanions companions;
    ZoneLoginBonus loginBonus;
    ZoneDeath death;
    /// The player's answer to the other guild's invitation, once given; and the keys of the characters that took it
    /// and belong to the Oakshield since.
    std::optional<bool> guildInviteAnswer;
    std::set<std::int32_t> joinedOakshield;
    /// Whether Brann asked the player into his guild as it came up to him, since its arrival.
    bool brannAskedInPassing = false;
    /// The other real player who invited the player into its guild, until the answer; and the keys of the guildless
    /// account's characters that joined the Meadow Wardens since.
    std::string guildInvitedBy;
    std::set<std::int32_t> joinedGuild;
    ZoneGuildAffairs guild;
    ZoneLooks looks;
    ZoneAppearance appearance;
    /// The answers that the server's last question offered, in their order, and what the one chosen does, by its
    /// place among them; without it, the Elder says which was chosen.
    std::vector<std::string> dialogOptions;
    std::function<std::vector<ByteBuffer>(std::int32_t choice)> dialogAnswer;
    /// Questions asked over one still open: the client declines each that it drops with a choice of -1, which then
    /// closes nothing.
    int dialogsDropped = 0;
    /// A new question opens: one still open, a list or the guest book's line, is dropped for it, and the client
    /// declines that one with -1.
    void DropOpenQuestion()
    {
        if (!dialogOptions.empty() || guestBookAsked)
            ++dialogsDropped;
        dialogOptions.clear();
        dialogAnswer = nullptr;
        guestBookAsked = false;
    }
    /// A new question with its answers; one still open is dropped for it.
    void AskDialog(std::vector<std::string> options,
                   std::function<std::vector<ByteBuffer>(std::int32_t choice)> answer = nullptr)
    {
        DropOpenQuestion();
        dialogOptions = std::move(options);
        dialogAnswer = std::move(answer);
    }
    /// The scribe waits for a name for his guest book, and the names written in it.
    bool guestBookAsked = false;
    std::vector<std::string> guestBook;
    /// The interface data that the client stored, by character key and type: the blob as its pieces came.
    std::map<std::int32_t, std::map<std::int32_t, ByteBuffer>> clientData;
};

/// The game servers behind the scripted proxy playing one small zone for the sample account: the master server
/// logs it in, lists, creates, deletes and selects its characters, and the zone server brings the chosen one into
/// a meadow with a few wandering NPCs, grey wolves that fight back and die, and a say channel that echoes every
/// line. It answers through a ScriptedServer, and needs Step once in a while for what it does by itself. Each part
/// of the game is a ZoneFeature of its own; this class holds their state and what they share.
class ZoneScript {
public:
    static constexpr int kMasterServerId = 1;
    static constexpr int kZoneServerId = 2;
    /// The player of the first account, as ZoneOptions has it unless told otherwise.
    static constexpr std::int32_t kPlayerGItemId = kMeadowPlayerIds + 5001;
    static constexpr std::int32_t kPlayerWorldGuid = 7001;
    /// The level of a new character: the second class level, at which Mend is learned.
    static constexpr std::int32_t kStartingLevel = 2;
    /// The wolf on the shore ahead of the place of arrival, which fights back; the roaming one follows it.
    static constexpr std::int32_t kFighterGItemId = 6001;
    /// Another player near the shore, who duels.
    static constexpr std::int32_t kPartnerGItemId = kMeadowPlayerIds + 5002;
    /// The merchant and the banker, who stand by the place where the player arrives.
    static constexpr std::int32_t kTraderGItemId = kFighterGItemId + 4;
    static constexpr std::int32_t kBankerGItemId = kFighterGItemId + 5;
    /// The auctioneer and the lottery keeper, on the other side of the place of arrival, and the ferryman and the
    /// salvager beyond them. The client knows these services by the server ids that it sees them under.
    static constexpr std::int32_t kAuctioneerGItemId = 110580;
    static constexpr std::int32_t kLotteryKeeperGItemId = 110700;
    static constexpr std::int32_t kFerrymanGItemId = 110726;
    static constexpr std::int32_t kSalvagerGItemId = 110536;
    static constexpr std::int32_t kElderGItemId = kFighterGItemId + 3;
    /// The scribe by the Elder, and the herb patch by the lake.
    static constexpr std::int32_t kScribeGItemId = kFighterGItemId + 902;
    static constexpr std::int32_t kHerbPatchGItemId = kFighterGItemId + 903;
    /// The post's mailbox, and Tam, the other player beside it, who trades.
    static constexpr std::int32_t kMailboxGItemId = kFighterGItemId + 904;
    /// Greymaw, the old wolf along the shore, whose bites kill a player who does not heal.
    static constexpr std::int32_t kGreymawGItemId = kFighterGItemId + 920;
    /// The watcher who stands unseen before the place of arrival, for the game masters' eyes only.
    static constexpr std::int32_t kWatcherGItemId = kFighterGItemId + 908;
    /// The pet and the partner that the player calls to its side, each under a number of its own while it is out.
    static constexpr std::int32_t kCubGItemId = kFighterGItemId + 960;
    static constexpr std::int32_t kFoxGItemId = kFighterGItemId + 961;
    /// The siege ballista, and the one who mans it.
    static constexpr std::int32_t kBallistaGItemId = kFighterGItemId + 970;
    static constexpr std::int32_t kTamGItemId = kMeadowPlayerIds + 5003;
    /// The chat server, which carries the party's traffic and the messages between players.
    static constexpr int kChatServerId = 3;
    /// The meadow's parallel zones, counted from 0: the second takes no more players, the others have room. They are
    /// the zone's own, which its minimap lists; the realm's load of zones on the character screen is another list.
    static constexpr std::int32_t kMeadowChannels = 3;
    static constexpr std::int32_t kFullChannel = 1;
    /// Alda, the other player who plays party and friends with the player, and her character's key.
    static constexpr std::int32_t kAldaGItemId = kMeadowPlayerIds + 5004;
    static constexpr std::int32_t kAldaDbid = 202;
    /// Brann, a player of another guild who stands in the meadow.
    static constexpr std::int32_t kBrannGItemId = kMeadowPlayerIds + 5005;
    /// The traveller, a player who stands by the place of arrival to be inspected, and its character's key.
    static constexpr std::int32_t kTravellerGItemId = kMeadowPlayerIds + 5011;
    static constexpr std::int32_t kTravellerDbid = 303;

    using Character = ZoneCharacter;
    using Answer = std::function<std::vector<ByteBuffer>(const GamePacket& request)>;
    /// What a feature says back to a word that the player says, as its first word.
    using WordAnswer = std::function<std::vector<ByteBuffer>(std::string_view rest)>;
    /// What an NPC does for the player who chooses an option of its speak frame.
    using NpcService = std::function<std::vector<ByteBuffer>()>;
    struct NpcOption {
        std::int32_t npc = 0;
        std::string text;
        NpcService answer;
    };

    ZoneScript(ScriptedServer& server, ZoneOptions options = {});
    ~ZoneScript();
    ZoneScript(const ZoneScript&) = delete;
    ZoneScript& operator=(const ZoneScript&) = delete;

    /// Does what is due at `nowMs`, a wrapping millisecond clock: the zone's entry, the NPCs' walks and the fight.
    void Step(std::uint32_t nowMs);

    const std::vector<Character>& Characters() const { return m_state.characters; }
    const std::vector<ZoneUnit>& Units() const { return m_state.units; }
    bool IsInWorld() const { return m_state.inWorld; }
    /// The player as it last reported itself.
    const ZoneUnit& Player() const { return m_state.player; }
    /// The lines that the player said, in their order.
    const std::vector<std::string>& SaidLines() const { return m_state.said; }
    const ZoneState& State() const { return m_state; }

    // What the features share.
    ZoneState& State() { return m_state; }
    ScriptedServer& Server() { return m_server; }
    /// Answers every game packet of an id.
    void On(std::int32_t packetId, Answer answer);
    /// Answers a line that the player says whose first word is `word`, after its echo.
    void OnWord(std::string word, WordAnswer answer);
    /// Answers a said line, when one of the features knows its first word.
    std::vector<ByteBuffer> AnswerWord(std::string_view line);
    /// Adds an option to what the NPC of that GItemID offers when the player talks to it, after those added before.
    void OfferAtNpc(std::int32_t npc, std::string text, NpcService answer);
    const std::vector<NpcOption>& NpcOptions() const { return m_npcOptions; }
    /// Runs after the replies of the request that is being answered have gone.
    void Defer(std::function<void()> work);
    void SendZone(ByteView packet);
    void SendMaster(ByteView packet);
    void SendChat(ByteView packet);
    /// Breaks the proxy connection when the options ask for a cut at this point, once.
    bool CutAt(ZoneCut point);
    Character* FindCharacter(std::int32_t key);
    ZoneUnit* FindUnit(std::int32_t gItemId);
    /// The account's characters, one packet each, and the end of the list.
    std::vector<ByteBuffer> CharacterList() const;
    /// The role data packet of the player's entry, with what each feature puts into it.
    ByteBuffer RoleSnapshot();
    /// The player's zone is connected: the features say what comes before the client's stored data.
    void Entering();
    /// The client has arrived: the features put their units into view.
    void Arrived();
    /// The player has killed the unit: the features count it.
    void Killed(const ZoneUnit& unit);
    /// The player's spell or shot has felled the unit: it lies dead until its corpse goes, its death joins `replies`,
    /// and the features count it once the replies have gone.
    void FelledByCast(ZoneUnit& foe, std::vector<ByteBuffer>& replies);
    /// The unit has killed the player, whose health has come to 0.
    void PlayerDied(const ZoneUnit& killer);
    /// The player's client reported a step, which the zone has taken as the player's place.
    void Moved(const ZoneMove& move);
    /// The player's health changed: the other account's player sees it in the bar over the player's head.
    void ShowVitalsToPeer();
    /// The player struck one of the zone's NPCs, with a blow of that much damage or with a spell: the other
    /// account's player, where it sees the same NPC, sees it take the blow, its health and its death, so that the two
    /// can fight it side by side.
    void ShowStrikeToPeer(const ZoneUnit& foe, std::int32_t damage, bool blow);
    /// Back to the character screen, with or without letting go of the zone's server.
    void LeaveZone(bool disconnect);
    /// The player is out of the world: every feature lets go of it, and the other account's player no longer sees
    /// it nor keeps its party with it. A logout does this, and so does a connection lost without one.
    void LeaveWorld();

    /// Two zones that serve two accounts at once, each its own client, and pass between their players what a game
    /// server passes: each sees the other, and parties, relays and whispers go from one to the other. Both must
    /// be stepped under one lock or on one thread.
    static void Pair(ZoneScript& first, ZoneScript& second);
    /// The zone of the other account, or none.
    ZoneScript* Peer() { return m_peer; }
    /// The other account's player while it is in the world and has arrived, or none.
    ZoneScript* PeerInWorld();
    /// The other account's player while both have arrived in one place where each sees the other: the meadow, or
    /// the arena. A house is its owner's alone.
    ZoneScript* PeerInView();

private:
    ScriptedServer& m_server;
    ZoneState m_state;
    std::vector<std::pair<std::string, WordAnswer>> m_words;
    std::vector<NpcOption> m_npcOptions;
    /// Work that must follow the replies of the request that asked for it.
    std::deque<std::function<void()>> m_deferred;
    std::vector<std::unique_ptr<ZoneFeature>> m_features;
    ZoneScript* m_peer = nullptr;
};

/// The packets of the zone's entry and play, as the zone server writes them, so that tests can name their bytes.
namespace zone_packets {
/// The role data packet with the given blocks, as the zone sends it on entry.
ByteBuffer RoleData(const RoleBaseBlock& base, const PlayerStore& store);
ByteBuffer Spawn(const ZoneUnit& unit, bool isPlayer, std::int32_t dbid);
ByteBuffer Move(const ZoneUnit& unit, float toX, float toY, float toZ);
ByteBuffer AttackResult(std::int32_t attacker, std::int32_t target, std::int32_t damage);
ByteBuffer Vitals(const ZoneUnit& unit);
/// A unit's death; for the player's own, how long it may lie before it is taken back, and the death's flags.
ByteBuffer Dead(const ZoneUnit& unit, std::int32_t killer, std::int32_t lieSeconds = 0, std::int32_t flags = 0);
ByteBuffer Say(std::int32_t speaker, std::string_view name, std::string_view text);
/// A question of the server, of the dialog kind: its text, its answers, then the packet that shows it. A kind 1 list
/// goes into the speak frame under its title.
std::vector<ByteBuffer> ServerDialog(std::int32_t kind, std::string_view text, const std::vector<std::string>& options,
                                     std::string_view title = {});
/// A line of the server in the player's chat.
ByteBuffer SystemText(std::string_view text);
/// The title over a unit's head, with the unit's custom title to its end and its terminating zero: the client keeps
/// the text whatever title is worn.
ByteBuffer HeadTitle(std::int32_t gItemId, std::int32_t titleId, std::string_view custom);
/// What the player wears as others see it: the worn suit page's pieces and colours over the gear, without the parts
/// that the page hides.
ByteBuffer WornLook(const ZoneState& state);
/// The player is taken into another zone where it stands, with the zone's flags; it arrives there afresh.
std::vector<ByteBuffer> EnterZone(ZoneState& state, std::int32_t zone, std::int32_t flags);
} // namespace zone_packets

/// Whether the zone's present character belongs to the Meadow Wardens: with the chat server, unless its account
/// starts in no guild and it has not joined since.
bool IsGuildMember(const ZoneState& state);
/// A player who stands in the Meadow Wardens' house when it leaves them, or they are disbanded, is shown out to the
/// meadow with the house's leaving answer: the house's rights go with the membership. Nothing for anyone else.
std::vector<ByteBuffer> ShowOutOfGuildHouse(ZoneState& state);
/// Whether the player stands in the open meadow: in no house, guild house, instance, arena or the war's hall.
bool InMeadow(const ZoneState& state);
/// Whether the player belongs to the guild that a petition of the two players became, as its founder or a signer.
bool InFoundedGuild(const ZoneState& state);
/// The key of the founder of the guild that the player belongs to by a petition, 0 for none: two players talk in
/// that guild only when it is the same.
std::int32_t FoundedGuildOf(const ZoneState& state);

/// The ranks' rights on a page of the guild's bank as the guild house tells them.
ByteBuffer GuildBankStoreConfigRecord(const ZoneGuildHouse& house, std::int32_t page);
/// The Meadow Wardens' record as the guild window reads it: its name, leader, coffers and ranks.
ByteBuffer MeadowWardensInfo(ZoneScript& zone);

} // namespace sample
