/*
 * Keeps the current Application reachable through a static, non-owning pointer that the
 * constructor sets and the destructor clears.
 */
#include "engine/app/Application.h"

#include <cassert>

namespace engine {

Application* Application::s_instance = nullptr;

Application::Application() {
    assert(s_instance == nullptr && "one application object at a time");
    s_instance = this;
}

Application::~Application() {
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

}  // namespace engine
