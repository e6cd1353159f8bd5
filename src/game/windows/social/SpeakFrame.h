#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;
class CUiFrame;
class CUiFontString;

/// Speech bubbles: what an NPC or a player near by says, shown for a while over the speaker's head. A speaker has at
/// most one bubble, which the next thing it says replaces. The bubbles are the world interface's frames
/// "SpeechBubble1" to "SpeechBubble10", each with its text "SpeechBubble<n>Text"; every frame the bubbles of the
/// speakers in view get them. One instance. Main thread only.
class CSpeakFrame : public CInterfaceBase {
public:
    static constexpr std::size_t kFrameCount = 10;
    /// More than the frames, so that speakers who come back into view still have theirs; the oldest goes first.
    static constexpr std::size_t kMaxBubbles = 64;
    /// How far above the speaker's name point the bubble's lower edge stands, in interface units.
    static constexpr float kRaise = 22.0f;
    /// The room between the bubble and the top of the speaker's plate, its name lines, below it.
    static constexpr float kPlateGap = 4.0f;

    struct Bubble {
        std::int32_t gItemId = 0;
        std::string text;
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
        double endsAt = 0.0;     ///< on the game clock
        std::int32_t frame = -1; ///< 0 to kFrameCount - 1 while it is shown
    };

    explicit CSpeakFrame(InterfaceManager* manager);
    ~CSpeakFrame() override;

    /// Null while there is none.
    static CSpeakFrame* GetInstance();

    void Render() override;
    void LoadLocalSettings() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

    /// A bubble with the text over the sprite of that id, a leading "[$MUTE]" left out. Nothing without the sprite,
    /// without a text, or with one that is empty once the mark is left out.
    void AddBubble(std::int32_t gItemId, const char* text, float red, float green, float blue);
    /// Null when the speaker has none.
    const Bubble* FindBubble(std::int32_t gItemId) const;
    std::size_t GetBubbleCount() const { return m_bubbles.size(); }
    void Clear();
    /// How long a bubble stays: four seconds and a little more for each letter, at most twelve.
    static double BubbleSeconds(std::string_view text);

private:
    struct Slot {
        UiWeak<CUiFrame> frame;
        UiWeak<CUiFontString> text;
    };

    void BindFrames();
    void HideFrame(Bubble& bubble);
    /// Where the speaker's bubble goes; false when the speaker is not to be seen.
    bool Place(CRoleSprite& sprite, std::int32_t gItemId, float& x, float& y) const;

    std::vector<Bubble> m_bubbles;
    std::array<Slot, kFrameCount> m_slots{};
    UiWeak<CUiFrame> m_parent;
};
