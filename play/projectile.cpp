// The boosters' effects. Sections: shared pieces, the explosion, the
// projectile, the bomb's tile.
#include "play/projectile.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/spark_emitter.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/streak_trail.h"
#include "engine/ui/ui_rect.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"
#include "model/picture_data.h"
#include "play/play_art.h"

namespace huebook {

using engine::Node;
using engine::gfx::Rgba8;
using engine::ui::SparkDesc;
using engine::ui::SparkEmitter;
using engine::ui::SpriteGraphic;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
// At a 1/60 second frame this adds up to 333 to a course vector 2000 long, so the heading turns by
// at most about 9.6 degrees in that frame. A smaller value widens the curve a detour takes before
// it points at the target.
constexpr float kSteering = 20000.0f;         // reference pixels per second squared
// Compared with the squared distance to save a square root: the detour begins beyond about 632
// reference pixels.
constexpr float kStraightCourse = 400000.0f;  // squared distance flown without a detour
// Must outlast the explosion's parts: the flash takes 0.4 seconds and the longest spark 0.7, so
// both are over before the node goes.
constexpr float kExplosionLifetime = 1.0f;

// Lengths below this count as zero, so a vector that vanishes stays put.
Vec2 normalised(Vec2 v) {
    const float length = v.length();
    return length < 0.00001f ? Vec2{} : v * (1.0f / length);
}

// One generator, seeded on the first call, serves every projectile. It is not locked, so calls
// must stay on one thread.
float uniform01() {
    static std::mt19937 source{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(source);
}

// Expects t from 0 to 1 and runs fast first, slow last: half the time gives 0.75 of the way. Past
// 1 the curve would turn back down, so callers clamp t.
float easeOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// Sets position and size alone; anchors and pivot keep the defaults of a new UiRect, so the
// centring rests on those.
UiRect& centred(Node& node, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    return rect;
}

// Raycasts are off so that an effect lying over the picture doesn't take the taps meant for what
// is under it.
SpriteGraphic& decor(Node& node, const engine::ui::SpriteFrame& frame, Rgba8 colour) {
    auto& graphic = node.addComponent<SpriteGraphic>(frame);
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

Rgba8 withAlpha(Rgba8 colour, std::uint8_t alpha) {
    return {colour.r, colour.g, colour.b, alpha};
}

// Removes its node a fixed time after it was made.
class EffectLifetime : public engine::Component {
public:
    explicit EffectLifetime(float seconds) : seconds_(seconds) {}

protected:
    // The wait starts on creation, not on the first frame as in BoosterBombTile.
    void onCreate() override { startRoutine(removeLater()); }

private:
    engine::Routine removeLater() {
        co_await engine::waitSeconds(seconds_);
        // Destroys the whole node, so this belongs on an effect's root rather than on one of its
        // parts.
        node().destroy();
    }
    float seconds_;
};

// Grows its element from one scale to another while its graphic fades out.
class Flash : public engine::Component {
public:
    // The seconds must be above zero, because the age is divided by them.
    Flash(float seconds, float fromScale, float toScale)
        : seconds_(seconds), from_(fromScale), to_(toScale) {}

protected:
    // The alpha is read here and not in the constructor, so a colour given after the component was
    // added still counts. Applying at once sets the starting scale without waiting for onFrame.
    void onFirstFrame() override {
        if (auto* graphic = node().getComponent<SpriteGraphic>())
            alpha_ = float(graphic->color().a);
        apply();
    }
    void onFrame() override {
        age_ += engine().clock().deltaTime();
        apply();
    }

private:
    void apply() {
        // The clamp holds the end state, full size and alpha 0, for as long as the node outlives
        // the flash.
        const float t = std::clamp(age_ / seconds_, 0.0f, 1.0f);
        if (auto* rect = node().getComponent<UiRect>())
            rect->setScale(from_ + (to_ - from_) * easeOut(t));
        // Alpha is worked out from the stored starting value, since scaling the current one would
        // compound from frame to frame. The rest of the colour is read back, so a tint set from
        // outside stays. Halfway through, 255 becomes 64, while the explosion's scale has gone
        // from 0.35 to 0.95.
        if (auto* graphic = node().getComponent<SpriteGraphic>())
            graphic->setColor(withAlpha(
                graphic->color(), std::uint8_t(std::lround(alpha_ * (1.0f - t) * (1.0f - t)))));
    }
    float seconds_, from_, to_;
    float age_ = 0.0f;
    float alpha_ = 255.0f;
};

// The emitter is returned without being started; the caller calls play().
SparkEmitter& sparks(Node& node, const SparkDesc& desc) {
    auto& emitter = node.addComponent<SparkEmitter>(desc, art::glow());
    emitter.setRaycastTarget(false);
    return emitter;
}

// Gives every spark and sprite from node down the colour, each keeping its alpha.
void colourBelow(Node& node, Rgba8 colour) {
    for (SparkEmitter* emitter : node.getComponents<SparkEmitter>()) {
        // The description is copied, changed and set back whole, so rate, speed and the other
        // settings survive the recolouring.
        SparkDesc desc = emitter->desc();
        desc.startColor = withAlpha(colour, desc.startColor.a);
        desc.endColor = withAlpha(colour, desc.endColor.a);
        emitter->setDesc(desc);
    }
    for (SpriteGraphic* sprite : node.getComponents<SpriteGraphic>())
        sprite->setColor(withAlpha(colour, sprite->color().a));
    for (std::size_t i = 0; i < node.childCount(); ++i)
        colourBelow(node.child(i), colour);
}

}  // namespace

// --- The explosion ------------------------------------------------------------------

void buildProjectileExplosion(Node& node) {
    Node& flash = node.createChild("Flash");
    centred(flash, {0, 0}, {200, 200});
    decor(flash, play_art::burst(), theme::kSurface);
    // On a 200 pixel sprite this grows the flash from 70 to 230 pixels.
    flash.addComponent<Flash>(0.4f, 0.35f, 1.15f);
    Node& burst = node.createChild("Sparks");
    centred(burst, {0, 0}, {8, 8});
    // With a rate of 0 the sparks come from the single burst of 26 at the start, and gravity then
    // pulls them down.
    sparks(burst, {.rate = 0.0f,
                   .bursts = {{.at = 0.0f, .count = 26}},
                   .lifetime = {0.35f, 0.7f},
                   .speed = {180.0f, 520.0f},
                   .spread = 360.0f,
                   .emitRadius = 10.0f,
                   .gravity = {0.0f, -700.0f},
                   .startSize = 26.0f,
                   .endSize = 4.0f,
                   .seed = 11})
        .play();
}

// --- The projectile -------------------------------------------------------------------

GameCore::Event<Region&> Projectile::OnLanded;

Projectile& Projectile::create(Node& effectLayer, Vec2 start) {
    Node& node = effectLayer.createChild("Projectile");
    auto& rect = node.addComponent<UiRect>();
    rect.setSizeDelta({40, 40});
    // Initialize and onFrame read and write this same local position, so start and target must
    // share the layer's space.
    rect.setLocalPosition(start);

    // Drawn first, so the trail and sparks stay behind the head.
    Node& trailNode = node.createChild("Trail");
    centred(trailNode, {0, 0}, {0, 0});
    auto& trail = trailNode.addComponent<engine::ui::StreakTrail>(
        engine::ui::StreakDesc{.window = 0.12f, .startWidth = 24.0f, .endWidth = 0.0f});
    trail.setRaycastTarget(false);
    Node& sparkNode = node.createChild("Sparks");
    centred(sparkNode, {0, 0}, {8, 8});
    // The random seed lets projectiles of one volley differ in their sparks.
    auto& emitter = sparks(sparkNode, {.rate = 70.0f,
                                       .lifetime = {0.25f, 0.45f},
                                       .speed = {30.0f, 90.0f},
                                       .spread = 360.0f,
                                       .emitRadius = 8.0f,
                                       .startSize = 18.0f,
                                       .endSize = 2.0f,
                                       .space = engine::ui::SparkSpace::Canvas,
                                       .seed = static_cast<std::uint32_t>(uniform01() * 1e6f)});
    emitter.play();
    // InitializeColor finds this node by its name, so the two must change together.
    Node& glow = node.createChild("Glow");
    centred(glow, {0, 0}, {84, 84});
    decor(glow, art::glow(), theme::kSurface);
    Node& headNode = node.createChild("Head");
    centred(headNode, {0, 0}, {34, 34});
    auto& head = decor(headNode, art::disc(), theme::kSurface);
    // The core isn't among the parts InitializeColor recolours, so it keeps the surface colour
    // inside the tinted head.
    Node& core = headNode.createChild("Core");
    centred(core, {0, 0}, {22, 22});
    decor(core, art::glow(), theme::kSurface);

    auto& projectile = node.addComponent<Projectile>();
    // These are plain pointers to components on the projectile's own child nodes; removing one of
    // those children means clearing its pointer too.
    projectile.particles = {&emitter};
    projectile.trail = &trail;
    projectile.head = &head;
    return projectile;
}

UiRect* Projectile::rect() const {
    return node().getComponent<UiRect>();
}

void Projectile::Initialize(Region& region, Vec2 target, Color32 color) {
    // Checked before anything is stored, so on failure isFlying() stays false and onFrame does
    // nothing.
    UiRect* placed = rect();
    if (!placed) {
        engine::log::error("[Projectile] Initialize on a node without a rectangle");
        return;
    }
    _region = &region;
    _target = target;
    // The given alpha is dropped: the projectile flies opaque, and its parts set their own alpha.
    _color = {color.r, color.g, color.b, 255};
    const Vec2 d = target - placed->localPosition();
    float angle = std::atan2(d.y, d.x);
    // A far target gets a detour, so a volley fans out instead of flying in one line.
    if (d.x * d.x + d.y * d.y > kStraightCourse)
        angle += (uniform01() - 0.5f) * -kPi;
    _velocity = Vec2{std::cos(angle), std::sin(angle)} * _speed;
    InitializeColor();
    // Drops points recorded before this flight, which would otherwise join the new streak.
    if (trail)
        trail->clear();
}

void Projectile::InitializeColor() {
    for (SparkEmitter* emitter : particles) {
        if (!emitter)
            continue;
        SparkDesc desc = emitter->desc();
        desc.startColor = withAlpha(_color, desc.startColor.a);
        desc.endColor = withAlpha(_color, desc.endColor.a);
        emitter->setDesc(desc);
    }
    if (trail) {
        engine::ui::StreakDesc desc = trail->desc();
        desc.startColor = withAlpha(_color, 255);
        // Initialize makes _color opaque, so the tail ends by narrowing to width 0 and not by
        // fading.
        desc.endColor = _color;
        trail->setDesc(desc);
    }
    if (head)
        head->setColor(_color);
    // The glow isn't kept as a member, so it is looked up by name; at alpha 190 it stays fainter
    // than the head.
    if (Node* glow = node().findChild("Glow"))
        if (auto* graphic = glow->getComponent<SpriteGraphic>())
            graphic->setColor(withAlpha(_color, 190));
}

void Projectile::onFrame() {
    UiRect* placed = rect();
    if (!_region || !placed)
        return;
    const float dt = engine().clock().deltaTime();
    Vec2 position = placed->localPosition();
    // Measured before the move, so the landing test below judges the position at the start of the
    // frame, and one more step, about 33 pixels at 60 frames a second, is flown after crossing the
    // target's height.
    const Vec2 d = _target - position;
    // The pull towards the target bends the course, then the result is scaled back to _speed, so
    // steering changes the direction and not the pace.
    _velocity = normalised(_velocity + normalised(d) * (kSteering * dt)) * _speed;
    position = position + _velocity * dt;
    placed->setLocalPosition(position);
    // Above the target's height: it has arrived (the steering keeps it on course).
    if (d.y < 0.0f)
        land();
}

void Projectile::land() {
    Region& region = *_region;
    // Cleared first, so isFlying() is false for the listeners and a further onFrame can't land
    // twice. The local reference keeps the region for the event.
    _region = nullptr;
    // The explosion hangs on the layer, because the projectile's own node is destroyed below and
    // would take it along.
    if (Node* layer = node().parent()) {
        Node& explosion = layer->createChild("Explosion");
        auto& at = explosion.addComponent<UiRect>();
        at.setSizeDelta({0, 0});
        // Placed on the target itself, as the projectile may be some pixels off when it lands.
        at.setLocalPosition(_target);
        if (explosionColor)
            engine().buildDeferred(explosion, explosionColor);
        // Comes after the builder, since it walks the children that the builder made, and before
        // Flash reads its starting alpha.
        colourBelow(explosion, _color);
        explosion.addComponent<EffectLifetime>(kExplosionLifetime);
    }
    node().destroy();
    // One static event serves all projectiles, so listeners tell landings apart by the region.
    OnLanded.invoke("Projectile", region);
}

// --- The bomb's tile ----------------------------------------------------------------------

BoosterBombTile& BoosterBombTile::create(Node& effectLayer, Vec2 at) {
    Node& node = effectLayer.createChild("BombTile");
    auto& rect = node.addComponent<UiRect>();
    rect.setSizeDelta({0, 0});
    rect.setLocalPosition(at);
    // One group fades ring, burst and sparks together, and lets input through to the picture
    // below.
    node.addComponent<engine::ui::OpacityGroup>(
        engine::ui::OpacityGroupDesc{.interactable = false, .blocksInput = false});
    // onFrame looks up "Ring" and "Burst" by name; a renamed node would simply stop growing.
    Node& ring = node.createChild("Ring");
    centred(ring, {0, 0}, {300, 300});
    decor(ring, art::ring(), theme::kWarning);
    Node& burst = node.createChild("Burst");
    centred(burst, {0, 0}, {300, 300});
    decor(burst, play_art::burst(), theme::kGold);
    Node& sparkNode = node.createChild("Sparks");
    centred(sparkNode, {0, 0}, {8, 8});
    // The longest spark lives 0.5 seconds, as long as the tile itself, so a longer lifetime here
    // would be cut off.
    sparks(sparkNode, {.rate = 0.0f,
                       .bursts = {{.at = 0.0f, .count = 36}},
                       .lifetime = {0.3f, 0.5f},
                       .speed = {260.0f, 640.0f},
                       .spread = 360.0f,
                       .emitRadius = 20.0f,
                       .startSize = 30.0f,
                       .endSize = 6.0f,
                       .startColor = theme::kGold,
                       .endColor = withAlpha(theme::kWarning, 0),
                       .seed = 5})
        .play();
    return node.addComponent<BoosterBombTile>();
}

void BoosterBombTile::onFirstFrame() {
    // Starts with the first frame, so the wait and the age counted in onFrame run over nearly the
    // same span.
    startRoutine(removeLater());
}

engine::Routine BoosterBombTile::removeLater() {
    co_await engine::waitSeconds(kLifetime);
    node().destroy();
}

void BoosterBombTile::onFrame() {
    age_ += engine().clock().deltaTime();
    // At 0.25 seconds t is 0.5: the burst is at scale 1.05, the ring at 1.25 and the alpha at
    // 0.75. At the end the ring reaches 1.6, or 480 pixels, and passes the burst at 1.3.
    const float t = std::clamp(age_ / kLifetime, 0.0f, 1.0f);
    if (Node* burst = node().findChild("Burst"))
        if (auto* rect = burst->getComponent<UiRect>())
            rect->setScale(0.3f + 1.0f * easeOut(t));
    if (Node* ring = node().findChild("Ring"))
        if (auto* rect = ring->getComponent<UiRect>())
            rect->setScale(0.2f + 1.4f * easeOut(t));
    // Squaring t keeps the tile well visible early on and drops it quickly near the end.
    if (auto* group = node().getComponent<engine::ui::OpacityGroup>())
        group->setAlpha(1.0f - t * t);
}

}  // namespace huebook
