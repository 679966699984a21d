/*
 * Reads optional drawing parameters, using the fallback when a key is absent or holds another JSON
 * type, and finds a recipe by scanning two static tables in turn.
 */
#include "PartArt.h"

#include <cstring>

namespace skel {

double param(const Json& p, const char* key, const double fallback) {
    const auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string paramString(const Json& p, const char* key, const char* fallback) {
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

Rgb paramColor(const Json& p, const char* key, const char* fallback) { return parseRgb(paramString(p, key, fallback)); }

Recipe findRecipe(const std::string& name) {
    // A name present in both tables resolves to the character recipe, because that table is
    // scanned first.
    for (const auto table : {characterRecipes, effectRecipes}) {
        size_t count = 0;
        const RecipeEntry* entries = table(count);
        for (size_t i = 0; i < count; ++i) {
            if (name == entries[i].name) return entries[i].draw;
        }
    }
    return nullptr;
}

}  // namespace skel
