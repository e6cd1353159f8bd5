#include "sample/install/Installation.h"

#include "engine/core/ObjectFactory.h"
#include "platform/files/FileSystem.h"
#include "platform/fonts/FontCatalog.h"
#include "platform/gfx/Image.h"
#include "platform/text/Ascii.h"
#include "sample/creature/Creature.h"
#include "sample/effects/Effects.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/humanoid/Paperdoll.h"
#include "sample/interface/SampleUi.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "sample/sounds/Sounds.h"
#include "sample/world/SampleFurniture.h"
#include "sample/world/SampleObjects.h"
#include "sample/world/SampleZone.h"
#include "util/Format.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <zip.h>
#include <zlib.h>

namespace sample::install {

namespace {

constexpr std::string_view kRegion = "enus";
/// The table whose absence a test provokes: the database reads it first.
constexpr std::string_view kOmittedTable = "data\\ImageObject.DB";
constexpr std::string_view kOmittedPackage = "fdb/interface.fdb";
constexpr std::string_view kLoginList = "interface/LoginXML/LoginXML.toc";
constexpr std::string_view kLoginScene = "wdb/login/login.wdb";
constexpr std::string_view kZoneWorld = "wdb/meadow.wdb";
constexpr std::string_view kHouseWorld = "wdb/house.wdb";
constexpr std::string_view kArenaWorld = "wdb/arena.wdb";
constexpr std::string_view kCellarWorld = "wdb/cellar.wdb";

/// A world's file name without its folder and ending.
constexpr std::string_view WorldName(std::string_view path)
{
    path.remove_prefix(path.rfind('/') + 1);
    return path.substr(0, path.rfind('.'));
}
/// The login scene's cameras look at a figure that stands here: level ground at its feet.
constexpr SampleZone::Clearing kLoginClearing{.x = 1560.0f, .z = 3022.0f, .height = 13.0f, .radius = 420.0f};

std::string Join(std::string_view root, std::string_view name)
{
    std::string path(root);
    if (!path.empty() && path.back() != '/')
        path += '/';
    for (const char c : name)
        path += c == '\\' ? '/' : c;
    return path;
}

void Save(std::string_view root, std::string_view name, std::string_view text)
{
    const std::string path = Join(root, name);
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!platform::CreateFolders(folder) || !platform::ReplaceFile(path, text))
        throw std::runtime_error("cannot write " + path);
}

void SaveBytes(std::string_view root, std::string_view name, ByteView bytes)
{
    const std::string path = Join(root, name);
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!platform::CreateFolders(folder) || !platform::ReplaceFile(path, bytes))
        throw std::runtime_error("cannot write " + path);
}

/// The page renderer, where the client looks for it beside its own folders. An installation written by a build without
/// it has none, and its page frames say that the page is not available.
void InstallRenderer(std::string_view root)
{
    std::error_code error;
    if (!std::filesystem::exists(CORTHWYNE_WEBRENDER, error))
        return;
    const std::string path = Join(root, kRendererProgram);
    const std::string staged = path + ".new";
    if (!platform::CreateFolders(path.substr(0, path.rfind('/'))) ||
        !std::filesystem::copy_file(CORTHWYNE_WEBRENDER, staged, std::filesystem::copy_options::overwrite_existing,
                                    error) ||
        (std::filesystem::rename(staged, path, error), error))
        throw std::runtime_error("cannot write " + path);
}

/// The client's own ini: its resources lie in its folder, and it speaks English.
constexpr std::string_view kClientIni = "[Path]\n"
                                        "Resource=\n"
                                        "[Locale]\n"
                                        "Language=ENUS\n"
                                        "[Zone]\n"
                                        "Select=1\n";

/// The settings file of a first run that asks for a window, with the graphics at the second of the six presets, the
/// highest that holds the world with a crowd at 20 frames a second on a machine without a graphics card; without the
/// "visual detail" keys every detail would be at its highest. The keys and units are those the program reads: the
/// view distance is stored less 500, and what the preset leaves alone keeps its fallback.
std::string SettingsText()
{
    return WindowSettingsText() + "[visual detail]\n"
                                  "view distance=750.000000\n"
                                  "terrain detail class=0\n"
                                  "sky detail=0\n"
                                  "splat detail=0\n"
                                  "terrain shader detail=0\n"
                                  "shadow detail=0\n"
                                  "[character detail]\n"
                                  "paperdoll detail=1\n"
                                  "[visual effects]\n"
                                  "bloom=0\n"
                                  "water reflection=0\n"
                                  "water refraction=0\n"
                                  "distort fx=1\n";
}

std::map<std::string, std::string> RegionFiles(int serverPort, std::string_view moreBootSettings,
                                               std::string_view country)
{
    const std::string code(country);
    std::map<std::string, std::string> files;
    files["install.ini"] = FormatText("[BOOT]\nselect=%s\n", std::string(kRegion).c_str());
    files["localization.ini"] =
        FormatText("[%s]\n"
                   "datalanguage=enus\n"
                   "country=%s\n"
                   "language=ENUS\n"
                   "langselect=ENUS:English\n"
                   "savefoldername=%s\n"
                   "windowname=Corthwyne\n",
                   std::string(kRegion).c_str(), code.c_str(), std::string(kSaveFolderName).c_str());
    files[FormatText("serverlist_%s.ini", code.c_str())] =
        FormatText("[Server1]\nIP=%s\nPort=%d\n", std::string(kServerAddress).c_str(), serverPort);
    files["crash_ENUS.ini"] = "[CrashString]\n"
                              "title=Corthwyne has stopped\n"
                              "context=A report of what happened has been kept on this machine.\n"
                              "ok=OK\n"
                              "cancel=Cancel\n";
    files["version.ini"] = "[BOOT]\nCurrent_Version=0.0.0.0\n";
    // The login scene is the sample zone, which the client shows when the third episode's scene is off; the item
    // mall has its help; the account's pages, to activate or renew it and to change its password, have addresses
    // that lead nowhere but show which page the client opens.
    files[FormatText("update_%s.ini", code.c_str())] = "[BOOT]\nDisableCh3Login=1\nItemMallHelpContent=1\n"
                                                       "ActivateURL=" +
                                                       std::string(kActivateAddress) +
                                                       "\nResetPassswordURL=" + std::string(kResetPasswordAddress) +
                                                       "\n" + std::string(moreBootSettings);
    return files;
}

sample::PackageWriter InterfacePackage()
{
    sample::PackageWriter package;
    package.AddImage("interface\\login\\backdrop.dds", MakeMipChain(platform::gfx::Image(16, 16, kLoginBackdrop)));
    interface::AddSampleUiArt(package);
    return package;
}

/// The figures of the units and of the player, with their motions: the records' images are pointed at them.
void AddFigures(GameDataSet& data, sample::PackageWriter& models)
{
    humanoid::AddAnimations(models);
    const std::string villager = humanoid::AddCharacter(models, "villager");
    // The players' figures are dressed by what they wear.
    const std::string man = humanoid::AddDressableCharacter(models, "man", {.tunic = 0xFF7A2E2E, .scarf = 0xFFE0B040});
    const std::string woman =
        humanoid::AddDressableCharacter(models, "woman", {.hair = 0xFF3A2412, .tunic = 0xFF2E6A3A, .longHair = true});
    const std::string wolf = creature::AddBoar(models, "wolf");
    const auto show = [&](std::int32_t objectId, const std::string& figure) {
        data.Object(ImageIdOf(objectId)).Image.ActWorld.Assign(figure);
    };
    show(id::kVillager, villager);
    // The merchant is a villager too, whose image of his own gives him a wider reach.
    show(id::kTrader, villager);
    show(id::kManModel, man);
    show(id::kWomanModel, woman);
    show(id::kWolf, wolf);
    show(id::kGreymaw, wolf);
    // The pets: a grey wolf cub, a red fox cub and a dark old wolf, each its own figure.
    show(pet_id::kWolfCub, creature::AddBoar(models, "wolfcub", 0xFF8C8C84));
    show(pet_id::kFoxCub, creature::AddBoar(models, "foxcub", 0xFFC8642A));
    show(pet_id::kOldWolf, creature::AddBoar(models, "oldwolf", 0xFF3A3A40));
    // The herb patch: a low green tuft by the water.
    show(id::kHerbPatch, effects::AddDummy(models, "herbpatch", 0xFF3C9A3C, 12.0f));
    // The ballista: a tall frame of dark stained timber, whose gunner stands on its top.
    show(id::kBallista, effects::AddDummy(models, "ballista", 0xFF7A3E24, 15.0f));
    // The marks over the heads of quest NPCs: gold where a quest is offered, cyan where one is handed in, grey for
    // one under way or out of reach, pink and blue for repeatable ones.
    constexpr std::pair<const char*, std::uint32_t> kQuestMarks[] = {
        {"act_quest_get_gray", 0xFF909090},  {"act_quest_doing", 0xFFD0D0D0}, {"act_quest_get_blue", 0xFF4080FF},
        {"act_quest_get_Pink", 0xFFFF70C0},  {"act_quest_get", 0xFFFFC800},   {"act_quest_repeat", 0xFF60A0FF},
        {"act_quest_done_Pink", 0xFFFF40A0}, {"act_quest_done", 0xFF20E0FF},
    };
    for (const auto& [name, color] : kQuestMarks)
        effects::AddEffectAt(models, std::string("model\\item\\ui_object\\quest\\") + name, color, 1.6f,
                             effects::SpellMotions());
    // The light where the newcomer's guide sends the player.
    effects::AddEffectAt(models, "model\\item\\ui_object\\novice\\act_novice_point", 0xFF40FF80, 3.0f,
                         effects::SpellMotions());
    // The pointer at the player's side that shows the way to an NPC being tracked, in the colour the tracking gives.
    effects::AddPointer(models, "model\\item\\ui_object\\target_direction\\act_target_direction", 7.0f);
    // The marks on the ground where a spell aimed at a place lands, their size that of a spell that strikes 25 units
    // round it: in gold, and in red beyond the spell's reach.
    effects::AddGroundMark(models, "model\\fx\\ae_range\\act_ae_range_t_freeze_down", 0xFFE0A040, 25.0f);
    effects::AddGroundMark(models, "model\\item\\ui_object\\target_marker\\act_forbid", 0xFFD03020, 25.0f);
}

/// The login scene: the sample zone, its ground's textures and its objects, and the figures that walk on it.
void WriteLoginScene(std::string_view root, GameDataSet& data)
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    const SampleZone zone(1, kLoginClearing);
    const SampleObjects objects(zone);
    sample::PackageWriter textures;
    for (const SampleTexture& texture : zone.MakeGroundTextures())
        textures.AddImage(texture.name + ".dds", MakeMipChain(texture.picture, SkPixelKind::Dxt5));
    // The minimap finds its tiles by the name of the world's file, and the worlds are all the same ground.
    constexpr std::string_view kWorldNames[] = {WorldName(kLoginScene), WorldName(kZoneWorld), WorldName(kHouseWorld),
                                                WorldName(kArenaWorld), WorldName(kCellarWorld)};
    for (const SampleTexture& texture : objects.MakeTextures(kWorldNames))
        textures.AddImage(texture.name + ".dds", MakeMipChain(texture.picture));
    textures.Save(Join(root, "fdb/texture.fdb"));
    sample::PackageWriter models;
    for (const SampleModel& model : objects.MakeModels())
        models.AddObject(model.name, *model.entity);
    for (const SampleModel& model : MakeFurnitureModels())
        models.AddObject(model.name, *model.entity);
    AddFigures(data, models);
    models.Save(Join(root, "fdb/model.fdb"));
    const std::string world = Join(root, kLoginScene);
    platform::CreateFolders(world.substr(0, world.rfind('/')));
    WriteSampleWorld(world, zone);
    // The zone that the scripted server plays, as the sample's zone record names it: the same ground, whose
    // clearing lies far from the lake where the player arrives.
    // The player house's world, the arena's and the cellar's are the same ground again, each under a name of its
    // own, so that entering one loads it as the world of another zone.
    const auto bytes = platform::ReadWholeFile(world);
    for (const std::string_view copy : {kZoneWorld, kHouseWorld, kArenaWorld, kCellarWorld})
        if (!bytes || !platform::ReplaceFile(Join(root, copy), *bytes))
            throw std::runtime_error("cannot write " + Join(root, copy));
    // The house is a place of its own without a map, so its copy names its zones apart from the meadow's.
    RenameWorldZones(Join(root, kHouseWorld), " house");
}

/// The packages that the program opens at start, besides the textures and models of the login scene. The sample has
/// nothing for some of them; those hold a note, since the client refuses a package without entries.
void WritePackages(std::string_view root, Omit omit)
{
    if (omit != Omit::Package)
        InterfacePackage().Save(Join(root, kOmittedPackage));

    // The region's words that the chat filter marks.
    sample::PackageWriter other;
    other.AddFile("Other\\ENUS\\specialwords.txt", "gm\nadmin\n");
    // The terms that the login screen shows, with the mark that text editors put before UTF-8. A Taiwanese
    // installation has them too: there, accepting them logs in with the account that the launcher handed over.
    constexpr std::string_view kTerms = "\xEF\xBB\xBFThe sample's terms of play\n\n"
                                        "1. Be kind to other players in the meadow.\n"
                                        "2. Keep your password and your second password to yourself.\n"
                                        "3. The wolf by the shore bites back.\n";
    other.AddFile("Other\\ENUS\\UserAgreement.txt", kTerms);
    other.AddFile("Other\\TW\\UserAgreement.txt", kTerms);
    // And the voice chat agreement, which a region that asks for it shows after the login.
    other.AddFile("Other\\ENUS\\VivoxUserAgreement.txt",
                  "\xEF\xBB\xBFThe sample's voice chat agreement\n\n"
                  "1. What you say in a voice channel is heard by everyone in it.\n"
                  "2. Voice chat may be turned off at any time in the sound settings.\n");
    other.Save(Join(root, "fdb/other.fdb"));

    sample::PackageWriter sounds;
    sounds.AddFile("sound\\footstep.wav", SoundFile(Footstep(), SoundFormat::Wav));
    sounds.AddFile("sound\\wind.wav", SoundFile(Wind(), SoundFormat::Wav));
    sounds.Save(Join(root, "fdb/sound.fdb"));
    sample::PackageWriter music;
    music.AddFile("music\\login.ogg", SoundFile(Melody(), SoundFormat::Ogg));
    music.Save(Join(root, "fdb/music.fdb"));

    std::vector<std::string> unused = {"cache", "motion"};
    for (int set = 0; set <= 6; ++set)
        unused.push_back(FormatText("texture%d", set));
    for (const std::string& name : unused) {
        sample::PackageWriter package;
        package.AddFile(name + "\\readme.txt", "The sample installation has nothing of this kind.\n");
        package.Save(Join(root, "fdb/" + name + ".fdb"));
    }
}

} // namespace

std::string FindSystemFont()
{
    for (const platform::FontFile& font : platform::FontCatalog::Get().Candidates("sans-serif", 400)) {
        const std::string_view path = font.Path() ? font.Path() : "";
        if (font.IsScalable() && font.Index() == 0 && path.ends_with(".ttf"))
            return std::string(path);
    }
    return {};
}

std::optional<std::string> CountryCode(std::string_view code)
{
    if (code.empty() || code.size() > 8 || !std::ranges::all_of(code, platform::IsAsciiLetter))
        return std::nullopt;
    return platform::AsciiUpper(code);
}

void WriteRegionArchive(std::string_view root, int serverPort, std::string_view moreBootSettings,
                        std::string_view country, std::string_view disabledTags)
{
    const std::string path = Join(root, "update.inf");
    platform::CreateFolders(std::string(root));
    zipFile archive = zipOpen64(path.c_str(), 0);
    if (archive == nullptr)
        throw std::runtime_error("cannot write " + path);
    bool written = true;
    for (const auto& [name, text] : RegionFiles(serverPort, moreBootSettings, country)) {
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
        zip_fileinfo info{};
        written = written &&
                  zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, crc, 0) == ZIP_OK &&
                  zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK &&
                  zipCloseFileInZip(archive) == ZIP_OK;
    }
    if (zipClose(archive, nullptr) != ZIP_OK || !written)
        throw std::runtime_error("cannot write " + path);
    // The features that the realm turns off, in the country's file. By default the web shop and the top-up pages
    // open in the game, and the login bonus is on.
    Save(root, FormatText("data\\DisableTag_%s.Ini", std::string(country).c_str()), disabledTags);
}

std::string WindowSettingsText()
{
    return FormatText("[display]\n"
                      "windowed mode=1\n"
                      "windowed width=%d\n"
                      "windowed height=%d\n",
                      kWindowWidth, kWindowHeight);
}

void WriteInstallation(std::string_view root, int serverPort, Omit omit)
{
    Save(root, "SkalDev.ini", kClientIni);
    Save(root, "client.config.ini", SettingsText());
    WriteRegionArchive(root, serverPort);
    platform::CreateFolders(Join(root, kUserFolder));
    // The player's game options start with the health bars shown, each naming the guild and the title of the one it
    // stands over; once the client has saved its own, they are his.
    const std::string userFolder = Join(root, kUserFolder);
    const std::string settings = std::string(kSaveFolderName) + "/GameSettings.ini";
    if (!platform::FileExists(Join(userFolder, settings)))
        Save(userFolder, settings, "[BloodBar]\nBloodBar=1\nTitle=1\n");

    if (omit != Omit::Font) {
        const std::string font = FindSystemFont();
        const auto bytes = font.empty() ? std::nullopt : platform::ReadWholeFile(font);
        if (!bytes)
            throw std::runtime_error("the system has no TrueType font (fontconfig found none for sans-serif)");
        SaveBytes(root, kFontFile, *bytes);
    }

    GameDataSet data = MakeSampleGameData();
    WriteLoginScene(root, data);
    for (const auto& [name, bytes] : data.Build())
        if (omit != Omit::Table || name != kOmittedTable)
            SaveBytes(root, name, bytes);

    for (const interface::TextFile& file : interface::SampleUiFiles())
        if (omit != Omit::LoginList || !platform::EqualsIgnoreCase(file.name, kLoginList))
            Save(root, file.name, file.text);
    WritePackages(root, omit);
    InstallRenderer(root);
}

} // namespace sample::install
