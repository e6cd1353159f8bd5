#pragma once

#include "game/interface/InterfaceBase.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LoginBonusEntry;

/// The rewards that a player claims by logging in, one page per day from today (page 0). Pages come from the login
/// module on request; the window counts down the entries that wait, tells the script every frame which of its
/// buttons to show, sends the claims and reports the server's answers. Main thread only.
class CLoginBonusFrame : public CInterfaceBase {
public:
    /// One reward of an entry: an item (type 1) or a magic (type 2).
    struct Reward {
        static constexpr std::int32_t kItem = 1;
        static constexpr std::int32_t kMagic = 2;
        std::int32_t type = 0;
        std::int32_t id = 0;         ///< object or magic id
        std::int32_t count = 0;      ///< the item's count, or the magic's level
        std::int32_t effectTime = 0; ///< magic only
        std::int32_t extra = 0;
    };
    static_assert(sizeof(Reward) == 20);

    /// When a waiting entry becomes claimable.
    struct Timer {
        static constexpr std::int32_t kSeconds = 1;
        static constexpr std::int32_t kDays = 2;
        std::int32_t kind = 0;
        std::int32_t reserved = 0;
        std::int32_t time = 0; ///< the whole wait, in seconds (kind 1)
        std::int32_t reserved2[2] = {};
        std::int32_t amount = 0; ///< seconds (kind 1) or days (kind 2) still to wait
    };
    static_assert(sizeof(Timer) == 24);

    enum class Status : std::int32_t { Claimable = 0, Waiting = 1, Claimed = 2 };

    struct Entry {
        std::int32_t id = 0;
        std::int32_t values[3] = {}; ///< as received
        std::vector<Reward> rewards;
        std::int32_t money = 0; ///< a further reward of this many of the money object, when above 0
        Status status = Status::Claimable;
        std::int32_t duration = 0; ///< the whole wait in seconds; 0 for none
        /// When the wait ends. On the clock rather than counted down frame by frame, so that it neither drifts with
        /// the frame rate nor stands still while a loading screen runs.
        std::chrono::nanoseconds deadline{};
    };

    struct Page {
        std::int32_t dates[3] = {};
        std::vector<Entry> entries;
        std::string description; ///< UTF-8
    };

    /// The object that an entry's money is given as.
    static constexpr std::int32_t kMoneyObject = 200000;

    explicit CLoginBonusFrame(InterfaceManager* manager);
    ~CLoginBonusFrame() override;

    /// Null while there is none.
    static CLoginBonusFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// A page that the server sent: made or replaced, and "UPDATE_LOGIN_BONUS_FRAME".
    virtual void SetPage(std::span<const LoginBonusEntry> entries, const std::int32_t (&dates)[3], std::int32_t number,
                         std::u16string_view description);
    /// The server's answer to a claim of page 0's entry `id`; "UPDATE_LOGIN_BONUS_FRAME" whatever it is.
    virtual void OnRequestResult(std::int32_t id, std::int32_t result);
    virtual void SetPageRange(std::int32_t last, std::int32_t first);

    /// The page when it is held. Otherwise it is asked for once, held empty until it comes, and the answer is null.
    const Page* GetPage(std::int32_t number);
    /// What a script sees of the entry: the whole seconds left of its wait.
    static std::int32_t RemainingSeconds(const Entry& entry);

    /// Claims every claimable entry of page 0.
    void RequestAll();
    void PreviousPage();
    void NextPage();
    void ClearPages();
    void SetFrameVisible(bool visible) { m_frameVisible = visible; }

    std::int32_t GetCurrentPage() const { return m_currentPage; }
    std::int32_t GetFirstPage() const { return m_firstPage; }
    std::int32_t GetLastPage() const { return m_lastPage; }

private:
    /// Entries whose wait has ended become claimable.
    void EndWaits();
    void RaiseButtonEvents(bool requestWanted, bool flashWanted) const;

    std::int32_t m_currentPage = 0;
    std::map<std::int32_t, Page> m_pages;
    bool m_frameVisible = false;
    std::int32_t m_lastPage = INT32_MIN;
    std::int32_t m_firstPage = INT32_MAX;
};
