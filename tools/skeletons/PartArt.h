// The part pictures of the skeletons: each recipe draws one part into a box of
// w x h skeleton units (y down, origin top left) from its JSON parameters.
#pragma once

#include <cairo.h>

#include <nlohmann/json.hpp>

#include <string>

#include "Paint.h"

namespace skel {

using Json = nlohmann::ordered_json;
using Recipe = void (*)(cairo_t* cr, double w, double h, const Json& p);

// Null when no recipe has that name.
Recipe findRecipe(const std::string& name);

double param(const Json& p, const char* key, double fallback);
Rgb paramColor(const Json& p, const char* key, const char* fallback);
std::string paramString(const Json& p, const char* key, const char* fallback);

// Recipe tables of the two drawing files, merged by findRecipe.
struct RecipeEntry {
    const char* name;
    Recipe draw;
};
const RecipeEntry* characterRecipes(size_t& count);
const RecipeEntry* effectRecipes(size_t& count);

}  // namespace skel
