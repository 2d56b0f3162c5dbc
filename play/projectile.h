#pragma once
// The boosters' effects on the play screen's effect layer: the paint
// booster's projectile, which flies to a region and reports its landing, and
// the burst the bomb leaves where it was tapped.
//
// Positions are the effect layer's local coordinates (reference pixels, y
// up): the play screen gives a projectile's start and target, and the bomb's
// point, in the space of the one layer it puts them in (a UiRect-placed node
// stretched over the play screen's canvas does). The UI has no depth, so the
// game's three-float points are 2D here. Main thread only, with the GL
// context current (the effects are drawn shapes).

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/bitmap.h"
#include "engine/ui/ui_geometry.h"
#include "framework/callback.h"
#include "model/geometry.h"

namespace engine::ui {
class SparkEmitter;
class SpriteGraphic;
class StreakTrail;
class UiRect;
}  // namespace engine::ui

namespace huebook {

struct Region;

// Makes the explosion played where a projectile lands: a burst and sparks,
// white, which the projectile colours. The node it fills is at the target.
void buildProjectileExplosion(engine::Node& node);

class Projectile : public engine::Component {
public:
    // The explosion's builder; its sparks and burst get the projectile's colour.
    std::function<void(engine::Node&)> explosionColor = buildProjectileExplosion;
    // The projectile's sparks, its trail and its head, coloured by InitializeColor.
    std::vector<engine::ui::SparkEmitter*> particles;
    engine::ui::StreakTrail* trail = nullptr;
    engine::ui::SpriteGraphic* head = nullptr;

    engine::ui::Vec2 _target;
    engine::ui::Vec2 _velocity;
    float _speed = 2000.0f;  // reference pixels per second
    engine::gfx::Rgba8 _color{255, 255, 255, 255};
    Region* _region = nullptr;

    // Raised with the projectile's region as it lands (its node is then on its way out).
    static GameCore::Event<Region&> OnLanded;

    // A projectile at start on the effect layer (not yet flying: Initialize it).
    static Projectile& create(engine::Node& effectLayer, engine::ui::Vec2 start);

    // Sends it to target for region: straight at it when near, else up to 90
    // degrees off course either way (it curves back). The region must outlive
    // the flight: the play screen removes its effects when the picture changes.
    void Initialize(Region& region, engine::ui::Vec2 target, Color32 color);
    // Colours the sparks, the head and the trail (full alpha at the head) with _color.
    void InitializeColor();
    bool isFlying() const { return _region != nullptr; }

protected:
    // Steers towards the target, moves, and lands once above the target's height.
    void onFrame() override;

private:
    engine::ui::UiRect* rect() const;
    void land();
};

// The bomb's mark where it was tapped: a burst that grows and fades, with
// sparks, which removes itself 0.5 seconds after it starts.
class BoosterBombTile : public engine::Component {
public:
    static constexpr float kLifetime = 0.5f;

    // A tile at the point on the effect layer.
    static BoosterBombTile& create(engine::Node& effectLayer, engine::ui::Vec2 at);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Routine removeLater();
    float age_ = 0.0f;
};

}  // namespace huebook
