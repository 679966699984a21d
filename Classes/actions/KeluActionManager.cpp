/*
 * Turns a parsed XML document into engine actions on request. load() parses the text and fills a
 * map from template name to the definition element inside the document. createActionWithName()
 * looks a name up and passes the definition's children to praseAction(), which calls buildOne()
 * for each; buildOne() calls praseAction() again for sequence and spawn, so nesting follows the
 * XML tree. The map holds bare pointers into the document, so load() must have run before a lookup
 * can succeed, and both are replaced together.
 */
#include "actions/KeluActionManager.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

KeluActionManager* KeluActionManager::instance = nullptr;

namespace {

float floatOf(const tinyxml2::XMLAttribute* attribute) { return attribute ? attribute->FloatValue() : 0.0f; }

// Passes null through, so a chain of calls can run off the end of the attribute list and floatOf()
// then gives 0.
const tinyxml2::XMLAttribute* nextOf(const tinyxml2::XMLAttribute* attribute) {
    return attribute ? attribute->Next() : nullptr;
}

}  // namespace

KeluActionManager* KeluActionManager::getInstance() {
    if (!instance) instance = new KeluActionManager();
    return instance;
}

// Frees the document with the manager. A later getInstance() starts with no templates until load()
// runs again.
void KeluActionManager::destoryInstance() {
    delete instance;
    instance = nullptr;
}

KeluActionManager::~KeluActionManager() { delete document; }

bool KeluActionManager::load(const char* file) {
    // The map goes first because its values point into the document deleted next.
    templates.clear();
    delete document;
    // Whitespace is kept, so blanks around a key's text become part of the template name and a
    // lookup must match them exactly.
    document = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(file ? file : "");
    // Parse copies the buffer, so the index stays valid after `text` goes out of scope.
    const tinyxml2::XMLError err = document->Parse(text.data(), text.size());
    if (err != tinyxml2::XML_SUCCESS) {
        engine::log("<<<<<<<<<<<<%d>>>>>>>>>>>>>>>", static_cast<int>(err));
        return false;
    }
    engine::logInfo("<<<<<<<<<<<<%s>>>>>>>>>>>>>>>", "succ");
    const tinyxml2::XMLElement* root = document->FirstChildElement();
    const tinyxml2::XMLElement* key = root ? root->FirstChildElement("key") : nullptr;
    while (key) {
        const tinyxml2::XMLElement* definition = key->NextSiblingElement();
        const char* name = key->GetText() ? key->GetText() : "";
        engine::logInfo("<<<<<<<<<<<<%s>>>>>>>>>>>>>>>", name);
        // A trailing key without a definition is dropped; the pairs before it stay indexed.
        if (!definition) break;
        templates.emplace(name, definition);  // keeps the first definition of a name
        key = definition->NextSiblingElement();
    }
    return root != nullptr;
}

engine::FiniteTimeAction* KeluActionManager::createActionWithName(const char* name) {
    const auto it = templates.find(name ? name : "");
    if (it == templates.end()) {
        engine::log("ACTION: no action template [%s]", name ? name : "");
        return nullptr;
    }
    engine::FiniteTimeAction* action = praseAction(it->second->FirstChildElement(), kModeFirst);
    if (!action) engine::log("ACTION: action template [%s] holds no action", it->first.c_str());
    return action;
}

engine::Vec2 KeluActionManager::prasePosition(const tinyxml2::XMLAttribute* attribute) {
    // Starts from the duration attribute: for values "moveto", 0.5, 10, 20 it is given the 0.5 and
    // returns (10, 20).
    const tinyxml2::XMLAttribute* x = nextOf(attribute);
    return engine::Vec2(floatOf(x), floatOf(nextOf(x)));
}

engine::FiniteTimeAction* KeluActionManager::buildOne(const tinyxml2::XMLElement* element) {
    const tinyxml2::XMLAttribute* kindAttr = element->FirstAttribute();
    if (!kindAttr) return nullptr;
    const char* kind = kindAttr->Value();
    engine::logInfo("%s", kind);
    const tinyxml2::XMLAttribute* durationAttr = kindAttr->Next();
    const float duration = floatOf(durationAttr);
    const auto is = [kind](const char* k) { return std::strcmp(kind, k) == 0; };
    if (is("moveto")) return engine::MoveTo::create(duration, prasePosition(durationAttr));
    if (is("moveby")) return engine::MoveBy::create(duration, prasePosition(durationAttr));
    if (is("scaleto")) {
        // Both factors are read separately: with only one given, y is 0 rather than a copy of x.
        const engine::Vec2 s = prasePosition(durationAttr);
        return engine::ScaleTo::create(duration, s.x, s.y);
    }
    if (is("scaleby")) {
        const engine::Vec2 s = prasePosition(durationAttr);
        return engine::ScaleBy::create(duration, s.x, s.y);
    }
    if (is("rotateto")) return engine::RotateTo::create(duration, floatOf(nextOf(durationAttr)));
    if (is("rotateby")) return engine::RotateBy::create(duration, floatOf(nextOf(durationAttr)));
    if (is("delay")) return engine::DelayTime::create(duration);
    // Starts at the first child named "action", but praseAction() then takes every later sibling
    // whatever its name. The duration is not used here; the children carry their own.
    if (is("sequence")) return praseAction(element->FirstChildElement("action"), kModeSequence);
    if (is("spawn")) return praseAction(element->FirstChildElement("action"), kModeSpawn);
    return nullptr;
}

engine::FiniteTimeAction* KeluActionManager::praseAction(const tinyxml2::XMLElement* element, const int mode) {
    std::vector<engine::FiniteTimeAction*> actions;
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement()) {
        // A null from buildOne() is left out, so moveto, an unknown kind and delay give a list of
        // two.
        if (engine::FiniteTimeAction* a = buildOne(e)) actions.push_back(a);
    }
    if (mode == kModeSequence) return engine::Sequence::create(actions);
    if (mode == kModeSpawn) return engine::Spawn::create(actions);
    // Later top-level actions were built only to be dropped with the pool.
    return actions.empty() ? nullptr : actions.front();
}

}  // namespace TAVO_GAME_LIB
