// The pool that owns freshly created objects until the end of the frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// One process-wide pool. The Director drains it once at the end of every
// frame; tests and tools that run no frames drain it themselves.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    static void destroyInstance();

    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining
    // land in the pool again and are released by the same call.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    AutoreleasePool() = default;
    ~AutoreleasePool();

    std::vector<Ref*> _objects;
    static AutoreleasePool* s_instance;
};

}  // namespace engine
