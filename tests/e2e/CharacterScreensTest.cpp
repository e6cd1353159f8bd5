#include "PlayThrough.h"
#include "ScreenText.h"

#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/install/Installation.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// The character screen's list on the right, its rows from 1, and the panel of choices below it.
constexpr int kListCentreX = 1024 - 24 - 145;
constexpr int RowY(int row)
{
    return 40 + 46 + 44 * (row - 1) + 20;
}
constexpr int kZoneButtonX = kListCentreX;
constexpr int kZoneButtonY = 520 + 34 + 14;
constexpr int kRecoverX = 1024 - 24 - 290 + 15 + 63;
constexpr int kTurnX = 1024 - 24 - 15 - 63;
constexpr int kChoiceRowY = 520 + 78 + 14;
/// The camera's row: Closer, Reset and Farther.
constexpr int kCloserX = 1024 - 24 - 290 + 15 + 41;
constexpr int kResetViewX = kListCentreX;
constexpr int kFartherX = 1024 - 24 - 15 - 41;
constexpr int kCameraRowY = 520 + 118 + 14;
/// The rename box in the middle, over the scene.
constexpr int kRenameNameX = 512;
constexpr int kRenameNameY = 384 - 40 - 75 + 58 + 13;
constexpr std::uint32_t kDeletedColor = 0xFF6060;

// The creation screen's look panel on the right and the names kept for the account below its choices on the left.
constexpr int kLookLeft = 1024 - 24 - 290;
constexpr int kLookTop = 40;
constexpr int kFaceNextX = kLookLeft + 240 + 15;
constexpr int kFaceNextY = kLookTop + 104 + 13;
constexpr int kFaceTextLeft = kLookLeft + 140;
constexpr int kFaceTextTop = kLookTop + 106;
constexpr int SwatchX(int index)
{
    return kLookLeft + 110 + 28 * (index - 1) + 13;
}
constexpr int kSkinY = kLookTop + 170 + 13;
constexpr int kHairColorY = kLookTop + 202 + 13;
constexpr int kTurnAroundX = kLookLeft + 20 + 60;
constexpr int kTurnAroundY = kLookTop + 274 + 14;
constexpr int kCloseUpX = kLookLeft + 150 + 60;
constexpr int kCloseUpY = kLookTop + 240 + 14;
/// The head's slider, the first of the figure's.
constexpr int kHeadSliderRight = kLookLeft + 100 + 116;
constexpr int kHeadSliderY = kLookTop + 336 + 7;
constexpr int kKeptRowX = 24 + 20 + 125;
constexpr int kKeptRowY = 416 + 34 + 16;
constexpr int kCreateNameX = 24 + 20 + 125;
constexpr int kCreateNameY = 40 + 72 + 13;

// Where both screens show the figure.
constexpr int kFigureLeft = 400;
constexpr int kFigureTop = 120;
constexpr int kFigureRight = 630;
constexpr int kFigureBottom = 560;

// The account's characters as the sample's choices give them, by their keys in list order: the choices are made afresh
// at each start under keys far above those of the characters that the installation keeps.
constexpr std::int32_t kAldric = 90101;
constexpr std::int32_t kBrenna = 90102;
constexpr std::int32_t kCorin = 90103;
constexpr std::int32_t kDagny = 90104;
constexpr std::int32_t kEdda = 90105;
// Edda's row once a character has been made: the new one's key, from the installation's own, comes before the choices.
constexpr int kEddaRow = 6;

// The fields of the character record that the server gets, after the packet's id and the count.
constexpr std::size_t kCreatedRecord = 8;
constexpr std::size_t kRecordName = 4;
constexpr std::size_t kRecordScales = 96;
constexpr std::size_t kRecordHairColor = 112;
constexpr std::size_t kRecordSkinColor = 116;
constexpr std::size_t kRecordFace = 120;

/// The dialog's line of text, which its font string centres 24 below its top.
constexpr int kDialogTextLeft = 512 - 180;
constexpr int kDialogTextTop = 384 - 40 - 65 + 24 - 3;
constexpr int kDialogTextRight = 512 + 180;
constexpr int kDialogTextBottom = kDialogTextTop + 14 + 6;
constexpr int kDialogFontHeight = 14;

/// The dialog and the rename box lie in the middle, over the scene, and are as large.
bool DialogOnScreen(const ScreenDump& screen)
{
    return CountIn(screen, 312, 284, 712, 404, kPanelColor, 6) > 30000;
}

int ChangedIn(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2)
            if (!Near(before.At(kLeft + x, kTop + y), after.At(kLeft + x, kTop + y), 24))
                ++changed;
    return changed;
}

template <typename T>
T At(const ByteBuffer& bytes, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

class CharacterScreens : public PlayThrough {
protected:
    /// The packets of an id that the server got, in order.
    std::vector<ByteBuffer> PacketsOf(int packetId)
    {
        const std::lock_guard lock(serverLock);
        std::vector<ByteBuffer> found;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == packetId)
                found.push_back(packet.bytes);
        return found;
    }

    std::string NameOf(std::int32_t key)
    {
        const std::lock_guard lock(serverLock);
        for (const auto& character : zone->Characters())
            if (character.key == key)
                return std::string(reinterpret_cast<const char*>(character.record.data()) + kRecordName);
        return {};
    }

    /// Chooses a row of the list and presses a button until the zone hears the packet that it sends: a busy machine
    /// may lose the click on the row, and a press before the row is chosen sends nothing or the wrong one.
    [[nodiscard]] bool ChooseAndPress(int row, int x, int y, int packetId)
    {
        constexpr std::uint32_t kTryMs = 5000;
        const std::size_t before = CountOf(packetId);
        for (int attempt = 0; attempt < 6 && platform::IsProcessRunning(*process); ++attempt) {
            ClickAt(kListCentreX, RowY(row));
            platform::SleepMs(500);
            Press(x, y);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < kTryMs) {
                if (CountOf(packetId) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        return false;
    }

    /// Selects a row of the list and presses Enter World until the zone hears a selection.
    [[nodiscard]] bool EnterWith(int row) { return ChooseAndPress(row, kEnterWorldX, kEnterWorldY, 215); }

    /// The login screens' dialog shows over the scene, and Enter or Escape closes it.
    [[nodiscard]] bool DialogShown()
    {
        const auto screen = WaitForScreen("dialog", DialogOnScreen);
        return screen.has_value() && DialogOnScreen(*screen);
    }

    /// The screen once the figure's part of it stays the same for a moment: the camera has come to rest.
    [[nodiscard]] std::optional<ScreenDump> StillFigure(const char* name)
    {
        std::optional<ScreenDump> before = Screen(name);
        const std::uint32_t begun = platform::TickMs();
        while (before && platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            platform::SleepMs(700);
            std::optional<ScreenDump> now = Screen(name);
            if (!now)
                return now;
            if (ChangedIn(*before, *now, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) < 200)
                return now;
            before = std::move(now);
        }
        return before;
    }

    [[nodiscard]] bool DialogGone()
    {
        const auto gone = [](const ScreenDump& screen) { return !DialogOnScreen(screen); };
        const auto screen = WaitForScreen("no-dialog", gone);
        return screen.has_value() && gone(*screen);
    }
};

TEST_F(CharacterScreens, TheCharacterScreensChoices)
{
    sample::ZoneOptions options;
    options.loginChoices = true;
    ASSERT_NO_FATAL_FAILURE(Launch(options));
    ASSERT_TRUE(display.Type("sample"));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_TRUE(display.Type("pw"));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();

    // Brenna waits to be deleted, her row in red: Recover keeps her, and the red goes.
    const auto deleting = [](const ScreenDump& screen) {
        return CountIn(screen, kListCentreX - 130, RowY(2) - 20, kListCentreX + 130, RowY(2) + 20, kDeletedColor, 40) >
               20;
    };
    const auto listed = WaitForScreen("listed", deleting);
    ASSERT_TRUE(listed.has_value() && deleting(*listed)) << "Brenna's deletion in red\n" << Log();
    ASSERT_TRUE(ChooseAndPress(2, kRecoverX, kChoiceRowY, 225));
    const auto recover = PacketsOf(225);
    EXPECT_EQ(At<std::int32_t>(recover.front(), 4), kBrenna);
    const auto kept = WaitForScreen("recovered", [&deleting](const ScreenDump& screen) { return !deleting(screen); });
    EXPECT_TRUE(kept.has_value() && !deleting(*kept)) << "Brenna is no longer being deleted";

    // Turn around shows the figure's other side.
    ClickAt(kListCentreX, RowY(1));
    platform::SleepMs(1000);
    const auto front = Screen("front");
    ASSERT_TRUE(front);
    const auto turned = ClickUntilShown(kTurnX, kChoiceRowY, "turned", [&front](const ScreenDump& screen) {
        return ChangedIn(*front, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) > 300;
    });
    EXPECT_TRUE(turned) << "the figure turned round";

    // Closer glides the camera towards the figure, which grows; Reset puts the camera back where it stood at once.
    // The camera may still be settling after the flight to the character, so each view is taken once it is still.
    if (turned) {
        const auto still = StillFigure("still");
        ASSERT_TRUE(still);
        const auto closer = ClickUntilShown(kCloserX, kCameraRowY, "closer", [&still](const ScreenDump& screen) {
            return ChangedIn(*still, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) > 1500;
        });
        ASSERT_TRUE(closer) << "the camera came closer";
        const auto zoomed = StillFigure("zoomed");
        ASSERT_TRUE(zoomed);
        const int moved = ChangedIn(*still, *zoomed, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom);
        KeepPicture("zoomed");
        const auto reset = ClickUntilShown(kResetViewX, kCameraRowY, "reset-view", [&](const ScreenDump& screen) {
            return ChangedIn(*still, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) < moved / 4;
        });
        EXPECT_TRUE(reset) << "Reset put the camera back";
        KeepPicture("view-reset");

        // Farther takes the camera back from the figure, which shrinks: away from the closer view, not towards it.
        const auto back = StillFigure("back");
        ASSERT_TRUE(back);
        const auto farther = ClickUntilShown(kFartherX, kCameraRowY, "farther", [&back](const ScreenDump& screen) {
            return ChangedIn(*back, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) > 1500;
        });
        ASSERT_TRUE(farther) << "the camera went farther";
        const auto away = StillFigure("away");
        ASSERT_TRUE(away);
        KeepPicture("farther");
        EXPECT_GT(ChangedIn(*zoomed, *away, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom),
                  ChangedIn(*zoomed, *back, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom))
            << "farther from the closer view than the usual one is";
        ASSERT_TRUE(ClickUntilShown(kResetViewX, kCameraRowY, "reset-again", [&back](const ScreenDump& screen) {
            return ChangedIn(*back, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) < 1500;
        }));
    }

    // The third parallel zone is full: the zone button goes to it twice, Enter World asks for it, and the realm says
    // so.
    ClickAt(kZoneButtonX, kZoneButtonY);
    ClickAt(kZoneButtonX, kZoneButtonY);
    ASSERT_TRUE(EnterWith(1));
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 4), kAldric);
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 8), 2) << "the third zone, counted from 0";
    ASSERT_TRUE(DialogShown()) << "the full zone's refusal";
    KeepPicture("zone-full");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(DialogGone());

    // Dagny is locked: the dialog says for how many more minutes, its line read against the other numbers that it
    // might show, the nearest in shape among them.
    ASSERT_TRUE(EnterWith(4));
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 4), kDagny);
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 8), 0) << "the refusal chose the first zone, which is light";
    ASSERT_TRUE(DialogShown()) << "the lock";
    KeepPicture("locked");
    const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kDialogFontHeight, kLeft, kTop);
    ASSERT_TRUE(text.Ok());
    std::vector<std::string> lines;
    // The number alone between its blanks: a longer piece of the line would weigh its letters more than its digits.
    for (const int minutes : {sample::kLockedMinutes, 3, 20, 31, 36, 38, 39, 80, 300})
        lines.push_back(" " + std::to_string(minutes) + " ");
    const auto readLock = [&](const ScreenDump& screen) {
        return text.Read(screen, kDialogTextLeft, kDialogTextTop, kDialogTextRight, kDialogTextBottom, kTextColor,
                         lines);
    };
    const auto minutes =
        WaitForScreen("locked-minutes", [&](const ScreenDump& screen) { return readLock(screen).ReadsFirst(); });
    ASSERT_TRUE(minutes.Shown());
    EXPECT_TRUE(readLock(*minutes).ReadsFirst()) << readLock(*minutes).Describe(lines);
    std::fprintf(stderr, "[play] the lock's line:%s\n", readLock(*minutes).Describe(lines).c_str());
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(DialogGone());

    // Corin must take a new name: the rename box opens; a name that another character has is refused, a free one
    // taken, and the list shows it.
    ASSERT_TRUE(EnterWith(3));
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 4), kCorin);
    // The rename box's name field, which the dialog covers while it shows.
    const auto renameShown = [](const ScreenDump& screen) {
        return CountIn(screen, kRenameNameX - 120, kRenameNameY - 10, kRenameNameX + 120, kRenameNameY + 10,
                       sample::interface::ui_colors::kField & 0xFFFFFF, 6) > 2000;
    };
    const auto renaming = WaitForScreen("renaming", renameShown);
    ASSERT_TRUE(renaming.has_value() && renameShown(*renaming)) << "the rename box";
    KeepPicture("rename");
    TypeInto(kRenameNameX, kRenameNameY, "Aldric");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(Received(240));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(PacketsOf(240).back().data()) + 8), "Aldric");
    const auto refused =
        WaitForScreen("name-taken", [&renameShown](const ScreenDump& screen) { return !renameShown(screen); });
    ASSERT_TRUE(refused.has_value() && !renameShown(*refused)) << "the taken name's refusal over the rename box";
    ASSERT_TRUE(display.Key("Return"));
    const auto again = WaitForScreen("rename-again", renameShown);
    ASSERT_TRUE(again.has_value() && renameShown(*again)) << "the rename box again";
    ClickAt(kRenameNameX, kRenameNameY);
    ASSERT_TRUE(display.Key("End"));
    for (int letter = 0; letter < 6; ++letter)
        ASSERT_TRUE(display.Key("BackSpace"));
    ASSERT_TRUE(display.Type("Corwin"));
    const auto renames = CountOf(240);
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([this, renames](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(240)) > renames;
    }));
    EXPECT_EQ(At<std::int32_t>(PacketsOf(240).back(), 4), kCorin);
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript& zone) {
        return std::ranges::any_of(zone.Characters(), [](const auto& character) {
            return character.key == kCorin &&
                   std::string(reinterpret_cast<const char*>(character.record.data()) + kRecordName) == "Corwin";
        });
    })) << "the realm keeps the new name: asked for \""
        << reinterpret_cast<const char*>(PacketsOf(240).back().data()) + 8 << "\" in " << CountOf(240);
    const auto renamed = WaitForScreen("renamed", [](const ScreenDump& screen) { return !DialogOnScreen(screen); });
    EXPECT_TRUE(renamed.has_value() && !DialogOnScreen(*renamed)) << "the rename box closes";

    // A new character: the second face, the third skin, the second hair colour, a larger head, turned round and
    // seen close up, and the name that the realm keeps for the account.
    Press(kNewCharacterX, kNewCharacterY);
    const auto looks = [](const ScreenDump& screen) {
        return CountIn(screen, kLookLeft, kLookTop, kLookLeft + 290, kLookTop + 590, kPanelColor, 6) > 100000;
    };
    const auto creating = WaitForScreen("creating", looks);
    ASSERT_TRUE(creating.has_value() && looks(*creating)) << "the look panel";
    platform::SleepMs(1000);
    const auto faceBefore = Screen("face-before");
    ASSERT_TRUE(faceBefore);
    const auto faceText = [&faceBefore](const ScreenDump& screen) {
        return ChangedIn(*faceBefore, screen, kFaceTextLeft, kFaceTextTop, kFaceTextLeft + 100, kFaceTextTop + 18);
    };
    const auto stepped = ClickUntilShown(kFaceNextX, kFaceNextY, "face-next",
                                         [&faceText](const ScreenDump& screen) { return faceText(screen) > 3; });
    ASSERT_TRUE(stepped) << "the face's number changes";
    // A chosen colour's swatch is framed.
    const auto framed = [](int x, int y) {
        return [x, y](const ScreenDump& screen) {
            return CountIn(screen, x - 13, y - 13, x + 13, y + 13, sample::interface::ui_colors::kEdge & 0xFFFFFF, 20) >
                   150;
        };
    };
    ASSERT_TRUE(ClickUntilShown(SwatchX(3), kSkinY, "skin", framed(SwatchX(3), kSkinY))) << "the third skin";
    ASSERT_TRUE(ClickUntilShown(SwatchX(2), kHairColorY, "hair-colour", framed(SwatchX(2), kHairColorY)))
        << "the second hair colour";
    ClickAt(kHeadSliderRight, kHeadSliderY);
    platform::SleepMs(500);
    const auto beforeTurn = Screen("before-turn");
    ASSERT_TRUE(beforeTurn);
    EXPECT_TRUE(ClickUntilShown(kTurnAroundX, kTurnAroundY, "turned-round", [&beforeTurn](const ScreenDump& screen) {
        return ChangedIn(*beforeTurn, screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom) > 300;
    })) << "the new figure turned round";
    const auto whole = Screen("whole");
    ASSERT_TRUE(whole);
    EXPECT_TRUE(ClickUntilShown(kCloseUpX, kCloseUpY, "close-up", [&whole](const ScreenDump& screen) {
        return ChangedIn(*whole, screen, 330, 100, 700, 600) > 5000;
    })) << "the camera comes close to the face";
    KeepPicture("create-look");
    ClickAt(kCloseUpX, kCloseUpY);

    const auto named = [](const ScreenDump& screen) {
        return TextAround(screen, kCreateNameX, kCreateNameY, 120, 9) > 20;
    };
    ASSERT_TRUE(ClickUntilShown(kKeptRowX, kKeptRowY, "kept-name", named)) << "the kept name in the name box";
    ClickAt(kCreateNameX, kCreateNameY);
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(Received(207)) << Log();
    const ByteBuffer created = PacketsOf(207).back();
    const auto record = [&created](std::size_t offset) { return kCreatedRecord + offset; };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(created.data()) + record(kRecordName)), "Rowan")
        << "the kept name, taken with a click";
    EXPECT_EQ(At<std::uint32_t>(created, record(kRecordSkinColor)), 0xFFA87048u) << "the third skin";
    EXPECT_EQ(At<std::uint32_t>(created, record(kRecordHairColor)), 0xFFE0C880u) << "the second hair colour";
    EXPECT_GT(created[record(kRecordScales)], 110) << "a larger head";
    EXPECT_EQ(created[record(kRecordScales) + 1], 100) << "the rest of the figure as it was";
    const auto face = At<std::int32_t>(created, record(kRecordFace));
    EXPECT_TRUE(face == sample::id::kCalmFace || face == sample::id::kKeenFace) << face;
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zone) { return zone.Characters().size() == 6; }));

    // Edda's zone is closed: Escape stays on the screen and the next Enter World asks as before; Enter in the dialog
    // takes her to the starting place.
    ASSERT_TRUE(EnterWith(kEddaRow));
    EXPECT_EQ(At<std::int32_t>(PacketsOf(215).back(), 4), kEdda);
    ASSERT_TRUE(DialogShown()) << "the closed zone";
    KeepPicture("zone-closed");
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(DialogGone());
    const auto asked = CountOf(215);
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, asked)) << "asked again as at first";
    EXPECT_EQ(CountOf(244), 0u);
    ASSERT_TRUE(DialogShown());
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(Received(244)) << "asked for the starting place";
    EXPECT_EQ(At<std::int32_t>(PacketsOf(244).back(), 4), kEdda);
    ASSERT_TRUE(Received(45)) << "Edda arrives in the world\n" << Log();
    EXPECT_EQ(NameOf(kCorin), "Corwin");
}

} // namespace
