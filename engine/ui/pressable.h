#pragma once
// Buttons and toggles: elements the player presses, with looks for normal,
// pressed and disabled.
//
// Pressable holds the shared behaviour: an interactable flag (also off under
// a non-interactable opacity group), the pressed state while a pointer that
// went down on it is held, and the look it gives its target graphic (the
// graphic on its own node unless set): a colour tint, or a sprite swap when
// the target is a SpriteGraphic. PushButton raises onClick on a click;
// ToggleSwitch flips isOn and shows its checkmark graphic when on. A toggle in
// a ToggleSwitchGroup turns the others off when it turns on.

#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_signal.h"

namespace engine::ui {

enum class PressLook { ColorTint, SpriteSwap, None };

struct PressableDesc {
    PressLook look = PressLook::ColorTint;
    gfx::Rgba8 normal{255, 255, 255, 255};
    gfx::Rgba8 pressed{200, 200, 200, 255};
    gfx::Rgba8 disabled{200, 200, 200, 128};
    // For SpriteSwap; an empty texture keeps the normal sprite.
    SpriteFrame pressedSprite{};
    SpriteFrame disabledSprite{};
};

enum class Notify { Yes, No };

class Pressable : public Component,
                  public PressReceiver,
                  public ReleaseReceiver,
                  public ClickReceiver {
public:
    explicit Pressable(const PressableDesc& desc = {}) : desc_(desc) {}

    bool isInteractable() const;
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool isPressed() const { return pressedBy_ != 0; }
    void setTargetGraphic(UiGraphic* graphic) { target_ = graphic; }
    void setDesc(const PressableDesc& desc);

    void onPointerPress(const PointerEvent& event) override;
    void onPointerRelease(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

protected:
    virtual void onPressed() = 0;
    void onCreate() override;
    void onLateFrame() override { applyLook(); }
    void onDisable() override;

private:
    enum class State { Normal, Pressed, Disabled };
    UiGraphic* target() const;
    void applyLook();

    PressableDesc desc_;
    Ref<UiGraphic> target_;
    SpriteFrame normalSprite_{};
    bool interactable_ = true;
    int pressedBy_ = 0;  // pointers holding it down
    std::optional<State> shown_;
};

class PushButton : public Pressable {
public:
    using Pressable::Pressable;
    UiSignal<> onClick;

protected:
    void onPressed() override { onClick.emit(); }
};

class ToggleSwitchGroup;

class ToggleSwitch : public Pressable {
public:
    using Pressable::Pressable;
    bool isOn() const { return on_; }
    // Notify::No sets it silently (restoring a saved setting).
    void setOn(bool on, Notify notify = Notify::Yes);
    // Shown when on, hidden when off.
    void setCheckmark(UiGraphic* graphic);
    void setGroup(ToggleSwitchGroup* group);
    UiSignal<bool> onValueChanged;

protected:
    void onPressed() override;
    void onDestroy() override { setGroup(nullptr); }

private:
    void showCheckmark();
    bool on_ = false;
    Ref<UiGraphic> checkmark_;
    Ref<ToggleSwitchGroup> group_;
};

// At most one toggle on among its members (exactly one unless allowNone).
class ToggleSwitchGroup : public Component {
public:
    bool allowsNone() const { return allowNone_; }
    void setAllowNone(bool allow) { allowNone_ = allow; }
    // Turns every member but keep off.
    void turnOthersOff(ToggleSwitch& keep);

private:
    friend class ToggleSwitch;
    bool allowNone_ = false;
    std::vector<Ref<ToggleSwitch>> members_;
};

}  // namespace engine::ui
