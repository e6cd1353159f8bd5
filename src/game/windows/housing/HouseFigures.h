#pragma once

#include "game/packets/housing/HousesPackets.h"
#include "game/sprites/SpriteSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

class CRoleSprite;
class CSkCamera;

/// The figures that stand for a house's placed pieces in the world: one role sprite for each piece, showing its
/// object record's model where and as its layout puts it, and for a flower pot a second one, its plant, standing on
/// the pot's top point. The house windows say which pieces stand; the figures follow. Main thread only.
class HouseFigures {
public:
    /// Sprite actions of furniture that opens and closes.
    static constexpr std::int32_t kOpenAction = 145;
    static constexpr std::int32_t kCloseAction = 147;
    /// The point of a pot's model that its plant stands on.
    static constexpr const char* kPlantPoint = "p_top";

    struct Piece {
        /// The piece's key in its window, which its figure carries as its id.
        std::int32_t key = 0;
        /// The record whose model shows.
        std::int32_t objectId = 0;
        HouseItemLayout layout{};
        /// The record of the plant in a pot; 0 for none.
        std::int32_t plantObjectId = 0;
        /// Shown over the figure; empty for none.
        std::string name;
    };

    HouseFigures() = default;
    HouseFigures(const HouseFigures&) = delete;
    HouseFigures& operator=(const HouseFigures&) = delete;
    ~HouseFigures();

    /// Makes, moves, turns and removes figures so that exactly these pieces stand. A piece whose record has no
    /// model has no figure.
    void Update(std::span<const Piece> pieces);
    /// Takes every figure out of the world.
    void Clear();

    /// Null when the piece has no figure, or its figure went with the world.
    CRoleSprite* Find(std::int32_t key) const;
    CRoleSprite* FindPlant(std::int32_t key) const;
    /// The figures that still stand.
    std::size_t Count() const;
    /// The key of the nearest figure that the ray through a pixel of the view meets, tested as the world's picking
    /// tests sprites: against their models first, then against their bounds; nothing when the pixel shows none. A
    /// plant growing in a pot gives the pot's key.
    std::optional<std::int32_t> Pick(const CSkCamera& camera, int viewWidth, int viewHeight, int x, int y) const;

private:
    struct Figure {
        SpriteHandle sprite;
        SpriteHandle plant;
        std::int32_t objectId = 0;
        std::int32_t plantObjectId = 0;
        bool open = false;
    };

    static void Remove(Figure& figure);
    /// False when the piece cannot be shown.
    static bool Make(const Piece& piece, Figure& figure);
    static void Place(const Piece& piece, Figure& figure);
    static void UpdatePlant(const Piece& piece, Figure& figure);

    std::map<std::int32_t, Figure> m_figures;
};
