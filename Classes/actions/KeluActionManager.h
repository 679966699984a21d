// Named action templates from "actionConfig.xml": read once at boot, each
// request builds fresh actions from the kept document.
#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"

namespace tinyxml2 {
class XMLAttribute;
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace engine {
class FiniteTimeAction;
}

namespace TAVO_GAME_LIB {

class KeluActionManager {
public:
    // praseAction modes.
    static constexpr int kModeFirst = 0;     // a template's top level: the first action only
    static constexpr int kModeSequence = 1;  // one after another
    static constexpr int kModeSpawn = 2;     // all at once

    static KeluActionManager* getInstance();
    static void destoryInstance();

    // Reads and indexes the template file. The root's children come in pairs:
    // a `key` element naming the template, then its definition element. When
    // a name occurs twice the first definition counts. A file that does not
    // parse logs the parser's error code and leaves no templates. True when
    // the file parsed and has a root element.
    bool load(const char* file);

    // A new autoreleased action built from the template, or null (logged with
    // the name) when there is no such template or it holds no action.
    engine::FiniteTimeAction* createActionWithName(const char* name);

    // Builds `element` and every following sibling element. Each element's
    // kind is the value of its first attribute; the further attributes, in
    // order, are its float parameters. Unknown kinds are skipped.
    engine::FiniteTimeAction* praseAction(const tinyxml2::XMLElement* element, int mode);
    // (float of the attribute after `attribute`, float of the one after that);
    // a missing attribute counts as 0.
    engine::Vec2 prasePosition(const tinyxml2::XMLAttribute* attribute);

    bool hasTemplate(const std::string& name) const { return templates.count(name) != 0; }

private:
    KeluActionManager() = default;
    ~KeluActionManager();

    engine::FiniteTimeAction* buildOne(const tinyxml2::XMLElement* element);

    std::map<std::string, const tinyxml2::XMLElement*> templates;
    tinyxml2::XMLDocument* document = nullptr;

    static KeluActionManager* instance;
};

}  // namespace TAVO_GAME_LIB
