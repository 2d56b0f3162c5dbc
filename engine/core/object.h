#pragma once
// Base of everything that lives in the object tree, and the weak reference to it.
//
// Objects are owned by the tree. Code that keeps an object between frames keeps
// a Ref, which reads as empty once the object has been destroyed; that is how
// "the instance was destroyed, so it is gone" is expressed without dangling.

#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    // False from the moment the object is destroyed, before its memory is freed.
    bool isAlive() const { return *alive_; }

protected:
    void markDestroyed() { *alive_ = false; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A non-owning reference that reads as null once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object)
            alive_ = static_cast<const Object*>(object)->alive_;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or null when there is none or it has been destroyed.
    T* get() const {
        auto alive = alive_.lock();
        return alive && *alive ? object_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    // Same object, whether alive or not; an empty Ref equals a destroyed one.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* object_ = nullptr;
    std::weak_ptr<bool> alive_;
};

}  // namespace engine
