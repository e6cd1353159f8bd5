#include "game/windows/housing/HouseFigures.h"

#include "engine/animation/EntityProbes.h"
#include "game/sprites/RoleSprite.h"

#include <cmath>
#include <set>

namespace {

constexpr float kUpEpsilon = 0.00001f;

CRoleSprite* Live(const SpriteHandle& handle)
{
    return static_cast<CRoleSprite*>(handle.Get());
}

/// A figure that only stands: it does not fall, walk the ground or take a target.
CRoleSprite* NewFigure(std::int32_t id, std::int32_t objectId)
{
    auto* sprite = new CRoleSprite(true);
    sprite->SetId(id);
    if (!sprite->SetObject(objectId, true)) {
        delete sprite;
        return nullptr;
    }
    sprite->SetGravity(false);
    sprite->SetAlignToTerrain(false);
    sprite->SetTargetable(false);
    sprite->SetNameTitleEnabled(false);
    return sprite;
}

CSkVector3 FacingOf(float radians)
{
    return {std::cos(radians), 0.0f, -std::sin(radians)};
}

} // namespace

HouseFigures::~HouseFigures()
{
    Clear();
}

void HouseFigures::Remove(Figure& figure)
{
    CRoleSprite* sprite = Live(figure.sprite);
    if (CRoleSprite* plant = Live(figure.plant)) {
        if (sprite)
            sprite->DetachChild(plant);
        delete plant;
    }
    delete sprite;
    figure.sprite.Reset();
    figure.plant.Reset();
}

void HouseFigures::Clear()
{
    for (auto& [key, figure] : m_figures)
        Remove(figure);
    m_figures.clear();
}

bool HouseFigures::Make(const Piece& piece, Figure& figure)
{
    CRoleSprite* sprite = NewFigure(piece.key, piece.objectId);
    if (!sprite)
        return false;
    figure = {};
    figure.sprite = sprite;
    figure.objectId = piece.objectId;
    if (!piece.name.empty()) {
        sprite->SetName(piece.name.c_str(), true);
        sprite->SetNameTitleEnabled(true);
        sprite->SetNameTitleVisible(true);
    }
    return true;
}

void HouseFigures::Place(const Piece& piece, Figure& figure)
{
    CRoleSprite* sprite = Live(figure.sprite);
    const HouseItemLayout& layout = piece.layout;
    const CSkVector3 up(layout.Up[0], layout.Up[1], layout.Up[2]);
    if (std::fabs(up.x) > kUpEpsilon || std::fabs(up.y) > kUpEpsilon || std::fabs(up.z) > kUpEpsilon) {
        sprite->SetUpVector(up.Normalized(), true);
        sprite->SetAlignToUpVector(true);
    } else {
        sprite->SetUpVector({0.0f, 1.0f, 0.0f}, true);
        sprite->SetAlignToUpVector(false);
    }
    sprite->SetPosition(CSkVector3(layout.Position[0], layout.Position[1], layout.Position[2]));
    sprite->SetFacing(FacingOf(layout.Angle), true, true);
    sprite->UpdateChildren();

    const bool open = (layout.Flags & HouseItemLayout::kOpen) != 0;
    if (open != figure.open)
        sprite->PlayAction(open ? kOpenAction : kCloseAction);
    figure.open = open;
}

void HouseFigures::UpdatePlant(const Piece& piece, Figure& figure)
{
    CRoleSprite* pot = Live(figure.sprite);
    CRoleSprite* plant = Live(figure.plant);
    if (plant && figure.plantObjectId == piece.plantObjectId)
        return;
    if (plant) {
        pot->DetachChild(plant);
        delete plant;
    }
    figure.plant.Reset();
    figure.plantObjectId = 0;
    if (piece.plantObjectId == 0)
        return;
    plant = NewFigure(piece.key, piece.plantObjectId);
    if (!plant)
        return;
    pot->AttachChild(plant, kPlantPoint, true, false);
    figure.plant = plant;
    figure.plantObjectId = piece.plantObjectId;
}

void HouseFigures::Update(std::span<const Piece> pieces)
{
    std::set<std::int32_t> standing;
    for (const Piece& piece : pieces) {
        Figure& figure = m_figures[piece.key];
        // A figure that went with the world, or that shows another record, is made afresh.
        if (!Live(figure.sprite) || figure.objectId != piece.objectId) {
            Remove(figure);
            if (!Make(piece, figure)) {
                m_figures.erase(piece.key);
                continue;
            }
        }
        Place(piece, figure);
        UpdatePlant(piece, figure);
        standing.insert(piece.key);
    }
    for (auto figure = m_figures.begin(); figure != m_figures.end();) {
        if (standing.contains(figure->first)) {
            ++figure;
            continue;
        }
        Remove(figure->second);
        figure = m_figures.erase(figure);
    }
}

CRoleSprite* HouseFigures::Find(std::int32_t key) const
{
    const auto figure = m_figures.find(key);
    return figure == m_figures.end() ? nullptr : Live(figure->second.sprite);
}

CRoleSprite* HouseFigures::FindPlant(std::int32_t key) const
{
    const auto figure = m_figures.find(key);
    return figure == m_figures.end() ? nullptr : Live(figure->second.plant);
}

std::size_t HouseFigures::Count() const
{
    std::size_t count = 0;
    for (const auto& [key, figure] : m_figures)
        if (Live(figure.sprite))
            ++count;
    return count;
}

std::optional<std::int32_t> HouseFigures::Pick(const CSkCamera& camera, int viewWidth, int viewHeight, int x,
                                               int y) const
{
    for (const bool coarse : {false, true}) {
        std::optional<std::int32_t> picked;
        float nearest = 0.0f;
        for (const auto& [key, figure] : m_figures) {
            // A plant belongs to its pot: a click on its leaves is a click on the pot. The pot's own model answers
            // for itself alone, so the plant is tested apart.
            for (const SpriteHandle* part : {&figure.sprite, &figure.plant}) {
                CRoleSprite* sprite = Live(*part);
                CSkEntity* entity = sprite != nullptr ? sprite->GetDisplayEntity() : nullptr;
                if (entity == nullptr)
                    continue;
                const auto hit = SkEntity_PickRay(*entity, camera, viewWidth, viewHeight, x, y, coarse);
                if (hit && (!picked || *hit < nearest)) {
                    picked = key;
                    nearest = *hit;
                }
            }
        }
        if (picked)
            return picked;
    }
    return std::nullopt;
}
