#pragma once

#include "engine/math/Vector3.h"
#include "game/interface/InterfaceBase.h"
#include "game/sprites/CombatTextEntry.h"
#include "ui/widgets/Layout.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class CSkFontType;
class CUiFontString;

/// Numbers and words that float up from, or bounce off, the units that a hit, a heal or a change concerns. Entries
/// wait per target so that hits on one unit come one after another; each becomes labels that live 1.75 seconds. Main
/// thread only.
class CScrollCombatTextFrame : public CInterfaceBase {
public:
    static constexpr float kLabelLife = 1.75f;

    enum class Motion : std::uint8_t { Rise = 0, Bounce = 1 };

    /// An entry that waits for its turn.
    struct QueuedEntry {
        CombatTextEntry entry;
        float delay = 0.0f; ///< Seconds.
    };
    using Queue = std::list<QueuedEntry>;

    /// One floating text.
    struct Label {
        Motion motion = Motion::Rise;
        bool followsWorld = false;
        bool pop = false;
        bool distanceFade = false;
        CSkVector3 position; ///< A world point, or a screen point when it does not follow the world.
        CSkVector3 screen;   ///< Where the anchor was last seen on the screen.
        float horizontalSpeed = 0.0f;
        float verticalSpeed = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        std::unique_ptr<CUiFontString> text;
        float age = 0.0f;
        float red = 0.0f, green = 0.0f, blue = 0.0f;
    };

    explicit CScrollCombatTextFrame(InterfaceManager* manager);
    ~CScrollCombatTextFrame() override;

    /// Null while there is none.
    static CScrollCombatTextFrame* GetInstance();

    void Update(float seconds) override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

    virtual void DrawLabels(int value);
    /// Keeps a copy when it concerns the player, or every entry while all combat text is shown.
    virtual void AddCombatText(const CombatTextEntry& entry);
    virtual void UpdateQueues(float seconds);
    virtual void ReleaseQueue(Queue& queue, float seconds);
    virtual void UpdateLabels(float seconds);
    /// Drops a label whose fixed point lies behind the camera.
    virtual void AddLabel(const Label& record, std::string_view text, float red, float green, float blue);

    const std::list<Label>& GetLabels() const { return m_labels; }
    const std::map<std::int32_t, Queue>& GetQueues() const { return m_queues; }
    /// The height of a bouncing label above its anchor after `seconds`, in screen units (negative is up).
    static float BounceOffset(float seconds);

private:
    void ShowEntry(const CombatTextEntry& entry, int shownInCall);

    std::map<std::int32_t, Queue> m_queues;
    std::list<Label> m_labels;
    CSkFontType* m_font = nullptr;
    float m_queueTimer = 0.0f;
};
