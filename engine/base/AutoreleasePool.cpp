#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::s_instance = nullptr;

AutoreleasePool* AutoreleasePool::getInstance() {
    if (!s_instance) s_instance = new AutoreleasePool();
    return s_instance;
}

void AutoreleasePool::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AutoreleasePool::~AutoreleasePool() { clear(); }

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    // A release may delete an object whose destructor autoreleases others;
    // swap out the batch first so those land in a fresh list.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
