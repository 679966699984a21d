// Intrusive reference counting shared by every engine object.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// A new Ref starts with a count of one, owned by whoever called `new`. Static
// `create` factories hand that reference to the autorelease pool, so the object
// lives to the end of the frame unless somebody retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Passes one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned _referenceCount = 1;
};

// For `create` factories: hands `object` to the autorelease pool and gives it
// back with its own type.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Strong reference held by engine internals and by game code that needs to
// keep an object past the current frame.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _ptr(p) { if (_ptr) _ptr->retain(); }
    RefPtr(const RefPtr& o) : _ptr(o._ptr) { if (_ptr) _ptr->retain(); }
    RefPtr(RefPtr&& o) noexcept : _ptr(o._ptr) { o._ptr = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : _ptr(o.get()) { if (_ptr) _ptr->retain(); }
    ~RefPtr() { if (_ptr) _ptr->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o._ptr); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _ptr;
            _ptr = o._ptr;
            o._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _ptr;
        _ptr = p;
        if (old) old->release();
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return _ptr == o._ptr; }
    bool operator==(const T* p) const { return _ptr == p; }

private:
    T* _ptr = nullptr;
};

}  // namespace engine
